// The machine's clocks: a steady clock for ticks (origin at construction) and the system
// clock in the local time zone for the date and time. Used by the desktop and batch hosts.
#pragma once

#include <chrono>

#include "platform/time/clock.h"

namespace platform {

class RealClock : public Clock {
 public:
  RealClock();
  Ticks Now() const override;
  DateTime LocalNow() const override;

 private:
  std::chrono::steady_clock::time_point origin_;
};

}  // namespace platform
