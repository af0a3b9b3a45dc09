// The mark detectors on the worst pictures a customer brings, one core, 1080 x 1920: checked
// shirts and scarves of several square sizes, stripes, printed text, rows of mark-like dots,
// noise and a photograph, with no jig (tools/lib/clutter_frames.h), and the jig with clutter
// near it. Preview/<frame> is one live frame; Capture/<frame> is the capture's work: the precise
// search on the picture levelled on the fly by a 2 degree roll (its grey image sampled through
// the rotation) and, when it finds a jig, the measuring chain. The clean rendered jig stands
// beside them for reference. Goals: the preview at most 2 ms and the capture at most 15 ms on
// every frame. Counters: hypotheses offered to the list, clusters,
// found (1 when the detector reported a jig).
//
// Medians of 5 runs, one core (taskset -c 11), the capture before and after the on-the-fly
// levelling and the scan's savings, run back to back on a busy machine (load about 115; figures
// move with the load, so compare runs made back to back):
//   frame              preview ms  capture ms      frame              preview ms  capture ms
//   clean_jig              0.66     6.4 -> 1.5     stripes_slanting       0.66     5.4 -> 1.5
//   checker_strip_10       0.71     6.0 -> 1.9     printed_text           0.68     5.5 -> 1.9
//   checker_strip_12       1.10     6.7 -> 1.8     dots_60                0.67     5.2 -> 1.6
//   checker_strip_14       0.71     6.8 -> 1.6     dots_90                0.68     4.7 -> 1.6
//   checker_strip_16       0.74     6.9 -> 1.6     dots_30                0.76     5.4 -> 1.7
//   checker_strip_20       0.71     5.7 -> 1.9     dots_60_rows           0.70     4.8 -> 1.6
//   checker_field_8        0.69     5.2 -> 1.8     noise                  0.78     5.9 -> 2.2
//   checker_field_12       1.26    12.2 -> 7.4     noise_blobs            0.65     6.3 -> 2.7
//   checker_field_16       1.19    15.2 -> 8.5     photograph             0.93     5.5 -> 2.3
//   checker_field_24       0.94     9.2 -> 4.5     stripes_upright        0.70     7.4 -> 1.7
//   checker_field_40       0.98     9.9 -> 2.7
//   background_12          1.24     7.7 -> 4.9     background_16          1.38     9.0 -> 4.7
//   background_24          1.23     7.1 -> 3.3     headband_12            0.98     5.7 -> 2.6
//   headband_16            0.87     5.8 -> 2.2     headband_24            0.86     5.9 -> 2.3
//   collar_12              0.91     7.2 -> 2.7     collar_16              0.76     6.2 -> 2.5
//   collar_24              0.90     5.7 -> 2.5
// On checker_field_16 the capture spends about a fifth in the kernel scores, a quarter in the
// lattice filter's grouping of some 60,000 raw corners, a tenth in the grey sampling and the
// rest in the probes, the candidate list and the verifier.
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
