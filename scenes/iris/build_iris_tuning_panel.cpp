/*
 * Builds the debug switch and three tuning panels out of identical stepper rows. A press on [-] or
 * [+] changes a value kept by the row and passes it to a setter of the detector. The row does not
 * rewrite its own read-out; the text pointers are stored in the detector for that. The root is
 * made first and on its own, and the panels are later filled in under it. The switch sits outside
 * the root, so it stays reachable while the panels are hidden.
 */
#include "scenes/iris/build_iris_tuning_panel.h"

#include <functional>
#include <memory>
#include <string>

#include "app/label_build.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_build.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/iris_detector.h"

namespace {

using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;

// Rows are 64 px apart and their controls 56 px high or less, which leaves 8 px between rows.
constexpr float kRowHeight = 64;
// Panels two abreast (530 px each): the label, [-], the read-out and [+] in one row.
constexpr float kPanelWidth = 530;
// Centres and widths, measured from the panel's left edge: label 10 to 230, [-] 235 to 295,
// read-out 310 to 440, [+] 455 to 515, all within 530.
constexpr float kLabelX = 120, kLabelWidth = 220, kMinusX = 265, kValueX = 375, kValueWidth = 130, kPlusX = 485;

// One stepper row: the label, [-], the read-out and [+]; each step calls `set` with the new value.
platform::Text* Stepper(platform::Scene& scene, SceneObject* panel, const std::string& name, const std::string& key,
                        int row, float initial, float step, std::function<void(float)> set) {
  // Centre of the row, measured down from the panel's top edge and so negative: row 0 is at -40,
  // row 6 at -424.
  const float y = -40 - kRowHeight * static_cast<float>(row);
  LabelBuild::MakeLabel(scene, panel, name + "_Label", key, 28, {0, 1}, {kLabelX, y}, {kLabelWidth, 56},
                        platform::TextAnchor::MiddleLeft, Color::White());
  platform::Text* value =
      UiBuild::MakeText(scene, panel, name + "_Value", IrisDetector::F3(initial), 28, {0, 1}, {kValueX, y},
                        {kValueWidth, 56}, platform::TextAnchor::MiddleCenter, Color::White());
  // Shared by both buttons' listeners, which keep it alive after this function returns. It starts
  // from `initial` and is not read back from the detector, so `initial` must equal the value in
  // force. From 1.05 with step 0.05, [+] sends about 1.10, and [-] after that about 1.05 again.
  auto current = std::make_shared<float>(initial);
  for (int sign : {-1, 1}) {
    platform::Button* b =
        UiBuild::MakeButton(scene, panel, name + (sign < 0 ? "_Minus" : "_Plus"), sign < 0 ? "-" : "+", {0, 1},
                            {sign < 0 ? kMinusX : kPlusX, y}, {60, 56}, Color::White(), 36);
    b->onClick.AddListener([current, step, sign, set] {
      *current += step * static_cast<float>(sign);
      set(*current);
    });
  }
  return value;
}

// A panel of `rows` rows whose top left corner is `topLeft` px from the screen's top left.
SceneObject* Panel(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 topLeft, int rows) {
  // Four rows give 276 px, seven give 468; the last row's controls then end 16 px above the bottom
  // edge.
  const float height = 20 + kRowHeight * static_cast<float>(rows);
  // Turns a top left corner with y pointing down into the centre offset with y pointing up that
  // MakeRect takes: {5, 470} with 7 rows becomes {270, -704}.
  SceneObject* panel = UiBuild::MakeRect(scene, parent, name, {0, 1},
                                         {topLeft.x + kPanelWidth / 2, -topLeft.y - height / 2}, {kPanelWidth, height});
  panel->AddComponent<platform::Image>()->color = Color(0, 0, 0, 0.6f);
  return panel;
}

}  // namespace

SceneObject* MakeIrisTuningRoot(platform::Scene& scene, SceneObject* canvas, const IrisDetector& detector) {
  SceneObject* root = UiBuild::MakeRect(scene, canvas, "DebugTuning", {0.5f, 0.5f}, {0, 0}, {1080, 1920});
  // Debug mode switches only this root. The lens and iris-size panels below it have their own
  // active flags, so they show only when both the root and the panel are active.
  root->SetActive(detector.debugMode);
  return root;
}

