/*
 * Pins down a point list of fixed capacity whose inserts keep the strongest grade first and let
 * the weakest fall out. The early tests cover the ways in (plain insert, insert that skips near
 * duplicates, insert that merges) and then the indexed readers and searches. The later ones cover
 * changes to a whole list: moving, copying, clustering, rotating into another frame and mixing two
 * lists. Slot numbers carry meaning throughout, so most checks read a slot by index after a known
 * order of inserts. The return values matter as much as the contents, because a valid point that
 * is dropped or skipped still gives true, while bad input gives false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "engine/c_search_point.h"

namespace {

// Runs over the capacity and not over the number of points, so empty slots would show up in the
// result too. The comparisons below use full lists, which is why their expected vectors are as
// long as the capacity.
std::vector<double> grades(const CSearchPoint& list) {
  std::vector<double> out;
  for (int i = 0; i < list.GetMax(); ++i) out.push_back(list.GetDoubleGrade(i));
  return out;
}

TEST(CSearchPoint, KeepsTheStrongestSortedAndDropsTheWeakest) {
  CSearchPoint list(2);
  EXPECT_TRUE(list.InsertPoint(1.0, 1.0, 5.0, 1));
  EXPECT_TRUE(list.InsertPoint(2.0, 2.0, 9.0, 1));
  // The list is full with 9 and 5 here, so 7 goes between them and 5 falls off the end.
  EXPECT_TRUE(list.InsertPoint(3.0, 3.0, 7.0, 1));
  EXPECT_EQ(grades(list), (std::vector<double>{9, 7}));
  EXPECT_TRUE(list.InsertPoint(4.0, 4.0, 7.0, 1));  // not stronger than anything: dropped
  // The two points graded 7 can be told apart only by position: x is still 3, so the newcomer at x
  // 4 did not displace its equal.
  EXPECT_EQ(list.GetX(1), 3);
  EXPECT_TRUE(list.InsertPoint(5.0, 5.0, 8.0, 1));
  EXPECT_EQ(grades(list), (std::vector<double>{9, 8}));
  EXPECT_EQ(list.GetX(1), 5);
}

// A new point goes behind those of equal grade and ahead of weaker ones. The 60 therefore takes
// slot 0 and pushes the two 50s down one slot without swapping them.
TEST(CSearchPoint, EqualGradesKeepInsertionOrder) {
  CSearchPoint list(4);
  list.InsertPoint(1.0, 0.0, 50.0, 1);
  list.InsertPoint(2.0, 0.0, 50.0, 1);
  list.InsertPoint(3.0, 0.0, 60.0, 1);
  EXPECT_EQ(list.GetX(0), 3);
  EXPECT_EQ(list.GetX(1), 1);
  EXPECT_EQ(list.GetX(2), 2);
  EXPECT_EQ(list.GetPointNumber(), 3);
}

TEST(CSearchPoint, ByteGradeInsertComparesBytes) {
  // The braced std::uint8_t picks the byte overload; a plain literal such as 10 would be an int.
  CSearchPoint list(3);
  EXPECT_TRUE(list.InsertPoint(1, 1, std::uint8_t{10}, 1));
  EXPECT_TRUE(list.InsertPoint(2, 2, std::uint8_t{30}, 2));
  EXPECT_EQ(list.GetX(0), 2);
  EXPECT_EQ(list.GetCount(0), 2);
  CSearchPoint none;
  EXPECT_FALSE(none.InsertPoint(1, 1, std::uint8_t{10}, 1));
}

// The result tells valid input from bad input, not stored from skipped: a near duplicate gives
// true and leaves the count alone, while a zero, negative, NaN or infinite value gives false. The
// steps share one list, so their order matters.
TEST(CSearchPoint, SetPointSkipRefusesNearDuplicates) {
  struct Case {
    double x, y, grade;
    bool result;
    int points;
  };
  const Case steps[] = {
      {10, 10, 50, true, 1},
      {10, 10, 80, true, 1},        // same position: skipped
      {10.00005, 10, 50, true, 1},  // within 0.0001: skipped
      {10.001, 10, 50, true, 2},    // stored
      {20, 20, 0, false, 2},
      {20, 20, -4, false, 2},
      {std::numeric_limits<double>::quiet_NaN(), 1, 50, false, 2},
      {1, 1, std::numeric_limits<double>::quiet_NaN(), false, 2},
      {std::numeric_limits<double>::infinity(), 1, 50, false, 2},
      {2, 2, std::numeric_limits<double>::infinity(), false, 2},
  };
  CSearchPoint list(5);
  for (const Case& s : steps) {
    EXPECT_EQ(list.SetPointSkip(s.x, s.y, s.grade), s.result) << s.x << "," << s.y << " g" << s.grade;
    EXPECT_EQ(list.GetPointNumber(), s.points);
  }
  EXPECT_DOUBLE_EQ(list.GetDoubleGrade(0), 50);  // the first proposal stays
  EXPECT_FALSE(CSearchPoint().SetPointSkip(1, 1, 10));
  // No infinite grade enters by any door.
  EXPECT_FALSE(list.InsertPoint(3.0, 3.0, std::numeric_limits<double>::infinity(), 1));
  EXPECT_FALSE(list.InsertPoint(3.0, 3.0, -std::numeric_limits<double>::infinity(), 1));
  EXPECT_FALSE(list.ModifyPoint(3.0, 3.0, std::numeric_limits<double>::infinity(), 1));
  EXPECT_FALSE(list.ModifyPoint(10.0, 10.0, std::numeric_limits<double>::infinity(), 1));  // no merge either
  EXPECT_DOUBLE_EQ(list.GetDoubleGrade(0), 50);
  EXPECT_EQ(list.GetPointNumber(), 2);
}

// The list starts full with 50, 40 and 30. The 60 pushes out the 30, and the closing 45 pushes out
// the 40. A NaN position with grade 3 must give false although a grade of 3 would be dropped
// anyway, so validity has to be decided before strength.
TEST(CSearchPoint, SetPointSkipOnAFullListKeepsTheStrongestAndRefusesBadPoints) {
  struct Case {
    double x, y, grade;
    bool result;
    std::vector<double> grades;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case steps[] = {
      {1, 1, 60, true, {60, 50, 40}},  // stronger than the weakest: it falls out
      {5, 5, 40, true, {60, 50, 40}},  // as weak as the weakest: dropped
      {5, 5, 3, true, {60, 50, 40}},
      {nan, 5, 3, false, {60, 50, 40}},  // a bad position is refused, not dropped quietly
      {5, std::numeric_limits<double>::infinity(), 70, false, {60, 50, 40}},
      {2, 2, 90, true, {60, 50, 40}},  // a stored position is skipped, however strong
      {6, 6, 45, true, {60, 50, 45}},
  };
  CSearchPoint list(3);
  list.SetPointSkip(2, 2, 50);
  list.SetPointSkip(3, 3, 40);
  list.SetPointSkip(4, 4, 30);
  for (const Case& s : steps) {
    EXPECT_EQ(list.SetPointSkip(s.x, s.y, s.grade), s.result) << s.x << "," << s.y << " g" << s.grade;
    EXPECT_EQ(grades(list), s.grades) << s.x << "," << s.y << " g" << s.grade;
  }
}

// A merge takes the stronger grade plus a tenth of it, capped at 255, and adds the counts. So 120
// with 100 gives 132 in either order, 240 would reach 264 and stops at 255, and counts 2 and 3
// give 5.
TEST(CSearchPoint, ModifyPointMergesInPlace) {
  struct Case {
    double existing, added, merged;
  };
  const Case cases[] = {{120, 100, 132}, {240, 100, 255}, {100, 120, 132}};
  for (const Case& c : cases) {
    CSearchPoint list(3);
    list.InsertPoint(5.0, 5.0, c.existing, 2);
    EXPECT_TRUE(list.ModifyPoint(5.0, 5.0, c.added, 3));
    EXPECT_DOUBLE_EQ(list.GetDoubleGrade(0), c.merged);
    EXPECT_EQ(list.GetCount(0), 5);
    EXPECT_EQ(list.GetPointNumber(), 1);
  }

  // A merge raises the grade without moving the slot.
  CSearchPoint list(3);
  list.InsertPoint(1.0, 1.0, 100.0, 1);
  list.InsertPoint(2.0, 2.0, 90.0, 1);
  // The stronger grade is now 95, which becomes 104.5. That is more than the 100 in slot 0, so
  // after a merge the slots are no longer sure to run from strongest to weakest.
  EXPECT_TRUE(list.ModifyPoint(2.0, 2.0, 95.0, 1));
  EXPECT_EQ(list.GetX(1), 2);
  EXPECT_NEAR(list.GetDoubleGrade(1), 104.5, 1e-9);
  EXPECT_TRUE(list.ModifyPoint(3.0, 3.0, 50.0, 1));  // no match: inserted
  EXPECT_EQ(list.GetPointNumber(), 3);
  // A point is already stored at this position, yet the zero grade is refused before it can merge.
  EXPECT_FALSE(list.ModifyPoint(3.0, 3.0, 0.0, 1));

  // Byte variant: integer arithmetic on rounded positions.
  CSearchPoint bytes(2);
  // The position 4.4 rounds to 4, so the byte call at (4, 4) finds it and 120 grows by 12.
  bytes.InsertPoint(4.4, 4.4, 120.0, 1);
  EXPECT_TRUE(bytes.ModifyPoint(4, 4, std::uint8_t{100}, 1));
  EXPECT_EQ(bytes.GetGrade(0), 132);
  EXPECT_FALSE(bytes.ModifyPoint(4, 4, std::uint8_t{0}, 1));
}

// Halves round upwards on both sides of zero: 10.5 reads as 11 and -10.5 as -10. An index outside
// the slots gives -1 for positions and counts but 0 for grades, so a bad index looks like a point
// of no strength.
TEST(CSearchPoint, ReadersGuardTheirIndex) {
  CSearchPoint list(3);
  list.InsertPoint(10.5, -10.5, 40.0, 2);
  EXPECT_EQ(list.GetX(0), 11);
  EXPECT_EQ(list.GetY(0), -10);
  // Index 3 is the first one past the three slots. Slots 1 and 2 are empty but still valid to
  // read, so they are not in this list.
  for (int bad : {-1, 3, 100}) {
    EXPECT_EQ(list.GetX(bad), -1);
    EXPECT_EQ(list.GetY(bad), -1);
    EXPECT_EQ(list.GetGrade(bad), 0);
    EXPECT_EQ(list.GetDoubleX(bad), -1.0);
    EXPECT_EQ(list.GetDoubleY(bad), -1.0);
    EXPECT_EQ(list.GetDoubleGrade(bad), 0.0);
    EXPECT_EQ(list.GetCount(bad), -1);
    const tagPattern* p = nullptr;
    EXPECT_FALSE(list.GetPoint(bad, p));
  }
  // The pointer without const selects the overload that hands out a writable record.
  tagPattern* stored = nullptr;
  ASSERT_TRUE(list.GetPoint(0, stored));
  stored->dbX = 20;  // the stored record itself
  EXPECT_EQ(list.GetX(0), 20);
}

// A count of -1 means the list holds no points, whereas 0 means it has points but none match.
// Searches return a slot index, or -1 when nothing is found.
TEST(CSearchPoint, CountAndSearchByRoundedPosition) {
  CSearchPoint empty(4);
  EXPECT_EQ(empty.CountPoint(0, 0), -1);
  EXPECT_EQ(empty.CountPointHorizontal(0), -1);
  EXPECT_EQ(empty.CountPointVertical(0), -1);
  CSearchPoint none;
  EXPECT_EQ(none.SearchPoint(0, 0, 0), -1);

  CSearchPoint list(5);
  list.InsertPoint(3.0, 7.0, 90.0, 1);
  // Rounds to (3, 7) and so counts as the same place as slot 0. Row 7 then matches slots 0, 1 and
  // 3, and column 3 matches slots 0, 1 and 2.
  list.InsertPoint(3.2, 7.1, 80.0, 1);
  list.InsertPoint(3.0, 9.0, 70.0, 1);
  list.InsertPoint(5.0, 7.0, 60.0, 1);
  EXPECT_EQ(list.CountPoint(3, 7), 2);
  EXPECT_EQ(list.CountPointHorizontal(7), 3);
  EXPECT_EQ(list.CountPointVertical(3), 3);
  EXPECT_EQ(list.CountPoint(8, 8), 0);
  EXPECT_EQ(list.SearchPoint(3, 7, 0), 0);
  EXPECT_EQ(list.SearchPoint(3, 7, 1), 1);
  EXPECT_EQ(list.SearchPoint(3, 7, 2), -1);
  EXPECT_EQ(list.SearchPointHorizontal(7, 2), 3);
  EXPECT_EQ(list.SearchPointVertical(3, 2), 2);
}

TEST(CSearchPoint, RemoveAndMovePoints) {
  CSearchPoint list(4);
  list.InsertPoint(1.0, 0.0, 90.0, 1);
  list.InsertPoint(2.0, 0.0, 80.0, 1);
  list.InsertPoint(3.0, 0.0, 70.0, 1);
  EXPECT_FALSE(list.RemovePoint(3));  // a slot, but not a graded point
  EXPECT_FALSE(list.RemovePoint(-1));
  // Removing slot 0 moves the later points down one, so x 2 and x 3 end up in slots 0 and 1, and
  // the freed slot 2 reads a count of 0.
  EXPECT_TRUE(list.RemovePoint(0));
  EXPECT_EQ(list.GetPointNumber(), 2);
  EXPECT_EQ(list.GetX(0), 2);
  EXPECT_EQ(list.GetX(1), 3);
  EXPECT_EQ(list.GetCount(2), 0);

  // Index -1 shifts the stored points together, turning x 2 and 3 into 12 and 13. Any index from 0
  // up moves that slot alone, and 4, the capacity, is refused.
  EXPECT_TRUE(list.MovePoint(-1, 10, 1));
  EXPECT_EQ(list.GetX(0), 12);
  EXPECT_EQ(list.GetX(1), 13);
  EXPECT_EQ(list.GetX(2), 0);  // empty slots stay put
  EXPECT_TRUE(list.MovePoint(1, -3, 0));
  EXPECT_EQ(list.GetX(1), 10);
  EXPECT_FALSE(list.MovePoint(4, 1, 1));
}

TEST(CSearchPoint, CopyTakesEverySlotAndCopyingItselfChangesNothing) {
  CSearchPoint source(3);
  source.InsertPoint(1.0, 2.0, 40.0, 2);
  source.InsertPoint(3.0, 4.0, 30.0, 1);
  CSearchPoint copy(10);
  // The copy takes over the source's capacity as well, so its ten slots become three.
  copy.Set(source);
  EXPECT_EQ(copy.GetMax(), 3);
  EXPECT_EQ(copy.GetPointNumber(), 2);
  EXPECT_EQ(copy.GetX(1), 3);
  EXPECT_EQ(copy.GetCount(0), 2);

  // Copying a list onto itself would lose its points if the old storage were released before it
  // was read.
  source.Set(source);
  source.Copy(source);
  EXPECT_EQ(source.GetMax(), 3);
  EXPECT_EQ(source.GetPointNumber(), 2);
  EXPECT_EQ(source.GetX(0), 1);
  EXPECT_DOUBLE_EQ(source.GetDoubleGrade(1), 30);
}

// Clearing drops the points but keeps the capacity, while Remove gives up both. Allocating zero
// slots succeeds and leaves a list that refuses inserts; a negative size fails.
TEST(CSearchPoint, AllocClearAndRemove) {
  CSearchPoint list(3);
  list.InsertPoint(1.0, 1.0, 50.0, 1);
  list.ClearAll();
  EXPECT_EQ(list.GetPointNumber(), 0);
  EXPECT_EQ(list.GetMax(), 3);
  EXPECT_TRUE(list.Alloc(0));
  EXPECT_EQ(list.GetMax(), 0);
  EXPECT_FALSE(list.InsertPoint(1.0, 1.0, 50.0, 1));
  EXPECT_FALSE(list.Alloc(-4));
  EXPECT_EQ(list.GetMax(), 0);
  list.Alloc(2);
  list.Remove();
  EXPECT_EQ(list.GetMax(), 0);
  EXPECT_EQ(list.GetPointNumber(), 0);
}

// The point at x 2 lies within 3 of the strongest one at x 0 and joins it, which puts the centre
// at (0 * 90 + 2 * 30) / 120 = 0.5. It is also exactly 3 from x 5, but that cluster keeps count 1
// and grade 60, so a point is used once.
TEST(CSearchPoint, WeightPointClustersAroundSeedsOnly) {
  CSearchPoint raw(5);
  raw.InsertPoint(0.0, 0.0, 90.0, 1);
  raw.InsertPoint(2.0, 0.0, 30.0, 1);
  raw.InsertPoint(5.0, 0.0, 60.0, 1);
  CSearchPoint clusters(5);
  EXPECT_EQ(clusters.WeightPoint(raw, 3.0), 2);
  EXPECT_DOUBLE_EQ(clusters.GetDoubleX(0), 0.5);
  EXPECT_DOUBLE_EQ(clusters.GetDoubleY(0), 0.0);
  EXPECT_DOUBLE_EQ(clusters.GetDoubleGrade(0), 95.0);
  EXPECT_EQ(clusters.GetCount(0), 2);
  EXPECT_DOUBLE_EQ(clusters.GetDoubleX(1), 5.0);
  EXPECT_DOUBLE_EQ(clusters.GetDoubleGrade(1), 60.0);
  EXPECT_EQ(clusters.GetCount(1), 1);

  // A smaller target keeps the strongest clusters.
  CSearchPoint one(1);
  EXPECT_EQ(one.WeightPoint(raw, 3.0), 1);
  EXPECT_DOUBLE_EQ(one.GetDoubleGrade(0), 95.0);

  // Grade capped at 255.
  CSearchPoint strong(3);
  strong.InsertPoint(0.0, 0.0, 250.0, 1);
  strong.InsertPoint(1.0, 0.0, 240.0, 1);
  CSearchPoint merged(3);
  EXPECT_EQ(merged.WeightPoint(strong, 3.0), 1);
  EXPECT_DOUBLE_EQ(merged.GetDoubleGrade(0), 255.0);

  // A source that has slots but no points gives 0 clusters; a source or target without slots is an
  // error, -1.
  CSearchPoint empty(3), noSlots;
  EXPECT_EQ(clusters.WeightPoint(empty, 3.0), 0);
  EXPECT_EQ(clusters.WeightPoint(noSlots, 3.0), -1);
  EXPECT_EQ(noSlots.WeightPoint(raw, 3.0), -1);

  // Clustering a list into itself reads the points before replacing them.
  EXPECT_EQ(raw.WeightPoint(raw, 3.0), 2);
  EXPECT_DOUBLE_EQ(raw.GetDoubleGrade(0), 95.0);
}

// The centre is subtracted first, then the offset is turned back by the angle and scaled. For
// (100, 110) at 90 degrees and scale 2, the offset (0, 10) turns to (10, 0) and scales to (20, 0).
// Grade and count stay as they were.
TEST(CSearchPoint, RatateScaleMapsIntoThePairFrame) {
  struct Case {
    double x, y, rotate, scale, ex, ey;
  };
  const Case cases[] = {
      {103, 104, 0, 2, 6, 8},
      {100, 110, 90, 2, 20, 0},
      {100, 100, 30, 5, 0, 0},  // the centre itself
      {110, 100, 0, 1, 10, 0},
      {110, 110, 45, 1, std::sqrt(200.0), 0},
      {110, 90, 315, 1, std::sqrt(200.0), 0},  // a pair rising to the right, rho -45 + 360
  };
  for (const Case& c : cases) {
    CSearchPoint list(2);
    list.InsertPoint(c.x, c.y, 50.0, 3);
    ASSERT_TRUE(list.RatateScale(-1, 100, 100, c.rotate, c.scale));
    EXPECT_NEAR(list.GetDoubleX(0), c.ex, 1e-5) << c.x << "," << c.y << " rot " << c.rotate;
    EXPECT_NEAR(list.GetDoubleY(0), c.ey, 1e-5) << c.x << "," << c.y << " rot " << c.rotate;
    EXPECT_DOUBLE_EQ(list.GetDoubleGrade(0), 50.0);
    EXPECT_EQ(list.GetCount(0), 3);
  }

  CSearchPoint list(3);
  list.InsertPoint(103.0, 104.0, 50.0, 1);
  EXPECT_TRUE(list.RatateScale(2, 100, 100, 0, 2));  // a non-negative index changes nothing
  EXPECT_DOUBLE_EQ(list.GetDoubleX(0), 103.0);
  // The index equals the capacity, so it is refused, unlike slot 2 above, which is empty but
  // exists.
  EXPECT_FALSE(list.RatateScale(3, 100, 100, 0, 2));
  EXPECT_FALSE(CSearchPoint().RatateScale(-1, 0, 0, 0, 1));
}

// RatateScaleNear must give RatateScale's values to every point that lands in the window, and may
// skip only points that land outside it: points are placed around the window's edges in the
// mapped frame, at many rotations and scales.
TEST(CSearchPoint, RatateScaleNearSkipsOnlyPointsOutsideTheWindow) {
  constexpr double kMinX = 184, kMaxX = 416, kMaxAbsY = 70;
  const double pi = std::acos(-1.0);
  // A fixed seed repeats the same trials from run to run, so a failure can be reproduced.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int kept = 0, skipped = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const double rotate = 360.0 * unit(rng);
    const double scale = 0.5 + 5.5 * unit(rng);
    const double cx = 100 + 800 * unit(rng), cy = 100 + 1500 * unit(rng);
    const double c = std::cos(rotate * pi / 180.0), sn = std::sin(rotate * pi / 180.0);
    CSearchPoint list(120);
    for (int i = 0; i < 120; ++i) {
      // Mapped positions near an edge of the window (within 3 units either side) or anywhere.
      double nx = -2000 + 4600 * unit(rng), ny = -2000 + 4000 * unit(rng);
      const double edge = -3 + 6 * unit(rng);
      // Three points in four are put close to an edge, where a wrong skip would show. Case 2
      // alternates between the two horizontal edges, since i % 8 is then either 2 or 6.
      switch (i % 4) {
        case 0:
          nx = kMinX + edge, ny = -kMaxAbsY + 2 * kMaxAbsY * unit(rng);
          break;
        case 1:
          nx = kMaxX + edge, ny = -kMaxAbsY + 2 * kMaxAbsY * unit(rng);
          break;
        case 2:
          nx = kMinX + (kMaxX - kMinX) * unit(rng), ny = (i % 8 == 2 ? kMaxAbsY : -kMaxAbsY) + edge;
          break;
        default:
          break;
      }
      // The inverse of RatateScale's mapping: the wanted position is divided by the scale and
      // turned forward by the angle, so the list maps it back to (nx, ny) up to rounding.
      const double dx = (nx * c - ny * sn) / scale, dy = (nx * sn + ny * c) / scale;
      // The grades fall strictly from 200 to 81, so no two tie, none is refused as zero, and slot
      // i holds point i.
      list.InsertPoint(cx + dx, cy + dy, 200.0 - i, 1);
    }
    CSearchPoint full, near;
    full.Set(list);
    near.Set(list);
    full.RatateScale(-1, cx, cy, rotate, scale);
    near.RatateScaleNear(cx, cy, rotate, scale, kMinX, kMaxX, kMaxAbsY);
    for (int i = 0; i < list.GetPointNumber(); ++i) {
      const double x = full.GetDoubleX(i), y = full.GetDoubleY(i);
      // A skipped point keeps its slot and has both coordinates set to the marker, which keeps the
      // indexes of the two lists aligned.
      if (near.GetDoubleX(i) == CSearchPoint::kFarAway && near.GetDoubleY(i) == CSearchPoint::kFarAway) {
        ++skipped;
        // The comparisons are strict, so a point exactly on an edge belongs to the window and must
        // not be skipped.
        EXPECT_TRUE(x < kMinX || x > kMaxX || std::abs(y) > kMaxAbsY) << x << "," << y << " rot " << rotate;
      } else {
        ++kept;
        // Exact equality is intended: a kept point must come out of the same arithmetic, not
        // merely close to it.
        EXPECT_EQ(near.GetDoubleX(i), x);
        EXPECT_EQ(near.GetDoubleY(i), y);
      }
      EXPECT_EQ(near.GetDoubleGrade(i), full.GetDoubleGrade(i));
    }
  }
  // Guards against an empty success. Of the 24000 points, a version that skipped nothing would
  // pass the checks in the loop, as would one that skipped nearly all the outside points without
  // any being kept.
  EXPECT_GT(skipped, 5000);
  EXPECT_GT(kept, 5000);
}

TEST(CSearchPoint, MixPoint) {
  CSearchPoint a(3), b(3), out(6);
  a.InsertPoint(1.0, 0.0, 90.0, 1);
  b.InsertPoint(2.0, 0.0, 60.0, 1);
  EXPECT_EQ(out.MixPoint(a, b), 2);
  // The points lie apart and find no partner, so each keeps a third of its grade: 90 gives 30 and
  // 60 gives 20.
  EXPECT_DOUBLE_EQ(out.GetDoubleGrade(0), 30.0);
  EXPECT_DOUBLE_EQ(out.GetDoubleGrade(1), 20.0);
  // The same list twice: each point gets gh + gl * gh / 2550.
  EXPECT_EQ(out.MixPoint(a, a), 1);
  // About 93.18, so a point found in both lists ends above its own grade. The count of 1 also
  // shows that mixing replaces the two points left from the previous call.
  EXPECT_NEAR(out.GetDoubleGrade(0), 90.0 + 90.0 * 90.0 / 2550.0, 1e-9);
  CSearchPoint none;
  EXPECT_EQ(out.MixPoint(a, none), -1);
}

}  // namespace
