// The camera preview's set-up from the source and the small guidance widgets of the jig preview.
#include <gtest/gtest.h>

#include "app/singleton_settings.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/input/input.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "scenes/jig/gravity_calculation.h"
#include "scenes/jig/jig_distance_guide.h"
#include "scenes/jig/vr_motion.h"
#include "scenes/preview/camera_preview.h"

namespace {

using platform::Color;

// Runs four small widgets on a headless host and compares their public fields with hand-worked
// numbers. The camera preview gets its frames from a synthetic source and is driven by running
// host frames, while the guide, the motion widget and the tilt formatter are called directly, so
// no frame timing enters their results. Colours are compared exactly, channel by channel, because
// the widgets are expected to hand over their configured colours unchanged. The settings singleton
// and the input system are process-wide and outlive a test's host.
bool SameColor(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

TEST(CameraPreview, TakesTheRealFrameSizeAndFollowsACameraSwitch) {
  platform::HeadlessHost host;
  platform::FrameSourceSettings settings;
  settings.pacing = platform::FramePacing::EveryPoll;
  // The two sizes differ so that a camera switch shows up in the preview's fields. OpenCV takes
  // rows before columns, hence h before w in create.
  auto paint = [](int w, int h) {
    return [w, h](int, double, cv::Mat& rgba) {
      rgba.create(h, w, CV_8UC4);
      rgba.setTo(cv::Scalar(0, 0, 255, 255));
      rgba.row(0).setTo(cv::Scalar(255, 0, 0, 255));  // top row red
      return true;
    };
  };
  auto source = platform::CreateSyntheticFrameSource(settings, paint(1080, 1920), paint(720, 1280), &host.clock());
  platform::SceneObject* object = host.runtime().CreateObject("CameraPreview");
  object->AddComponent<platform::CameraFrameSourceComponent>(std::move(source));
  auto* preview = object->AddComponent<CameraPreview>();
  int initialized = 0;
  preview->onInitialized.AddListener([&] { ++initialized; });

  host.RunFrames(3);
  // Three frames have run but the event has fired once: it marks a set-up, not a frame. The switch
  // below brings the count to 2.
  ASSERT_EQ(initialized, 1);
  EXPECT_EQ(preview->width, 1080) << "whatever size was requested";
  EXPECT_EQ(preview->height, 1920);
  // Both expected ratios equal the frame height over 720: 1920 / 720 = 2.6667 here and 1280 / 720
  // = 1.7778 after the switch.
  EXPECT_NEAR(preview->scaleRatio, 2.6667f, 1e-4);
  EXPECT_EQ(SingletonSettings::getInstance().scaleRatio(), preview->scaleRatio);
  EXPECT_EQ(object->transform().localScale.x, 1080.0f);
  EXPECT_EQ(object->transform().localScale.y, 1920.0f);
  ASSERT_TRUE(preview->texture);
  EXPECT_EQ(preview->texture->pixels().at<cv::Vec4b>(1919, 0)[0], 255) << "the top frame row is the texture's last";
  // Channel 0 is red; the bottom frame row is blue, so its red value is 0.
  EXPECT_EQ(preview->texture->pixels().at<cv::Vec4b>(0, 0)[0], 0);

  preview->PausePreview();
  EXPECT_TRUE(preview->IsPausePreview());
  preview->ResumePreview();
  EXPECT_FALSE(preview->IsPausePreview());

  preview->SwitchCamera();
  host.RunFrames(3);
  EXPECT_EQ(initialized, 2);
  EXPECT_EQ(preview->width, 720);
  EXPECT_NEAR(preview->scaleRatio, 1280.0f / 720.0f, 1e-5);
  EXPECT_EQ(object->transform().localScale.y, 1280.0f);
  EXPECT_EQ(preview->texture->width(), 720);
}

TEST(JigDistanceGuide, PlacesAndColoursTheLinesAlongTheScale) {
  platform::HeadlessHost host;
  auto* guide = host.runtime().CreateObject("Guide")->AddComponent<JigDistanceGuide>();
  auto line = [&](const char* name) {
    return host.runtime().CreateObject(name)->AddComponent<platform::RectTransform>();
  };
  auto image = [&](const char* name) { return host.runtime().CreateObject(name)->AddComponent<platform::Image>(); };
  guide->go_guide = host.runtime().CreateObject("GuideRoot");
  guide->rt_image_upper = line("Upper");
  guide->rt_image_bottom = line("Bottom");
  guide->image_upper = image("UpperImage");
  guide->image_bottom = image("BottomImage");
  guide->image_safeArea_upper = image("SafeUpper");
  guide->image_safeArea_bottom = image("SafeBottom");
  guide->distance_range[0] = 30;
  guide->distance_range[1] = 60;
  guide->safe_area_range[0] = 40;
  guide->safe_area_range[1] = 45;
  guide->default_safe_area_min_y = 200;
  guide->default_safe_area_max_y = 40;
  guide->default_safe_area_y = 120;
  struct Case {
    float cm, y;
    bool safe;
  };
  // Distances outside 30 to 60 give the same place as the nearer limit. Below the safe band y runs
  // from 100 to 200: 35 is halfway from 30 to 40, giving 150. Above it y runs from 40 to 140: 52.5
  // is halfway from 45 to 60, giving 90. Both band edges, 40 and 45, already count as safe and
  // take the fixed 120.
  const Case cases[] = {{20, 100, false}, {30, 100, false},   {35, 150, false}, {40, 120, true},
                        {45, 120, true},  {52.5f, 90, false}, {60, 140, false}, {70, 140, false}};
  for (const Case& c : cases) {
    guide->SetDistance(c.cm);
    EXPECT_FLOAT_EQ(guide->rt_image_upper->sceneObject().localPosition().y, c.y) << c.cm;
    EXPECT_FLOAT_EQ(guide->rt_image_bottom->sceneObject().localPosition().y, -c.y) << c.cm;
    EXPECT_TRUE(
        SameColor(guide->image_safeArea_upper->color, c.safe ? guide->color_zone_safe : guide->color_zone_normal));
    EXPECT_TRUE(SameColor(guide->image_upper->color, c.safe ? guide->color_line_safe : guide->color_line_normal));
  }
  // The last case left the normal colours, so 42 first brings the safe ones back; otherwise the
  // zone reset would not show.
  guide->SetDistance(42);
  guide->SetActive(false);
  EXPECT_FALSE(guide->go_guide->activeSelf());
  EXPECT_TRUE(SameColor(guide->image_safeArea_bottom->color, guide->color_zone_normal)) << "zones reset";
  EXPECT_TRUE(SameColor(guide->image_bottom->color, guide->color_line_safe)) << "lines keep their colour";
}

TEST(vrMotion, TiltFromTheAccelerometerAndTurnFromTheGyroscope) {
  platform::HeadlessHost host;
  auto* motion = host.runtime().CreateObject("Motion")->AddComponent<vrMotion>();
  motion->MoveHorizontal = true;
  platform::InputSystem& input = platform::InputSystem::Get();
  input.SetAcceleration({0, -1, 0});
  motion->SensorStep(0.02);
  EXPECT_FLOAT_EQ(motion->_rx, 0.0f) << "upright";
  input.SetAcceleration({0, -0.995f, -0.1f});
  motion->SensorStep(0.02);
  // The tilt is linear in z: 0.1 x 90 = 9, where an arcsine would give about 5.7 degrees.
  EXPECT_FLOAT_EQ(motion->_rx, 9.0f) << "tilted back";
  input.SetGyroRotationRate({0, 0.05f, 0});  // 0.05 x 0.02 x 80 = 0.08 per frame: ignored
  motion->SensorStep(0.02);
  EXPECT_FLOAT_EQ(motion->_ry, 0.0f);
  input.SetGyroRotationRate({0, 0.5f, 0});  // 0.8 per frame
  motion->SensorStep(0.02);
  motion->SensorStep(0.02);
  // Two steps of 0.8 add up, and a positive rate turns the angle negative.
  EXPECT_NEAR(motion->_ry, -1.6f, 1e-5);
  motion->OnClick_Reset();
  EXPECT_EQ(motion->_ry, 0.0f);
  // Without this the process-wide input system would carry the rotation rate into later tests.
  input.Reset();
}

TEST(GravityCalculation, ShowsTheTiltToATenthAndToWholeDegreesHalvesToEven) {
  // 2.25 is exact in binary, so it is a true tie and goes to the even digit, 2.2 rather than 2.3.
  EXPECT_EQ(GravityCalculation::FormatTilt(2.25f), "2.2\n2");
  EXPECT_EQ(GravityCalculation::FormatTilt(-9.0f), "-9\n-9");
  EXPECT_EQ(GravityCalculation::FormatTilt(-0.0f), "0\n0") << "an upright device reads 0, not -0";
  EXPECT_EQ(GravityCalculation::FormatTilt(-0.04f), "0\n0");
}

}  // namespace
