/*
 * Turns arrow presses into small moves of the marker group held in MoveObject. Press fixes the
 * step vector JoyVec and starts the MoveUpdate routine, which calls _Update each frame after the
 * hold delay. OnPointerUp ends the routine and makes the closing step. MoveFlag gates _Update, so
 * it has to stay set until that last step is done. Enabling or disabling the pad drops the target
 * and restores the colours.
 */
#include "scenes/result/finetuning.h"

#include "app/singleton_settings.h"
#include "platform/log/log.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/rect_transform.h"
#include "scenes/result/distance_result.h"

using platform::Vec3;

void Finetuning::Start() {
  float height = 0, parentScaleX = 1;
  if (auto* rt = GetComponent<platform::RectTransform>()) height = rt->rect().height;
  if (platform::SceneObject* parent = sceneObject().parent()) {
    if (parent->GetComponent<platform::RectTransform>()) parentScaleX = parent->transform().localScale.x;
  }
  // Without a RectTransform height stays 0 and the knob does not travel; height 200 under parent
  // scale 1.5 gives 60.
  Radius = 0.2f * height * parentScaleX;
  if (Stick) StickFirstPos = Stick->worldPosition();
  MoveFlag = false;
}

void Finetuning::OnEnable() {
  ResetTarget();
}
void Finetuning::OnDisable() {
  ResetTarget();
}

void Finetuning::ResetTarget() {
  if (distanceresult) distanceresult->ResetLineColor();
  MoveObject.Reset();
}

void Finetuning::OnPointerDown_Up(const platform::PointerEventData&) {
  Press("OnPointerDown_Up", {0, 1, 0});
}
void Finetuning::OnPointerDown_Down(const platform::PointerEventData&) {
  Press("OnPointerDown_Down", {0, -1, 0});
}
void Finetuning::OnPointerDown_Left(const platform::PointerEventData&) {
  Press("OnPointerDown_Left", {-1, 0, 0});
}
void Finetuning::OnPointerDown_Right(const platform::PointerEventData&) {
  Press("OnPointerDown_Right", {1, 0, 0});
}

void Finetuning::Press(const char* name, Vec3 direction) {
  platform::LogDebug(name);
  MoveFlag = true;
  // Sampled once per press, so the step stays constant during a hold even if moving a marker
  // changes the scale.
  const float mm =
      distanceresult ? distanceresult->OneMillimetre() : SingletonSettings::getInstance().GetJigDistance1mm();
  JoyVec = direction * mm;
  StartMoveUpdate();
}

void Finetuning::OnPointerUp(const platform::PointerEventData&) {
  platform::LogDebug("Pointer Up");
  StopMoveUpdate();
  // Must run before MoveFlag and JoyVec are cleared, or a tap would move nothing; the knob returns
  // afterwards because _Update displaces it.
  _Update();
  if (Stick) Stick->SetWorldPosition(StickFirstPos);
  JoyVec = {};
  MoveFlag = false;
}

void Finetuning::StartMoveUpdate() {
  // Stopping first keeps a second press from leaving two routines stepping the same target.
  StopMoveUpdate();
  moveUpdateRoutine = StartRoutine(MoveUpdate());
}

void Finetuning::StopMoveUpdate() {
  if (moveUpdateRoutine) StopRoutine(moveUpdateRoutine);
  moveUpdateRoutine = {};
}

platform::Routine Finetuning::MoveUpdate() {
  co_await platform::WaitSeconds(0.2);
  for (;;) {
    _Update();
    co_await platform::NextFrame();
  }
}

void Finetuning::LateUpdate() {
  // The cover follows the target at once: a marker chosen by a drag or a tap opens the arrows.
  if (JoystickBlock && JoystickBlock->activeSelf() != !MoveObject) JoystickBlock->SetActive(!MoveObject);
}

void Finetuning::_Update() {
  if (JoystickBlock) JoystickBlock->SetActive(!MoveObject);
  if (!MoveFlag) return;
  platform::SceneObject* target = MoveObject.get();
  if (target != nullptr) target->SetWorldPosition(target->worldPosition() + JoyVec * 0.1f);
  if (Stick) Stick->SetWorldPosition(StickFirstPos + JoyVec * Radius);
  if (target != nullptr) DistanceResult::TintRenderers(target, COLOR_MOVING, true);
}
