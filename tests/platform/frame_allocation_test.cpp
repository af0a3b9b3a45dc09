// Steady frames of the runtime allocate nothing: counted with a replaced global operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/runtime/headless_host.h"

namespace {
// Atomic because operator new may be called from any thread.
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, which would look like a failure, so an empty request asks for one
  // byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

// Keeps the four kinds of routine wait and a repeating call active, so that the measured frames
// pass through all of them.
class Busy : public platform::Component {
 public:
  Busy() { AddMessageHandler("Tick", &Busy::Tick); }
  int updates = 0;
  int ticks = 0;
  bool flag = false;

 protected:
  void Start() override {
    StartRoutine(Frames());
    StartRoutine(Seconds());
    StartRoutine(Until());
    StartRoutine(EndOfFrames());
    InvokeRepeating("Tick", 0.0, 0.1);
  }
  void Update() override { ++updates; }
  void LateUpdate() override { flag = !flag; }

 private:
  void Tick() { ++ticks; }
  platform::Routine Frames() {
    for (;;) co_await platform::NextFrame();
  }
  platform::Routine Seconds() {
    for (;;) co_await platform::WaitSeconds(0.1);
  }
  platform::Routine Until() {
    // LateUpdate flips the flag once per frame, so this wait keeps ending and being set up again
    // during the measurement.
    for (;;) co_await platform::WaitUntil([this] { return flag; });
  }
  platform::Routine EndOfFrames() {
    for (;;) co_await platform::EndOfFrame();
  }
};

}  // namespace

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
  platform::HeadlessHost host;
  int hookCalls = 0;
  host.runtime().AddFrameHook(platform::FramePhase::Render, [&] { ++hookCalls; });
  host.SetInputScript([&](int) { ++hookCalls; });
  Busy* busy = nullptr;
  for (int i = 0; i < 50; ++i) busy = host.runtime().CreateObject("Busy")->AddComponent<Busy>();
  // Starting routines and first growth of containers may allocate, so these frames run before the
  // count is taken.
  host.RunFrames(5);  // starts, first waits

  const long before = g_allocations.load();
  host.RunFrames(200);
  // The difference is taken before the first check, so nothing the test macros allocate is
  // counted.
  const long during = g_allocations.load() - before;
  EXPECT_EQ(during, 0);
  EXPECT_EQ(busy->updates, 205);
  // 200 frames of 0.02 s make 4 s, or about 40 calls at 0.1 s; the bound leaves room for rounding.
  EXPECT_GT(busy->ticks, 30);
  // The render hook and the input script each run once in all 205 frames.
  EXPECT_EQ(hookCalls, 2 * 205);
}
