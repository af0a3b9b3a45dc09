/*
 * Keeps a text's rectangle as wide as its content and shifts the text to make room for an icon and
 * a trailing mark. UpdateTransform must come first: it sets up the starting values, after which
 * Update measures again on every call.
 */
#include "app/text_preferred.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

bool IsShown(const platform::Component* component) {
  return component != nullptr && component->sceneObject().activeInHierarchy();
}

}  // namespace

void TextPreferred::UpdateTransform(bool lastTextR) {
  bLastTextR = lastTextR;
  if (!bInitialize) Initialize();
  RefreshTransform();
}

void TextPreferred::Initialize() {
  if (bInitialize) return;
  if (!text) text = platform::Ref<platform::Text>(GetComponent<platform::Text>());
  platform::Text* element = text.get();
  if (element == nullptr) return;
  rectTransform = platform::Ref<platform::RectTransform>(platform::RectOf(&element->sceneObject()));
  if (platform::RectTransform* rect = rectTransform.get()) sizeDeltaOrg = rect->sizeDelta();
  platform::SceneObject& textObject = element->sceneObject();
  if (platform::RectTransform* icon = rt_image.get()) {
    // Moves the text left by half the icon plus 5 units: an icon 40 wide gives -25.
    fTextPosX = -(5.0f + icon->size().x * 0.5f);
    _localPosition = textObject.localPosition();
    _localPosition.x = fTextPosX;
    textObject.SetLocalPosition(_localPosition);
  } else {
    fTextPosX = textObject.localPosition().x;
  }
  // Set only once a text was found, so a failed setup is tried again by the next UpdateTransform.
  bInitialize = true;
}

void TextPreferred::Update() {
  if (bInitialize) RefreshTransform();
}

void TextPreferred::RefreshTransform() {
  platform::Text* element = text.get();
  if (element == nullptr) return;
  platform::Text* mark = text_lastR.get();
  const bool markCounted = bLastTextR && IsShown(mark);
  float width = element->preferredWidth() + ADD_SPACING_TEXT;
  // The mark counts twice in the width but shifts the text by half its width: a mark 10 wide adds
  // 20 and moves the text 5 left.
  if (markCounted) width += 2.0f * mark->preferredWidth();
  const bool iconShown = IsShown(rt_image.get());
  if (width == fTextPreferredWidth && iconShown == bShowImage) return;

  fTextPreferredWidth = width;
  bShowImage = iconShown;
  if (platform::RectTransform* rect = rectTransform.get()) {
    _sizeDelta = {width, rect->sizeDelta().y};
    if (bKeepMaxSizeDeltaOrg && _sizeDelta.x > sizeDeltaOrg.x) _sizeDelta.x = sizeDeltaOrg.x;
    rect->SetSizeDelta(_sizeDelta);
  }
  // With an assigned but hidden icon the text returns to 0; without any icon it keeps its original
  // x.
  float x = (!rt_image || iconShown) ? fTextPosX : 0.0f;
  if (markCounted) x -= mark->preferredWidth() * 0.5f;
  platform::SceneObject& textObject = element->sceneObject();
  _localPosition = textObject.localPosition();
  _localPosition.x = x;
  textObject.SetLocalPosition(_localPosition);
  // Listeners run only after a change, with size and position already applied.
  delegate_event.Invoke();
}
