#pragma once
// A text set from code that shows its trademark marks in overlay texts, as the localized labels
// do (MarkOverlays), and can widen its rectangle to the text.

#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"

namespace platform {
class RectTransform;
class SceneObject;
class Text;
}  // namespace platform

class TextRebuildRTM : public platform::Component {
 public:
  platform::Ref<platform::RectTransform> rectTransform;                 // sized rectangle; the own when unset
  platform::Ref<platform::Text> text;                                   // the text; the own object's when unset
  bool bAdjustSizeDelta = false;                                        // widen the rectangle to the text
  std::vector<platform::Ref<platform::SceneObject>> gameobjects_textR;  // mark overlays

  // Shows `_text` with its marks in the overlays; with bAdjustSizeDelta the width becomes
  // the preferred width + 2 when that is wider than the rectangle. Nothing without a text.
  void Rebuild(const std::string& _text);
  void SetUnactiveAllTextR();
  void SetActiveTextR(int index, const std::string& mark);

 private:
  void Resolve();
  platform::Vec2 _sizeDelta;
};
