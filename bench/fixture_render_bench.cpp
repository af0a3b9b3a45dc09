// Cost of the fixture renderer: tests render dozens of 1080 x 1920 captures, so one frame should
// stay well under 100 ms.
#include <benchmark/benchmark.h>

#include "tools/lib/jig_scene.h"

namespace {

void BM_RenderJigScene(benchmark::State& state, double blur, double noise, double light) {
  fixtures::JigScene scene;
  scene.turn_deg = 2;
  scene.roll_deg = 3;
  scene.blur_sigma = blur;
  scene.noise_sigma = noise;
  scene.light_gradient = light;
  cv::Mat rgba;
  fixtures::JigTruth truth;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixtures::RenderJigScene(scene, rgba, truth));
  }
}
BENCHMARK_CAPTURE(BM_RenderJigScene, plain_1080x1920, 0.0, 0.0, 0.0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RenderJigScene, blur_noise_light_1080x1920, 1.2, 6.0, 0.3)->Unit(benchmark::kMillisecond);

void BM_ComputeJigTruth(benchmark::State& state) {
  fixtures::JigScene scene;
  scene.turn_deg = 2;
  fixtures::JigTruth truth;
  for (auto _ : state) benchmark::DoNotOptimize(fixtures::ComputeJigTruth(scene, truth));
}
BENCHMARK(BM_ComputeJigTruth);

}  // namespace
