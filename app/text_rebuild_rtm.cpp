/*
 * Shows a string whose marks are carried by separate overlay objects and can size the rectangle
 * for it. Rebuild resolves unset references first, then stores the string MarkOverlays::Apply
 * hands back, and measures last because the preferred width must be that of the new string.
 */
#include "app/text_rebuild_rtm.h"

#include "app/mark_overlays.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

void TextRebuildRTM::Resolve() {
  if (!text) text = platform::Ref<platform::Text>(GetComponent<platform::Text>());
  if (!rectTransform) rectTransform = platform::Ref<platform::RectTransform>(platform::RectOf(&sceneObject()));
}

void TextRebuildRTM::Rebuild(const std::string& _text) {
  Resolve();
  platform::Text* element = text.get();
  if (element == nullptr) return;
  element->text = MarkOverlays::Apply(_text, gameobjects_textR);
  platform::RectTransform* rect = rectTransform.get();
  if (!bAdjustSizeDelta || rect == nullptr) return;
  const float width = element->preferredWidth();
  _sizeDelta = rect->sizeDelta();
  // Grows only: in a rectangle 120 wide, a preferred width of 150 gives 152, while 120 or less
  // leaves it at 120.
  if (width > _sizeDelta.x) _sizeDelta.x = width + 2.0f;
  rect->SetSizeDelta(_sizeDelta);
}

void TextRebuildRTM::SetUnactiveAllTextR() {
  MarkOverlays::HideAll(gameobjects_textR);
}

void TextRebuildRTM::SetActiveTextR(int index, const std::string& mark) {
  MarkOverlays::Show(gameobjects_textR, index, mark);
}
