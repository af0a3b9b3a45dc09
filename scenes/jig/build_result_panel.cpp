// The result overlay and the result panel of the measuring scenes: eye markers, frame-box
// corners and jig crosses on the frozen picture, and the values with their labels and units.
#include <opencv2/imgproc.hpp>
#include <string>

#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/ui_control.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/measuring_scene_parts.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/jig_distance_result.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
namespace UiBuild = platform::UiBuild;

platform::Text* ValueText(platform::Scene& scene, SceneObject* panel, const std::string& name, const std::string& label,
                          float y) {
  UiBuild::MakeText(scene, panel, name + "_Label", label, 44, {0, 1}, {180, y}, {320, 70},
                    platform::TextAnchor::MiddleLeft, Color::White());
  return UiBuild::MakeText(scene, panel, name, "--.-", 52, {0, 1}, {460, y}, {240, 70},
                           platform::TextAnchor::MiddleRight, Color::White());
}

}  // namespace

void BuildResultOverlay(platform::Scene& scene, DistanceResult& result, bool jigOffset) {
  using JigLayout::Marker;
  // The jig layout places crosses and eye zones 100 units above the plain picture mapping.
  const float offset = jigOffset ? -JigDistanceResult::kOverlayOffsetY : 0.0f;
  SceneObject* markers = scene.CreateObject("ResultMarkers");
  markers->SetLocalPosition({0, offset, 0});
  result.IrisPoint = {Marker(scene, markers, "EyeLeft", 12)->ref(), Marker(scene, markers, "EyeRight", 12)->ref()};
  // The box corners are placed in local units from the eye markers' world positions.
  SceneObject* box = scene.CreateObject("ResultBox");
  result.ZigPointL = {Marker(scene, box, "ZigLeftOut", 20)->ref(), Marker(scene, box, "ZigLeftIn", 20)->ref()};
  result.ZigPointR = {Marker(scene, box, "ZigRightOut", 20)->ref(), Marker(scene, box, "ZigRightIn", 20)->ref()};
  // Until the first capture the markers are parked as a retake leaves them, the corners hidden.
  for (const auto& eye : result.IrisPoint) eye->SetLocalPosition({0, -1000, 0});
  for (auto* side : {&result.ZigPointL, &result.ZigPointR})
    for (const auto& corner : *side) corner->SetActive(false);
  auto* jig = dynamic_cast<JigDistanceResult*>(&result);
  if (!jig) return;
  SceneObject* crosses = scene.CreateObject("ResultJigMarks");
  crosses->SetLocalPosition({0, offset, 0});
  jig->go_jigResults = crosses->ref();
  for (size_t i = 0; i < 5; ++i) {
    SceneObject* cross = Marker(scene, crosses, "ResultJig" + std::to_string(i), 16);
    jig->gos_jigResult[i] = cross->ref();
  }
}

SceneObject* BuildResultPanel(platform::Scene& scene, SceneObject* canvas, DistanceResult& result, UIControl& ui) {
  SceneObject* panel = JigLayout::MakePanel(scene, canvas, "Panel_Detect", JigLayout::kBottom, {0, 260}, {1080, 520},
                                            Color(0, 0, 0, 0.6f));
  const char* labels[5] = {"PD", "R PD", "L PD", "R FH", "L FH"};
  platform::Text* values[5];
  for (int i = 0; i < 5; ++i) values[i] = ValueText(scene, panel, kResultValueNames[i], labels[i], -50.0f - 70.0f * i);
  result.text_PD = {values[0]};
  result.text_RPD = {values[1]};
  result.text_LPD = {values[2]};
  result.text_ROH = {values[3]};
  result.text_LOH = {values[4]};
  result.text_Avg = UiBuild::MakeText(scene, panel, "Value_Avg", "--.-", 40, {1, 1}, {-200, -50}, {240, 70},
                                      platform::TextAnchor::MiddleRight, Color::White());
  result.ResultTxt = {UiBuild::MakeText(scene, panel, "ResultTxt", "", 28, {0.5f, 0}, {0, 30}, {1040, 50},
                                        platform::TextAnchor::MiddleCenter, Color(1, 1, 1, 0.7f))};
  if (auto* jig = dynamic_cast<JigDistanceResult*>(&result)) {
    jig->text_boxb = UiBuild::MakeText(scene, panel, "Value_BoxB", "--.-", 40, {1, 1}, {-200, -120}, {240, 70},
                                       platform::TextAnchor::MiddleRight, Color::White());
    jig->go_warning_text = UiBuild::MakeText(scene, panel, "WarningText", "!", 48, {1, 1}, {-60, -50}, {60, 70},
                                             platform::TextAnchor::MiddleCenter, JigDistanceResult::COLOR_WARNING)
                               ->sceneObject()
                               .ref();
    jig->go_warning_text->SetActive(false);
  }
  Ref<UIControl> target(&ui);
  platform::Button* retake = UiBuild::MakeButton(scene, panel, "[BTN] Button_Retake", "Retake", {1, 0}, {-200, 120},
                                                 {300, 130}, Color::White(), 44);
  retake->onClick.AddListener([target] {
    if (target) target->CameraRetake();
  });
  panel->SetActive(false);
  return panel;
}

// The eye markers are the contact-lens overlays in jig mode (tracker look): the result screen
// hands them the eye zones at each capture and reads their eye points. Their controller stays
// unset: its per-frame jig placement would put a marker back after the operator moved it.
void BuildEyeLenses(platform::Scene& scene, JigDistanceResult& result, FaceDetector* face) {
  cv::Mat ring(64, 64, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(ring, {32, 32}, 28, cv::Scalar(255, 255, 255, 255), 4, cv::LINE_AA);
  platform::TexturePtr tracker = platform::Texture::FromMat(ring, true);
  platform::TexturePtr white = platform::Texture::FromMat(cv::Mat(4, 4, CV_8UC4, cv::Scalar::all(255)), true);
  Ref<IrisLens>* slots[2] = {&result.irisLensLeft, &result.irisLensRight};
  for (size_t i = 0; i < 2 && i < result.IrisPoint.size(); ++i) {
    SceneObject* marker = result.IrisPoint[i].get();
    if (!marker) continue;
    SceneObject* quad = scene.CreateObject("Lens", marker);
    quad->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
    auto* renderer = quad->AddComponent<platform::MeshRenderer>();
    renderer->material()->SetShader(platform::Shader::Find("Kestralon/ContactLens"));
    auto* lens = marker->AddComponent<IrisLens>();
    lens->faceDetector = face;
    lens->left = i == 0;
    lens->trLens = quad;
    lens->txTracker = tracker;
    lens->txWhite = white;
    lens->jigMode = true;
    lens->SetLensTracker();
    *slots[i] = lens;
  }
}
