// Smoothing filters of the live preview: medians, the weighted turn/tilt filter, the three-state
// status and the distance average.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/median_floating_1d.h"
#include "engine/median_int_1d.h"
#include "engine/smooth_3_status.h"
#include "engine/smooth_distance.h"
#include "engine/smooth_double.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(SmoothingFilters, WindowBelowThreeIsInert) {
  MedianInt1D mi(2);
  MedianFloating1D mf(2);
  SmoothDouble sd(2);
  Smooth3Status ss(2);
  SmoothDistance sdist(2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(mi.Push(5));
    EXPECT_FALSE(mf.Push(5));
    EXPECT_FALSE(mf.PushInvalidity());
    EXPECT_FALSE(sd.Push(5));
    EXPECT_FALSE(ss.PushGood());
    EXPECT_FALSE(sdist.Push(400));
    EXPECT_FALSE(sdist.PushInvalidity());
  }
  EXPECT_EQ(mi._uOutValue(), 0);
  EXPECT_EQ(mf._dbOutValue(), 0);
  EXPECT_EQ(sd.m_dbOutValue, 0);
  EXPECT_TRUE(ss.isNone());
  EXPECT_EQ(sdist._dbOutValue(), 0);
}

TEST(SmoothingFilters, IntegerMedianTakesUpperMiddleAndSlides) {
  MedianInt1D m(10);
  m.Push(5);
  EXPECT_EQ(m._uOutValue(), 5);
  m.Push(1);
  EXPECT_EQ(m._uOutValue(), 1);
  m.Push(3);
  EXPECT_EQ(m._uOutValue(), 3);
  MedianInt1D even(10);
  for (int v : {4, 1, 3, 2}) even.Push(v);
  EXPECT_EQ(even._uOutValue(), 3);
  // The window slides: after three pushes into a window of 3, the oldest is gone.
  MedianInt1D small(3);
  for (int v : {100, 100, 1, 1}) small.Push(v);
  EXPECT_EQ(small._uOutValue(), 1);
  small.clear();
  EXPECT_EQ(small._uOutValue(), 0);
  small.Push(7);
  EXPECT_EQ(small._uOutValue(), 7);
}

TEST(SmoothingFilters, FloatingMedianCarriesValidity) {
  MedianFloating1D a(10);
  a.Push(5);
  a.PushInvalidity();
  a.PushInvalidity();
  EXPECT_EQ(a._dbOutValue(), 0);
  EXPECT_FALSE(a._bOutEffective());
  MedianFloating1D b(10);
  b.Push(5);
  b.Push(6);
  b.PushInvalidity();
  EXPECT_EQ(b._dbOutValue(), 5);
  EXPECT_TRUE(b._bOutEffective());
  // Fewer than three entries: the entry just pushed.
  MedianFloating1D c(10);
  c.Push(9);
  c.PushInvalidity();
  EXPECT_FALSE(c._bOutEffective());
  EXPECT_EQ(c._dbOutValue(), 0);
}

TEST(SmoothingFilters, NaNSortsBelowEveryNumber) {
  // Window NaN, 5, 6, NaN, 7 sorts to NaN, NaN, 5, 6, 7: the median is 5.
  MedianFloating1D m(10);
  for (double v : {kNaN, 5.0, 6.0, kNaN, 7.0}) m.Push(v);
  EXPECT_EQ(m._dbOutValue(), 5);
  // Three NaN of five: the median is NaN, which stays a value, not a crash or garbage order.
  MedianFloating1D n(10);
  for (double v : {kNaN, 1.0, kNaN, 2.0, kNaN}) n.Push(v);
  EXPECT_TRUE(std::isnan(n._dbOutValue()));
  // Order of arrival does not change the result.
  MedianFloating1D o(10);
  for (double v : {7.0, kNaN, 6.0, 5.0, kNaN}) o.Push(v);
  EXPECT_EQ(o._dbOutValue(), 5);
}

TEST(SmoothingFilters, SmoothDoubleWeightsSlotsNotValues) {
  SmoothDouble s(5);
  s.Push(1.0);
  EXPECT_DOUBLE_EQ(s.m_dbOutValue, 1.0);
  s.Push(2.0);
  s.Push(3.0);
  EXPECT_NEAR(s.m_dbOutValue, (0.1 * 1 + 0.325 * 2 + 0.55 * 2) / (0.1 + 0.325 + 0.55), 1e-12);
  EXPECT_NEAR(s.m_dbOutValue, 1.8974, 1e-4);
  SmoothDouble invalid(5);
  invalid.PushInvalidity();
  invalid.PushInvalidity();
  invalid.PushInvalidity();
  EXPECT_EQ(invalid.m_dbOutValue, 0);
  s.clear();
  EXPECT_EQ(s.m_dbOutValue, 0);
  s.Push(4.0);
  EXPECT_DOUBLE_EQ(s.m_dbOutValue, 4.0);
}

TEST(SmoothingFilters, StatusChangesAfterTwoDisagreeingMedians) {
  Smooth3Status s(10);
  EXPECT_TRUE(s.isNone());
  s.PushGood();
  EXPECT_FALSE(s.isGood());
  s.PushGood();
  EXPECT_TRUE(s.isGood());
  s.PushBad();  // median of 2, 2, 1 is 2
  EXPECT_TRUE(s.isGood());

  // Medians 1 then 2 after NONE: the output takes the later one.
  Smooth3Status t(10);
  t.PushBad();  // median 1
  EXPECT_TRUE(t.isNone());
  t.PushGood();  // window 1, 2: median 2
  EXPECT_TRUE(t.isGood());

  // An agreeing push in between starts the count again.
  Smooth3Status u(3);
  u.PushGood();
  u.PushNone();  // median of 2, 0 (two entries) is the push itself: agrees with NONE
  u.PushGood();  // window 2, 0, 2 -> 2: first disagreement
  EXPECT_TRUE(u.isNone());
  u.clear();
  EXPECT_TRUE(u.isNone());
}

TEST(SmoothingFilters, DistanceAverageResetsOnNonPositivePush) {
  SmoothDistance d(10);
  EXPECT_TRUE(d.PushInvalidity());
  EXPECT_EQ(d._dbOutValue(), 0);
  d.Push(400);
  EXPECT_EQ(d._dbOutValue(), 400);
  d.Push(0);
  EXPECT_EQ(d._dbOutValue(), 0);
  d.Push(500);  // window 400, 0, 500 with weights 0.1, 0.2, 0.3
  EXPECT_NEAR(d._dbOutValue(), (0.1 * 400 + 0.2 * 0 + 0.3 * 500) / 0.6, 1e-9);
  d.PushInvalidity();  // repeats 500
  EXPECT_NEAR(d._dbOutValue(), (0.1 * 400 + 0.2 * 0 + 0.3 * 500 + 0.4 * 500) / 1.0, 1e-9);
}

}  // namespace
