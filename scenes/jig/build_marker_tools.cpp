// The marker tools of the result view: drag handles on the eye markers and the box corners,
// the fine-tuning pad and the pen button.
#include <string>

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/collider.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/ui_control.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/panels/build_finetuning_pad.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/tools/drag_test.h"
#include "scenes/tools/pinch_zoom.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;

// Size of a marker's grab area, world units (picture pixels).
constexpr float kHandleSize = 80;

// A grab area on a marker: a drag moves the marker's group, a tap makes it the pad's target.
// An eye marker's tap neither zooms onto the eye nor opens a candidate picker: the lens overlays
// would take the camera there on every press, and the jig scene has no picker.
void AddHandle(platform::Scene& scene, const Ref<SceneObject>& marker, DistanceResult& result, PinchZoom* zoom,
               Finetuning* pad) {
  if (!marker) return;
  SceneObject* handle = scene.CreateObject("Handle", marker.get());
  handle->AddComponent<platform::BoxCollider>()->size = {kHandleSize, kHandleSize, 1};
  auto* drag = handle->AddComponent<DragTest>();
  drag->pinchzoom = zoom;
  drag->distanceresult = &result;
  drag->parentsOBJ = marker;
  drag->findtuning = pad;
}

}  // namespace

void BuildMarkerTools(platform::Scene& scene, SceneObject* panel, DistanceResult& result, IrisDetector& detector,
                      UIControl& ui) {
  // In the picture's top right corner (screen rows 265 to 595, its hint below to row 705), above
  // the head, where no marker of a customer in the capture area falls.
  Finetuning* pad = BuildFinetuningPad(scene, panel, result, {1, 1}, {-180, 970});
  auto* zoom = detector.GetComponent<PinchZoom>();
  for (const auto& eye : result.IrisPoint) AddHandle(scene, eye, result, zoom, pad);
  for (const auto* side : {&result.ZigPointR, &result.ZigPointL})
    for (const auto& corner : *side) AddHandle(scene, corner, result, zoom, pad);

  // The pen: each tap switches it and clears the drawing.
  Ref<UIControl> target(&ui);
  platform::Button* pen =
      LabelBuild::MakeButton(scene, panel, "Button_Pen", "BTN_PEN", {0, 0}, {440, 70}, {200, 110}, Color::White(), 40);
  pen->onClick.AddListener([target] {
    if (target) target->Pen();
  });
}
