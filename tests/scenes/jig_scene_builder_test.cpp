// The jig scene as its builder makes it, on a headless host fed by rendered frames: the preview
// finds the jig and offers the capture at a good distance, the marks sit on the jig, the camera
// follows the frame height, each load makes a new source, and a scene without camera stays up.
#include "scenes/jig/jig_scene_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/prefs_defines.h"
#include "app/startup/start_up_scene.h"
#include "platform/camera/camera_info_binding.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "scenes/flow/jig_ui_control.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "tools/lib/jig_scene.h"

namespace {

class JigSceneBuilderTest : public ::testing::Test {
 protected:
  JigSceneBuilderTest() : services(host.runtime()) {
    const auto settings =
        std::filesystem::temp_directory_path() / ("kestralon_jig_scene_camera_" + std::to_string(::getpid()) + ".json");
    std::ofstream(settings) << R"({"cameras": [{"index": 0, "horizontal_fov_deg": 60.0}]})";
    platform::CameraInfoBinding::SetSettingsFile(settings.string());
    host.UseAssets(KESTRALON_SOURCE_DIR "/assets");
  }

  // Registers the scene on frames of the jig at `distance_mm`; counts the sources made.
  void Register(double distance_mm) {
    fixtures::JigScene scene;
    scene.distance_mm = distance_mm;
    fixtures::JigTruth truth;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, frame, truth));
    marks = truth;
    RegisterJigScene(host.runtime().scenes(), [this](const platform::Clock* clock) {
      ++sourcesMade;
      platform::FrameSourceSettings settings;
      settings.pacing = platform::FramePacing::EveryPoll;
      return platform::CreateSyntheticFrameSource(
          settings,
          [this](int, double, cv::Mat& rgba) {
            frame.copyTo(rgba);
            return true;
          },
          {}, clock);
    });
  }
  JigDetectCameraPreview* Preview() { return host.runtime().FindComponent<JigDetectCameraPreview>(); }

  platform::HeadlessHost host;
  platform::FrameServices services;
  cv::Mat frame;
  fixtures::JigTruth marks;
  int sourcesMade = 0;
};

TEST_F(JigSceneBuilderTest, PreviewFindsTheJigAndOffersTheCaptureAtAGoodDistance) {
  Register(425);
  ASSERT_TRUE(host.LoadScene(kJigSceneName));
  ASSERT_GT(host.RunUntil([&] { return Preview()->isPositionGood(); }, 60), 0);
  EXPECT_NEAR(Preview()->lastDistanceCm(), 42.5f, 1.0f);
  EXPECT_TRUE(host.runtime().Find("Canvas/Panel_Capture/BottomBar/CaptureButton")->activeSelf());
  EXPECT_FALSE(host.runtime().Find("Canvas/Panel_Capture/BottomBar/DisableButton")->activeSelf());
  EXPECT_EQ(host.runtime().Find("Canvas/Panel_Capture/TopBar/TextStatus")->GetComponent<platform::Text>()->text,
            "Good position");

  // The camera shows the whole frame height; the centre mark sits on the jig's centre.
  platform::SceneObject* camera = host.runtime().Find("Main Camera");
  EXPECT_FLOAT_EQ(camera->GetComponent<platform::Camera>()->orthographicSize, 960.0f);
  const platform::Vec3 centre = host.runtime().Find("JigResults/JigResult2")->worldPosition();
  const platform::Vec3 quad = host.runtime().Find("CameraPreview")->worldPosition();
  EXPECT_NEAR(centre.x - quad.x, marks.marks[2].x - 540.0, 4.0);
  EXPECT_NEAR(centre.y - quad.y, 960.0 - marks.marks[2].y, 4.0);
}

TEST_F(JigSceneBuilderTest, TheCanvasFillsTheScreenAndThePressOfTheGreenButtonCaptures) {
  platform::Screen::SetResolution(1080, 1920);
  Register(425);
  ASSERT_TRUE(host.LoadScene(kJigSceneName));
  ASSERT_GT(host.RunUntil([&] { return Preview()->isPositionGood(); }, 60), 0);
  // The layout is made for this screen: no scaling, so no inset at the top and bottom.
  EXPECT_FLOAT_EQ(host.runtime().Find("Canvas")->GetComponent<platform::CanvasScaler>()->scaleFactor(), 1.0f);

  // The press captures at once: the buttons may swap before the finger lifts.
  auto* ui = host.runtime().FindComponent<JigUIControl>();
  platform::InputSystem& in = platform::InputSystem::Get();
  in.TouchDown(0, 540, 130);  // the capture button, screen y up from the bottom
  host.RunFrames(1);
  EXPECT_EQ(ui->currentMode, UIControl::MODE::Check);
  in.TouchUp(0, 540, 130);
  in.Reset();
}

TEST_F(JigSceneBuilderTest, TooCloseAsksToMoveFartherAndOffersNoCapture) {
  Register(360);
  ASSERT_TRUE(host.LoadScene(kJigSceneName));
  host.RunFrames(20);
  EXPECT_FALSE(Preview()->isPositionGood());
  EXPECT_FALSE(host.runtime().Find("Canvas/Panel_Capture/BottomBar/CaptureButton")->activeSelf());
  // Neither a tap on the greyed button nor a volume key captures in a bad position.
  auto* ui = host.runtime().FindComponent<JigUIControl>();
  platform::InputSystem& in = platform::InputSystem::Get();
  in.TouchDown(0, 540, 130);
  host.RunFrames(1);
  in.TouchUp(0, 540, 130);
  host.RunFrames(1);
  host.runtime().Find("AndroidKeyManager")->SendMessage("VolumeEvent", platform::MessageArg(std::string("Up")));
  EXPECT_EQ(ui->currentMode, UIControl::MODE::Capture);
  in.Reset();
  EXPECT_EQ(
      host.runtime().Find("Canvas/Panel_Capture/TopBar/TextDistStatus")->GetComponent<platform::Text>()->text.empty(),
      false);
}

TEST_F(JigSceneBuilderTest, EachLoadMakesANewSourceAndNoSourceStillBuilds) {
  Register(425);
  ASSERT_TRUE(host.LoadScene(kJigSceneName));
  host.RunFrames(3);
  ASSERT_TRUE(host.LoadScene(kJigSceneName));
  host.RunFrames(3);
  EXPECT_EQ(sourcesMade, 2);

  RegisterJigScene(host.runtime().scenes(), nullptr);
  ASSERT_TRUE(host.LoadScene(kJigSceneName));
  EXPECT_EQ(host.RunFrames(5), 5);
  EXPECT_FALSE(Preview()->isPositionGood());
}

TEST_F(JigSceneBuilderTest, StartUpSceneOfALaterLaunchLeadsIntoTheBuiltJigScene) {
  host.preferences().SetString(PrefsDefines::KEY_ACCEPT_TERMS, "TRUE");
  host.preferences().SetString(PrefsDefines::KEY_ACCEPT_LANGUAGE, "TRUE");
  RegisterStartUpScene(host.runtime().scenes());
  Register(425);
  ASSERT_TRUE(host.LoadScene(kStartUpSceneName));
  ASSERT_GT(host.RunUntil([&] { return host.runtime().activeScene().name() == kJigSceneName; }, 400), 0);
  ASSERT_GT(host.RunUntil([&] { return Preview() != nullptr && Preview()->isPositionGood(); }, 60), 0);
  EXPECT_EQ(PrefsDefines::getSettingsAppMode(), PrefsDefines::VALUE_JIG_APP_MODE);
  EXPECT_EQ(sourcesMade, 1);
}

}  // namespace
