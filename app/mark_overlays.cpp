/*
 * Moves trademark marks out of a label's text and into separate overlay objects. Apply drives the
 * other helpers: it hides all overlays, counts the spaced marks, shows one overlay for each and
 * blanks the marks in the text it returns. The class keeps no state between calls; the overlays
 * themselves carry the result.
 */
#include "app/mark_overlays.h"

#include "app/symbol_defines.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/text.h"

void MarkOverlays::HideAll(const List& overlays) {
  for (const auto& overlay : overlays) {
    if (platform::SceneObject* object = overlay.get()) object->SetActive(false);
  }
}

void MarkOverlays::Show(const List& overlays, int index, const std::string& mark) {
  if (index < 0 || static_cast<size_t>(index) >= overlays.size()) return;
  platform::SceneObject* object = overlays[static_cast<size_t>(index)].get();
  if (object == nullptr) return;
  object->SetActive(true);
  if (auto* text = object->GetComponent<platform::Text>()) text->text = mark;
}

std::string MarkOverlays::ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty pattern matches at every position, so the loop would not end. The search resumes
  // behind the inserted text, so a replacement that contains the pattern is not replaced again:
  // "a" to "aa" turns "aba" into "aabaa".
  if (from.empty()) return text;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

int MarkOverlays::Count(const std::string& text, const std::string& what) {
  if (what.empty()) return 0;
  int count = 0;
  // Steps over whole matches as ReplaceAll does, so the count equals the number of replacements:
  // "aa" occurs twice in "aaaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) {
    ++count;
  }
  return count;
}

std::string MarkOverlays::Apply(std::string text, const List& overlays) {
  HideAll(overlays);
  int slot = 0;
  const std::string rtmSpace = SymbolDefines::COMPARE_RTM_TEXT_SPACE;
  const std::string mcSpace = SymbolDefines::COMPARE_MC_TEXT_SPACE;
  const std::string rtm = SymbolDefines::COMPARE_LAST_RTM_TEXT;
  const std::string mc = SymbolDefines::COMPARE_LAST_MC_TEXT;

  // The spaced forms go before the bare ones, which they contain; the other way round, no spaced
  // mark would be left to count. For "A® B®" the first mark takes slot 0 and the last one slot 1,
  // and the text becomes "A   B".
  if (const int marks = Count(text, rtmSpace); marks > 0) {
    for (int i = 0; i < marks; ++i) Show(overlays, slot++, SymbolDefines::RTM_TEXT);
    text = ReplaceAll(std::move(text), rtmSpace, SymbolDefines::REPLACE_RTM_SPACE_ARRAY);
  }
  if (const int marks = Count(text, mcSpace); marks > 0) {
    for (int i = 0; i < marks; ++i) Show(overlays, slot++, SymbolDefines::MC_TEXT);
    text = ReplaceAll(std::move(text), mcSpace, SymbolDefines::REPLACE_MC_SPACE_ARRAY);
  }
  // The bare marks share one slot and leave the counter where it is.
  if (text.find(rtm) != std::string::npos) {
    text = ReplaceAll(std::move(text), rtm, SymbolDefines::REPLACE_LAST_RTM_SPACE_ARRAY);
    Show(overlays, slot, SymbolDefines::RTM_TEXT);
  }
  if (text.find(mc) != std::string::npos) {
    text = ReplaceAll(std::move(text), mc, SymbolDefines::REPLACE_LAST_MC_SPACE_ARRAY);
    Show(overlays, slot, SymbolDefines::MC_TEXT);
  }
  return text;
}
