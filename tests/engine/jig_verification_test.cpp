/*
 * Checks how graded candidate points become jig hypotheses. Candidates go into a search list, the
 * verifier picks pairs and tests them against distance, rotation and mark-position limits, and
 * accepted sets land in a DetectionElements list that the tests read back. Preview and Precise
 * limits often run on the same input, because their windows and grade sums differ. Negative
 * results name the check that refused, while zero or more counts hypotheses, so several tests look
 * only for one particular code. The container's own rules on mode, index and order are tested
 * first, since the later checks read through it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/c_search_point.h"
#include "engine/detection_elements.h"
#include "engine/jig_hypothesis_verifier.h"

namespace {

struct Candidate {
  double x, y, grade;
};

// The default capacity of 30 is well above the longest table that uses it, so no candidate is lost
// for lack of room.
CSearchPoint makeList(const std::vector<Candidate>& candidates, int capacity = 30) {
  CSearchPoint list(capacity);
  for (const Candidate& c : candidates) list.InsertPoint(c.x, c.y, c.grade, 1);
  return list;
}

tagPattern point(double x, double y, double grade) {
  tagPattern p;
  p.SetPoint(x, y, grade, 1);
  return p;
}

// A level jig in a 300-pixel-wide crop: Left (30, 100), Right (270, 100); the Center mark
// stands proud and shows 3 px above the bar.
const std::vector<Candidate> kLevelJig = {
    {30, 100, 100}, {270, 100, 90}, {150, 97, 80}, {110, 100, 70}, {190, 100, 60},
};

TEST(DetectionElements, ModeDecidesWhichAddsAndReadsAreAllowed) {
  DetectionElements side(Definition::detectionTypeSide);
  // A list's mode is fixed at construction. A refused add returns -1 and stores nothing, while a
  // successful one returns the new size.
  EXPECT_EQ(side.AddElement(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13), -1);
  EXPECT_EQ(side.GetSize(), 0);
  // The values are x, y pairs for the sub mark, Top and Bottom, followed by three measurements.
  EXPECT_EQ(side.AddElementSide(1, 2, 3, 4, 5, 6, 7, 8, 9), 1);
  double x = -1, y = -1;
  // Front-only reads fail on a side list even though index 0 exists.
  EXPECT_FALSE(side.GetLeftSub(0, x, y));
  EXPECT_FALSE(side.GetRightSub(0, x, y));
  ASSERT_TRUE(side.GetSideSub(0, x, y));
  EXPECT_EQ(x, 1);
  ASSERT_TRUE(side.GetTop(0, x, y));
  EXPECT_EQ(y, 4);
  ASSERT_TRUE(side.GetBottom(0, x, y));
  EXPECT_EQ(x, 5);

  DetectionElements front;
  EXPECT_EQ(front.AddElementSide(1, 2, 3, 4, 5, 6, 7, 8, 9), -1);
  // The order is Left, LeftSub, Center, RightSub, Right as x, y pairs, then grade, angle and
  // distance. The values 1 to 13 are all different, so a swapped field shows up in the reads
  // below.
  EXPECT_EQ(front.AddElement(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13), 1);
  EXPECT_FALSE(front.GetSideSub(0, x, y));
  ASSERT_TRUE(front.GetLeftSub(0, x, y));
  EXPECT_EQ(x, 3);
  ASSERT_TRUE(front.GetRightSub(0, x, y));
  EXPECT_EQ(y, 8);
  ASSERT_TRUE(front.GetCenter(0, x, y));
  EXPECT_EQ(x, 5);
  ASSERT_TRUE(front.GetRight(0, x, y));
  EXPECT_EQ(y, 10);
  EXPECT_EQ(front.GetGrade(0), 11);
  EXPECT_EQ(front.GetAngle(0), 12);
  EXPECT_EQ(front.GetDistance(0), 13);
  // The unchecked variants add in any mode.
  EXPECT_EQ(front.AddElementSide(1, 2, 3, 4, 5, 6, 7), 2);
  // The nine-value form leaves out the sub marks: three pairs, then grade, angle and distance. It
  // succeeds on the same side list that refused thirteen values above.
  EXPECT_EQ(side.AddElement(1, 2, 3, 4, 5, 6, 7, 8, 9), 2);
}

TEST(DetectionElements, IndexOutsideTheListIsRefused) {
  DetectionElements list;
  for (int i = 0; i < 5; ++i) list.AddElement(i, 0, 0, 0, 0, 0, 0, 0, 0, 0, i, 0, 0);
  double x = 0, y = 0;
  tagVerifySet e;
  // One below the first index, one just past the last, and one far outside a list of five.
  for (int bad : {-1, 5, 99}) {
    EXPECT_FALSE(list.ModifyElement(bad, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(list.ModifyElement(bad, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(list.ModifyElement(bad, e));
    EXPECT_FALSE(list.ModifyElementSide(bad, 1, 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(list.GetElement(bad, e));
    EXPECT_FALSE(list.GetLeft(bad, x, y));
    // A bad index reads as grade 0, which a real record may also have, so the grade alone does not
    // prove that a record exists. The grade index uses -1 instead.
    EXPECT_EQ(list.GetGrade(bad), 0);
    EXPECT_EQ(list.GetGradeIndex(bad), -1);
  }
  // Index 4 is the last valid one. With the nine-value form the third value is the Center's x and
  // the seventh the grade, as the read below confirms.
  EXPECT_TRUE(list.ModifyElement(4, 1, 2, 3, 4, 5, 6, 7, 8, 9));
  EXPECT_FALSE(list.ModifyElementSide(4, 1, 2, 3, 4, 5, 6, 7, 8, 9));  // front list
  ASSERT_TRUE(list.GetElement(4, e));
  EXPECT_EQ(e.dbCenterX, 3);
  EXPECT_EQ(e.dbGrade, 7);
}

TEST(DetectionElements, GradeIndexSortsStrongestFirst) {
  DetectionElements list;
  // There is nothing to sort in an empty list, and this is reported as failure.
  EXPECT_FALSE(list.MakeGradeIndex());
  const double grades[] = {20, 50, 10, 50, 30};
  for (double g : grades) list.AddElement(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, g, 0, 0);
  std::vector<double> sorted;
  // GetGradeIndex turns a rank into a record position, and GetGrade takes that position; the
  // records themselves are not expected to move. The two 50s must both appear, and the order must
  // be ready without a call to MakeGradeIndex after the adds.
  for (int i = 0; i < list.GetSize(); ++i) sorted.push_back(list.GetGrade(list.GetGradeIndex(i)));
  EXPECT_EQ(sorted, (std::vector<double>{50, 50, 30, 20, 10}));
  list.Remove();
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.GetGradeIndex(0), -1);
}

TEST(DetectionElements, HoldsRecordsByValue) {
  DetectionElements list;
  tagVerifySet record;
  record.bReady = true;
  record.dbLeftX = 5;
  EXPECT_EQ(list.AddElement(record), 1);
  record.dbLeftX = 99;  // the caller's record is not the stored one
  tagVerifySet stored;
  ASSERT_TRUE(list.GetElement(0, stored));
  EXPECT_EQ(stored.dbLeftX, 5);
  EXPECT_TRUE(stored.bReady);
  EXPECT_EQ(list.AddElement(stored), 2);  // the same values twice are two records
  // The seven-value side form works on this front list because it does not check the mode. Its
  // fifth value is the grade, so record 1 gets 1 while record 0 keeps 0.
  ASSERT_TRUE(list.ModifyElementSide(1, 7, 7, 8, 8, 1, 2, 3));
  EXPECT_EQ(list.GetGrade(0), 0);
  EXPECT_EQ(list.GetGrade(1), 1);
}

TEST(JigVerification, FindsALevelJigAndReportsItsMarks) {
  JigHypothesisVerifier verifier(JigVerifyLimits::Preview());
  const CSearchPoint candidates = makeList(kLevelJig);
  DetectionElements found;
  // The return value is the number of hypotheses: these five marks must give exactly one, not one
  // for each possible pair.
  ASSERT_EQ(verifier.VerifyFrontPoint2(found, &candidates, 300, 0), 1);
  tagVerifySet h;
  ASSERT_TRUE(found.GetElement(0, h));
  EXPECT_FALSE(h.bReady);
  // Coordinates come back in the crop's own pixels; only the Center's distance is normalised. The
  // pair is 240 px long and is scaled to 600, so 3 px becomes 3 * 2.5 = 7.5.
  EXPECT_EQ(h.dbLeftX, 30);
  EXPECT_EQ(h.dbLeftSubX, 110);
  EXPECT_EQ(h.dbCenterX, 150);
  EXPECT_EQ(h.dbCenterY, 97);
  EXPECT_EQ(h.dbRightSubX, 190);
  EXPECT_EQ(h.dbRightX, 270);
  // The Center lies 3 px = 7.5 normalised px from (300, 0): divisor 3, all five grades.
  EXPECT_NEAR(h.dbDist, 7.5, 1e-4);  // the normalisation's short pi
  // All five grades add up: 100 + 90 + 80 + 70 + 60 = 400, divided by 3 for a Center within 10
  // normalised px.
  EXPECT_NEAR(h.dbGrade, 400.0 / 3.0, 1e-9);
  // A level pair comes out a hair below 0 with the short constant, and so just under 360.
  EXPECT_NEAR(h.dbAngle, 360.0 - 1.5e-6, 1e-6);

  // At capture only Left, Right and Center count.
  JigHypothesisVerifier precise(JigVerifyLimits::Precise());
  std::vector<Candidate> scaled;
  // Scaling by 4 makes the pair 960 px and the Center offset 12 px, which still normalises to 12 *
  // 600 / 960 = 7.5, so the divisor stays 3.
  for (const Candidate& c : kLevelJig) scaled.push_back({c.x * 4, c.y * 4, c.grade});
  const CSearchPoint frame = makeList(scaled, 90);
  DetectionElements atCapture;
  ASSERT_EQ(precise.VerifyFrontPoint2(atCapture, &frame, 1200, 0), 1);
  // Left, Right and Center give 100 + 90 + 80 = 270; the sub marks' 70 and 60 are left out.
  EXPECT_NEAR(atCapture.GetGrade(0), 270.0 / 3.0, 1e-9);
}

TEST(JigVerification, FrontPointRefusals) {
  JigHypothesisVerifier verifier(JigVerifyLimits::Preview());
  DetectionElements found;
  // The codes are -1 for no list, -2 for fewer than five candidates and -3 for candidates that do
  // not spread across the crop. Zero means that the input was usable but held no jig.
  EXPECT_EQ(verifier.VerifyFrontPoint2(found, nullptr, 300, 0), -1);
  const CSearchPoint four = makeList({{30, 100, 50}, {110, 100, 50}, {150, 97, 50}, {270, 100, 50}});
  EXPECT_EQ(verifier.VerifyFrontPoint2(found, &four, 300, 0), -2);
  // All in the right half: smallest rounded x 180 > 171.
  const CSearchPoint right = makeList({{180, 100, 50}, {200, 100, 50}, {220, 100, 50}, {240, 100, 50}, {290, 100, 50}});
  EXPECT_EQ(verifier.VerifyFrontPoint2(found, &right, 300, 0), -3);
  // All in the left half: largest rounded x 127 < 128.
  const CSearchPoint left = makeList({{10, 100, 50}, {30, 100, 50}, {60, 100, 50}, {90, 100, 50}, {127, 100, 50}});
  EXPECT_EQ(verifier.VerifyFrontPoint2(found, &left, 300, 0), -3);
  // The bounds themselves pass: smallest rounded x 171, largest 128.
  const CSearchPoint leftmostAt171 =
      makeList({{171, 100, 50}, {200, 100, 50}, {220, 100, 50}, {240, 100, 50}, {290, 100, 50}});
  // Only the spread check matters here, so any count from 0 up will do.
  EXPECT_GE(verifier.VerifyFrontPoint2(found, &leftmostAt171, 300, 0), 0);
  const CSearchPoint rightmostAt128 =
      makeList({{10, 100, 50}, {30, 100, 50}, {60, 100, 50}, {90, 100, 50}, {127.6, 100, 50}});
  // 127.6 rounds to 128 and passes; cutting off the fraction would give 127 and the refusal seen
  // above.
  EXPECT_GE(verifier.VerifyFrontPoint2(found, &rightmostAt128, 300, 0), 0);
  // Spread, but no jig among them.
  const CSearchPoint scattered = makeList({{10, 10, 50}, {60, 150, 50}, {140, 40, 50}, {200, 190, 50}, {290, 70, 50}});
  EXPECT_EQ(verifier.VerifyFrontPoint2(found, &scattered, 300, 0), 0);
  EXPECT_EQ(found.GetSize(), 0);
}

TEST(JigVerification, PairDistanceWindows) {
  struct Case {
    double distance;
    bool preview, precise;
  };
  // Both ends belong to the window: Preview takes 100 and 600, Precise takes 200. Between 200 and
  // 600 both accept.
  const Case cases[] = {{99, false, false}, {100, true, false}, {150, true, false}, {200, true, true},
                        {600, true, true},  {601, false, true}, {2000, false, true}};
  for (const Case& c : cases) {
    JigHypothesisVerifier preview(JigVerifyLimits::Preview());
    JigHypothesisVerifier precise(JigVerifyLimits::Precise());
    DetectionElements found;
    // With no candidates the search cannot finish a jig, but the distance check comes earlier and
    // has its own code.
    const CSearchPoint none(5);
    const tagPattern l = point(0, 0, 50), r = point(c.distance, 0, 50);
    // Anything but -1 means that the distance passed; a later refusal with another code still
    // counts as accepted here.
    EXPECT_EQ(preview.VerifyFrontRuler2(found, l, r, none) != -1, c.preview) << c.distance;
    EXPECT_EQ(precise.VerifyFrontRuler2(found, l, r, none) != -1, c.precise) << c.distance;
  }
}

TEST(JigVerification, PairRotationWindows) {
  struct Case {
    double degrees;  // positive: the right mark lies lower
    bool preview, precise;
  };
  // The windows are not symmetric: Preview accepts 15 but not 16 on one side and still takes -89
  // on the other, while Precise takes 20 and -20 but not -23.
  const Case cases[] = {{20, false, true},
                        {-20, true, true},
                        {15, true, true},
                        {16, false, true},
                        {-23, true, false},
                        {-60, true, false},
                        {-89, true, false},
                        // rho runs from -90 to 270: a right mark beyond the vertical wraps past 180.
                        {-95, false, false},
                        {170, false, false}};
  for (const Case& c : cases) {
    JigHypothesisVerifier preview(JigVerifyLimits::Preview());
    JigHypothesisVerifier precise(JigVerifyLimits::Precise());
    DetectionElements found;
    const CSearchPoint none(5);
    const double a = c.degrees * M_PI / 180.0;
    // The length of 300 lies inside both distance windows, so a refusal for distance cannot hide
    // the rotation result of -2.
    const tagPattern l = point(100, 100, 50), r = point(100 + 300 * std::cos(a), 100 + 300 * std::sin(a), 50);
    EXPECT_EQ(preview.VerifyFrontRuler2(found, l, r, none) != -2, c.preview) << c.degrees;
    EXPECT_EQ(precise.VerifyFrontRuler2(found, l, r, none) != -2, c.precise) << c.degrees;
  }
}

TEST(JigVerification, NearestSubMarkWinsAndEveryCenterIsAHypothesis) {
  // The pair at (0, 0) and (600, 0): candidate pixels equal normalised pixels.
  const tagPattern l = point(0, 0, 100), r = point(600, 0, 100);
  JigHypothesisVerifier verifier(JigVerifyLimits::Preview());
  DetectionElements found;
  // The sub marks are expected near a third and two thirds of the pair, at 200 and 400, and the
  // Center near 300. For LeftSub, (205, -3) lies 3 px from the line and beats (200, 5) at 5 px,
  // although its grade is 80 against 90.
  const CSearchPoint candidates = makeList({
      {0, 0, 100},
      {600, 0, 100},
      {200, 5, 90},
      {205, -3, 80},  // both qualify as LeftSub; the nearer line wins
      {400, 20, 85},
      {395, 2, 40},  // (400, 20) is too far from the line
      {300, -30, 70},
      {310, 10, 60},  // two Centers
  });
  // One hypothesis for each Center, both sharing the same pair and sub marks.
  ASSERT_EQ(verifier.VerifyFrontRuler2(found, l, r, candidates), 2);
  double x = 0, y = 0;
  ASSERT_TRUE(found.GetLeftSub(0, x, y));
  EXPECT_EQ(x, 205);
  ASSERT_TRUE(found.GetRightSub(0, x, y));
  EXPECT_EQ(x, 395);
  ASSERT_TRUE(found.GetCenter(0, x, y));
  EXPECT_EQ(y, -30);  // the stronger Center first
  ASSERT_TRUE(found.GetCenter(1, x, y));
  EXPECT_EQ(x, 310);
  // The second Center is 10 px right of and 10 px below the midpoint (300, 0), so its distance is
  // the square root of 100 + 100, about 14.14.
  EXPECT_NEAR(found.GetDistance(1), std::sqrt(200.0), 1e-4);

  const CSearchPoint noRightSub = makeList({{0, 0, 100}, {600, 0, 100}, {200, 0, 90}, {300, 0, 70}});
  // Nothing lies near (400, 0), so the pair is given up for want of a RightSub. This -3 belongs to
  // the pair check and differs in meaning from the -3 of VerifyFrontPoint2.
  EXPECT_EQ(verifier.VerifyFrontRuler2(found, l, r, noRightSub), -3);
}

TEST(JigVerification, CenterDistanceSetsTheDivisorAndTheRadius) {
  struct Case {
    double centerDistance;
    int previewHypotheses, preciseHypotheses;
    double divisor;
  };
  // Preview still accepts a Center 55 px away but not 60, and Precise accepts 65 but not 70. Where
  // no hypothesis is expected from either, the divisor is not read.
  const Case cases[] = {{5, 1, 1, 3},     {15, 1, 1, 3.5},  {25, 1, 1, 4.5},  {35, 1, 1, 6}, {45, 1, 1, 8.5},
                        {55, 1, 1, 10.5}, {60, 0, 1, 10.5}, {65, 0, 1, 10.5}, {70, 0, 0, 0}};
  for (const Case& c : cases) {
    // Precise needs a pair of at least 200 px; use 600 so candidate and normalised pixels agree.
    const std::vector<Candidate> jig = {
        {0, 0, 100}, {600, 0, 100}, {200, 0, 90}, {400, 0, 90}, {300, -c.centerDistance, 60}};
    const CSearchPoint candidates = makeList(jig);
    const tagPattern l = point(0, 0, 100), r = point(600, 0, 100);
    JigHypothesisVerifier preview(JigVerifyLimits::Preview());
    JigHypothesisVerifier precise(JigVerifyLimits::Precise());
    DetectionElements a, b;
    EXPECT_EQ(preview.VerifyFrontRuler2(a, l, r, candidates), c.previewHypotheses) << c.centerDistance;
    EXPECT_EQ(precise.VerifyFrontRuler2(b, l, r, candidates), c.preciseHypotheses) << c.centerDistance;
    if (c.previewHypotheses > 0) {
      // Preview adds all five grades, 100 + 100 + 90 + 90 + 60 = 440; at 45 px the divisor 8.5
      // makes that about 51.8.
      EXPECT_NEAR(a.GetGrade(0), 440.0 / c.divisor, 1e-9) << c.centerDistance;
    }
    if (c.preciseHypotheses > 0) {
      // Precise adds only the pair and the Center, 100 + 100 + 60 = 260, but uses the same
      // divisor.
      EXPECT_NEAR(b.GetGrade(0), 260.0 / c.divisor, 1e-9) << c.centerDistance;
    }
  }
}

TEST(JigVerification, CenterDivisorBandsIncludeTheirUpperBounds) {
  const struct {
    double g, divisor;
  } cases[] = {{0, 3},      {10, 3}, {10.001, 3.5}, {20, 3.5}, {20.001, 4.5},  {30, 4.5},
               {30.001, 6}, {40, 6}, {40.001, 8.5}, {50, 8.5}, {50.001, 10.5}, {69.9, 10.5}};
  // Each bound is tried exactly and just above it: 10 still gives 3 while 10.001 gives 3.5. A
  // change from <= to < would fail at the exact values.
  for (const auto& c : cases) EXPECT_EQ(JigHypothesisVerifier::CenterDivisor(c.g), c.divisor) << c.g;
}

TEST(JigVerification, PreciseCopiesIntoItsOwnLists) {
  DetectionElements org, process;
  JigHypothesisVerifier precise(JigVerifyLimits::Precise());
  // The verifier is given the addresses of both lists and fills them during a later
  // VerifyFrontPoint2, so they must still exist at that call.
  precise.SetCopyTargets(&org, &process);
  const CSearchPoint candidates =
      makeList({{0.7, 0.2, 100}, {600.9, 0.4, 100}, {200.5, 0.5, 90}, {400.6, 0.1, 90}, {300.8, -10.3, 60}});
  DetectionElements found;
  ASSERT_EQ(precise.VerifyFrontPoint2(found, &candidates, 1080, 0), 1);
  ASSERT_EQ(org.GetSize(), 1);
  ASSERT_EQ(process.GetSize(), 1);
  double x = 0, y = 0;
  org.GetCenter(0, x, y);
  // The first list keeps the coordinates as found, fractions included.
  EXPECT_DOUBLE_EQ(x, 300.8);
  process.GetCenter(0, x, y);
  EXPECT_DOUBLE_EQ(x, 300);
  // The second list drops the fraction toward zero: -10.3 becomes -10, where rounding down would
  // give -11.
  EXPECT_DOUBLE_EQ(y, -10);
  // Only the coordinates are cut to whole pixels; the grade is carried over unchanged.
  EXPECT_DOUBLE_EQ(process.GetGrade(0), found.GetGrade(0));

  // A caller's list in side mode refuses the hypothesis; nothing is copied then.
  DetectionElements side(Definition::detectionTypeSide);
  EXPECT_EQ(precise.VerifyFrontPoint2(side, &candidates, 1080, 0), 0);
  // The count is still 1 from the earlier successful call, so a copy made before the caller's list
  // accepted the hypothesis would show up as 2.
  EXPECT_EQ(org.GetSize(), 1);
}

TEST(JigVerification, SideTopBottomAndSubMark) {
  JigHypothesisVerifier verifier(JigVerifyLimits::Preview());
  DetectionElements found(Definition::detectionTypeSide);
  EXPECT_EQ(verifier.VerifySidePoint2(found, nullptr, 0, 0), -1);
  const CSearchPoint two = makeList({{100, 100, 50}, {100, 180, 50}});
  // A side view needs at least three candidates, one each for Top, Bottom and sub mark.
  EXPECT_EQ(verifier.VerifySidePoint2(found, &two, 0, 0), -2);

  // Top (100, 100), Bottom 80 px straight below, sub mark 32 px above the Top.
  const CSearchPoint side = makeList({{100, 100, 90}, {100, 180, 80}, {100, 68, 70}}, 15);
  ASSERT_EQ(verifier.VerifySidePoint2(found, &side, 0, 0), 1);
  double x = 0, y = 0;
  ASSERT_TRUE(found.GetTop(0, x, y));
  EXPECT_EQ(y, 100);
  ASSERT_TRUE(found.GetBottom(0, x, y));
  EXPECT_EQ(y, 180);
  ASSERT_TRUE(found.GetSideSub(0, x, y));
  EXPECT_EQ(y, 68);
  // The side distance is in plain pixels, 180 - 100 = 80, without the scaling used for the front
  // Center.
  EXPECT_DOUBLE_EQ(found.GetDistance(0), 80);
  // A Bottom straight below the Top reads as 180 degrees, not 0.
  EXPECT_DOUBLE_EQ(found.GetAngle(0), 180);
  // d 80 and a 180 give penalties 2 and 2.
  EXPECT_DOUBLE_EQ(found.GetGrade(0), (90.0 + 80.0) / 2.0);
}

TEST(JigVerification, NonFiniteCandidatesAreRefusedNotCrashed) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  CSearchPoint candidates = makeList(kLevelJig);
  // A non-finite coordinate is turned away on insertion, whichever axis it is on, and the five
  // marks already stored remain.
  EXPECT_FALSE(candidates.InsertPoint(nan, 100.0, 200.0, 1));
  EXPECT_FALSE(candidates.InsertPoint(100.0, inf, 200.0, 1));
  EXPECT_EQ(candidates.GetPointNumber(), 5);

  // Pairs handed in directly may still carry NaN: they are refused by the windows.
  JigHypothesisVerifier verifier(JigVerifyLimits::Precise());
  DetectionElements found;
  // NaN compares false with every bound, so a window written as "refuse if below or above" would
  // let it through. The check has to accept only what is proved to lie inside.
  EXPECT_EQ(verifier.VerifyFrontRuler2(found, point(nan, 0, 50), point(600, 0, 50), candidates), -1);
  EXPECT_EQ(verifier.VerifyFrontRuler2(found, point(0, 0, 50), point(inf, 0, 50), candidates), -1);
  // A NaN in y alone already makes the pair's distance NaN, so the refusal is -1 and the rotation
  // check with its -2 is not reached.
  EXPECT_EQ(verifier.VerifyFrontRuler2(found, point(0, 0, 50), point(600, nan, 50), candidates), -1);
  EXPECT_EQ(found.GetSize(), 0);
}

}  // namespace
