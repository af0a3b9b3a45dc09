// The compositor's frame at the device's portrait resolution: the demo scene (a textured quad,
// a fan, a line and a canvas of buttons, toggles and text) drawn into the 1080 x 1920 screen,
// against the cost of only clearing and copying the screen once.
#include <benchmark/benchmark.h>

#include <opencv2/imgproc.hpp>

#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"
#include "platform/window/demo_scene.h"

namespace {

void BM_DemoFrame1080x1920(benchmark::State& state) {
  platform::Screen::SetResolution(1080, 1920);
  platform::HeadlessHost host;
  platform::FrameServices services(host.runtime());
  platform::RegisterWindowDemoScene(host.runtime().scenes());
  host.LoadScene(platform::kWindowDemoScene);
  host.RunFrames(2);
  for (auto _ : state) {
    host.RunFrames(1);
    benchmark::DoNotOptimize(platform::Screen::image().pixels().data);
  }
}
BENCHMARK(BM_DemoFrame1080x1920)->Unit(benchmark::kMillisecond);

// Reference: one clear and one full-screen copy, the least a frame of a window costs.
void BM_ClearAndCopyScreen(benchmark::State& state) {
  platform::Screen::SetResolution(1080, 1920);
  cv::Mat copy;
  for (auto _ : state) {
    platform::Screen::image().pixels().setTo(cv::Scalar(0, 0, 0, 255));
    platform::Screen::image().pixels().copyTo(copy);
    benchmark::DoNotOptimize(copy.data);
  }
}
BENCHMARK(BM_ClearAndCopyScreen)->Unit(benchmark::kMillisecond);

}  // namespace
