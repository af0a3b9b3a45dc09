#pragma once
// Sizes a text's rectangle to its content each frame: the preferred width plus a margin, room
// for an optional trailing mark overlay, and an optional icon beside the text that moves the
// text aside while it shows. It touches the layout only when the width or the icon state
// changed, and then notifies OnChangeTextPreferred's subscribers.

#include "platform/runtime/component.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

class TextPreferred : public platform::Component {
 public:
  // Subscribers of OnChangeTextPreferred: told after each change of the layout.
  platform::Event<> delegate_event;
  platform::Ref<platform::Text> text;               // the text; the own object's when unset
  platform::Ref<platform::Text> text_lastR;         // overlay text of a trailing mark, optional
  platform::Ref<platform::RectTransform> rt_image;  // icon beside the text, optional
  bool bKeepMaxSizeDeltaOrg = false;                // never wider than at start
  static constexpr float ADD_SPACING_TEXT = 20.0f;  // margin added to the width, units

  // Sets whether the trailing mark counts, initializes when needed and refreshes.
  void UpdateTransform(bool lastTextR);
  // Once: takes the text and its rectangle, remembers the size, places the text beside the icon.
  void Initialize();
  // Applies the width and the text's x position when the width or the icon state changed.
  void RefreshTransform();

  // Width last applied, units (0 until the first refresh); text x with the icon shown.
  float textPreferredWidth() const { return fTextPreferredWidth; }
  float textPosX() const { return fTextPosX; }

 protected:
  void Awake() override { Initialize(); }
  void Update() override;

 private:
  platform::Ref<platform::RectTransform> rectTransform;
  platform::Vec2 sizeDeltaOrg;
  float fTextPosX = 0.0f;
  float fTextPreferredWidth = 0.0f;
  bool bInitialize = false;
  bool bShowImage = false;
  bool bLastTextR = false;
  platform::Vec3 _localPosition;
  platform::Vec2 _sizeDelta;
};
