#pragma once
// Localization table: the texts of every screen by key, one column per language code. Loaded
// from a UTF-8, tab-separated file (assets/localization/strings.tsv): a header row "KEY" and
// the language codes, then one row per key. The settings object switches the language by code;
// labels and toasts look their texts up by key.
//
// File rules: a leading byte-order mark and "\r" line ends are accepted; empty lines and lines
// starting with "#" are skipped; "\n", "\t" and "\\" in a cell become newline, tab and
// backslash; a row shorter than the header leaves its last cells empty; a repeated key keeps
// its first row.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class LocalizationTable {
 public:
  static constexpr int kUnreadable = -1;   // the file cannot be read
  static constexpr int kNoLanguages = -2;  // no header row with at least one language code
  static constexpr int kBadEncoding = -3;  // the text is not valid UTF-8
  static constexpr int kTooLarge = -4;     // more than kMaxBytes of text
  static constexpr std::size_t kMaxBytes = 16u << 20;

  // Replaces the table with the file's rows. Returns the number of keys (0 for a table with a
  // header only) or a refusal above, leaving the previous table in place.
  int LoadFile(const std::string& path);
  // The same from text already in memory.
  int LoadText(std::string_view text);

  // Selects the language column by code (case-insensitive, "EN", "ARABIC", "BE_FR"...).
  // Returns false when the table has no such column; the code is selected all the same and
  // its texts come from the fallback language.
  bool SetLanguage(const std::string& code);
  // The selected code, as given to SetLanguage ("EN" until then).
  const std::string& Language() const { return language_; }
  // Language whose text stands in for an empty cell or a missing column; "EN" by default,
  // "" for none.
  void SetFallbackLanguage(const std::string& code) { fallback_ = code; }

  // Text of the key in the selected language, or the fallback's when that cell is empty.
  // Null when the key is missing or both cells are empty. Valid until the next load.
  const std::string* Find(const std::string& key) const;
  bool HasKey(const std::string& key) const { return rows_.count(key) != 0; }
  // Language codes in column order.
  const std::vector<std::string>& Languages() const { return languages_; }
  std::size_t KeyCount() const { return rows_.size(); }
  // Every key of the table, sorted.
  std::vector<std::string> Keys() const;

 private:
  int ColumnOf(const std::string& code) const;

  std::vector<std::string> languages_;
  std::unordered_map<std::string, std::vector<std::string>> rows_;
  std::string language_ = "EN";
  std::string fallback_ = "EN";
};

}  // namespace platform