// `detector.faceDetector` should be set before this call, because the circle search rows take
// their starting values from it and otherwise use the literals given here.
platform::Toggle* BuildIrisTuningPanel(platform::Scene& scene, SceneObject* root, SceneObject* switchParent,
                                       IrisDetector& detector) {
  Ref<IrisDetector> ctl(&detector);
  // Turns a detector setter into the callback a Stepper wants. Everything is captured by value
  // because the callbacks outlive this function; once the detector is gone, a press no longer
  // reaches a setter.
  auto call = [ctl](void (IrisDetector::*op)(float)) {
    return [ctl, op](float v) {
      if (ctl) (ctl.get()->*op)(v);
    };
  };

  // Picture only: lens look and eye marker shape. Below the try-on's buttons (to 455 px), left of
  // the fine-tuning pad (745 px on), above the iris controls and the lens list.
  SceneObject* lens = Panel(scene, root, "LensOptimizePanel", {5, 470}, 7);
  // Starts from the detector's current alpha. The three rows after it start from literals, which
  // have to be kept equal to the detector's own starting values.
  detector.textLensOpacity =
      Stepper(scene, lens, "LensOpacity", "LABEL_LENS_OPACITY", 0, static_cast<float>(detector.currentLensAlpha), 5,
              call(&IrisDetector::SetLensOpacity));
  detector.textLensSizeOptimize =
      Stepper(scene, lens, "LensSize", "LABEL_LENS_SIZE", 1, 1.05f, 0.05f, call(&IrisDetector::SetLensSizeOptimize));
  detector.textEyeDropDowmRatio =
      Stepper(scene, lens, "EyeDrop", "LABEL_EYE_DROP", 2, 0.05f, 0.01f, call(&IrisDetector::SetEyeDropDowmRatio));
  detector.textEyeOptimizeScale =
      Stepper(scene, lens, "EyeScale", "LABEL_EYE_SCALE", 3, 1.0f, 0.05f, call(&IrisDetector::SetEyeOptimizeScale));
  // Row 4, at -296, follows the four steppers. The iris size text and the tracker button take rows
  // 5 and 6, which makes up the seven rows asked for above.
  const float pdY = -40 - kRowHeight * 4;
  LabelBuild::MakeLabel(scene, lens, "PD_Label", "LABEL_TYPED_PD", 28, {0, 1}, {kLabelX, pdY}, {kLabelWidth, 56},
                        platform::TextAnchor::MiddleLeft, Color::White());
  detector.inputFieldPD = LabelBuild::MakeInputField(scene, lens, "InputPD", "LABEL_TYPED_PD", {0, 1}, {kValueX, pdY},
                                                     {kValueWidth + 60, 56}, 28);
  detector.textRealIrisSize =
      UiBuild::MakeText(scene, lens, "RealIrisSize", "", 26, {0, 1}, {kPanelWidth / 2, pdY - kRowHeight},
                        {kPanelWidth - 20, 56}, platform::TextAnchor::MiddleLeft, Color::White());
  // Centred at 130 and 240 px wide, the button starts at x 10, in line with the labels.
  platform::Button* tracker =
      LabelBuild::MakeButton(scene, lens, "BTN_LensTracker", "BTN_LENS_TRACKER", {0, 1},
                             {kLabelX + 10, pdY - 2 * kRowHeight}, {kLabelWidth + 20, 56}, Color::White(), 28);
  tracker->onClick.AddListener([ctl] {
    if (ctl) ctl->SetLensTracker();
  });
  detector.goLensOptimizePanel = lens->ref();
  lens->SetActive(false);  // the scene starts on the live preview

  // Live preview only: the circle search of the next capture.
  FaceDetector* face = detector.faceDetector ? detector.faceDetector->faceDetectorComponent() : nullptr;
  // Shares its top left corner with the lens panel, so the two must not be shown together. This
  // one starts active and the lens panel hidden, to match the live preview.
  SceneObject* iris = Panel(scene, root, "DesireIrisSizePanel", {5, 470}, 4);
  // `face` is null when the detector has no face detector or that has no component; the row then
  // starts at 13, and the next three at 2, 50 and 10.
  detector.textDesireIrisSize =
      Stepper(scene, iris, "DesireIrisSize", "LABEL_DESIRE_IRIS_SIZE", 0, face ? face->desireIrisSize : 13.0f, 0.5f,
              call(&IrisDetector::SetDesireIrisSize));
  detector.textHoughCircleRange =
      Stepper(scene, iris, "HoughRange", "LABEL_HOUGH_RANGE", 1, static_cast<float>(face ? face->houghCircleRange : 2),
              1, call(&IrisDetector::SetHoughCircleRange));
  detector.textHoughCircleParam1 =
      Stepper(scene, iris, "HoughParam1", "LABEL_HOUGH_PARAM1", 2,
              static_cast<float>(face ? face->houghCircleParam1 : 50.0), 5, call(&IrisDetector::SetHoughCircleParam1));
  detector.textHoughCircleParam2 =
      Stepper(scene, iris, "HoughParam2", "LABEL_HOUGH_PARAM2", 3,
              static_cast<float>(face ? face->houghCircleParam2 : 10.0), 1, call(&IrisDetector::SetHoughCircleParam2));
  detector.goDesireIrisSizePanel = iris->ref();

  // Image effects, in both states: beside the others, below the fine-tuning pad and above the eye
  // markers; the pad's hint (while no marker is chosen) lies over its first row but takes no taps.
  SceneObject* effects = Panel(scene, root, "EffectPanel", {1080 - 5 - kPanelWidth, 670}, 4);
  // The effect panel starts at x 1080 - 5 - 530 = 545, 10 px right of the other panels' edge at
  // 535. Its three steppers start from 0, and the blur mode takes the fourth row.
  detector.textSkintoneDensity =
      Stepper(scene, effects, "Skintone", "LABEL_SKINTONE", 0, 0, 0.1f, call(&IrisDetector::SetSkintoneDensity));
  detector.textSharpen =
      Stepper(scene, effects, "Sharpen", "LABEL_SHARPEN", 1, 0, 0.1f, call(&IrisDetector::SetSharpen));
  detector.textLUTBlendAmount =
      Stepper(scene, effects, "LUTBlend", "LABEL_LUT_BLEND", 2, 0, 0.1f, call(&IrisDetector::SetLUTBlendAmount));
  platform::Button* blur =
      LabelBuild::MakeButton(scene, effects, "BTN_BlurMode", "BTN_BLUR_MODE", {0, 1},
                             {kLabelX + 10, -40 - 3 * kRowHeight}, {kLabelWidth + 20, 56}, Color::White(), 28);
  // This text is only the starting read-out, so it must name the blur mode the detector starts in.
  // It spans x 305 to 525, clear of the button, which ends at 250.
  detector.textSkintoneBlurMode = UiBuild::MakeText(scene, effects, "BlurMode_Value", "GaussianBlur", 28, {0, 1},
                                                    {kValueX + 40, -40 - 3 * kRowHeight}, {220, 56},
                                                    platform::TextAnchor::MiddleCenter, Color::White());
  blur->onClick.AddListener([ctl] {
    if (ctl) ctl->SetSkintoneBlurMode();
  });

  // The debug switch in the live preview's top-left corner: debug mode and its panels.
  platform::Toggle* debug = LabelBuild::MakeToggle(scene, switchParent, "Toggle_Debug", "TOGGLE_DEBUG", {0, 1},
                                                   {130, -40}, {240, 60}, nullptr, detector.debugMode, 28);
  Ref<SceneObject> rootRef = root->ref();
  // Sets the mode before showing the panels, so anything that runs on activation already sees the
  // new mode. The two references are tested separately, so losing one does not stop the other from
  // following the switch.
  debug->onValueChanged.AddListener([ctl, rootRef](bool on) {
    if (ctl) ctl->debugMode = on;
    if (rootRef) rootRef->SetActive(on);
  });
  // Returned so that the caller can tie more to the same switch: BuildIrisScene adds a listener
  // for the diagnostic line.
  return debug;
}
