#pragma once
// The mark step shared by the localized labels (TextLanguage) and the labels set from code
// (TextRebuildRTM): takes the trademark marks out of a text, leaving blank space, and shows
// them in the label's overlay objects, each a scene object with a text, used in list order.
// Overlays that are missing or past the end of the list are skipped.

#include <string>
#include <vector>

#include "platform/runtime/ref.h"

namespace platform {
class SceneObject;
}

class MarkOverlays {
 public:
  using List = std::vector<platform::Ref<platform::SceneObject>>;

  MarkOverlays() = delete;

  // Hides every overlay of the list.
  static void HideAll(const List& overlays);
  // Shows overlay `index` with the text `mark`; nothing when the index is outside the list.
  static void Show(const List& overlays, int index, const std::string& mark);
  // Hides all overlays, then: each "® " shows the next overlay with "®" and becomes three
  // spaces; each "(MC) " the next with "MC" and four spaces; a remaining bare "®" is removed
  // and a remaining "(MC)" becomes three spaces, both shown in the one next slot ("MC" wins).
  // Returns the text with the marks replaced.
  static std::string Apply(std::string text, const List& overlays);
  // Every occurrence of `from` in `text` replaced by `to` (left to right, no overlaps).
  static std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
  // Number of non-overlapping occurrences of `what` in `text`.
  static int Count(const std::string& text, const std::string& what);
};
