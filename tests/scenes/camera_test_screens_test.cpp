// Camera test screens: the 4:3 crop-area calculator and the plain camera picture screen.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/camera/camera_frame_source_component.h"
#include "platform/camera/frame_source.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "scenes/camtest/camera_area_control.h"
#include "scenes/camtest/webcam_test.h"

namespace {

namespace fs = std::filesystem;

// Checks the crop arithmetic by calling the calculator directly, and the picture screen by running
// it in a headless host. The calculator takes a preset, then the camera's angle and size, and its
// results are read after compute(). The screen test writes two pictures to a folder, feeds them
// through a frame source on the same object and reads pixels back from the texture. Screen
// resolution is shared between tests, so a test that changes it has to put it back.
TEST(CameraAreaControl, CropAreaFromTheWiderCameraAngle) {
  struct Case {
    int preset, width, height;
    float fov;
    // Worked case: the back preset's angle is 22.01, so 1920 * tan(11.005°) / tan(30°) is about
    // 646.7, cut to 646. The height comes from the cut width, 646 * 3 / 4 = 484, and the crop is
    // centred: (1920 - 646) / 2 = 637 and (1080 - 484) / 2 = 298.
    int cropW, cropH, startX, startY;
  } cases[] = {
      {CameraAreaControl::Preset_Back, 1920, 1080, 60, 646, 484, 637, 298},   // landscape: from the width
      {CameraAreaControl::Preset_Front, 1080, 1920, 60, 750, 562, 165, 679},  // portrait: from the height
  };
  for (const Case& c : cases) {
    CameraAreaControl area(c.preset);
    area.setCameraFOV(c.fov, c.width, c.height);
    area.compute();
    EXPECT_EQ(area.getCorrWidth(), c.cropW) << c.width;
    EXPECT_EQ(area.getCorrHeight(), c.cropH) << c.width;
    EXPECT_EQ(area.getCorrStartX(), c.startX) << c.width;
    EXPECT_EQ(area.getCorrStartY(), c.startY) << c.width;
  }
}

TEST(CameraAreaControl, UnknownPresetKeepsTheReferenceAngleAndAZeroCameraAngleGivesNoCrop) {
  CameraAreaControl area(7);
  EXPECT_EQ(area.getCorrFOV(), 0.0f);
  area.setCameraPreset(CameraAreaControl::Preset_Front);
  EXPECT_FLOAT_EQ(area.getCorrFOV(), 25.45f);
  // Set after a valid preset, so the angle that must survive is 25.45 and not the initial 0.
  area.setCameraPreset(-1);
  EXPECT_FLOAT_EQ(area.getCorrFOV(), 25.45f);
  area.Init(CameraAreaControl::Preset_Back);
  EXPECT_FLOAT_EQ(area.getCorrFOV(), 22.01f);
  EXPECT_EQ(area.m_nCameraWidth, 0);

  area.setCameraFOV(0, 640, 480);  // tan(0) = 0: the width would be infinite
  area.compute();
  EXPECT_EQ(area.getCorrWidth(), 0);
  // An empty crop is still centred: (640 - 0) / 2 = 320.
  EXPECT_EQ(area.getCorrStartX(), 320);
}

// Restoring in the destructor also covers a test that a failed ASSERT ends early; later tests
// count on 1080 x 1920.
struct ScreenGuard {
  ScreenGuard(int w, int h) { platform::Screen::SetResolution(w, h); }
  ~ScreenGuard() { platform::Screen::SetResolution(1080, 1920); }
};

// Blue picture with a red top-left pixel, as the camera delivers it (top row first).
void WritePicture(const fs::path& file, int blue) {
  // OpenCV stores channels as blue, green, red. PNG is lossless, so the exact values 100 and 200
  // can be compared later.
  cv::Mat bgr(24, 32, CV_8UC3, cv::Scalar(blue, 0, 0));
  bgr.at<cv::Vec3b>(0, 0) = cv::Vec3b(0, 0, 255);
  ASSERT_TRUE(cv::imwrite(file.string(), bgr));
}

TEST(webcamTest, ShowsTheFramesOfTheSourceStretchedToTheScreenAspect) {
  ScreenGuard screen(2340, 1080);
  platform::HeadlessHost host;
  const fs::path folder = host.runtime().folders().cache / "frames";
  fs::create_directories(folder);
  WritePicture(folder / "a.png", 100);
  WritePicture(folder / "b.png", 200);

  platform::FrameSourceSettings settings;
  // A new picture on each poll makes the single frame run further down enough to see the next one.
  settings.pacing = platform::FramePacing::EveryPoll;
  platform::SceneObject* object = host.runtime().CreateObject("Webcam");
  // Unequal x and y scales show that only x is multiplied by the ratio: 3 * 2 = 6, while y stays
  // 5.
  object->transform().localScale = {3, 5, 1};
  auto* frames = object->AddComponent<platform::CameraFrameSourceComponent>(
      platform::CreateFolderFrameSource(settings, folder.string()));
  auto* renderer = object->AddComponent<platform::MeshRenderer>();
  auto* screenTest = object->AddComponent<webcamTest>();

  ASSERT_GT(host.RunUntil([&] { return screenTest->texture() != nullptr; }, 20), 0);
  EXPECT_EQ(screenTest->ratio, 2.0f) << "2340 / 1080 in integers";
  EXPECT_EQ(object->transform().localScale.x, 6.0f);
  EXPECT_EQ(object->transform().localScale.y, 5.0f);
  const platform::FrameSourceSettings& asked = frames->source()->Settings();
  // Half the screen in each direction: 2340 / 2 and 1080 / 2.
  EXPECT_EQ(asked.requested_width, 1170);
  EXPECT_EQ(asked.requested_height, 540);
  EXPECT_EQ(asked.requested_fps, 60.0f);

  const platform::TexturePtr texture = screenTest->texture();
  EXPECT_EQ(renderer->material()->mainTexture(), texture);
  ASSERT_EQ(texture->width(), 32);
  ASSERT_EQ(texture->height(), 24);
  // The centre pixel is clear of the red corner. Either picture may be the one showing when the
  // wait ends, so the next check expects the other.
  const int firstBlue = texture->GetPixel32(16, 12).b;
  EXPECT_TRUE(firstBlue == 100 || firstBlue == 200) << firstBlue;
  EXPECT_EQ(texture->GetPixel32(0, 23).r, 255) << "the picture's top row is the texture's last";

  host.RunFrames(1);
  EXPECT_EQ(screenTest->texture(), texture) << "the texture is reused for every frame";
  EXPECT_EQ(texture->GetPixel32(16, 12).b, firstBlue == 100 ? 200 : 100);
}

TEST(webcamTest, WithoutAFrameSourceShowsNothing) {
  platform::HeadlessHost host;
  // The sink exists before the component is added, so it can catch an error logged at any point of
  // the component's start.
  platform::MemoryLogSink log;
  auto* screenTest = host.runtime().CreateObject("Webcam")->AddComponent<webcamTest>();
  host.RunFrames(3);
  EXPECT_EQ(screenTest->texture(), nullptr);
  EXPECT_EQ(screenTest->ratio, 1.0f) << "1920 / 1080 in integers";
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "webcamTest: no camera-frame source"));
}

}  // namespace
