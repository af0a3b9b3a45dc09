/*
 * Local time is the stored offset at tick 0 plus the ticks, so Advance moves both and SetLocalNow
 * changes only the offset.
 */
#include "platform/time/clock_simulated.h"

namespace platform {

SimulatedClock::SimulatedClock(DateTime localStart) : localAtZero_(localStart.ToMicroseconds()) {}

DateTime SimulatedClock::LocalNow() const {
  return DateTime::FromMicroseconds(localAtZero_ + ticks_ * (1000000 / kTicksPerSecond));
}

void SimulatedClock::Advance(Ticks ticks) {
  if (ticks > 0) ticks_ += ticks;
}

void SimulatedClock::SetLocalNow(const DateTime& now) {
  // Taking off the elapsed ticks makes the next LocalNow() return now.
  localAtZero_ = now.ToMicroseconds() - ticks_ * (1000000 / kTicksPerSecond);
}

}  // namespace platform
