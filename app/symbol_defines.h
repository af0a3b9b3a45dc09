#pragma once
// The trademark marks of the localized texts. A label does not draw a mark inside its text: it
// leaves blank space where the mark stood and shows the mark in a small overlay text placed by
// the scene (see MarkOverlays).

class SymbolDefines {
 public:
  SymbolDefines() = delete;

  static constexpr const char* RTM_TEXT = "\xC2\xAE";                 // "®", overlay text
  static constexpr const char* COMPARE_RTM_TEXT_SPACE = "\xC2\xAE ";  // inline mark and a space
  static constexpr const char* COMPARE_LAST_RTM_TEXT = "\xC2\xAE";    // any remaining mark
  static constexpr const char* REPLACE_RTM_SPACE_ARRAY = "   ";       // replaces each "® "
  static constexpr const char* REPLACE_LAST_RTM_SPACE_ARRAY = "";     // replaces each other "®"
  static constexpr const char* MC_TEXT = "MC";                        // Canadian-French mark
  static constexpr const char* COMPARE_MC_TEXT_SPACE = "(MC) ";
  static constexpr const char* COMPARE_LAST_MC_TEXT = "(MC)";
  static constexpr const char* REPLACE_MC_SPACE_ARRAY = "    ";      // replaces each "(MC) "
  static constexpr const char* REPLACE_LAST_MC_SPACE_ARRAY = "   ";  // replaces each other "(MC)"
};
