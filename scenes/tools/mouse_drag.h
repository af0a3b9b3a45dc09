#pragma once
// The tap on an eye marker of the result view: a press sends "MoveMainCamera" with `bLeft` to
// the main-camera object (camera onto that eye at the closest zoom), the release sends
// "UpdatePause" false and "ShowIrisCandidateForLeft" or "...ForRight" (the iris candidate picker
// for that eye). The scene places it on both eye markers and sets `targetOBJ` and `bLeft`.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/pointer_events.h"

class MouseDrag : public platform::Component,
                  public platform::IPointerDownHandler,
                  public platform::IPointerUpHandler,
                  public platform::IDragHandler {
 public:
  MouseDrag();

  platform::Ref<platform::SceneObject> targetOBJ;  // receiver: the main-camera object
  float distance = 10;                             // depth stored with the press position
  bool bLeft = false;                              // true on the left lens overlay's marker
  bool updatepause = false;                        // set by "UpdatePause"; nothing reads it
  bool ButtonDownState = false;                    // set at the first press, never cleared
  platform::Vec3 mousePos;                         // press position: screen px, z = distance

  // Message "UpdatePause": stores the flag.
  void UpdatePause(bool pause) { updatepause = pause; }
  void OnPointerDown(const platform::PointerEventData& e) override;
  void OnPointerUp(const platform::PointerEventData& e) override;
  // Does nothing (it keeps drags on the marker from reaching the pan).
  void OnDrag(const platform::PointerEventData& e) override { (void)e; }

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<MouseDrag>(*this); }
};
