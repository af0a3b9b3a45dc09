// The result overlay and the result panel of the measuring scenes: eye markers, frame-box
// corners and jig crosses on the frozen picture, and the values with their labels and units.
#include <opencv2/imgproc.hpp>
#include <string>

#include <memory>
#include <vector>

#include "app/label_build.h"
#include "app/startup/company_logos.h"
#include "platform/render/line_renderer.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/flow/ui_control.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/measuring_scene_parts.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/result/distance_result.h"
#include "scenes/result/jig_distance_result.h"
#include "scenes/result/result_box_line.h"
#include "scenes/widgets/text_follower.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;

// One value row of the panel: label, value ("--.-" until answered) and unit. The value is one
// text; the unit label joins `units`, which the result screen colours with the value. The
// mirrored row (the Arabic layout) reads from the right: label, value, unit. Each object of
// the row joins `layout` when given.
platform::Text* ValueRow(platform::Scene& scene, SceneObject* panel, const std::string& name, const std::string& key,
                         Vec2 at, int fontSize, std::vector<Ref<platform::Text>>* units, bool mirrored = false,
                         std::vector<Ref<SceneObject>>* layout = nullptr) {
  using platform::TextAnchor;
  const Vec2 anchor = mirrored ? Vec2{1, 1} : Vec2{0, 1};
  auto x = [&](float offset) { return mirrored ? -(at.x + offset) : at.x + offset; };
  platform::Text* label =
      LabelBuild::MakeLabel(scene, panel, name + "_Label", key, fontSize - 8, anchor, {x(120), at.y}, {240, 64},
                            mirrored ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft, Color::White());
  platform::Text* value =
      UiBuild::MakeText(scene, panel, name, "--.-", fontSize, anchor, {x(320), at.y}, {160, 64},
                        mirrored ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight, Color::White());
  platform::Text* unit = LabelBuild::MakeLabel(
      scene, panel, name + "_Unit", "LABEL_UNIT_MM", fontSize - 14, anchor, {x(445), at.y}, {80, 64},
      mirrored ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft, Color(1, 1, 1, 0.8f));
  if (units != nullptr) units->push_back(unit);
  if (layout != nullptr)
    for (platform::Text* t : {label, value, unit}) layout->push_back(t->sceneObject().ref());
  return value;
}

// The value rows of the result panel, in one layout. The jig screen has two: the common one
// (objects of `layout`) and the mirrored Arabic one. The PD and fitting-height texts hold both
// copies; the average and box height B are single texts the screen writes, so their Arabic
// copies follow them.
void ValueRows(platform::Scene& scene, SceneObject* panel, DistanceResult& result, JigDistanceResult* jig,
               bool mirrored, std::vector<Ref<SceneObject>>* layout) {
  auto* pdUnits = jig ? &jig->texts_pd_unit : nullptr;
  auto* fhUnits = jig ? &jig->texts_fh_unit : nullptr;
  struct Row {
    std::vector<Ref<platform::Text>>& texts;
    const char* name;
    const char* key;
    Vec2 at;
    int fontSize;
    std::vector<Ref<platform::Text>>* units;
  };
  const Row rows[5] = {{result.text_PD, kResultValueNames[0], "LABEL_RESULT_PD", {20, -45}, 52, pdUnits},
                       {result.text_RPD, kResultValueNames[1], "LABEL_RESULT_RPD", {20, -110}, 46, pdUnits},
                       {result.text_LPD, kResultValueNames[2], "LABEL_RESULT_LPD", {20, -175}, 46, pdUnits},
                       {result.text_ROH, kResultValueNames[3], "LABEL_RESULT_RFH", {540, -110}, 46, fhUnits},
                       {result.text_LOH, kResultValueNames[4], "LABEL_RESULT_LFH", {540, -175}, 46, fhUnits}};
  for (const Row& r : rows)
    r.texts.push_back(ValueRow(scene, panel, r.name, r.key, r.at, r.fontSize, r.units, mirrored, layout));
  platform::Text* avg =
      ValueRow(scene, panel, "Value_Avg", "LABEL_RESULT_AVG_FH", {540, -45}, 46, fhUnits, mirrored, layout);
  if (mirrored)
    avg->sceneObject().AddComponent<TextFollower>()->source = result.text_Avg;
  else
    result.text_Avg = avg;
  if (jig == nullptr) return;
  platform::Text* boxb =
      ValueRow(scene, panel, "Value_BoxB", "LABEL_RESULT_BOX_B", {20, -240}, 46, nullptr, mirrored, layout);
  if (mirrored)
    boxb->sceneObject().AddComponent<TextFollower>()->source = jig->text_boxb;
  else
    jig->text_boxb = boxb;
}

