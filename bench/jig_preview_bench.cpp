// The jig scene's live preview per camera frame on a rendered 1080 x 1920 jig at 43 cm, one
// core: the whole pipeline (kept copy, detection, pose, smoothing, guidance), and one runtime
// frame with the source update and the texture copy, against the preview detector alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <opencv2/core.hpp>

#include "engine/detection_areas.h"
#include "engine/preview_detection.h"
#include "platform/camera/camera_frame_source_component.h"
#include "platform/camera/camera_info_binding.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "tools/lib/jig_scene.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

const cv::Mat& Jig() {
  static const cv::Mat frame = [] {
    fixtures::JigScene scene;
    scene.width = kWidth;
    scene.height = kHeight;
    scene.fov_deg = 67;
    scene.distance_mm = 430;
    scene.noise_sigma = 3.0;
    cv::Mat rgba;
    fixtures::JigTruth truth;
    fixtures::RenderJigScene(scene, rgba, truth);
    return rgba;
  }();
  return frame;
}

void DetectorAlone(benchmark::State& state) {
  cv::setNumThreads(1);
  PreviewDetection preview;
  preview.Init(kWidth, kHeight, 4 * kWidth, Definition::detectionTypeDistance,
               DetectionAreas::ForFrame(kWidth, kHeight).preview);
  for (auto _ : state) benchmark::DoNotOptimize(preview.Detection(Jig(), -1));
}
BENCHMARK(DetectorAlone)->Unit(benchmark::kMillisecond);

// A preview on a headless host with the synthetic source showing the rendered jig.
struct Rig {
  platform::HeadlessHost host;
  JigDetectCameraPreview* preview = nullptr;
  Rig() {
    const auto file =
        std::filesystem::temp_directory_path() / ("kestralon_jig_bench_camera_" + std::to_string(::getpid()) + ".json");
    std::ofstream(file) << R"({"cameras": [{"index": 0, "horizontal_fov_deg": 67.0}]})";
    platform::CameraInfoBinding::SetSettingsFile(file.string());
    platform::FrameSourceSettings settings;
    settings.pacing = platform::FramePacing::EveryPoll;
    auto source = platform::CreateSyntheticFrameSource(
        settings,
        [](int, double, cv::Mat& rgba) {
          Jig().copyTo(rgba);
          return true;
        },
        {}, &host.clock());
    platform::SceneObject* object = host.runtime().CreateObject("CameraPreview");
    object->AddComponent<platform::CameraFrameSourceComponent>(std::move(source));
    preview = object->AddComponent<JigDetectCameraPreview>();
    host.RunFrames(10);
  }
};

void PipelinePerFrame(benchmark::State& state) {
  cv::setNumThreads(1);
  Rig rig;
  for (auto _ : state) rig.preview->UpdatePreview(Jig());
  state.counters["good"] = rig.preview->isPositionGood() ? 1 : 0;
}
BENCHMARK(PipelinePerFrame)->Unit(benchmark::kMillisecond);

void RuntimeFrame(benchmark::State& state) {
  cv::setNumThreads(1);
  Rig rig;
  for (auto _ : state) rig.host.RunFrames(1);
}
BENCHMARK(RuntimeFrame)->Unit(benchmark::kMillisecond);

}  // namespace
