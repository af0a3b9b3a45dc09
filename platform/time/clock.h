// The clock the runtime and the app read: monotonic ticks for frame time, routine waits and
// timeouts, and the local date and time for calendars and file names. Hosts use RealClock;
// tests use SimulatedClock, which moves only when told, so every wait is exact.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/time/date_time.h"

namespace platform {

// Monotonic time in integer ticks; one tick is one microsecond, so 0.1 s is exactly 100000.
using Ticks = int64_t;
inline constexpr Ticks kTicksPerSecond = 1000000;

// Seconds to ticks, rounded to the nearest tick (0.1 -> 100000); NaN reads as 0.
inline Ticks TicksFromSeconds(double seconds) {
  if (!(seconds == seconds)) return 0;
  return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
inline double SecondsFromTicks(Ticks ticks) {
  return static_cast<double>(ticks) / static_cast<double>(kTicksPerSecond);
}

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic ticks since an origin of the clock's own; never goes back.
  virtual Ticks Now() const = 0;
  // The local date and time (may jump when the device clock is set).
  virtual DateTime LocalNow() const = 0;
};

}  // namespace platform
