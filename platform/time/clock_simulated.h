// A clock that moves only when told: the headless host advances it by one frame step per
// frame, tests advance it by hand. Its local time moves with it from a settable start.
#pragma once

#include "platform/time/clock.h"

namespace platform {

class SimulatedClock : public Clock {
 public:
  // Starts at tick 0 and at `localStart` (default 2026-01-05 12:00:00, a Monday).
  explicit SimulatedClock(DateTime localStart = DateTime::Make(2026, 1, 5, 12, 0, 0));

  Ticks Now() const override { return ticks_; }
  DateTime LocalNow() const override;

  // Moves both the ticks and the local time forward; a negative step is ignored.
  void Advance(Ticks ticks);
  // Advance by seconds, rounded to the nearest tick.
  void AdvanceSeconds(double seconds) { Advance(TicksFromSeconds(seconds)); }
  // Sets the local date and time (forward or back) without moving the ticks, as a user
  // setting the device clock would.
  void SetLocalNow(const DateTime& now);

 private:
  Ticks ticks_ = 0;
  int64_t localAtZero_ = 0;  // local time at tick 0, microseconds since 1970
};

}  // namespace platform
