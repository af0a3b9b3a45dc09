#pragma once
// One-finger drag of a group of result markers: a drag that begins on this handle's collider
// moves `parentsOBJ` under the finger, highlights the group (objects named "(Lock)" keep their
// colour) and makes it the fine-tuning pad's target; a tap (from its press) on the handle makes
// the group the pad's target without moving it. Pinch zoom is paused while a drag frame
// runs and unpaused when the finger lifts or a second finger comes. The scene places it on the
// marker handles and sets its references.

#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/pointer_events.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/tools/pinch_zoom.h"

namespace platform {
class Camera;
}

class DragTest : public platform::Component,
                 public platform::IBeginDragHandler,
                 public platform::IPointerDownHandler,
                 public platform::IPointerClickHandler {
 public:
  inline static const platform::Color COLOR_MOVING{255 / 255.f, 214 / 255.f, 24 / 255.f, 1};

  platform::Ref<PinchZoom> pinchzoom;               // on the main-camera object beside IrisDetector
  platform::Ref<DistanceResult> distanceresult;     // the result screen
  platform::Ref<platform::SceneObject> parentsOBJ;  // the marker group that is moved
  // The controller's fine-tuning pad, which takes the group as its target; absent: none.
  platform::Ref<Finetuning> findtuning;

  platform::Vec3 scrSpace;  // screen point of the handle at the drag's start (z: depth)
  platform::Vec3 offset;    // group position minus the grabbed world point
  std::vector<platform::Ref<platform::SceneObject>> goChildList;  // the group and its descendants

  // Starts the drag routine.
  void OnBeginDrag(const platform::PointerEventData& e) override;
  // A tap on the handle: the group becomes the fine-tuning pad's target, highlighted as in a
  // drag (the other groups back to their normal colours).
  void OnPointerClick(const platform::PointerEventData& e) override;
  // The press of a tap does the same: a lens overlay's colliders are off while a finger is down
  // (pinch zoom), so its release never reaches the handle.
  void OnPointerDown(const platform::PointerEventData& e) override;

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<DragTest>(*this); }

 private:
  platform::Routine Drag(platform::Vec2 pointer);
  platform::Camera* MainCamera() const;
};
