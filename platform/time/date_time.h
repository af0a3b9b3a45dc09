// A local calendar date and time (proleptic Gregorian, no time zone attached) to the
// microsecond, with the calendar arithmetic the app needs: days of a month, midnight,
// adding spans, differences and "yyyyMMddHHmmss"-style formatting. Clocks hand these out
// (Clock::LocalNow); usage tracking and file names read them.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct DateTime {
  int year = 1970;      // 1..9999
  int month = 1;        // 1..12
  int day = 1;          // 1..DaysInMonth(year, month)
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..59
  int microsecond = 0;  // 0..999999

  // True for a Gregorian leap year (2016, 2000; not 1900).
  static bool IsLeapYear(int year);
  // Days of the month, 28 to 31; 0 for a month outside 1..12.
  static int DaysInMonth(int year, int month);
  // A date and time from its parts; the parts are not checked (see IsValid).
  static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0);
  // The date and time that lies this many microseconds after 1970-01-01 00:00:00 (same clock).
  static DateTime FromMicroseconds(int64_t microsecondsSince1970);

  // True when every part lies in its range.
  bool IsValid() const;
  // Microseconds since 1970-01-01 00:00:00 on the same local clock (negative before).
  int64_t ToMicroseconds() const;
  // Day of the week, 0 Sunday to 6 Saturday.
  int DayOfWeek() const;
  // This moment moved by a span (may be negative).
  DateTime AddMicroseconds(int64_t microseconds) const;
  DateTime AddSeconds(int64_t seconds) const { return AddMicroseconds(seconds * 1000000); }
  DateTime AddDays(int64_t days) const { return AddSeconds(days * 86400); }
  // 00:00:00.000000 of the same day.
  DateTime Midnight() const;
  // Span from `from` to `to` in microseconds (negative when `to` is earlier).
  static int64_t MicrosecondsBetween(const DateTime& from, const DateTime& to);
  // Span in seconds, fraction included.
  static double SecondsBetween(const DateTime& from, const DateTime& to);

  // Formats with the tokens yyyy, MM, dd, HH, mm, ss and fff (milliseconds); every other
  // character is copied. Format("yyyyMMddHHmmss") gives "20260315093007".
  std::string Format(std::string_view pattern) const;

  friend bool operator==(const DateTime& a, const DateTime& b) = default;
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.ToMicroseconds() <=> b.ToMicroseconds();
  }
};

}  // namespace platform
