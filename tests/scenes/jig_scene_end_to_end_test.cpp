// Both measuring scenes as their builders make them, end to end on a headless host: rendered
// frames of a rendered customer wearing the jig through a synthetic camera, the real preview, face
// analysis with the real landmark model, screen flow and result screen. The jig scene captures by
// itself, passes the check and shows the solver's values; a retake returns to the live preview.
// The iris scene captures on its button and shows its result.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/prefs_defines.h"
#include "engine/measurement_chain.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/camera/camera_info_binding.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/iris/iris_scene_builder.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/jig/jig_scene_builder.h"
#include "scenes/jig/measuring_scene_parts.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/result/jig_distance_result.h"
#include "tools/lib/face_customer.h"
#include "tools/lib/jig_scene.h"

namespace {

using Mode = UIControl::MODE;

// The first nominal customer (the portrait with eyes painted on known pupils) wearing the jig at
// 43 cm, at the field of view the camera settings name.
struct RenderedCustomer {
  RenderedCustomer() {
    fixtures::JigScene scene;
    scene.fov_deg = 67.0;
    hasFace = fixtures::SetFaceCustomer(KESTRALON_SOURCE_DIR "/tests/tools/data/astronaut.png",
                                        fixtures::NominalCustomers().front(), scene);
    ok = fixtures::RenderJigScene(scene, frame, truth);
  }
  cv::Mat frame;
  fixtures::JigTruth truth;
  bool ok = false, hasFace = false;
};

const RenderedCustomer& Customer() {
  static const RenderedCustomer customer;
  return customer;
}

class MeasuringScene : public ::testing::Test {
 protected:
  MeasuringScene() : services(host.runtime()) {
    const auto settings = std::filesystem::temp_directory_path() /
                          ("kestralon_end_to_end_camera_" + std::to_string(::getpid()) + ".json");
    std::ofstream(settings) << R"({"cameras": [{"index": 0, "horizontal_fov_deg": 67.0, "vertical_fov_deg": 40.0}]})";
    platform::CameraInfoBinding::SetSettingsFile(settings.string());
    platform::Screen::SetResolution(540, 960);
    host.UseAssets(KESTRALON_SOURCE_DIR "/assets");
  }

  JigCameraSourceFactory Source() {
    return [](const platform::Clock* clock) {
      platform::FrameSourceSettings settings;
      settings.pacing = platform::FramePacing::EveryPoll;
      return platform::CreateSyntheticFrameSource(
          settings,
          [](int, double, cv::Mat& rgba) {
            Customer().frame.copyTo(rgba);
            return true;
          },
          {}, clock);
    };
  }
  std::string Value(int index) {
    platform::SceneObject* o = host.runtime().Find(std::string("Canvas/Panel_Detect/") + kResultValueNames[index]);
    return o ? o->GetComponent<platform::Text>()->text : "<missing>";
  }
  static float Number(const std::string& text) { return std::stof(text); }
  // World position of a picture pixel in the result overlay.
  platform::Vec3 World(cv::Point2d px) const {
    const fixtures::JigTruth& t = Customer().truth;
    return {static_cast<float>(px.x) - t.width / 2.f, t.height / 2.f - static_cast<float>(px.y), 0};
  }

