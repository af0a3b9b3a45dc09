#pragma once
// The active capture button of the jig scene's live screen. It captures at the press, not at
// the release: the live preview swaps this button and the greyed one whenever the smoothed
// position status changes, and a tap that needed its press and its release on the same button
// was lost whenever a swap fell between them. A press captures only while this button is shown,
// the flow is in the capture mode and the preview reports a good position; the greyed button
// carries no capture at all.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/pointer_events.h"

class JigDetectCameraPreview;
class UIControl;

class CaptureButton : public platform::Component, public platform::IPointerDownHandler {
 public:
  // Captures through uiControl when the conditions above hold; otherwise nothing.
  void OnPointerDown(const platform::PointerEventData& e) override;

  platform::Ref<UIControl> uiControl;
  platform::Ref<JigDetectCameraPreview> preview;  // absent: the position is not checked
};