// The jig screen's Arabic layout: the value rows mirrored in "Arabic", shown instead of the
// common rows while the language is Arabic.
void ArabicValueRows(platform::Scene& scene, SceneObject* panel, JigDistanceResult& jig) {
  SceneObject* arabic = UiBuild::MakeStretched(scene, panel, "Arabic");
  std::vector<Ref<SceneObject>> unused;
  ValueRows(scene, arabic, jig, &jig, true, &unused);
  jig.gos_arabic_ui = {arabic->ref()};
}

// The warning line in both layouts, beside box B up to the toggles: two lines, smaller in the
// long languages. The screen shows the whole line while a value is implausible and the language
// notice picks the layout.
void BuildWarningLine(platform::Scene& scene, SceneObject* panel, JigDistanceResult& jig) {
  SceneObject* line = UiBuild::MakeStretched(scene, panel, "Warning");
  auto text = [&](const char* name, float x, platform::TextAnchor alignment) {
    platform::Text* t = LabelBuild::MakeLabel(scene, line, name, "DESC_RESULT_WARNING", 32, {0.5f, 1}, {x, -246},
                                              {500, 92}, alignment, JigDistanceResult::COLOR_WARNING);
    t->horizontalOverflow = platform::HorizontalWrapMode::Wrap;
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 18;
    t->resizeTextMaxSize = 32;
    return t;
  };
  platform::Text* common = text("WarningText", 270, platform::TextAnchor::MiddleLeft);
  platform::Text* arabic = text("WarningText_Arabic", -270, platform::TextAnchor::MiddleRight);
  jig.gos_warning_common_ui = {common->sceneObject().ref()};
  jig.gos_warning_arabic_ui = {arabic->sceneObject().ref()};
  arabic->sceneObject().SetActive(false);
  jig.go_warning_text = line->ref();
  line->SetActive(false);
}

