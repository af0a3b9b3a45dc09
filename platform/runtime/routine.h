// Routines: C++20 coroutines that the runtime resumes at fixed points of the frame (see
// runtime.h). A component starts one with StartRoutine(MyRoutine()); it runs at once up to its
// first wait. Inside, `co_await` one of:
//   NextFrame()          resumes after Update of the next frame;
//   EndOfFrame()         resumes at the end of this frame, after every camera has rendered
//                        (the only point where reading the screen back is valid);
//   FixedStep()          resumes after the next fixed step's FixedUpdate;
//   WaitSeconds(s)       resumes after Update of the first frame whose frame time is at least
//                        s seconds after the frame in which the wait began (never that frame);
//   WaitUntil(cond)      resumes after Update of the first later frame where cond() is true;
//   WaitWhile(cond)      the same with the condition negated;
//   WaitForFocus()       resumes after Update of the first later frame with the app focused;
//   WaitDone(request)    resumes once request.IsDone() (anything with `bool IsDone() const`,
//                        such as an HTTP request); the request must outlive the wait;
//   another Routine      starts it on the same component and resumes as soon as it has ended.
// A routine ends when its body returns, when it is stopped, or when its component or object
// is destroyed or its object deactivated. Write routines as member functions (or functions
// taking their state as parameters): a lambda's captures live in the lambda object, which is
// gone once the call that made the routine returns. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "platform/time/clock.h"

namespace platform {

// Identifies a started routine; an empty handle (id 0) refers to none.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(RoutineHandle a, RoutineHandle b) = default;
};

// What a suspended routine waits for. Filled by the awaitables, stamped by the runtime.
struct RoutineWait {
  enum class Kind { None, NextFrame, EndOfFrame, FixedStep, Seconds, Until, Focus, Routine };
  Kind kind = Kind::None;
  Ticks duration = 0;               // Seconds
  std::function<bool()> condition;  // Until (true resumes)
  RoutineHandle child;              // Routine
  // Stamped when the routine suspends:
  int64_t frame = 0;    // frame number in which the wait began
  Ticks frameTime = 0;  // that frame's time
  uint64_t phase = 0;   // phase counter when the wait began
};

struct RoutineChildAwaiter;

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    Routine* pendingChild = nullptr;  // a routine awaited directly, started by the runtime

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& awaitable) {
      return std::forward<Awaitable>(awaitable);
    }
    // `co_await child` starts the child on the same owner and waits for its end.
    RoutineChildAwaiter await_transform(Routine&& child);
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine over to the runtime (which then destroys it).
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  Handle handle_;
};

struct RoutineChildAwaiter {
  Routine child;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) {
    h.promise().wait = RoutineWait{};
    h.promise().wait.kind = RoutineWait::Kind::Routine;
    h.promise().pendingChild = &child;
  }
  void await_resume() const noexcept {}
};

inline RoutineChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
  return RoutineChildAwaiter{std::move(child)};
}

// Awaitable that records one wait on the suspending routine.
struct RoutineWaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};

inline RoutineWaitAwaiter NextFrame() {
  return {RoutineWait{RoutineWait::Kind::NextFrame, 0, {}, {}}};
}
inline RoutineWaitAwaiter EndOfFrame() {
  return {RoutineWait{RoutineWait::Kind::EndOfFrame, 0, {}, {}}};
}
inline RoutineWaitAwaiter FixedStep() {
  return {RoutineWait{RoutineWait::Kind::FixedStep, 0, {}, {}}};
}
// Seconds are rounded to whole ticks, so ten waits of 0.1 s add up to exactly 1 s.
inline RoutineWaitAwaiter WaitSeconds(double seconds) {
  return {RoutineWait{RoutineWait::Kind::Seconds, TicksFromSeconds(seconds), {}, {}}};
}
inline RoutineWaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {RoutineWait{RoutineWait::Kind::Until, 0, std::move(condition), {}}};
}
inline RoutineWaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {RoutineWait{RoutineWait::Kind::Until, 0, [c = std::move(condition)] { return !c(); }, {}}};
}
inline RoutineWaitAwaiter WaitForFocus() {
  return {RoutineWait{RoutineWait::Kind::Focus, 0, {}, {}}};
}
// Waits until request.IsDone(); the request is read by reference each frame.
template <class Request>
RoutineWaitAwaiter WaitDone(const Request& request) {
  return WaitUntil([&request] { return request.IsDone(); });
}
// The same for a request held by shared pointer (kept alive by the wait); null counts as done.
template <class Request>
RoutineWaitAwaiter WaitDone(std::shared_ptr<Request> request) {
  return WaitUntil([request = std::move(request)] { return !request || request->IsDone(); });
}

}  // namespace platform
