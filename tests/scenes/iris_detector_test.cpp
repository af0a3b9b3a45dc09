// The detection-scene controller's own operations on a small scene: the tuning controls and their
// read-outs, the per-eye candidate steps, the real iris size from a typed PD, the candidate
// picker of each eye, and the lens opacity as a byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/face/eye.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/face_image_effect_manager.h"
#include "scenes/flow/face_detector_analysis.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/tools/demo_canvas.h"
#include "scenes/tools/pinch_zoom.h"

namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Text;

// Builds a small detection scene and checks the controller's operations by calling them directly
// and reading the fields, texts and materials they change. The rig wires the controller to a face
// detector, an image effect manager, two lens overlays, two eyes, a candidate picker and a set of
// read-out texts, then runs a single frame. After that the tests run no more frames, so what they
// see is the immediate effect of a call. Several tests send a whole table of cases through one
// rig, so state left by one case is still there for the next unless the case sets it again.
struct DetectorRig {
  platform::HeadlessHost host;
  IrisDetector* detector = nullptr;
  FaceDetector* face = nullptr;
  FaceImageEffectManager* effects = nullptr;
  PinchZoom* zoom = nullptr;
  IrisLens* lens[2] = {nullptr, nullptr};  // 0 left, 1 right
  Eye* eye[2] = {nullptr, nullptr};
  DemoCanvas* picker = nullptr;
  SceneObject* panel = nullptr;

  DetectorRig() {
    platform::Screen::SetResolution(512, 512);
    auto& rt = host.runtime();
    SceneObject* main = rt.CreateObject("Main Camera");
    main->AddComponent<platform::Camera>();
    detector = main->AddComponent<IrisDetector>();
    zoom = main->AddComponent<PinchZoom>();
    effects = main->AddComponent<FaceImageEffectManager>();
    SceneObject* faceCamera = rt.CreateObject("FaceCamera");
    faceCamera->AddComponent<platform::Camera>();
    face = faceCamera->AddComponent<FaceDetector>();
    auto* analysis = faceCamera->AddComponent<FaceDetectorAnalysis>();
    analysis->detector = face;
    detector->faceDetector = analysis;
    for (int i = 0; i < 2; ++i) {
      SceneObject* o = rt.CreateObject(i == 0 ? "IrisLensLeft" : "IrisLensRight");
      SceneObject* quad = rt.CreateObject("Lens", o);
      quad->AddComponent<platform::MeshRenderer>();
      lens[i] = o->AddComponent<IrisLens>();
      // Index 0 is the left eye here and in the eye array below; the tests rely on that order.
      lens[i]->left = i == 0;
      lens[i]->trLens = quad;
      eye[i] = rt.CreateObject(i == 0 ? "EyeLeft" : "EyeRight")->AddComponent<Eye>();
    }
    detector->leftIrisLens = lens[0];
    detector->rightIrisLens = lens[1];
    detector->leftEye = eye[0];
    detector->rightEye = eye[1];
    // The loop walks over the addresses of the reference fields, so the assignment fills the
    // controller's own fields. They get separate text objects, so a value written to the wrong
    // read-out cannot pass for the right one.
    for (auto* text : {&detector->textLensOpacity, &detector->textLensSizeOptimize, &detector->textEyeDropDowmRatio,
                       &detector->textEyeOptimizeScale, &detector->textDesireIrisSize, &detector->textHoughCircleRange,
                       &detector->textHoughCircleParam1, &detector->textHoughCircleParam2, &detector->textRealIrisSize,
                       &detector->textSharpen, &detector->textSkintoneDensity, &detector->textSkintoneBlurMode,
                       &detector->textLUTBlendAmount})
      *text = rt.CreateObject("ReadOut")->AddComponent<Text>();
    detector->inputFieldPD = rt.CreateObject("InputPD")->AddComponent<platform::InputField>();

    SceneObject* canvas = rt.CreateObject("Canvas_IrisCandidate");
    picker = canvas->AddComponent<DemoCanvas>();
    panel = rt.CreateObject("IrisCandidatePanel", canvas);
    auto* rect = panel->AddComponent<platform::RectTransform>();
    // Deliberately off centre, so that the picker test can see the panel being moved to (0, 0)
    // when it is shown.
    rect->SetAnchoredPosition({300, -200});
    // Starts hidden, so a visible panel in a test is the result of a show call.
    panel->SetActive(false);
    picker->goIrisCandidatePanel = panel->ref();
    for (size_t i = 0; i < 9; ++i)
      picker->irisImages[i] =
          rt.CreateObject("Candidate" + std::to_string(i), panel)->AddComponent<platform::RawImage>();
    detector->goIrisCandidatePanel = rect;
    // The frame comes after the wiring, so that component start-up finds its references already
    // set.
    host.RunFrames(1);
  }
  std::string Read(const Ref<Text>& text) const { return text->text; }
  // Which candidate thumbnails the picker shows, as a string of 0/1 per candidate.
  std::string ShownCandidates() const {
    std::string shown;
    // activeSelf is the image's own flag, which stays readable while the panel above it is hidden;
    // the picker test needs this when it fills the picker without showing it. Candidate 0 is the
    // leftmost character.
    for (const auto& image : picker->irisImages) shown += image->sceneObject().activeSelf() ? '1' : '0';
    return shown;
  }
};

