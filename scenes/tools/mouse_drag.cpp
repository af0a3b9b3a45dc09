/*
 * Turns a press and its release on a marker into messages to `targetOBJ`. The release lifts the
 * pause before it asks for the picker, and a release with no press before it only lifts the pause.
 */
#include "scenes/tools/mouse_drag.h"

#include "platform/log/log.h"

MouseDrag::MouseDrag() {
  AddMessageHandler("UpdatePause", &MouseDrag::UpdatePause);
}

void MouseDrag::OnPointerDown(const platform::PointerEventData& e) {
  platform::LogDebug("Click");
  ButtonDownState = true;
  mousePos = {e.position.x, e.position.y, distance};
  if (targetOBJ) targetOBJ->SendMessage("MoveMainCamera", bLeft);
}

void MouseDrag::OnPointerUp(const platform::PointerEventData& e) {
  (void)e;
  platform::LogDebug("Click");
  if (!targetOBJ) return;
  targetOBJ->SendMessage("UpdatePause", false);
  if (ButtonDownState) targetOBJ->SendMessage(bLeft ? "ShowIrisCandidateForLeft" : "ShowIrisCandidateForRight");
}
