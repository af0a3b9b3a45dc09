// The mark detectors on the worst pictures a customer brings, one core, 1080 x 1920: checked
// shirts and scarves of several square sizes, stripes, printed text, rows of mark-like dots,
// noise and a photograph, with no jig (tools/lib/clutter_frames.h), and the jig with clutter
// near it. Preview/<frame> is one live frame; Capture/<frame> is the capture's work: the precise
// search on the picture levelled on the fly by a 2 degree roll (its grey image sampled through
// the rotation) and, when it finds a jig, the measuring chain. The clean rendered jig stands
// beside them for reference. Goals: the preview at most 2 ms and the capture at most 15 ms on
// every frame. Counters: hypotheses offered to the list, clusters,
// found (1 when the detector reported a jig).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <string>
#include <vector>

#include "engine/capture_leveller.h"
#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/measurement_chain.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "tools/lib/clutter_frames.h"
#include "tools/lib/jig_scene.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

std::vector<fixtures::ClutterFrame>& Frames() {
  static std::vector<fixtures::ClutterFrame> frames = [] {
    std::vector<fixtures::ClutterFrame> all;
    fixtures::JigScene scene;
    scene.blur_sigma = 0.8;
    scene.noise_sigma = 3.0;
    cv::Mat clean;
    fixtures::JigTruth truth;
    fixtures::RenderJigScene(scene, clean, truth);
    all.push_back({"clean_jig", clean});
    for (auto& f : fixtures::WorstCaseFrames(kWidth, kHeight, KESTRALON_SOURCE_DIR "/tests/tools/data/astronaut.png"))
      all.push_back(std::move(f));
    for (auto& f : fixtures::JigWithClutterFrames(scene, truth)) all.push_back(std::move(f));
    return all;
  }();
  return frames;
}

void Preview(benchmark::State& state, const cv::Mat* frame) {
  cv::setNumThreads(1);
  PreviewDetection preview;
  preview.Init(kWidth, kHeight, 4 * kWidth, Definition::detectionTypeDistance,
               DetectionAreas::ForFrame(kWidth, kHeight).preview);
  long long found = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(preview.Detection(*frame, -1));
    found += preview.GetLastSearchStatus() == 5 ? 1 : 0;
  }
  state.counters["hypotheses"] = static_cast<double>(preview.VerifyWork().hypotheses);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

void Capture(benchmark::State& state, const cv::Mat* frame) {
  cv::setNumThreads(1);
  const DetectionAreas areas = DetectionAreas::ForFrame(kWidth, kHeight);
  PreciseDetection precise;
  precise.Init(kWidth, kHeight, 4 * kWidth, Definition::detectionTypeDistance, &areas.capture, 2);
  CaptureLeveller leveller;
  leveller.Prepare(frame->size(), 2.0);
  CameraAngleManager camera;
  camera.SetCameraInfoWideFOV({kWidth, kHeight}, 60.f);
  MeasurementChain chain;
  chain.SetCamera(&camera);
  JigMarkers markers;
  markers.eyes = {cv::Point2f(420, 1050), cv::Point2f(660, 1050)};
  markers.upper_outer = {cv::Point2f(300, 980), cv::Point2f(780, 980)};
  markers.lower_inner = {cv::Point2f(500, 1120), cv::Point2f(580, 1120)};
  DetectionElements elements(Definition::detectionTypeDistance);
  long long found = 0;
  for (auto _ : state) {
    if (precise.Detection(elements, *frame, leveller.levelledToTaken()) > 0) {
      ++found;
      std::array<cv::Point2f, 5> marks;
      double x = 0, y = 0;
      for (int i = 0; i < 5; ++i) {
        if (i == 0) elements.GetLeft(0, x, y);
        if (i == 1) elements.GetLeftSub(0, x, y);
        if (i == 2) elements.GetCenter(0, x, y);
        if (i == 3) elements.GetRightSub(0, x, y);
        if (i == 4) elements.GetRight(0, x, y);
        marks[i] = {static_cast<float>(x), static_cast<float>(y)};
      }
      benchmark::DoNotOptimize(chain.Run(marks, markers));
    }
  }
  state.counters["hypotheses"] = static_cast<double>(precise.VerifyWork().hypotheses);
  state.counters["kept"] = static_cast<double>(elements.GetSize());
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

const bool registered = [] {
  for (const fixtures::ClutterFrame& f : Frames()) {
    benchmark::RegisterBenchmark(("Preview/" + f.name).c_str(), Preview, &f.rgba)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Capture/" + f.name).c_str(), Capture, &f.rgba)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
