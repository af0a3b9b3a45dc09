/*
 * Checks calendar arithmetic, formatting and validity of the date type, then the simulated clock
 * built on it. Expected values are exact, down to the microsecond, and most sit on a boundary such
 * as a leap day or the turn of a year. The clock part shows that elapsed ticks and local wall time
 * are separate: both advance together, but setting the local time leaves the ticks alone.
 */
#include "platform/time/date_time.h"

#include <gtest/gtest.h>

#include "platform/time/clock_simulated.h"

using platform::DateTime;

TEST(DateTime, DaysInMonthFollowsTheGregorianCalendar) {
  // 2000 is a leap year because 400 divides it, while 1900 is not; months outside 1 to 12 give 0
  // days.
  struct Case {
    int year, month, days;
  } cases[] = {{2016, 2, 29}, {2015, 2, 28},  {2000, 2, 29}, {1900, 2, 28}, {2026, 1, 31},
               {2026, 4, 30}, {2026, 12, 31}, {2026, 0, 0},  {2026, 13, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(DateTime::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
  }
}

TEST(DateTime, ArithmeticCrossesDayMonthAndYearBoundaries) {
  const DateTime t = DateTime::Make(2015, 12, 31, 23, 59, 55, 250000);
  EXPECT_EQ(t.AddSeconds(10), DateTime::Make(2016, 1, 1, 0, 0, 5, 250000));
  EXPECT_EQ(t.AddSeconds(10).Midnight(), DateTime::Make(2016, 1, 1));
  EXPECT_EQ(DateTime::Make(2016, 2, 28, 12).AddDays(1), DateTime::Make(2016, 2, 29, 12));
  EXPECT_EQ(DateTime::Make(2016, 3, 1).AddMicroseconds(-1), DateTime::Make(2016, 2, 29, 23, 59, 59, 999999));
  // From 23:59:55.25 to midnight is 4.75 s; the result is the second argument minus the first,
  // hence the negative value below.
  EXPECT_EQ(DateTime::MicrosecondsBetween(t, DateTime::Make(2016, 1, 1)), 4750000);
  EXPECT_DOUBLE_EQ(DateTime::SecondsBetween(DateTime::Make(2016, 1, 1), t), -4.75);
  EXPECT_LT(t, t.AddMicroseconds(1));
  // Round trip far from the epoch, both sides.
  for (const DateTime d : {DateTime::Make(1, 1, 1), DateTime::Make(1969, 12, 31, 23, 59, 59, 1),
                           DateTime::Make(2050, 7, 14, 3, 4, 5, 6)}) {
    EXPECT_EQ(DateTime::FromMicroseconds(d.ToMicroseconds()), d);
  }
}

TEST(DateTime, FormatsTokensAndCopiesTheRest) {
  const DateTime t = DateTime::Make(2026, 3, 5, 9, 30, 7, 45000);
  EXPECT_EQ(t.Format("yyyyMMddHHmmss"), "20260305093007");
  // 45000 microseconds are 45 milliseconds, padded to three digits.
  EXPECT_EQ(t.Format("yyyy-MM-dd HH:mm:ss.fff"), "2026-03-05 09:30:07.045");
  EXPECT_EQ(DateTime::Make(2026, 1, 5).DayOfWeek(), 1);  // a Monday
  EXPECT_TRUE(t.IsValid());
  EXPECT_FALSE(DateTime::Make(2015, 2, 29).IsValid());
  EXPECT_FALSE(DateTime::Make(2016, 2, 29, 24).IsValid());
}

TEST(SimulatedClock, TenStepsOfOneTenthMakeExactlyOneSecond) {
  platform::SimulatedClock clock(DateTime::Make(2026, 1, 31, 23, 59, 59, 500000));
  // Summing 0.1 ten times as a double gives slightly less than 1, so the exact result below needs
  // each step turned into whole ticks.
  for (int i = 0; i < 10; ++i) clock.AdvanceSeconds(0.1);
  EXPECT_EQ(clock.Now(), platform::kTicksPerSecond);
  EXPECT_EQ(clock.LocalNow(), DateTime::Make(2026, 2, 1, 0, 0, 0, 500000));
  clock.Advance(-5);  // ignored: ticks never go back
  EXPECT_EQ(clock.Now(), platform::kTicksPerSecond);
  // Setting the wall clock back moves only the local time.
  clock.SetLocalNow(DateTime::Make(2025, 6, 1, 8));
  EXPECT_EQ(clock.Now(), platform::kTicksPerSecond);
  clock.AdvanceSeconds(2.5);
  // The 2.5 s count from the newly set local time, not from the earlier one.
  EXPECT_EQ(clock.LocalNow(), DateTime::Make(2025, 6, 1, 8, 0, 2, 500000));
}
