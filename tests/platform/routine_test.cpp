/*
 * Drives coroutine routines on components through a headless host whose frames advance by a fixed
 * step, so expected times and frame numbers can be worked out by hand. The coroutines of Countdown
 * and Waiter leave counts and log lines in public fields, which the tests read between frames.
 * Calling such a coroutine yields a Routine, StartRoutine runs it to its first wait, and RunFrames
 * or RunUntil carry it on from there. The tests pin down when waits end, and what stopping,
 * deactivating and destroying do to routines and to delayed calls.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/runtime/headless_host.h"

using platform::Component;
using platform::HeadlessHost;
using platform::Routine;
using platform::RoutineHandle;

namespace {

// The automatic-capture countdown: ten steps of 0.1 s; fires when the count reaches 0.
class Countdown : public Component {
 public:
  int stepsLeft = 10;
  int fired = 0;
  double firedAt = -1;
  // The default lies below the firing count, so the countdown gets through 0 and fires; a value
  // from 1 to 9 ends it before that.
  int cancelAtStep = -1;  // stop from inside the step that leaves this count
  // Run passes this to StopRoutine, so a test has to store the result of StartRoutine here before
  // it runs the frames that end the first wait.
  RoutineHandle handle;

  // StopRoutine does not cut a step short: the body runs on to its next co_await and ends there.
  // After firing at 0 the loop waits once more, and the step that leaves -1 returns.
  Routine Run() {
    for (;;) {
      co_await platform::WaitSeconds(0.1);
      --stepsLeft;
      if (stepsLeft == cancelAtStep) StopRoutine(handle);
      if (stepsLeft < 0) co_return;
      if (stepsLeft == 0) {
        ++fired;
        firedAt = runtime().time().time;
      }
    }
  }
};

class Waiter : public Component {
 public:
  // StartRoutine and Invoke find their targets by these strings, so a name that is not registered
  // here is an error at the call.
  Waiter() {
    AddMessageHandler("Ping", &Waiter::Ping);
    AddNamedRoutine("Ticker", &Waiter::Ticker);
  }
  std::vector<std::string> log;
  int pings = 0;
  int ticks = 0;

  Routine Steps() {
    log.push_back("started");
    co_await platform::NextFrame();
    log.push_back("frame " + std::to_string(runtime().time().frameCount));
  }
  Routine Ticker() {
    for (;;) {
      // Counting ahead of the wait makes the start itself worth one tick, with one more for each
      // frame after it.
      ++ticks;
      co_await platform::NextFrame();
    }
  }
  Routine Child() {
    co_await platform::WaitSeconds(0.1);
    log.push_back("child done at " + std::to_string(runtime().time().frameCount));
  }
  Routine Parent() {
    // Awaiting a Routine suspends Parent until Child has returned; Parent then goes on within the
    // same frame.
    co_await Child();
    log.push_back("parent resumed at " + std::to_string(runtime().time().frameCount));
  }

 private:
  void Ping() { ++pings; }
};

// Has no base class: IsDone() is all that this type offers WaitDone.
struct FakeRequest {
  bool done = false;
  bool IsDone() const { return done; }
};

}  // namespace

TEST(Routine, TheCountdownFiresExactlyOnceAtOneSecond) {
  HeadlessHost host;  // 0.02 s frames
  Countdown* c = host.runtime().CreateObject("Preview")->AddComponent<Countdown>();
  // The clock must read 0 after this frame for the ten waits, 5 frames each, to end at exactly
  // 1.0.
  host.RunFrames(1);
  c->handle = c->StartRoutine(c->Run());
  host.RunUntil([&] { return c->fired > 0; }, 200);
  EXPECT_EQ(c->fired, 1);
  EXPECT_DOUBLE_EQ(c->firedAt, 1.0);
  // Ticks are compared as well as seconds, so rounding in the double cannot hide a drift.
  EXPECT_EQ(host.runtime().time().frameTicks, platform::kTicksPerSecond);
  host.RunFrames(100);
  EXPECT_EQ(c->fired, 1);
  EXPECT_FALSE(c->IsRunning(c->handle));  // ended itself on the step below 0
}

TEST(Routine, SecondsCountFromTheFrameWhereTheWaitBegan) {
  // With 0.03 s frames each 0.1 s wait ends on the first frame at or past its end, and the
  // slack carries into the next wait: 4 frames (0.12 s) per step.
  HeadlessHost host;
  host.SetFrameStep(0.03);
  Countdown* c = host.runtime().CreateObject("Preview")->AddComponent<Countdown>();
  host.RunFrames(1);
  c->handle = c->StartRoutine(c->Run());
  host.RunUntil([&] { return c->fired > 0; }, 200);
  // 10 steps of 0.12 s make 1.2 s, where exact 0.1 s waits would give 1.0.
  EXPECT_NEAR(c->firedAt, 1.2, 1e-9);
}

TEST(Routine, StoppingFromInsideItsOwnStepEndsIt) {
  HeadlessHost host;
  Countdown* c = host.runtime().CreateObject("Preview")->AddComponent<Countdown>();
  // Counting from 10 down to 4 takes six waits, 0.6 s or 30 frames, well within the 100 run below.
  c->cancelAtStep = 4;
  c->handle = c->StartRoutine(c->Run());
  host.RunFrames(100);         // 2 s
  EXPECT_EQ(c->stepsLeft, 4);  // the step ran on to its end, then no more
  EXPECT_EQ(c->fired, 0);
  EXPECT_FALSE(c->IsRunning(c->handle));
  EXPECT_EQ(host.runtime().routineCount(), 0u);
}

TEST(Routine, StartRunsToTheFirstWaitAtOnce) {
  HeadlessHost host;
  Waiter* w = host.runtime().CreateObject("W")->AddComponent<Waiter>();
  host.RunFrames(3);
  w->StartRoutine(w->Steps());
  EXPECT_EQ(w->log, std::vector<std::string>{"started"});
  host.RunFrames(1);
  EXPECT_EQ(w->log, (std::vector<std::string>{"started", "frame 4"}));
}

TEST(Routine, EachConditionWaitResumesAfterItsEvent) {
  HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  Waiter* w = rt.CreateObject("W")->AddComponent<Waiter>();
  bool flag = false;
  FakeRequest request;
  auto shared = std::make_shared<FakeRequest>();
  std::vector<std::string> order;
  // The wait and the name are taken by value, so they live in the coroutine frame. The captures
  // are reached through this lambda object, which must therefore outlive the routines made from
  // it.
  auto run = [&](platform::RoutineWaitAwaiter wait, std::string name) -> Routine {
    co_await std::move(wait);
    order.push_back(name);
  };
  w->StartRoutine(run(platform::WaitUntil([&] { return flag; }), "until"));
  w->StartRoutine(run(platform::WaitWhile([&] { return !flag; }), "while"));
  w->StartRoutine(run(platform::WaitDone(request), "request"));
  w->StartRoutine(run(platform::WaitDone(shared), "shared request"));
  w->StartRoutine(run(platform::WaitForFocus(), "focus"));
  host.RunFrames(5);
  EXPECT_EQ(order, std::vector<std::string>{"focus"});  // the app had focus already
  order.clear();

  rt.SetFocus(false);
  w->StartRoutine(run(platform::WaitForFocus(), "focus again"));
  host.RunFrames(3);
  flag = true;
  host.RunFrames(1);
  request.done = true;
  // A frame of its own for this event keeps "request" apart from the two that follow in the order
  // check.
  host.RunFrames(1);
  shared->done = true;
  rt.SetFocus(true);
  // Two waits end in this one frame, and they are expected in the order in which they were
  // started.
  host.RunFrames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"until", "while", "request", "shared request", "focus again"}));
}

TEST(Routine, AnAwaitedChildRunsOnTheSameComponent) {
  HeadlessHost host;
  Waiter* w = host.runtime().CreateObject("W")->AddComponent<Waiter>();
  host.RunFrames(1);
  w->StartRoutine(w->Parent());
  // The wait begins at frame 1 and lasts 0.1 s, 5 frames of 0.02 s, so both lines carry frame 6.
  host.RunFrames(10);
  EXPECT_EQ(w->log, (std::vector<std::string>{"child done at 6", "parent resumed at 6"}));
}

TEST(Routine, StopAllLeavesDelayedCallsAndNamedRoutinesStopByName) {
  HeadlessHost host;
  Waiter* w = host.runtime().CreateObject("W")->AddComponent<Waiter>();
  w->StartRoutine("Ticker");
  w->StartRoutine(w->Ticker());  // the same routine, not started by name
  w->Invoke("Ping", 0.1);
  EXPECT_TRUE(w->IsInvoking("Ping"));
  EXPECT_EQ(w->ticks, 2);  // each ran to its first wait
  host.RunFrames(2);
  EXPECT_EQ(w->ticks, 6);
  w->StopRoutine("Ticker");
  host.RunFrames(1);
  EXPECT_EQ(w->ticks, 7);  // only the unnamed one runs on
  w->StopAllRoutines();
  host.RunFrames(10);
  EXPECT_EQ(w->ticks, 7);
  EXPECT_EQ(w->pings, 1);  // the delayed call survived StopAllRoutines
  EXPECT_FALSE(w->IsInvoking("Ping"));

  platform::MemoryLogSink log;
  EXPECT_FALSE(w->StartRoutine("Nothing"));
  w->Invoke("Nothing", 0);
  host.RunFrames(2);
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);

  w->InvokeRepeating("Ping", 0, 0.04);
  // The calls fall on frames 1, 2 and 4; the next would be due at 0.12 s, on frame 6, and is
  // cancelled before that.
  host.RunFrames(5);  // at 0, 0.04 and 0.08 s after scheduling, from the next frame on
  w->CancelInvoke("Ping");
  host.RunFrames(5);
  EXPECT_EQ(w->pings, 1 + 3);
}

TEST(Routine, RoutinesEndWithTheirObjectsActivity) {
  HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  platform::SceneObject* parent = rt.CreateObject("Panel");
  Waiter* w = rt.CreateObject("W", parent)->AddComponent<Waiter>();
  RoutineHandle h = w->StartRoutine(w->Ticker());
  w->Invoke("Ping", 0.1);
  parent->SetActive(false);  // an ancestor going inactive deactivates the object
  EXPECT_FALSE(w->IsRunning(h));
  {
    platform::MemoryLogSink log;
    EXPECT_FALSE(w->StartRoutine(w->Ticker()));  // refused on an inactive object
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "inactive"));
  }
  parent->SetActive(true);
  // Reactivation does not bring the ended routine back, so a new one is started.
  h = w->StartRoutine(w->Ticker());
  host.RunFrames(10);
  EXPECT_EQ(w->pings, 1);  // delayed calls run on through deactivation
  // Copied out because w must not be read once its object is destroyed and the frame has ended.
  const int ticks = w->ticks;
  rt.Destroy(&w->sceneObject());
  EXPECT_FALSE(rt.IsRunning(h));
  host.RunFrames(3);
  EXPECT_EQ(rt.routineCount(), 0u);
  EXPECT_GT(ticks, 1);
}

TEST(Routine, ARoutineMayDestroyItsOwnObject) {
  HeadlessHost host;
  platform::Runtime& rt = host.runtime();
  platform::SceneObject* o = rt.CreateObject("Self");
  Waiter* w = o->AddComponent<Waiter>();
  bool after = false;
  auto selfDestroy = [&]() -> Routine {
    co_await platform::NextFrame();
    rt.Destroy(o);
    after = true;  // the frame is intact until the next wait
    // The destroyed object's routine is never resumed from this wait, so the flag keeps its true
    // value.
    co_await platform::NextFrame();
    after = false;
  };
  w->StartRoutine(selfDestroy());
  host.RunFrames(5);
  EXPECT_TRUE(after);
  EXPECT_EQ(rt.routineCount(), 0u);
}
