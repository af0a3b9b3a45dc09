#pragma once
// A jig preview on a headless host fed by rendered jig frames: the preview object with a
// synthetic frame source that shows whichever rendered frame the test selects, the widgets the
// guidance writes to, and a camera settings file with the back camera's field of view.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "platform/camera/camera_frame_source_component.h"
#include "platform/camera/camera_info_binding.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/text.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "tools/lib/jig_scene.h"

class JigPreviewRig {
 public:
  int kWidth = 1080, kHeight = 1920;    // frame size of the rendered frames; set before Frame/Show
  static constexpr double kFov = 67.0;  // long side: the preview's 392 px = 40 cm rule holds

  JigPreviewRig() {
    const auto settings = std::filesystem::temp_directory_path() /
                          ("kestralon_jig_preview_camera_" + std::to_string(::getpid()) + ".json");
    std::ofstream(settings) << R"({"cameras": [{"index": 0, "horizontal_fov_deg": 67.0, "vertical_fov_deg": 40.0}]})";
    platform::CameraInfoBinding::SetSettingsFile(settings.string());
  }

  // A rendered frame of the jig at distance_mm (0: an empty grey frame), kept for reuse.
  const cv::Mat& Frame(double distance_mm, double roll_deg = 0.0) {
    cv::Mat& frame = frames_[{distance_mm, roll_deg}];
    if (frame.empty()) {
      if (distance_mm <= 0) {
        frame.create(kHeight, kWidth, CV_8UC4);
        frame.setTo(cv::Scalar(128, 128, 128, 255));
      } else {
        fixtures::JigScene scene;
        scene.width = kWidth;
        scene.height = kHeight;
        scene.fov_deg = kFov;
        scene.distance_mm = distance_mm;
        scene.roll_deg = roll_deg;
        EXPECT_TRUE(fixtures::RenderJigScene(scene, frame, truths_[{distance_mm, roll_deg}]));
      }
    }
    return frame;
  }
  const fixtures::JigTruth& Truth(double distance_mm, double roll_deg = 0.0) {
    Frame(distance_mm, roll_deg);
    return truths_[{distance_mm, roll_deg}];
  }
  // Selects the frame the source shows from the next frame on.
  void Show(double distance_mm, double roll_deg = 0.0) { current_ = &Frame(distance_mm, roll_deg); }

  // Builds the preview object and its widgets; the preview starts at the next frame.
  void Build() {
    platform::FrameSourceSettings settings;
    settings.pacing = platform::FramePacing::EveryPoll;
    auto source = platform::CreateSyntheticFrameSource(
        settings,
        [this](int, double, cv::Mat& rgba) {
          current_->copyTo(rgba);
          return true;
        },
        {}, &host.clock());
    platform::SceneObject* object = host.runtime().CreateObject("CameraPreview");
    object->AddComponent<platform::CameraFrameSourceComponent>(std::move(source));
    preview = object->AddComponent<JigDetectCameraPreview>();
    preview->text_status = TextObject("TextStatus");
    preview->text_DistStatus = TextObject("TextDistStatus");
    preview->go_captureButton = host.runtime().CreateObject("CaptureButton");
    preview->go_disableButton = host.runtime().CreateObject("DisableButton");
    preview->go_autoButton = host.runtime().CreateObject("AutoButton");
    preview->go_menualButton = host.runtime().CreateObject("MenualButton");
    preview->go_jigResults = host.runtime().CreateObject("JigResults");
    preview->go_panelDownPopup = host.runtime().CreateObject("DownPopup");
  }

  platform::Text* TextObject(const char* name) {
    return host.runtime().CreateObject(name)->AddComponent<platform::Text>();
  }
  // Runs frames until the position is good; the number of frames run, -1 when it never was.
  int RunUntilGood(int maxFrames = 60) {
    for (int i = 1; i <= maxFrames; ++i) {
      host.RunFrames(1);
      if (preview->isPositionGood()) return i;
    }
    return -1;
  }
  double Now() { return host.runtime().time().time; }

  platform::HeadlessHost host;
  JigDetectCameraPreview* preview = nullptr;

 private:
  std::map<std::pair<double, double>, cv::Mat> frames_;
  std::map<std::pair<double, double>, fixtures::JigTruth> truths_;
  const cv::Mat* current_ = nullptr;
};
