// The marker tools of the result view: drag handles on the eye markers and the box corners,
// the fine-tuning pad and the pen button.
#include <string>

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/collider.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/ui_control.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/finetuning.h"
#include "scenes/result/finetuning_arrow.h"
#include "scenes/tools/drag_test.h"
#include "scenes/tools/pinch_zoom.h"

namespace {

using JigLayout::kCentre;
using platform::Color;
using platform::Ref;
using platform::SceneObject;

// Size of a marker's grab area, world units (picture pixels).
constexpr float kHandleSize = 80;

// The pad: four arrows around a knob, a cover while no marker is chosen. In the picture's top
// right corner (screen rows 265 to 595, its hint below to row 705), above the head, where no
// marker of a customer in the capture area falls.
Finetuning* BuildPad(platform::Scene& scene, SceneObject* panel, DistanceResult& result) {
  // The pad's own rectangle is low: the knob travels 0.2 of its height per unit of step.
  SceneObject* pad = platform::UiBuild::MakeRect(scene, panel, "FinetuningPad", {1, 1}, {-180, 970}, {330, 50});
  JigLayout::MakeDecoration(scene, pad, "Ground", kCentre, {0, 0}, {330, 330}, Color(0, 0, 0, 0.45f));
  auto* tuning = pad->AddComponent<Finetuning>();
  tuning->distanceresult = &result;
  struct Arrow {
    const char* name;
    platform::Vec2 at;
    FinetuningArrow::Direction direction;
    const char* glyph;
  };
  const Arrow arrows[4] = {{"Arrow_Up", {0, 110}, FinetuningArrow::Direction::Up, "\xE2\x96\xB2"},
                           {"Arrow_Down", {0, -110}, FinetuningArrow::Direction::Down, "\xE2\x96\xBC"},
                           {"Arrow_Left", {-110, 0}, FinetuningArrow::Direction::Left, "\xE2\x97\x80"},
                           {"Arrow_Right", {110, 0}, FinetuningArrow::Direction::Right, "\xE2\x96\xB6"}};
  for (const Arrow& a : arrows) {
    platform::Image* key =
        platform::UiBuild::MakeImage(scene, pad, a.name, kCentre, a.at, {100, 100}, Color(1, 1, 1, 0.85f));
    platform::UiBuild::MakeText(scene, &key->sceneObject(), "Glyph", a.glyph, 56, kCentre, {0, 0}, {100, 100},
                                platform::TextAnchor::MiddleCenter, Color(0.1f, 0.1f, 0.1f, 1));
    auto* arrow = key->sceneObject().AddComponent<FinetuningArrow>();
    arrow->pad = tuning;
    arrow->direction = a.direction;
  }
  platform::Image* knob = JigLayout::MakeDecoration(scene, pad, "Stick", kCentre, {0, 0}, {70, 70}, JigLayout::kMarker);
  tuning->Stick = knob->sceneObject().ref();
  // While no marker is chosen the cover dims the arrows and takes their presses; its hint, on
  // a ground of its own under the pad, says what to do without hiding them.
  platform::Image* block =
      platform::UiBuild::MakeImage(scene, pad, "JoystickBlock", kCentre, {0, 0}, {330, 330}, Color(0, 0, 0, 0.45f));
  JigLayout::MakeDecoration(scene, &block->sceneObject(), "HintGround", kCentre, {0, -222}, {330, 110},
                            Color(0, 0, 0, 0.6f));
  platform::Text* hint =
      LabelBuild::MakeLabel(scene, &block->sceneObject(), "Text", "DESC_FINETUNING_CHOOSE", 28, kCentre, {0, -222},
                            {316, 104}, platform::TextAnchor::MiddleCenter, Color::White());
  hint->resizeTextForBestFit = true;
  hint->resizeTextMinSize = 16;
  hint->resizeTextMaxSize = 28;
  tuning->JoystickBlock = block->sceneObject().ref();
  return tuning;
}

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
  Finetuning* pad = BuildPad(scene, panel, result);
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