// The frame-type toggles: at most one on; the result screen reads the chosen one's name.
void BuildFrameTypeToggles(platform::Scene& scene, SceneObject* panel, DistanceResult& result) {
  SceneObject* row = UiBuild::MakeRect(scene, panel, "FrameType", {0.5f, 1}, {0, -330}, {1040, 80});
  auto* group = row->AddComponent<platform::ToggleGroup>();
  group->allowSwitchOff = true;
  result.togglegroup_FrameType = group;
  struct Type {
    const char* name;
    const char* key;
  };
  const Type types[4] = {{"Toggle_Rimless", "TOGGLE_FRAME_RIMLESS"},
                         {"Toggle_halfRimless", "TOGGLE_FRAME_HALF_RIMLESS"},
                         {"Toggle_Metal", "TOGGLE_FRAME_METAL"},
                         {"Toggle_Plastic", "TOGGLE_FRAME_PLASTIC"}};
  Ref<DistanceResult> target(&result);
  for (int i = 0; i < 4; ++i) {
    platform::Toggle* toggle = LabelBuild::MakeToggle(scene, row, types[i].name, types[i].key, JigLayout::kCentre,
                                                      {-390.0f + 260.0f * i, 0}, {250, 64}, group, false, 24);
    Ref<platform::Toggle> self(toggle);
    toggle->onValueChanged.AddListener([target, self](bool) {
      if (target && self) target->ToggleValueChanged(self.get());
    });
  }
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

  // The box lines follow the corners: A the width (top, bottom), B the height (outer, inner),
  // and the fitting-height lines from each eye down to its box's bottom (with a tick at the eye).
  SceneObject* lines = scene.CreateObject("ResultBoxLines");
  auto line = [&](const std::string& name, ResultBoxLine::Edge edge, const Ref<SceneObject>& a,
                  const Ref<SceneObject>& b) {
    SceneObject* o = scene.CreateObject(name, lines);
    auto* renderer = o->AddComponent<platform::LineRenderer>();
    renderer->startWidth = renderer->endWidth = 3;
    renderer->SetSharedMaterial(std::make_shared<platform::Material>("Unlit/Color"));
    renderer->material()->SetMainColor(result.COLOR_NORMAL);
    auto* follow = o->AddComponent<ResultBoxLine>();
    follow->edge = edge;
    follow->a = a;
    follow->b = b;
    o->SetActive(false);
    return o->ref();
  };
  using Edge = ResultBoxLine::Edge;
  struct Side {
    const char* name;
    std::vector<Ref<SceneObject>>& corners;
    std::vector<Ref<SceneObject>>& boxA;
    std::vector<Ref<SceneObject>>& boxB;
    std::vector<Ref<SceneObject>>& fh;
    Ref<SceneObject> eye;
  };
  for (Side side : {Side{"R", result.ZigPointR, result.BoxA_R, result.BoxB_R, result.MH_Box_R, result.IrisPoint[1]},
                    Side{"L", result.ZigPointL, result.BoxA_L, result.BoxB_L, result.MH_Box_L, result.IrisPoint[0]}}) {
    const std::string n = side.name;
    side.boxA = {line("BoxA_" + n + "_Top", Edge::Top, side.corners[0], side.corners[1]),
                 line("BoxA_" + n + "_Bottom", Edge::Bottom, side.corners[0], side.corners[1])};
    side.boxB = {line("BoxB_" + n + "_Outer", Edge::Outer, side.corners[0], side.corners[1]),
                 line("BoxB_" + n + "_Inner", Edge::Inner, side.corners[0], side.corners[1])};
    side.fh = {line("MH_Box_" + n, Edge::Drop, side.eye, side.corners[1]),
               line("MH_Box_" + n + "_Tick", Edge::Tick, side.eye, side.corners[1])};
  }

  auto* jig = dynamic_cast<JigDistanceResult*>(&result);
  if (!jig) return;
  // On each corner two reference points that the jig layout puts where a 65 x 45 mm box drawn
  // from that corner would have its neighbouring corners. They draw nothing.
  struct Handles {
    const char* name;
    const Ref<SceneObject>& corner;
    std::vector<Ref<SceneObject>>& slots;
  };
  for (const Handles& h : {Handles{"CylLeftOut", result.ZigPointL[0], result.CylZigPointLOut},
                           Handles{"CylLeftIn", result.ZigPointL[1], result.CylZigPointLIn},
                           Handles{"CylRightOut", result.ZigPointR[0], result.CylZigPointROut},
                           Handles{"CylRightIn", result.ZigPointR[1], result.CylZigPointRIn}}) {
    h.slots.clear();
    for (const char* end : {"_A", "_B"})
      h.slots.push_back(scene.CreateObject(std::string(h.name) + end, h.corner.get())->ref());
  }
  SceneObject* crosses = scene.CreateObject("ResultJigMarks");
  crosses->SetLocalPosition({0, offset, 0});
  jig->go_jigResults = crosses->ref();
  // Each cross is two bars one unit long that the layout scales to the 8 mm mark.
  for (size_t i = 0; i < 5; ++i) {
    SceneObject* cross = scene.CreateObject("ResultJig" + std::to_string(i), crosses);
    jig->gos_jigResult[i] = cross->ref();
    jig->gos_jigResult_x[i] = JigLayout::ColouredBar(scene, cross, "X", 1, 3, JigLayout::kMarker)->ref();
    jig->gos_jigResult_y[i] = JigLayout::ColouredBar(scene, cross, "Y", 3, 1, JigLayout::kMarker)->ref();
  }
}

SceneObject* BuildResultPanel(platform::Scene& scene, SceneObject* canvas, DistanceResult& result, UIControl& ui) {
  // Nearly opaque: the grey of the values and the warning yellow both read on it.
  SceneObject* panel = JigLayout::MakePanel(scene, canvas, "Panel_Detect", JigLayout::kBottom, {0, 260}, {1080, 520},
                                            Color(0.04f, 0.04f, 0.05f, 0.92f));
  auto* jig = dynamic_cast<JigDistanceResult*>(&result);
  ValueRows(scene, panel, result, jig, false, jig ? &jig->gos_common_ui : nullptr);
  if (jig) {
    ArabicValueRows(scene, panel, *jig);
    BuildWarningLine(scene, panel, *jig);
  }
  BuildFrameTypeToggles(scene, panel, result);

  // The diagnostic text: several lines, wrapped inside the screen, over the picture's top.
  platform::Text* diagnostic = UiBuild::MakeText(scene, panel, "ResultTxt", "", 26, {0.5f, 1}, {0, 1120}, {1040, 360},
                                                 platform::TextAnchor::UpperLeft, Color(1, 1, 1, 0.85f));
  diagnostic->horizontalOverflow = platform::HorizontalWrapMode::Wrap;
  result.ResultTxt = {diagnostic};

  Ref<UIControl> target(&ui);
  platform::Button* retake = LabelBuild::MakeButton(scene, panel, "[BTN] Button_Retake", "BTN_RETAKE", {0, 0},
                                                    {170, 70}, {300, 110}, Color::White(), 42);
  retake->onClick.AddListener([target] {
    if (target) target->CameraRetake();
  });
  panel->SetActive(false);
  return panel;
}