TEST(IrisDetector, TuningControlsSetTheirFieldsAndShowThemInTheirReadOuts) {
  DetectorRig rig;
  // Both values differ from the 9 that the cases pass in, so a read-out echoing the slider would
  // fail.
  rig.effects->skintoneDensity = 0.75f;
  rig.effects->sharpenStrength = 2.5f;
  struct Case {
    const char* name;
    std::function<void(IrisDetector&)> act;
    // Pointer to member: the case names the read-out field, and the loop looks it up on the rig's
    // controller.
    Ref<Text> IrisDetector::*readOut;
    const char* shown;
    std::function<bool(const DetectorRig&)> stored;
  };
  // The order matters for the blur mode: the first toggle reaches GrainyBlur only from
  // GaussianBlur, and the second undoes it on the same rig. The look-up blend case checks the
  // read-out alone, its stored test being always true. The values compared with == are either
  // exact in binary, such as 42.25, or the same float literal as the one passed in.
  const Case cases[] = {
      {"desired iris size", [](IrisDetector& d) { d.SetDesireIrisSize(14.5f); }, &IrisDetector::textDesireIrisSize,
       "14.500", [](const DetectorRig& r) { return r.face->desireIrisSize == 14.5f; }},
      {"circle range truncated", [](IrisDetector& d) { d.SetHoughCircleRange(3.9f); },
       &IrisDetector::textHoughCircleRange, "3", [](const DetectorRig& r) { return r.face->houghCircleRange == 3; }},
      {"edge threshold", [](IrisDetector& d) { d.SetHoughCircleParam1(42.25f); }, &IrisDetector::textHoughCircleParam1,
       "42.250", [](const DetectorRig& r) { return r.face->houghCircleParam1 == 42.25; }},
      {"accumulator threshold", [](IrisDetector& d) { d.SetHoughCircleParam2(7); },
       &IrisDetector::textHoughCircleParam2, "7.000",
       [](const DetectorRig& r) { return r.face->houghCircleParam2 == 7; }},
      {"lens size on both overlays", [](IrisDetector& d) { d.SetLensSizeOptimize(1.2f); },
       &IrisDetector::textLensSizeOptimize, "1.200",
       [](const DetectorRig& r) {
         return r.lens[0]->irisSizeOptimize == 1.2f && r.lens[1]->irisSizeOptimize == 1.2f &&
                r.lens[1]->trLens->transform().localScale.x == 1.2f;
       }},
      {"eye drop on both eyes", [](IrisDetector& d) { d.SetEyeDropDowmRatio(0.1f); },
       &IrisDetector::textEyeDropDowmRatio, "0.100",
       [](const DetectorRig& r) { return r.eye[0]->dropDowmRatio == 0.1f && r.eye[1]->dropDowmRatio == 0.1f; }},
      {"eye scale (v, v squared)", [](IrisDetector& d) { d.SetEyeOptimizeScale(1.5f); },
       &IrisDetector::textEyeOptimizeScale, "(1.500, 2.250)",
       [](const DetectorRig& r) {
         // The vertical factor is the square of the slider value: 1.5 x 1.5 = 2.25, on both eyes.
         return r.eye[1]->optimizeScale.x == 1.5f && r.eye[1]->optimizeScale.y == 2.25f &&
                r.eye[0]->optimizeScale.y == 2.25f;
       }},
      {"skin tone shows the effect's value, not the slider's", [](IrisDetector& d) { d.SetSkintoneDensity(9); },
       &IrisDetector::textSkintoneDensity, "0.750",
       [](const DetectorRig& r) { return r.effects->skintoneDensity == 0.75f; }},
      {"sharpen likewise", [](IrisDetector& d) { d.SetSharpen(9); }, &IrisDetector::textSharpen, "2.500",
       [](const DetectorRig& r) { return r.effects->sharpenStrength == 2.5f; }},
      {"blur mode toggles", [](IrisDetector& d) { d.SetSkintoneBlurMode(); }, &IrisDetector::textSkintoneBlurMode,
       "GrainyBlur",
       [](const DetectorRig& r) { return r.effects->blurMode == FaceImageEffectManager::BlurMode::GrainyBlur; }},
      {"and back", [](IrisDetector& d) { d.SetSkintoneBlurMode(); }, &IrisDetector::textSkintoneBlurMode,
       "GaussianBlur",
       [](const DetectorRig& r) { return r.effects->blurMode == FaceImageEffectManager::BlurMode::GaussianBlur; }},
      {"look-up blend", [](IrisDetector& d) { d.SetLUTBlendAmount(0.25f); }, &IrisDetector::textLUTBlendAmount, "0.250",
       [](const DetectorRig&) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.act(*rig.detector);
    EXPECT_EQ(rig.Read(rig.detector->*c.readOut), c.shown);
    EXPECT_TRUE(c.stored(rig));
  }
}

TEST(IrisDetector, HoughRadiusStepsMoveOnlyThatEyesCandidateAndStayWithinTheNine) {
  struct Case {
    const char* name;
    int leftStart, rightStart;
    void (IrisDetector::*op)();
    int left, right;
  };
  // Indices run from 0 to 8. A step at either end leaves the index where it is instead of wrapping
  // round, and the other eye's index must come through unchanged.
  const Case cases[] = {
      {"left minus", 4, 4, &IrisDetector::SetHoughCircleRadiusMinusForLeft, 3, 4},
      {"left plus", 4, 4, &IrisDetector::SetHoughCircleRadiusPlusForLeft, 5, 4},
      {"right minus", 4, 4, &IrisDetector::SetHoughCircleRadiusMinusForRight, 4, 3},
      {"right plus", 4, 4, &IrisDetector::SetHoughCircleRadiusPlusForRight, 4, 5},
      {"left below the first", 0, 6, &IrisDetector::SetHoughCircleRadiusMinusForLeft, 0, 6},
      {"right past the last", 2, 8, &IrisDetector::SetHoughCircleRadiusPlusForRight, 2, 8},
  };
  DetectorRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both indices are set again for each case, so the cases do not depend on their order.
    rig.lens[0]->irisIndex = c.leftStart;
    rig.lens[1]->irisIndex = c.rightStart;
    (rig.detector->*c.op)();
    EXPECT_EQ(rig.lens[0]->irisIndex, c.left);
    EXPECT_EQ(rig.lens[1]->irisIndex, c.right);
  }
}

