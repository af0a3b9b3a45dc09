// Per-frame cost of the camera-frame source: one Update() taking a new 1920x1080 RGBA frame from
// the synthetic backend (the generator leaves its buffer as it is, so only the source's own work
// is measured), with and without the portrait rotation. Reference: one plain copy of the frame,
// which is what the preview does with every frame anyway.

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include "platform/camera/frame_source.h"

namespace {

std::unique_ptr<platform::FrameSource> MakeSource(bool rotate) {
  platform::FrameSourceSettings settings;
  settings.pacing = platform::FramePacing::EveryPoll;
  settings.rotate_to_portrait = rotate;
  auto source = platform::CreateSyntheticFrameSource(settings, [](int, double, cv::Mat& rgba) {
    if (rgba.empty()) rgba.create(1080, 1920, CV_8UC4), rgba.setTo(cv::Scalar(1, 2, 3, 255));
    return true;
  });
  source->Initialize();
  source->Update();
  source->Play();
  return source;
}

void BM_FrameSourceUpdate(benchmark::State& state) {
  auto source = MakeSource(state.range(0) != 0);
  for (auto _ : state) {
    source->Update();
    benchmark::DoNotOptimize(source->GetMat().data);
  }
}
BENCHMARK(BM_FrameSourceUpdate)->Arg(0)->Arg(1)->ArgName("rotate");

void BM_ReferenceFrameCopy(benchmark::State& state) {
  cv::Mat frame(1080, 1920, CV_8UC4, cv::Scalar(1, 2, 3, 255));
  cv::Mat copy;
  for (auto _ : state) {
    frame.copyTo(copy);
    benchmark::DoNotOptimize(copy.data);
  }
}
BENCHMARK(BM_ReferenceFrameCopy);

}  // namespace
