// One capture analysis of the face detector on the 512 x 512 portrait and on the same portrait
// scaled to the device's 1080 x 1920 capture: dlib's face search with the 68 landmarks, against
// the nine circle searches of one eye picture.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/fs/resources.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "scenes/face/face_detector.h"
#include "scenes/face/face_landmark_detector.h"

namespace {

cv::Mat Portrait(int width, int height) {
  cv::Mat bgr = cv::imread(
      (std::filesystem::path(__FILE__).parent_path().parent_path() / "tests/scenes/data/astronaut.png").string(),
      cv::IMREAD_COLOR);
  cv::Mat rgba;
  if (bgr.empty()) return rgba;
  cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
  if (rgba.cols != width || rgba.rows != height) {
    // Centred on a device-sized frame, scaled to its width.
    cv::Mat scaled;
    cv::resize(rgba, scaled, cv::Size(width, width), 0, 0, cv::INTER_LINEAR);
    cv::Mat frame(height, width, CV_8UC4, cv::Scalar(200, 200, 200, 255));
    scaled.copyTo(frame(cv::Rect(0, (height - width) / 2, width, width)));
    rgba = frame;
  }
  return rgba;
}

void BM_FaceLandmarks(benchmark::State& state) {
  const cv::Mat picture = Portrait(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  FaceLandmarkDetector detector(FaceLandmarkDetector::ResolveModelPath(platform::Resources(), "sp_human_face_68.dat"));
  std::vector<cv::Point2f> landmarks;
  if (picture.empty() || detector.Detect(picture, landmarks) != 68) {
    state.SkipWithError("no portrait, model or face");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(detector.Detect(picture, landmarks));
}
BENCHMARK(BM_FaceLandmarks)->Args({512, 512})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

void BM_NineCircleSearchesOfOneEye(benchmark::State& state) {
  platform::HeadlessHost host;
  FaceDetector* face = host.runtime().CreateObject("FaceCamera")->AddComponent<FaceDetector>();
  FaceDetector::Eye eye;
  eye.mat = cv::Mat(60, 120, CV_8UC1, cv::Scalar(210));
  cv::circle(eye.mat, cv::Point(60, 30), 22, cv::Scalar(40), cv::FILLED);
  eye.houghCircleRadius = 22;
  for (auto _ : state) {
    face->DetectIris(eye);
    benchmark::DoNotOptimize(face->DetermineIrisIntelligence(eye));
  }
}
BENCHMARK(BM_NineCircleSearchesOfOneEye)->Unit(benchmark::kMicrosecond);

}  // namespace
