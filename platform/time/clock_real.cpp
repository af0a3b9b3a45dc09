/*
 * Ticks come from the steady clock, so setting the system time does not disturb them, while the
 * local date is read from the system clock.
 */
#include "platform/time/clock_real.h"

#include <ctime>

namespace platform {

RealClock::RealClock() : origin_(std::chrono::steady_clock::now()) {}

Ticks RealClock::Now() const {
  const auto elapsed = std::chrono::steady_clock::now() - origin_;
  return std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
}

DateTime RealClock::LocalNow() const {
  const auto now = std::chrono::system_clock::now();
  const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
  int64_t seconds = micros / 1000000;
  int64_t fraction = micros % 1000000;
  // Division truncates towards zero, so times before 1970 need a borrow: -1 microsecond becomes
  // second -1 with fraction 999999.
  if (fraction < 0) {
    fraction += 1000000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) {
    return DateTime::FromMicroseconds(micros);  // no zone information: UTC
  }
  // tm_sec can be 60 in a leap second, which DateTime does not allow, so it is held at 59.
  return DateTime::Make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                        local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(fraction));
}

}  // namespace platform
