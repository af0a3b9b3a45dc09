/*
 * Calendar arithmetic that goes through one number, the microseconds since 1970. ToMicroseconds
 * turns the date into a day count and adds the time of day; FromMicroseconds splits such a number
 * back into parts. Adding spans, differences and ordering rest on this pair, so DaysFromCivil and
 * CivilFromDays must stay exact inverses.
 */
#include "platform/time/date_time.h"

#include <cstdio>

namespace platform {
namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kMicrosPerDay = 86400 * kMicrosPerSecond;

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm, valid for every year).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // therefore belong to the year before.
  y -= m <= 2 ? 1 : 0;
  // The shift by 399 makes the truncating division round down for negative years: -1 gives era -1,
  // not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. For that date y is
  // 1969, era 4, yoe 369, doy 306 and doe 135080, and 584388 + 135080 - 719468 is 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing by 365. On the last day of an era, doe
  // 146096, they leave 145999 and so year 399, where plain division would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March as 0, so 10 and 11 are January and February, which fall in the next
  // calendar year.
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

bool DateTime::IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DateTime::DaysInMonth(int y, int m) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12) return 0;
  return (m == 2 && IsLeapYear(y)) ? 29 : kDays[m - 1];
}

DateTime DateTime::Make(int y, int mo, int d, int h, int mi, int s, int us) {
  return DateTime{y, mo, d, h, mi, s, us};
}

DateTime DateTime::FromMicroseconds(int64_t t) {
  const int64_t days = FloorDiv(t, kMicrosPerDay);
  // Because days was rounded down, rest is never negative: t = -1 gives day -1 and the time
  // 23:59:59.999999.
  int64_t rest = t - days * kMicrosPerDay;
  DateTime r;
  CivilFromDays(days, r.year, r.month, r.day);
  r.hour = static_cast<int>(rest / (3600 * kMicrosPerSecond));
  rest %= 3600 * kMicrosPerSecond;
  r.minute = static_cast<int>(rest / (60 * kMicrosPerSecond));
  rest %= 60 * kMicrosPerSecond;
  r.second = static_cast<int>(rest / kMicrosPerSecond);
  r.microsecond = static_cast<int>(rest % kMicrosPerSecond);
  return r;
}

bool DateTime::IsValid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
         hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && microsecond >= 0 &&
         microsecond <= 999999;
}

// Parts are not checked. Hour 24 simply counts as 00:00 of the next day.
int64_t DateTime::ToMicroseconds() const {
  return DaysFromCivil(year, month, day) * kMicrosPerDay +
         ((int64_t{hour} * 60 + minute) * 60 + second) * kMicrosPerSecond + microsecond;
}

int DateTime::DayOfWeek() const {
  const int64_t days = DaysFromCivil(year, month, day);  // 1970-01-01 was a Thursday
  // The remainder can be negative, so 7 is added first, and 4 makes day 0 a Thursday. Day -1 gives
  // 10 % 7 = 3, a Wednesday.
  return static_cast<int>(((days % 7) + 7 + 4) % 7);
}

DateTime DateTime::AddMicroseconds(int64_t us) const {
  return FromMicroseconds(ToMicroseconds() + us);
}

DateTime DateTime::Midnight() const {
  return DateTime{year, month, day, 0, 0, 0, 0};
}

int64_t DateTime::MicrosecondsBetween(const DateTime& from, const DateTime& to) {
  return to.ToMicroseconds() - from.ToMicroseconds();
}

double DateTime::SecondsBetween(const DateTime& from, const DateTime& to) {
  return static_cast<double>(MicrosecondsBetween(from, to)) / 1e6;
}

std::string DateTime::Format(std::string_view pattern) const {
  std::string out;
  char buf[16];
  size_t i = 0;
  // Near the end of the pattern substr returns a shorter piece, which cannot equal the token, so a
  // cut-off token is copied as plain text.
  auto starts = [&](std::string_view token) { return pattern.substr(i, token.size()) == token; };
  while (i < pattern.size()) {
    if (starts("yyyy")) {
      std::snprintf(buf, sizeof buf, "%04d", year);
      out += buf;
      i += 4;
    } else if (starts("fff")) {
      // Cuts to whole milliseconds without rounding, so 999999 microseconds print as 999 and never
      // carry into the seconds.
      std::snprintf(buf, sizeof buf, "%03d", microsecond / 1000);
      out += buf;
      i += 3;
    } else if (starts("MM") || starts("dd") || starts("HH") || starts("mm") || starts("ss")) {
      const char c = pattern[i];
      const int v = c == 'M' ? month : c == 'd' ? day : c == 'H' ? hour : c == 'm' ? minute : second;
      std::snprintf(buf, sizeof buf, "%02d", v);
      out += buf;
      i += 2;
    } else {
      out += pattern[i];
      ++i;
    }
  }
  return out;
}

}  // namespace platform
