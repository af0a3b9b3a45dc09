#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/headless_host.h"

using platform::Component;
using platform::FramePhase;
using platform::Routine;

namespace {

std::vector<std::string>* g_order = nullptr;
void Note(std::string what) {
  if (g_order) g_order->push_back(std::move(what));
}

class Probe : public Component {
 public:
  Probe() { AddMessageHandler("Delayed", &Probe::Delayed); }

 protected:
  void Start() override {
    StartRoutine(EveryFrame());
    StartRoutine(AtEndOfFrame());
    StartRoutine(AtFixedStep());
    InvokeRepeating("Delayed", 0.0, 0.02);
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }

 private:
  void Delayed() { Note("delayed call"); }
  Routine EveryFrame() {
    for (;;) {
      co_await platform::NextFrame();
      Note("routine: next frame");
    }
  }
  Routine AtEndOfFrame() {
    for (;;) {
      co_await platform::EndOfFrame();
      Note(runtime().inEndOfFrame() ? "routine: end of frame" : "end of frame outside its point");
    }
  }
  Routine AtFixedStep() {
    for (;;) {
      co_await platform::FixedStep();
      Note("routine: fixed step");
    }
  }
};

}  // namespace

TEST(FrameLoop, RunsEveryPhaseInTheDocumentedOrder) {
  std::vector<std::string> order;
  g_order = &order;
  platform::HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  rt.AddFrameHook(FramePhase::Present, [] { Note("hook: present"); });
  rt.AddFrameHook(FramePhase::Render, [] { Note("hook: render"); });
  rt.AddFrameHook(FramePhase::PointerEvents, [] { Note("hook: pointer events"); });
  rt.AddFrameHook(FramePhase::BeginFrame, [] { Note("hook: camera frames"); });
  host.SetInputScript([](int frame) { Note("input of frame " + std::to_string(frame)); });
  rt.CreateObject("Probe")->AddComponent<Probe>();

  host.RunFrames(1);  // frame 1 starts the routines and schedules the delayed call
  order.clear();
  host.RunFrames(1);  // frame 2, 0.02 s later: one fixed step
  const std::vector<std::string> expected = {"hook: camera frames", "input of frame 2",      "FixedUpdate",
                                             "routine: fixed step", "hook: pointer events",  "Update",
                                             "routine: next frame", "delayed call",          "LateUpdate",
                                             "hook: render",        "routine: end of frame", "hook: present"};
  EXPECT_EQ(order, expected);

  // A hook may remove itself while the hooks run.
  platform::Runtime::HookId self = 0;
  int calls = 0;
  self = rt.AddFrameHook(FramePhase::Render, [&] {
    ++calls;
    rt.RemoveFrameHook(self);
  });
  host.RunFrames(3);
  EXPECT_EQ(calls, 1);
  g_order = nullptr;
}

TEST(FrameLoop, FrameTimeFollowsTheClockAndFixedStepsCatchUp) {
  platform::HeadlessHost host;
  ASSERT_TRUE(host.SetFrameStep(0.05));
  host.RunFrames(1);
  EXPECT_EQ(host.runtime().time().frameCount, 1);
  EXPECT_DOUBLE_EQ(host.runtime().time().deltaTime, 0.0);
  host.RunFrames(2);
  EXPECT_EQ(host.runtime().time().frameTicks, 100000);
  EXPECT_DOUBLE_EQ(host.runtime().time().deltaTime, 0.05);
  // 0.05 s frames with 0.02 s fixed steps: 5 steps in 0.1 s.
  EXPECT_EQ(host.runtime().time().fixedTicks, 100000);
  EXPECT_FALSE(host.SetFrameStep(0));
  EXPECT_FALSE(host.runtime().SetFixedStep(0.0001));
}

namespace {

// Counts its fixed steps and, from Update, schedules a call with no delay.
class StepCounter : public Component {
 public:
  StepCounter() { AddMessageHandler("Later", &StepCounter::Later); }
  int fixedSteps = 0;
  int frameOfUpdate = 0;  // frame in which Update asked for the call; 0 until then
  int frameOfCall = 0;    // frame in which it came

 protected:
  void FixedUpdate() override { ++fixedSteps; }
  void Update() override {
    if (frameOfUpdate != 0) return;
    frameOfUpdate = runtime().time().frameCount;
    Invoke("Later", 0.0);
  }

 private:
  void Later() { frameOfCall = runtime().time().frameCount; }
};

}  // namespace

// A call asked for with no delay from inside Update comes in the next frame, not this one.
TEST(FrameLoop, ADelayedCallWithNoDelayFromUpdateComesNextFrame) {
  platform::HeadlessHost host;
  auto* counter = host.runtime().CreateObject("Counter")->AddComponent<StepCounter>();
  host.RunFrames(1);
  ASSERT_EQ(counter->frameOfUpdate, 1);
  EXPECT_EQ(counter->frameOfCall, 0);
  host.RunFrames(1);
  EXPECT_EQ(counter->frameOfCall, 2);
}

// After a stalled frame the fixed steps run at most eight times and the rest are dropped, so
// the next frames do not try to catch up.
TEST(FrameLoop, AStalledFrameRunsAtMostEightFixedStepsAndDropsTheRest) {
  const struct {
    double frameSeconds;
    int steps;
  } cases[] = {{0.16, 8}, {0.18, 8}, {1.0, 8}, {0.14, 7}};
  for (const auto& c : cases) {
    platform::HeadlessHost host;
    auto* counter = host.runtime().CreateObject("Counter")->AddComponent<StepCounter>();
    host.RunFrames(1);  // the first frame has no time behind it
    ASSERT_TRUE(host.SetFrameStep(c.frameSeconds));
    host.RunFrames(1);
    EXPECT_EQ(counter->fixedSteps, c.steps) << c.frameSeconds;
    ASSERT_TRUE(host.SetFrameStep(0.02));
    host.RunFrames(1);
    EXPECT_EQ(counter->fixedSteps, c.steps + 1) << c.frameSeconds << ": one step for the next 0.02 s frame";
  }
}
