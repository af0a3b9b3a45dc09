// Cost of one runtime frame with many components, routines and delayed calls: the overhead
// the frame loop adds to every rendered frame.
#include <benchmark/benchmark.h>

#include "platform/runtime/headless_host.h"

namespace {

// One component that exercises the update hooks, two endless routines and a repeating call by
// name. Registering Ping in the constructor makes the name known before Start() or a broadcast
// uses it.
class Ticking : public platform::Component {
 public:
  Ticking() { AddMessageHandler("Ping", &Ticking::Ping); }
  int count = 0;

 protected:
  void Start() override {
    StartRoutine(EveryFrame());
    StartRoutine(Timed());
    InvokeRepeating("Ping", 0.0, 0.1);
  }
  void Update() override { ++count; }
  void LateUpdate() override { ++count; }

 private:
  void Ping() { ++count; }
  platform::Routine EveryFrame() {
    // The co_await hands control back on each pass; without it the endless loop would never return
    // to the frame loop.
    for (;;) co_await platform::NextFrame();
  }
  platform::Routine Timed() {
    for (;;) co_await platform::WaitSeconds(0.1);
  }
};

void BM_RunFrame(benchmark::State& state) {
  platform::HeadlessHost host;
  const int objects = static_cast<int>(state.range(0));
  platform::SceneObject* root = host.runtime().CreateObject("Root");
  for (int i = 0; i < objects; ++i) {
    host.runtime().CreateObject("Item", root)->AddComponent<Ticking>();
  }
  // Two untimed frames keep start-up work out of the measurement.
  host.RunFrames(2);
  for (auto _ : state) host.RunFrames(1);
  // Counts components rather than frames: 1000 iterations with 500 objects report 500,000 items.
  state.SetItemsProcessed(state.iterations() * objects);
}
BENCHMARK(BM_RunFrame)->Arg(50)->Arg(500);

void BM_SendMessageToTree(benchmark::State& state) {
  platform::HeadlessHost host;
  platform::SceneObject* root = host.runtime().CreateObject("Root");
  for (int i = 0; i < 100; ++i) host.runtime().CreateObject("Item", root)->AddComponent<Ticking>();
  for (auto _ : state) {
    benchmark::DoNotOptimize(root->BroadcastMessage("Ping", {}, platform::MessageMode::NotRequired));
  }
}
BENCHMARK(BM_SendMessageToTree);

}  // namespace
