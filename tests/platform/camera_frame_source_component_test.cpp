/*
 * Runs a camera component in a headless host, with a probe component on the same object recording
 * what it can read in its own Update. The generator paints each picture with its index in the red
 * channel, so the recorded values tell which frames arrived and in what order. Against that record
 * the test disables the component, enables it again and finally destroys its object.
 */
#include "platform/camera/camera_frame_source_component.h"

#include <gtest/gtest.h>

#include "platform/runtime/headless_host.h"

namespace {

using namespace platform;

// Reads the source during Update, as the camera preview does.
class PreviewProbe : public Component {
 public:
  CameraFrameSourceComponent* camera = nullptr;
  std::vector<int> seen;  // red value of each new frame seen in Update
 protected:
  void Update() override {
    if (camera->DidUpdateThisFrame()) seen.push_back(camera->source()->GetMat().at<cv::Vec4b>(0, 0)[0]);
  }
};

TEST(CameraFrameSourceComponent, UpdatesTheSourceAtTheStartOfEveryFrameWhileEnabled) {
  HeadlessHost host;
  FrameSourceSettings settings;
  settings.pacing = FramePacing::EveryPoll;
  auto source = CreateSyntheticFrameSource(
      settings,
      [](int index, double, cv::Mat& rgba) {
        rgba.create(4, 4, CV_8UC4);
        rgba.setTo(cv::Scalar(index, 0, 0, 255));
        return true;
      },
      {}, &host.clock());
  SceneObject* preview = host.runtime().CreateObject("Preview");
  // The component takes over the source here, so the local pointer is empty and later code goes
  // through camera->source().
  auto* camera = preview->AddComponent<CameraFrameSourceComponent>(std::move(source));
  auto* probe = preview->AddComponent<PreviewProbe>();
  probe->camera = camera;
  int initialized = 0, disposed = 0;
  camera->source()->on_initialized = [&] {
    ++initialized;
    camera->source()->Play();
  };
  camera->source()->on_disposed = [&] { ++disposed; };
  camera->source()->Initialize();

  host.RunFrames(1);
  EXPECT_EQ(initialized, 1);
  host.RunFrames(3);
  // Index 0 is used up by the frame that initialises, which does not count as an update; the next
  // three deliver 1, 2 and 3.
  EXPECT_EQ(probe->seen, (std::vector<int>{1, 2, 3}));

  camera->SetEnabled(false);
  host.RunFrames(2);
  EXPECT_FALSE(camera->DidUpdateThisFrame());
  EXPECT_EQ(probe->seen.size(), 3u) << "a disabled source delivers nothing";
  camera->SetEnabled(true);
  host.RunFrames(1);
  // The two disabled frames took no picture from the generator, so the count goes on with 4.
  EXPECT_EQ(probe->seen.back(), 4);

  host.runtime().Destroy(preview);
  EXPECT_EQ(disposed, 1) << "destroying the preview releases the camera";
  host.RunFrames(1);
}

}  // namespace
