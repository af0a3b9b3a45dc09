// The mark detectors on rendered captures of the jig, one core: the preview per live frame
// (portrait 1080 x 1920 and landscape 1280 x 720) and the precise search per capture.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "tools/lib/jig_scene.h"

namespace {

// Blur and noise are the same at each size, so the benchmarks differ in resolution and not in
// picture quality.
cv::Mat RenderJig(int width, int height) {
  fixtures::JigScene scene;
  scene.width = width;
  scene.height = height;
  scene.blur_sigma = 0.8;
  scene.noise_sigma = 3.0;
  cv::Mat rgba;
  fixtures::JigTruth truth;
  fixtures::RenderJigScene(scene, rgba, truth);
  return rgba;
}

void PreviewPerFrame(benchmark::State& state) {
  cv::setNumThreads(1);
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  // Rendering and Init stay outside the timed loop, so only Detection and the status check are
  // measured.
  const cv::Mat frame = RenderJig(width, height);
  PreviewDetection preview;
  preview.Init(width, height, 4 * width, Definition::detectionTypeDistance,
               DetectionAreas::ForFrame(width, height).preview);
  int found = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(preview.Detection(frame, -1));
    // The status belongs to the latest Detection call, so it is read before the next frame.
    found += preview.GetLastSearchStatus() == 5 ? 1 : 0;
  }
  // Below 1.0, the average time also includes frames in which the jig was not found.
  state.counters["found_ratio"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
// The arguments are width, then height, as range(0) and range(1) read them.
BENCHMARK(PreviewPerFrame)->Args({1080, 1920})->Args({1280, 720})->Unit(benchmark::kMicrosecond);

// Times the preview on a uniform grey frame, where there is no mark to find. cv::Mat takes rows
// first, hence 1920 before 1080, and a row holds 4 * 1080 = 4320 bytes.
void PreviewPerFrameWithoutJig(benchmark::State& state) {
  cv::setNumThreads(1);
  const cv::Mat frame(1920, 1080, CV_8UC4, cv::Scalar(128, 128, 128, 255));
  PreviewDetection preview;
  preview.Init(1080, 1920, 4 * 1080, Definition::detectionTypeDistance, DetectionAreas::ForFrame(1080, 1920).preview);
  for (auto _ : state) benchmark::DoNotOptimize(preview.Detection(frame, -1));
}
BENCHMARK(PreviewPerFrameWithoutJig)->Unit(benchmark::kMicrosecond);

void PrecisePerCapture(benchmark::State& state) {
  cv::setNumThreads(1);
  const cv::Mat frame = RenderJig(1080, 1920);
  const DetectionAreas areas = DetectionAreas::ForFrame(1080, 1920);
  PreciseDetection precise;
  precise.Init(1080, 1920, 4 * 1080, Definition::detectionTypeDistance, &areas.capture, 2);
  // One elements object serves all iterations, so its construction is not timed.
  DetectionElements elements(Definition::detectionTypeDistance);
  int found = 0;
  for (auto _ : state) {
    // A positive result counts as found, and the sum feeds the counter below, which keeps the
    // result in use.
    found += precise.Detection(elements, frame) > 0 ? 1 : 0;
  }
  state.counters["found_ratio"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(PrecisePerCapture)->Unit(benchmark::kMillisecond);

}  // namespace
