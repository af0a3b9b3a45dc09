#pragma once
// The arrow pad of the result screen: nudges the marker group that the operator dragged last in
// steps of 0.1 mm on the jig's scale and highlights the moved group. The marker drag sets
// MoveObject; the scene binds the four arrows' presses and their release. A press moves the
// target once per rendered frame after a 0.2 s hold, and once more at the release (so a tap is
// exactly one step). The result screen's recompute picks the new positions up on its next pass.

#include "platform/render/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/transform.h"
#include "platform/ui/pointer_events.h"

class DistanceResult;

class Finetuning : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;
  inline static const platform::Color COLOR_MOVING{255 / 255.f, 214 / 255.f, 24 / 255.f, 1};

  // Arrow presses: the step is 1 mm on the result screen's scale (the jig's on screen in the jig
  // scene, the typed frame width in the iris scene; SingletonSettings' jig length without a
  // screen), read at the press.
  void OnPointerDown_Up(const platform::PointerEventData& e);
  void OnPointerDown_Down(const platform::PointerEventData& e);
  void OnPointerDown_Left(const platform::PointerEventData& e);
  void OnPointerDown_Right(const platform::PointerEventData& e);
  // Release of any arrow: stops the repeat, makes the last step and puts the knob back.
  void OnPointerUp(const platform::PointerEventData& e);
  // One nudge step: moves the target by JoyVec x 0.1 and highlights it.
  void _Update();
  // Clears the target.
  void ResetMoveObject() { MoveObject.Reset(); }
  void StartMoveUpdate();
  void StopMoveUpdate();

  platform::Ref<DistanceResult> distanceresult;  // result screen whose colours are reset
  ObjectRef MoveObject;                          // the marker group to nudge; none until a marker is dragged
  ObjectRef Stick;                               // the pad's knob
  float speed = 1;                               // kept for the scene; no operation reads it
  ObjectRef JoystickBlock;                       // cover shown while there is no target
  platform::Vec3 StickFirstPos;                  // the knob's rest position, world
  platform::Vec3 JoyVec;                         // current step vector, overlay units (1 mm of the jig)
  float Radius = 0;                              // knob travel, world units
  bool MoveFlag = false;                         // an arrow is held

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Press(const char* name, platform::Vec3 direction);
  void ResetTarget();
  platform::Routine MoveUpdate();

  platform::RoutineHandle moveUpdateRoutine;
};