void BuildCompanyLogo(platform::Scene& scene, SceneObject* panel, JigUIControl& ui) {
  const std::vector<platform::SpritePtr> logos = CompanyLogos();
  for (size_t i = 0; i < ui.sprites_companyLogo.size() && i < logos.size(); ++i) ui.sprites_companyLogo[i] = logos[i];
  // Above the picture's top, clear of the settings button; the flow sizes it to the logo.
  platform::Image* logo =
      JigLayout::MakeDecoration(scene, panel, "CompanyLogo", {0.5f, 1}, {0, 1290}, {480, 140}, Color::White());
  logo->sprite = ui.sprites_companyLogo[0];
  ui.images_companyLogo = {logo};
}

void ColourUnitsWithTheirValues(JigDistanceResult& result) {
  auto collect = [](const std::vector<Ref<platform::Text>>& values, std::vector<Ref<platform::Text>>& units) {
    for (const Ref<platform::Text>& value : values) {
      if (!value || !value->sceneObject().parent()) continue;
      SceneObject* unit = value->sceneObject().parent()->FindDescendant(value->sceneObject().name() + "_Unit");
      auto* text = unit ? unit->GetComponent<platform::Text>() : nullptr;
      if (text == nullptr) continue;
      bool known = false;
      for (const Ref<platform::Text>& u : units) known = known || u.get() == text;
      if (!known) units.push_back(text);
    }
  };
  for (const auto* values : {&result.text_PD, &result.text_RPD, &result.text_LPD})
    collect(*values, result.texts_pd_unit);
  for (const auto* values : {&result.text_ROH, &result.text_LOH}) collect(*values, result.texts_fh_unit);
}

// The contact-lens overlays of the jig scene, in jig mode beside the eye markers: the result
// screen gives them their eye points (the zones at each capture) and size (10 mm), and each frame
// they sit on that point, so a dragged marker leaves the overlay on the eye the analysis found.
// Linked to the detection controller: tracker look and candidate on each analysis, the picked
// lens with its opacity and the eye mask in the lens look. Hidden until a capture passes.
void BuildEyeLenses(platform::Scene& scene, JigDistanceResult& result, IrisDetector& detector, FaceDetector* face) {
  cv::Mat ring(64, 64, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(ring, {32, 32}, 28, cv::Scalar(255, 255, 255, 255), 4, cv::LINE_AA);
  platform::TexturePtr tracker = platform::Texture::FromMat(ring, true);
  platform::TexturePtr white = platform::Texture::FromMat(cv::Mat(4, 4, CV_8UC4, cv::Scalar::all(255)), true);
  // The eye points are in the eye markers' frame: the parent sits where the markers' parent does.
  SceneObject* parent = scene.CreateObject("LensOverlays");
  const SceneObject* markers =
      result.IrisPoint.empty() || !result.IrisPoint[0] ? nullptr : result.IrisPoint[0]->parent();
  if (markers != nullptr) parent->SetLocalPosition(markers->localPosition());
  Ref<IrisLens>* slots[2] = {&result.irisLensLeft, &result.irisLensRight};
  Ref<LensOverlay>* links[2] = {&detector.leftIrisLens, &detector.rightIrisLens};
  for (size_t i = 0; i < 2; ++i) {
    // Above the picture, under the marker crosses (z -1).
    SceneObject* overlay = scene.CreateObject(i == 0 ? "IrisLensLeft" : "IrisLensRight", parent);
    overlay->SetLocalPosition({0, 0, -0.5f});
    SceneObject* quad = scene.CreateObject("Lens (Lock)", overlay);
    quad->AddComponent<platform::MeshFilter>()->sharedMesh = platform::Mesh::Quad();
    auto* renderer = quad->AddComponent<platform::MeshRenderer>();
    renderer->material()->SetShader(platform::Shader::Find("Kestralon/ContactLens"));
    auto* lens = overlay->AddComponent<IrisLens>();
    lens->irisDetector = &detector;
    lens->faceDetector = face;
    lens->left = i == 0;
    lens->trLens = quad;
    lens->txTracker = tracker;
    lens->txWhite = white;
    lens->eyeMask = detector.eyeMask;
    lens->jigMode = true;
    lens->SetLensTracker();
    overlay->SetActive(false);
    *slots[i] = lens;
    *links[i] = lens;
  }
}
