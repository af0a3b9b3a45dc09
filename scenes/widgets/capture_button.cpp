/*
 * Turns a pointer press into a capture after checking, in turn, the button, the flow's mode and
 * the preview's position status.
 */
#include "scenes/widgets/capture_button.h"

#include "platform/runtime/scene_object.h"
#include "scenes/flow/ui_control.h"
#include "scenes/jig/jig_detect_camera_preview.h"

void CaptureButton::OnPointerDown(const platform::PointerEventData& e) {
  (void)e;
  if (!isActiveAndEnabled() || !uiControl || uiControl->currentMode != UIControl::MODE::Capture) return;
  if (preview && !preview->isPositionGood()) return;
  uiControl->CameraCapture();
}
