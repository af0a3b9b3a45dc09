#pragma once
// Busy indicator: while its object is shown, it turns a picture about z by a fixed step every
// 0.02 s. The scene shows and hides it.

#include "platform/runtime/component.h"
#include "platform/runtime/scene_object.h"

class ProcessingUI : public platform::Component {
 public:
  // Stops a running turn and starts a new one (one routine at most).
  void StartProcessRoutine();
  // Stops the turning routine if any.
  void StopProcessRoutine();

  platform::Ref<platform::SceneObject> transform_process;  // the turning picture
  float rotateScale_perFrame = 0.0f;                       // degrees per step
  platform::RoutineHandle processRoutine;                  // empty when none

 protected:
  void OnEnable() override { StartProcessRoutine(); }

 private:
  platform::Routine Turn();
};
