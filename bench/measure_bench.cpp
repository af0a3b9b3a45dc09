// The measuring chain as the jig result screen runs it (one full recompute every 0.2 s) and one
// capture to values at the app's 1080 x 1920 frame: levelling by the preview roll, precise
// detection, chain. The whole-frame levelling is measured beside the area levelling it replaces.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>

#include "engine/capture_leveller.h"
#include "engine/capture_measurement.h"
#include "tools/lib/jig_scene.h"

namespace {

// Renders one jig picture and keeps the renderer's exact marks and corners beside it as float
// points, so the benchmarks can feed the measuring chain known positions instead of detected ones.
struct Capture {
  cv::Mat rgba;
  fixtures::JigTruth truth;
  JigMarkers markers;
  std::array<cv::Point2f, 5> marks{};
  bool ok = false;

  Capture() {
    fixtures::JigScene scene;
    scene.roll_deg = 3;
    scene.turn_deg = 1.5;
    scene.inclination_deg = 5;
    scene.blur_sigma = 0.8;
    scene.noise_sigma = 2;
    ok = fixtures::RenderJigScene(scene, rgba, truth);
    // Index 0 and 1 are the two sides, and each side carries an eye, an upper outer and a lower
    // inner corner.
    for (int n = 0; n < 2; ++n) {
      markers.eyes[n] = cv::Point2f(truth.eyes[n]);
      markers.upper_outer[n] = cv::Point2f(truth.upper_outer[n]);
      markers.lower_inner[n] = cv::Point2f(truth.lower_inner[n]);
    }
    for (int i = 0; i < 5; ++i) marks[i] = cv::Point2f(truth.marks[i]);
  }
};

// The function-local static is built on the first call and then shared. The benchmarks fetch it
// before their timed loops, so rendering stays out of the figures.
const Capture& Sample() {
  static const Capture capture;
  return capture;
}

// Times the chain alone: the marks come from the rendered truth, so no detection is included. The
// camera is declared before the chain that is given its address, so it is destroyed after it.
void BM_FullRecompute(benchmark::State& state) {
  const Capture& c = Sample();
  CameraAngleManager camera;
  camera.SetCameraInfoWideFOV({1080, 1920}, 60.f);
  MeasurementChain chain;
  chain.SetCamera(&camera);
  for (auto _ : state) benchmark::DoNotOptimize(chain.Run(c.marks, c.markers));
  if (!chain.oh.isComputed()) state.SkipWithError("chain did not compute");
}
BENCHMARK(BM_FullRecompute);

void BM_CaptureToValues(benchmark::State& state) {
  const Capture& c = Sample();
  CaptureMeasurement capture;
  capture.Init(1080, 1920, 60.f);
  // Finding the jig in the preview happens once, before the timed loop, which then covers only the
  // capture and the measurement. A failed rendering is caught first, and FindPreviewJig is then
  // not called.
  if (!c.ok || !capture.FindPreviewJig(c.rgba)) {
    state.SkipWithError("no preview jig");
    return;
  }
  int links = 0;
  for (auto _ : state) {
    // Starts from 0 and changes only after a successful capture, so a run in which no capture
    // succeeds ends in the error below.
    if (capture.Capture(c.rgba) > 0) links = capture.Measure(c.markers);
  }
  if (links != 4) state.SkipWithError("capture did not measure");
}
BENCHMARK(BM_CaptureToValues)->Unit(benchmark::kMillisecond);

void BM_CaptureWithPreview(benchmark::State& state) {
  const Capture& c = Sample();
  CaptureMeasurement capture;
  capture.Init(1080, 1920, 60.f);
  for (auto _ : state) {
    if (capture.CaptureFrame(c.rgba) > 0) benchmark::DoNotOptimize(capture.Measure(c.markers));
  }
}
BENCHMARK(BM_CaptureWithPreview)->Unit(benchmark::kMillisecond);

void BM_LevelWholeFrame(benchmark::State& state) {
  const Capture& c = Sample();
  CaptureLeveller leveller;
  // Prepared once for the frame size and the scene's 3 degree roll, so the loop times the
  // levelling itself.
  leveller.Prepare(c.rgba.size(), 3.0);
  cv::Mat out;
  for (auto _ : state) leveller.Level(c.rgba, out);
}
BENCHMARK(BM_LevelWholeFrame)->Unit(benchmark::kMillisecond);

void BM_LevelCaptureArea(benchmark::State& state) {
  const Capture& c = Sample();
  CaptureLeveller leveller;
  leveller.Prepare(c.rgba.size(), 3.0);
  const DetectionAreas areas = DetectionAreas::ForFrame(1080, 1920);
  // cv::Rect takes a corner and a size, not four edges. The angle matches BM_LevelWholeFrame,
  // leaving the area as the difference between the two.
  const cv::Rect area(areas.capture.left, areas.capture.top, areas.capture.Width(), areas.capture.Height());
  cv::Mat out;
  for (auto _ : state) leveller.LevelArea(c.rgba, area, out);
}
BENCHMARK(BM_LevelCaptureArea)->Unit(benchmark::kMillisecond);

}  // namespace