TEST(IrisDetector, RealIrisSizeIsEachLensDiameterScaledByTheTypedPdOverTheOverlaysDistance) {
  struct Case {
    const char* name;
    const char* pd;
    float rightX, rightY;
    const char* shown;
  };
  // Left overlay at x -100, lens quads 12 (left) and 11 (right) units wide.
  const Case cases[] = {
      {"a typed PD", "63", 100, 0, " Right Size: 3.5   Left Size: 3.8"},
      {"a decimal PD, overlays 50 apart on a slant", "60.5", -70, 40, " Right Size: 13.3   Left Size: 14.5"},
      {"nothing typed", "", 100, 0, ""},
      {"not a number", "abc", 100, 0, ""},
      {"a number with a unit", "63mm", 100, 0, ""},
      {"not finite", "inf", 100, 0, ""},
      {"overlays on one point", "63", -100, 0, ""},
  };
  DetectorRig rig;
  rig.lens[0]->trLens->transform().localScale = {12, 12, 1};
  rig.lens[1]->trLens->transform().localScale = {11, 11, 1};
  rig.lens[0]->sceneObject().SetLocalPosition({-100, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.lens[1]->sceneObject().SetLocalPosition({c.rightX, c.rightY, 0});
    rig.detector->inputFieldPD->SetTextWithoutNotify(c.pd);
    // Old text makes the empty results meaningful: the controller has to clear the read-out, not
    // just leave it alone.
    rig.detector->textRealIrisSize->text = "stale";
    rig.detector->GenerateRealIrisSize();
    EXPECT_EQ(rig.detector->textRealIrisSize->text, c.shown);
  }
}

TEST(IrisDetector, EachEyesButtonFillsAndShowsThePickerWithThatEyesCandidates) {
  DetectorRig rig;
  const cv::Mat picture(20, 30, CV_8UC4, cv::Scalar(0, 255, 0, 255));
  // The right eye has pictures at 0 and 2, the left only at 7. The patterns share no position, so
  // mixing up the eyes would show at once, and candidates without a picture must be hidden.
  for (int i : {0, 2}) rig.face->rightEye.iris[static_cast<size_t>(i)].mat = picture.clone();
  rig.face->leftEye.iris[7].mat = picture.clone();

  rig.detector->ShowIrisCandidateForRight(true);
  EXPECT_FALSE(rig.picker->forLeft) << "the right eye's button opens the right eye's picker";
  EXPECT_EQ(rig.ShownCandidates(), "101000000");
  EXPECT_TRUE(rig.panel->activeSelf());
  EXPECT_FLOAT_EQ(rig.detector->goIrisCandidatePanel->anchoredPosition().x, 0);
  EXPECT_FLOAT_EQ(rig.detector->goIrisCandidatePanel->anchoredPosition().y, 0);

  rig.detector->HideIrisCandidate();
  EXPECT_FALSE(rig.panel->activeSelf());
  // Switched off by hand, so that the final check sees the hide call turn the zoom on and not
  // merely its earlier state.
  rig.zoom->SetEnabled(false);
  rig.detector->ShowIrisCandidateForLeft(false);
  EXPECT_TRUE(rig.picker->forLeft);
  // The thumbnails at 0 and 2 from the right eye must be gone: filling the picker also hides the
  // ones no longer in use.
  EXPECT_EQ(rig.ShownCandidates(), "000000010");
  EXPECT_FALSE(rig.panel->activeSelf()) << "filled but not shown without bActive";

  // The argument-less message forms show the picker.
  rig.detector->sceneObject().SendMessage("ShowIrisCandidateForRight");
  // The picker was on the left eye just before, so this shows that the message reached the right
  // eye's handler.
  EXPECT_FALSE(rig.picker->forLeft);
  EXPECT_TRUE(rig.panel->activeSelf());
  rig.detector->HideIrisCandidate();
  EXPECT_FALSE(rig.panel->activeSelf());
  EXPECT_TRUE(rig.zoom->enabled()) << "hiding the picker gives the pinch zoom back";
}

TEST(IrisDetector, LensOpacityIsTheValueTruncatedToAnIntAndUsedAsAByte) {
  struct Case {
    float value;
    int stored;
    const char* shown;
  };
  // The stored value keeps the whole int, while the text and the material use its low eight bits:
  // 300 - 256 = 44, 256 becomes 0 and -1 becomes 255. The fraction is cut, not rounded, so 50.9
  // gives 50.
  const Case cases[] = {{125, 125, "125"}, {50.9f, 50, "50"}, {300, 300, "44"},
                        {256, 256, "0"},   {-1, -1, "255"},   {255, 255, "255"}};
  DetectorRig rig;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    rig.detector->SetLensOpacity(c.value);
    EXPECT_EQ(rig.detector->currentLensAlpha, c.stored);
    EXPECT_EQ(rig.detector->textLensOpacity->text, c.shown);
    // The expected alpha comes from the shown byte, not the stored int: for 300 it is 44 / 255,
    // about 0.173, on both lenses.
    const float alpha = static_cast<float>(std::stoi(c.shown)) / 255.f;
    for (IrisLens* lens : rig.lens) EXPECT_FLOAT_EQ(lens->LensMaterial()->GetColor("_Color").a, alpha);
  }
}

}  // namespace