  platform::HeadlessHost host;
  platform::FrameServices services;
};

TEST_F(MeasuringScene, JigSceneCapturesByItselfPassesTheCheckShowsTheValuesAndRetakes) {
  ASSERT_TRUE(Customer().ok);
  PrefsDefines::setAutoCaptureMode(true);
  JigSceneObjects made;
  ASSERT_TRUE(host.runtime().scenes().Register("EndToEndJig",
                                               [&](platform::Scene& scene) { made = BuildJigScene(scene, Source()); }));
  ASSERT_TRUE(host.LoadScene("EndToEndJig"));
  JigUIControl& ui = *made.ui;
  EXPECT_TRUE(host.runtime().Find("BackOfficeTrackingManager") != nullptr) << "tracking starts at the load";

  // The live preview reads the distance, the countdown runs out and the scene captures.
  ASSERT_GT(host.RunUntil([&] { return made.preview.preview->isPositionGood(); }, 120), 0);
  EXPECT_NEAR(made.preview.preview->lastDistanceCm(), 43.0f, 2.0f);
  EXPECT_TRUE(host.runtime().Find("DetectArea")->activeSelf()) << "live search area shown";
  ASSERT_GT(host.RunUntil([&] { return ui.currentMode != Mode::Capture; }, 600), 0) << "no automatic capture";
  ASSERT_TRUE(made.face->faceLandmarkDetector && made.face->faceLandmarkDetector->hasModel());
  ASSERT_GT(host.RunUntil([&] { return ui.currentMode == Mode::Detect; }, 30), 0)
      << "check did not pass; face found: " << made.face->faceDetected;
  EXPECT_TRUE(made.result->bJigResult);
  EXPECT_EQ(made.result->nScreenWidth, 1080);
  EXPECT_EQ(made.result->nScreenHeight, 1920);
  EXPECT_TRUE(made.resultPanel->activeInHierarchy());
  platform::SceneObject* area = host.runtime().Find("DetectArea");
  EXPECT_FALSE(area->activeSelf()) << "the live search area stays on the result screen";

  // The first passes show values where the eye markers settled: the lens overlays put them on
  // the pupils the face analysis located (on the half-size working picture of this screen).
  host.RunFrames(50);
  const fixtures::JigTruth& truth = Customer().truth;
  ASSERT_NE(Value(1), "--.-");
  const JigDistanceResult::LensSafeZone* zones[2] = {&made.result->zoneLeft, &made.result->zoneRight};
  for (int i = 0; i < 2; ++i) {
    const platform::Vec3 eye = made.result->IrisPoint[i]->localPosition();
    EXPECT_FALSE(eye.x == zones[i]->fallback.x && eye.y == zones[i]->fallback.y)
        << "marker " << i << " on the fallback";
    const platform::Vec3 w = made.result->IrisPoint[i]->worldPosition();
    const cv::Point2d pupil = truth.eyes[1 - i];  // eye marker 0 is the subject's left eye
    EXPECT_LT(std::hypot(w.x + truth.width / 2.f - pupil.x, truth.height / 2.f - w.y - pupil.y), 1.5) << "marker " << i;
  }
  {
    // The values are the chain's on the true pupils with the box corners the screen laid out.
    JigDistanceResult& r = *made.result;
    auto picture = [&](const std::vector<platform::Ref<platform::SceneObject>>& v, size_t i) {
      const platform::Vec3 w = v[i]->worldPosition();
      return cv::Point2f(w.x + truth.width / 2.f, truth.height / 2.f - w.y);
    };
    JigMarkers markers;
    markers.eyes = {cv::Point2f(truth.eyes[0]), cv::Point2f(truth.eyes[1])};
    markers.lower_inner = {picture(r.ZigPointR, 1), picture(r.ZigPointL, 1)};
    markers.upper_outer = {picture(r.ZigPointR, 0), picture(r.ZigPointL, 0)};
    std::array<cv::Point2f, 5> jig;
    for (int i = 0; i < 5; ++i) jig[i] = {r.vecJigResults[i].x, r.vecJigResults[i].y};
    MeasurementChain chain;
    chain.SetCamera(&made.preview.preview->cameraAngleMgr);
    ASSERT_EQ(chain.Run(jig, markers), 4);
    EXPECT_NEAR(Number(Value(0)), chain.pd.m_fPD, 0.5) << r.ResultTxt[0]->text;
    EXPECT_NEAR(Number(Value(1)), chain.pd.m_fRPD, 0.5);
    EXPECT_NEAR(Number(Value(2)), chain.pd.m_fLPD, 0.5);
    EXPECT_NEAR(Number(Value(0)), truth.pd_total_mm, 1.5);
  }

  // The operator puts the markers on the pupils and box corners: values within 1.5 mm of the
  // truth and exactly the chain's on the same points.
  JigDistanceResult& r = *made.result;
  r.IrisPoint[0]->SetWorldPosition(World(truth.eyes[1]));
  r.IrisPoint[1]->SetWorldPosition(World(truth.eyes[0]));
  r.ZigPointL[0]->SetWorldPosition(World(truth.upper_outer[1]));
  r.ZigPointL[1]->SetWorldPosition(World(truth.lower_inner[1]));
  r.ZigPointR[0]->SetWorldPosition(World(truth.upper_outer[0]));
  r.ZigPointR[1]->SetWorldPosition(World(truth.lower_inner[0]));
  host.RunFrames(25);
  MeasurementChain chain;
  chain.SetCamera(&made.preview.preview->cameraAngleMgr);
  JigMarkers markers;
  for (int e = 0; e < 2; ++e) {
    markers.eyes[e] = truth.eyes[e];
    markers.upper_outer[e] = truth.upper_outer[e];
    markers.lower_inner[e] = truth.lower_inner[e];
  }
  std::array<cv::Point2f, 5> jig;
  for (int i = 0; i < 5; ++i) jig[i] = {r.vecJigResults[i].x, r.vecJigResults[i].y};
  ASSERT_EQ(chain.Run(jig, markers), 4);
  EXPECT_EQ(Value(0), DistanceResult::FormatF1(chain.pd.m_fRPD + chain.pd.m_fLPD));
  EXPECT_EQ(Value(1), DistanceResult::FormatF1(chain.pd.m_fRPD));
  EXPECT_EQ(Value(2), DistanceResult::FormatF1(chain.pd.m_fLPD));
  EXPECT_EQ(Value(3), DistanceResult::FormatF1(chain.oh.m_fRightOH));
  EXPECT_EQ(Value(4), DistanceResult::FormatF1(chain.oh.m_fLeftOH));
  EXPECT_NEAR(Number(Value(1)), truth.pd_right_mm, 1.5);
  EXPECT_NEAR(Number(Value(2)), truth.pd_left_mm, 1.5);
  EXPECT_NEAR(Number(Value(3)), truth.fh_right_mm, 1.5);
  EXPECT_NEAR(Number(Value(4)), truth.fh_left_mm, 1.5);

  // Retake: back to the live preview, which finds the jig again.
  platform::SceneObject* retake = made.resultPanel->FindDescendant("[BTN] Button_Retake");
  ASSERT_NE(retake, nullptr);
  retake->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(ui.currentMode, Mode::Capture);
  EXPECT_FALSE(made.preview.preview->IsPausePreview());
  EXPECT_FALSE(made.resultPanel->activeInHierarchy());
  EXPECT_TRUE(area->activeSelf());
  EXPECT_GT(host.RunUntil([&] { return made.preview.preview->isPositionGood(); }, 120), 0);
}

TEST_F(MeasuringScene, IrisSceneLoadsCapturesOnItsButtonAndShowsItsResult) {
  ASSERT_TRUE(Customer().ok);
  RegisterIrisScene(host.runtime().scenes(), Source());
  ASSERT_TRUE(host.LoadScene(kIrisSceneName));
  auto* ui = host.runtime().FindComponent<UIControl>();
  auto* preview = host.runtime().FindComponent<CameraPreview>();
  auto* result = host.runtime().FindComponent<DistanceResult>();
  ASSERT_TRUE(ui && preview && result);
  host.RunFrames(10);
  EXPECT_EQ(preview->width, 1080);
  EXPECT_EQ(preview->height, 1920);
  platform::SceneObject* capture = host.runtime().Find("Canvas/Panel_Capture/CaptureButton");
  ASSERT_NE(capture, nullptr);
  ASSERT_TRUE(capture->activeInHierarchy());
  capture->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_TRUE(preview->IsPausePreview());
  ASSERT_GT(host.RunUntil([&] { return ui->currentMode == Mode::Check && !capture->activeInHierarchy(); }, 5), 0);
  // A face was found: the check offers the submit, which leads to the result panel.
  ASSERT_GT(host.RunUntil([&] { return host.runtime().FindComponent<FaceDetector>()->faceDetectResult; }, 30), 0);
  EXPECT_TRUE(host.runtime().FindComponent<FaceDetector>()->faceDetected);
  platform::SceneObject* submit = host.runtime().Find("Canvas/Panel_Check/[BTN] Button_summit");
  ASSERT_NE(submit, nullptr);
  ASSERT_TRUE(submit->activeInHierarchy());
  submit->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(ui->currentMode, Mode::Detect);
  EXPECT_EQ(Value(0), "--.-") << "no frame size typed yet";
  // The lens overlays sit on the iris candidates the analysis recommends: they are the eye
  // markers, and the box is laid out around them.
  auto* left = host.runtime().Find("IrisLensLeft");
  ASSERT_NE(left, nullptr);
  ASSERT_GT(host.RunUntil([&] { return left->activeInHierarchy(); }, 30), 0) << "lens overlays not shown";
  host.RunFrames(30);
  const fixtures::JigTruth& truth = Customer().truth;
  auto offPupil = [&](int i) {
    const platform::Vec3 w = result->IrisPoint[i]->worldPosition();
    const cv::Point2d pupil = truth.eyes[1 - i];  // eye marker 0 is the subject's left eye
    return std::hypot(w.x + truth.width / 2.f - pupil.x, truth.height / 2.f - w.y - pupil.y);
  };
  // The left eye's recommended candidate lies on the pupil; none of the right eye's circles does
  // on this picture (the best is 29 px off). A pick puts the lens quads back on their overlays.
  EXPECT_LT(offPupil(0), 6.0);
  EXPECT_LT(offPupil(1), 32.0);
  host.runtime().Find("Canvas/Panel_Detect/IrisControls/BTN_CandidateRight")->GetComponent<platform::Button>()->onClick.Invoke();
  platform::SceneObject* panel = host.runtime().Find("Canvas_IrisCandidate/IrisCandidatePanel");
  ASSERT_TRUE(panel->activeInHierarchy());
  auto* rightLens = host.runtime().Find("IrisLensRight")->GetComponent<IrisLens>();
  int shown = -1;
  for (int k = 8; k >= 0 && shown < 0; --k)
    if (panel->child(static_cast<size_t>(k))->activeSelf() && k != rightLens->irisIndex) shown = k;
  ASSERT_GE(shown, 0) << "no other candidate to pick";
  result->IrisPoint[1]->SetLocalPosition({5, 5, 0});
  panel->child(static_cast<size_t>(shown))->GetComponent<platform::Button>()->onClick.Invoke();
  EXPECT_EQ(rightLens->irisIndex, shown);
  EXPECT_EQ(result->IrisPoint[1]->localPosition().x, 0.0f);
  // The operator drags the right marker onto the pupil.
  result->IrisPoint[1]->SetWorldPosition(World(truth.eyes[0]));
  EXPECT_LT(offPupil(1), 1.0);
  host.runtime().FindComponent<IrisDetector>()->visivlePoint();
  EXPECT_TRUE(result->ZigPointL[0]->activeSelf()) << "box corners shown around the found eyes";
  // The operator types the frame's lens and bridge widths: the values follow on the next pass.
  result->measuringDistanceX->SetText("53");
  result->measuringDistanceC->SetText("18");
  host.RunFrames(25);
  // The values are the iris measurement on the placed markers: the frame width (124 mm) over
  // the outer box width, both boxes equally wide (ratio 1), plus the allowance.
  const float lo = result->ZigPointL[0]->worldPosition().x, ro = result->ZigPointR[0]->worldPosition().x;
  const float centre = (result->ZigPointL[1]->worldPosition().x + result->ZigPointR[1]->worldPosition().x) / 2;
  const float scale = 124.0f / std::fabs(ro - lo);
  const float lpd = std::fabs(centre - result->IrisPoint[0]->worldPosition().x) * scale;
  const float rpd = std::fabs(centre - result->IrisPoint[1]->worldPosition().x) * scale;
  const float allowance = lpd + rpd <= 58 ? 1.5f : 2.2f;
  EXPECT_NEAR(Number(Value(0)), lpd + rpd + allowance, 0.051);
  EXPECT_NEAR(Number(Value(1)), rpd + allowance / 2, 0.051);
  EXPECT_NEAR(Number(Value(2)), lpd + allowance / 2, 0.051);
}

}  // namespace
