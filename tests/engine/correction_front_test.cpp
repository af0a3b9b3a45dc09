// Table-based correction: the table helpers, the built-in series, refusals instead of divisions
// by zero, and worked results on a frontal picture with supplied calibration series.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/correction_front.h"

namespace {

constexpr double kErr = CorrectionCommon::CC_DOUBLE_ERROR_VALUE;
constexpr double kS1[21] = {-0.1018, -0.0905, -0.0806, -0.0701, -0.0594, -0.0497, -0.0394, -0.0296, -0.0195, -0.0101, 0,
                            0.0101,  0.0195,  0.0296,  0.0394,  0.0497,  0.0594,  0.0701,  0.0806,  0.0905,  0.1018};
constexpr double kPeaks[5] = {0.3523, 0.4007, 0.4651, 0.5524, 0.6812};

// Linear from a (entry 0) through m (entry 10) to b (entry 20).
std::vector<double> ThreePoint(double a, double m, double b) {
  std::vector<double> s(21);
  for (int i = 0; i < 21; ++i)
    s[static_cast<size_t>(i)] = i <= 10 ? a + (m - a) * i / 10.0 : m + (b - m) * (i - 10) / 10.0;
  return s;
}

// Calibration series of the right form for the tests (the shipped values are not known here).
void SupplySeries(CorrectionFront& c) {
  const double ends[4] = {0.0958, 0.093, 0.0912, 0.0892};
  for (int s = 2; s <= 5; ++s) {
    std::vector<double> v(kS1, kS1 + 21);
    for (double& x : v) x *= ends[s - 2] / 0.1018;
    ASSERT_TRUE(c.SetSeries(s, v.data(), 21));
  }
  std::vector<double> fia(kS1, kS1 + 21);
  for (double& x : fia) x *= 0.0751 / 0.1018;
  ASSERT_TRUE(c.SetSeries(6, fia.data(), 21));
  for (int r = 0; r < 5; ++r) {
    std::vector<double> v(21);
    for (int i = 0; i < 21; ++i) v[static_cast<size_t>(i)] = kPeaks[r] * (1 - 0.002 * (i - 10) * (i - 10));
    ASSERT_TRUE(c.SetSeries(7 + r, v.data(), 21));
  }
  const std::vector<double> ones(21, 1.0);
  ASSERT_TRUE(c.SetSeries(12, ones.data(), 21));
  ASSERT_TRUE(c.SetSeries(13, ThreePoint(0.4079, 0.5, 0.5929).data(), 21));
  ASSERT_TRUE(c.SetSeries(14, ThreePoint(-4.4473, 0, 4.4473).data(), 21));
  ASSERT_TRUE(c.SetSeries(15, ThreePoint(1.0173, 1, 0.9857).data(), 21));
  for (int s = 16; s <= 20; ++s) ASSERT_TRUE(c.SetSeries(s, ThreePoint(1.0441, 0.9429, 0.8609).data(), 21));
}

// A level frontal jig on a 1000 x 1500 picture spanning `ratio` of its width, centred at x 500.
std::vector<cv::Point2d> FrontalMarks(double ratio = 0.4651, double centreShift = 0) {
  const double h = ratio * 1000 / 2;
  return {{500 - h, 700}, {500 - h / 3, 700}, {500 + centreShift, 700}, {500 + h / 3, 700}, {500 + h, 700}};
}

void ExpectReset(const CorrectionFront& c) {
  EXPECT_FALSE(c.m_bRulerReady);
  EXPECT_FALSE(c.m_bShapeReady);
  EXPECT_EQ(c.m_dbFRA, 0);
  EXPECT_EQ(c.m_dbFIA, 0);
  for (double v : {c.m_dbDistance, c.m_dbShapeFFA, c.m_dbBoxA, c.m_dbBoxB, c.m_dbBoxED, c.m_dbDBL, c.m_dbREP, c.m_dbLEP,
                   c.m_dbRPD, c.m_dbLPD, c.m_dbPD})
    EXPECT_EQ(v, -1);
}

TEST(CorrectionCommon, TableLookups) {
  const double t5[5] = {0, 1, 4, 9, 16};
  struct Case {
    const char* what;
    double got, expected;
  } cases[] = {
      {"RA below -10", CorrectionCommon::GetRateValueRA(kS1, -12), -0.1018},
      {"RA above 10", CorrectionCommon::GetRateValueRA(kS1, 10), 0.1018},
      {"RA at 0", CorrectionCommon::GetRateValueRA(kS1, 0), 0},
      {"RA between", CorrectionCommon::GetRateValueRA(kS1, 0.5), 0.00505},
      {"RA missing", CorrectionCommon::GetRateValueRA(static_cast<const double*>(nullptr), 0), kErr},
      {"RA NaN", CorrectionCommon::GetRateValueRA(kS1, NAN), kErr},
      {"rate below", CorrectionCommon::GetRateValue(t5, 5, -1), 0},
      {"rate above", CorrectionCommon::GetRateValue(t5, 5, 7), 16},
      {"rate between", CorrectionCommon::GetRateValue(t5, 5, 2.5), 6.5},
      {"reverse below entry 0", CorrectionCommon::GetReverseValue(kS1, 21, -0.2, -10), -10},
      {"reverse above the last", CorrectionCommon::GetReverseValue(kS1, 21, 0.2, -10), 10},
      {"reverse at 0", CorrectionCommon::GetReverseValue(kS1, 21, 0, -10), 0},
      {"reverse between", CorrectionCommon::GetReverseValue(t5, 5, 6.5, 0), 2.5},
      {"reverse one entry", CorrectionCommon::GetReverseValue(t5, 1, 0.5, 0), kErr},
      {"reverse missing", CorrectionCommon::GetReverseValue(static_cast<const double*>(nullptr), 5, 1, 0), kErr},
      {"Radian2Angle", CorrectionCommon::Radian2Angle(0), 180},
      {"GetDistance", CorrectionCommon::GetDistance(0, 0, 3, 4), 5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-9) << c.what;

  const double rows[2][21] = {};
  EXPECT_EQ(CorrectionCommon::GetRateValueRA(rows, 2, 2, 0), kErr);
  EXPECT_EQ(CorrectionCommon::GetReverseValue(rows, 2, -1, 21, 0, 0), kErr);

  // A quarter turn on a y-down picture: (1, 0) about the origin goes to (0, 1).
  cv::Point2d p(1, 0);
  EXPECT_TRUE(CorrectionCommon::RotationPoint(0, 0, 90, p));
  EXPECT_NEAR(p.x, 0, 1e-6);
  EXPECT_NEAR(p.y, 1, 1e-6);
  EXPECT_TRUE(CorrectionCommon::SetDeviceType(65537));
  EXPECT_FALSE(CorrectionCommon::SetDeviceType(0));
}

bool StrictlyIncreasing(const double* t, int n) {
  for (int i = 1; i < n; ++i)
    if (!(t[i] > t[i - 1])) return false;
  return true;
}

// The built-in series hold the values the tables quote, in the form the lookups need: every FRA
// and FIA row odd and strictly increasing (the reverse lookup), the size rows peaked at no turn
// and increasing from 80 to 30 cm (the distance lookup), and the PD divisor rows growing with the
// distance as the pupils' scale behind the bar does.
TEST(CorrectionFront, BuiltInSeriesHoldTheQuotedValuesInTheirForm) {
  CorrectionFront c;
  for (int s = 1; s <= 20; ++s) EXPECT_TRUE(c.HasSeries(s)) << s;
  const double fraEnds[6] = {0.1018 * 1.1, 0.1018, 0.0958, 0.093, 0.0912, 0.0892};
  for (int r = 0; r < 6; ++r) {
    EXPECT_TRUE(StrictlyIncreasing(c.m_dbFraTable[r], 21)) << "FRA row " << r;
    EXPECT_NEAR(c.m_dbFraTable[r][20], fraEnds[r], 1e-12) << r;
    EXPECT_NEAR(c.m_dbFraTable[r][0], -fraEnds[r], 1e-12) << r;
    EXPECT_EQ(c.m_dbFraTable[r][10], 0) << r;
    EXPECT_TRUE(StrictlyIncreasing(c.m_dbFiaTable[r], 21)) << "FIA row " << r;
  }
  for (int i = 0; i < 21; ++i) EXPECT_DOUBLE_EQ(c.m_dbFraTable[1][i], kS1[i]) << i;
  EXPECT_NEAR(c.m_dbFiaTable[0][20], 0.0751 * 1.06, 1e-12);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(c.m_dbDisTable[i][10], kPeaks[i], 1e-12) << i;
    for (int e = 0; e < 10; ++e) {
      EXPECT_NEAR(c.m_dbDisTable[i][e], c.m_dbDisTable[i][20 - e], 1e-12);
      EXPECT_LT(c.m_dbDisTable[i][e], c.m_dbDisTable[i][e + 1]);
    }
  }
  for (int e = 0; e < 21; ++e) {
    EXPECT_NEAR(c.m_dbDisTable[5][e], c.m_dbDisTable[4][e] * 1.42, 1e-12);
    for (int i = 1; i < 6; ++i) EXPECT_GT(c.m_dbDisTable[i][e], c.m_dbDisTable[i - 1][e]) << i << " " << e;
  }
  const struct {
    const char* what;
    const double* table;
    double first, middle, last;
  } quoted[] = {
      {"centre", c.m_dbCenterTable, 0.4079, 0.5, 0.5929},
      {"split correction", c.m_dbDblCorrection, -4.4473, 0, 4.4473},
      {"PD factor by FIA", c.m_dbPdFiaTable, 1.0173, 1, 0.9857},
      {"PD divisor 40 cm", c.m_dbPdFraTable[1], 1.0441 * 1.0159, 0.9429 * 1.0159, 0.8609 * 1.0159},
      {"box B by FIA", c.m_dbBoxBTable, 1 / std::cos(20 * M_PI / 180), 1, 1 / std::cos(20 * M_PI / 180)},
  };
  for (const auto& q : quoted) {
    EXPECT_NEAR(q.table[0], q.first, 1e-9) << q.what;
    EXPECT_NEAR(q.table[10], q.middle, 1e-9) << q.what;
    EXPECT_NEAR(q.table[20], q.last, 1e-9) << q.what;
  }
  EXPECT_TRUE(StrictlyIncreasing(c.m_dbCenterTable, 21));
  EXPECT_TRUE(StrictlyIncreasing(c.m_dbDblCorrection, 21));
  // Rows 2..5 (50 .. 80 cm) before their row factors: S16 x (D / (D + 23)) / (400 / 423).
  const double factors[6] = {1.0159, 1.0159, 1.0119, 1.0069, 1.0039, 1.0009};
  for (int j = 2; j < 6; ++j) {
    const double d = 300 + 100 * j;
    const double expected = 0.9429 * (d / (d + 23)) / (400.0 / 423);
    EXPECT_NEAR(c.m_dbPdFraTable[j][10] / factors[j], expected, 1e-9) << j;
    EXPECT_GT(c.m_dbPdFraTable[j][10] / factors[j], c.m_dbPdFraTable[j - 1][10] / factors[j - 1]) << j;
  }
  EXPECT_NEAR(c.m_dbPdFraTable[0][10] / factors[0], 0.9429 * 0.98, 1e-12);
}

// A new object measures: the outer marks spanning the 60 cm size of a 10-degree turn, with the
// centre mark offset as the 60 cm FRA row puts it at that turn, read back as 60 cm and 10 degrees.
// SetSeries still replaces a built-in series.
TEST(CorrectionFront, TheDefaultObjectComputesAndSetSeriesReplaces) {
  CorrectionFront c;
  const double ratio = c.m_dbDisTable[2][15];  // 60 cm, entry 15 = 10 degrees
  const double rx = c.m_dbFraTable[3][15];     // 60 cm
  ASSERT_TRUE(c.SetRulerData(FrontalMarks(ratio, -rx * ratio * 1000), 1000, 1500));
  EXPECT_NEAR(c.m_dbDistance, 60, 1e-9);
  EXPECT_NEAR(c.m_dbFRA, 10, 1e-9);
  EXPECT_NEAR(c.m_dbFIA, 0, 1e-9);

  // A frontal shape: 64 mm between the eyes, symmetric boxes.
  ASSERT_TRUE(c.SetRulerData(FrontalMarks(0.4651), 1000, 1500));
  const double px = c.m_db1mmToPixel;
  const cv::Rect2d right(500 - 9 * px - 50 * px, 700, 50 * px, 35 * px), left(500 + 9 * px, 700, 50 * px, 35 * px);
  ASSERT_TRUE(c.SetShapeData(right, left, {500 - 32 * px, 720}, {500 + 32 * px, 720}));
  EXPECT_NEAR(c.m_dbRPD, c.m_dbLPD, 1e-9);
  EXPECT_GT(c.m_dbPD, 64);  // the pupils behind the bar look smaller than they are
  EXPECT_LT(c.m_dbPD, 72);
  EXPECT_NEAR(c.m_dbDBL, 18, 1e-9);

  const std::vector<double> v(21, 1.0), shortSeries(20, 1.0);
  std::vector<double> bad(21, 1.0);
  bad[3] = NAN;
  EXPECT_FALSE(c.SetSeries(0, v.data(), 21));
  EXPECT_FALSE(c.SetSeries(21, v.data(), 21));
  EXPECT_FALSE(c.SetSeries(2, shortSeries.data(), 20));
  EXPECT_FALSE(c.SetSeries(2, bad.data(), 21));
  EXPECT_FALSE(c.SetSeries(2, nullptr, 21));
  EXPECT_NEAR(c.m_dbFraTable[2][20], 0.0958, 1e-12);  // refused: unchanged
  std::vector<double> flat(21, 0.0);
  ASSERT_TRUE(c.SetSeries(3, flat.data(), 21));
  EXPECT_EQ(c.m_dbFraTable[3][20], 0);
  ASSERT_TRUE(c.SetRulerData(FrontalMarks(ratio, -rx * ratio * 1000), 1000, 1500));
  EXPECT_GT(std::fabs(c.m_dbFRA - 10), 1);  // the replaced 60 cm row reads the turn otherwise
}

TEST(CorrectionFront, DistanceAndTurnFromTheMarks) {
  CorrectionFront c;
  SupplySeries(c);
  struct Case {
    double ratio, distance;
  } cases[] = {{0.4651, 60}, {(0.4651 + 0.5524) / 2, 55}, {0.3523, 80}, {0.6812, 40}};
  for (const Case& k : cases) {
    ASSERT_TRUE(c.SetRulerData(FrontalMarks(k.ratio), 1000, 1500)) << k.ratio;
    EXPECT_NEAR(c.m_dbDistance, k.distance, 1e-9) << k.ratio;
    EXPECT_NEAR(c.m_dbFRA, 0, 1e-9);  // the centre mark exactly between marks 0 and 4
    EXPECT_NEAR(c.m_dbFIA, 0, 1e-9);
    EXPECT_NEAR(c.m_db1mmToPixel, k.ratio * 1000 / 108, 1e-9);
  }
  // A centre mark left of the middle turns FRA positive; the mirrored picture turns it back.
  ASSERT_TRUE(c.SetRulerData(FrontalMarks(0.4651, -8), 1000, 1500));
  const double fra = c.m_dbFRA, distance = c.m_dbDistance;
  EXPECT_GT(fra, 0);
  ASSERT_TRUE(c.SetRulerData(FrontalMarks(0.4651, 8), 1000, 1500));
  EXPECT_NEAR(c.m_dbFRA, -fra, 1e-9);
  EXPECT_NEAR(c.m_dbDistance, distance, 1e-9);
  // A centre mark above the bar turns FIA negative.
  std::vector<cv::Point2d> up = FrontalMarks();
  up[2].y -= 6;
  ASSERT_TRUE(c.SetRulerData(up, 1000, 1500));
  EXPECT_LT(c.m_dbFIA, 0);
}

TEST(CorrectionFront, RefusesMarksItCannotDivideBy) {
  CorrectionFront c;
  SupplySeries(c);
  std::vector<cv::Point2d> four = FrontalMarks();
  four.pop_back();
  std::vector<cv::Point2d> stacked = FrontalMarks();
  stacked[4] = {stacked[0].x, stacked[0].y + 300};  // outer marks in one column
  std::vector<cv::Point2d> same = FrontalMarks();
  same[4] = same[0];
  std::vector<cv::Point2d> nan = FrontalMarks();
  nan[2].x = NAN;
  struct Case {
    const char* what;
    std::vector<cv::Point2d> marks;
    int w, h;
  } cases[] = {
      {"four points", four, 1000, 1500},
      {"no points", {}, 1000, 1500},
      {"width 0", FrontalMarks(), 0, 1500},
      {"height 0", FrontalMarks(), 1000, 0},
      {"outer marks in one column", stacked, 1000, 1500},
      {"coinciding outer marks", same, 1000, 1500},
      {"a NaN mark", nan, 1000, 1500},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(c.SetRulerData(FrontalMarks(), 1000, 1500));
    EXPECT_FALSE(c.SetRulerData(k.marks, k.w, k.h)) << k.what;
    ExpectReset(c);
  }
}

TEST(CorrectionFront, FaceFormAngleIsClampedToZeroToForty) {
  CorrectionFront c;
  SupplySeries(c);
  EXPECT_FALSE(c.SetFfaData({0, 0}, {10, 10}));
  ASSERT_TRUE(c.SetRulerData(FrontalMarks(), 1000, 1500));
  const double a = 2 * 232.55 / 3;  // marks 1 and 3 of FrontalMarks, px
  struct Case {
    double degrees, stored;
  } cases[] = {{-1.5, 0}, {20, 20}, {50, 40}};
  for (const Case& k : cases) {
    const double dx = std::tan(k.degrees * M_PI / 180) * a / 3;
    ASSERT_TRUE(c.SetFfaData({400, 500}, {400 + dx, 560}));
    EXPECT_NEAR(c.m_dbShapeFFA, k.stored, 1e-9) << k.degrees;
    EXPECT_TRUE(c.m_bFfaReady);
  }
}

// Frontal at 60 cm: boxes 50 x 35 mm, bridge 18 mm, eyes 32 mm either side of the centre on the
// bar's line and 20 mm above the box bottoms.
struct Frontal {
  CorrectionFront c;
  double px = 465.1 / 108;
  cv::Rect2d right{500 - (9 + 50) * px, 600, 50 * px, 35 * px};
  cv::Rect2d left{500 + 9 * px, 600, 50 * px, 35 * px};
  cv::Point2d rightEye{500 - 32 * px, 600 + 15 * px}, leftEye{500 + 32 * px, 600 + 15 * px};
  Frontal() {
    SupplySeries(c);
    c.SetRulerData(FrontalMarks(), 1000, 1500);
  }
};

TEST(CorrectionFront, WorkedFrontalShape) {
  Frontal f;
  ASSERT_TRUE(f.c.m_bRulerReady);
  // Eyes on the bar's line: no FIA weight.
  f.rightEye.y = f.leftEye.y = 700;
  f.right.y = f.left.y = 700 - 15 * f.px;
  ASSERT_TRUE(f.c.SetShapeData(f.right, f.left, f.rightEye, f.leftEye));
  EXPECT_TRUE(f.c.m_bShapeReady);
  const double r = 612;  // 12 + 10 x 60 cm
  const double rate = (r + 47 * std::sin(5 * M_PI / 180)) / (r * std::cos(5 * M_PI / 180));
  EXPECT_NEAR(f.c.m_dbRBoxA, 50 * rate * 1.0292, 1e-9);
  EXPECT_NEAR(f.c.m_dbLBoxA, f.c.m_dbRBoxA, 1e-9);
  EXPECT_NEAR(f.c.m_dbBoxB, 35, 1e-9);
  EXPECT_NEAR(f.c.m_dbBoxED, std::hypot(f.c.m_dbBoxA, 35), 1e-9);
  EXPECT_NEAR(f.c.m_dbDBL, 18, 1e-9);
  EXPECT_NEAR(f.c.m_dbREP, 20 - 850.5 / 635, 1e-9);  // 20 mm above the bottom, less the 60 cm offset
  EXPECT_NEAR(f.c.m_dbLEP, f.c.m_dbREP, 1e-9);
  // PD: divisor of the 60 cm row at 0 degrees, then stretched; equal sides skip the balancing.
  const double side = 32 / (0.9429 * 1.0069);
  const double grow = 2 * side * std::min((2 * side - 20) * 0.02 / 50, 0.02) / 2;
  EXPECT_NEAR(f.c.m_dbRPD, side + grow, 1e-9);
  EXPECT_NEAR(f.c.m_dbLPD, side + grow, 1e-9);
  EXPECT_NEAR(f.c.m_dbPD, 2 * (side + grow), 1e-9);
  // A wrap read from the frame widens box A.
  ASSERT_TRUE(f.c.SetFfaData({400, 500}, {400 + 2 * 232.55 / 9 * std::tan(15 * M_PI / 180), 560}));
  ASSERT_TRUE(f.c.SetShapeData(f.right, f.left, f.rightEye, f.leftEye));
  EXPECT_GT(f.c.m_dbBoxA, 50 * rate * 1.0292);
  // A new ruler clears every result.
  ASSERT_TRUE(f.c.SetRulerData(FrontalMarks(), 1000, 1500));
  EXPECT_EQ(f.c.m_dbPD, -1);
  EXPECT_EQ(f.c.m_dbShapeFFA, -1);
}

TEST(CorrectionFront, UnequalEyesAreBalancedWithoutChangingTheTotal) {
  Frontal f;
  f.leftEye.x += 4 * f.px;
  ASSERT_TRUE(f.c.SetShapeData(f.right, f.left, f.rightEye, f.leftEye));
  EXPECT_NEAR(f.c.m_dbPD, f.c.m_dbRPD + f.c.m_dbLPD, 1e-9);
  EXPECT_GT(f.c.m_dbLPD, f.c.m_dbRPD);
  EXPECT_TRUE(std::isfinite(f.c.m_dbREP));
}

TEST(CorrectionFront, RefusesShapesItCannotDivideBy) {
  Frontal f;
  cv::Rect2d flat = f.right;
  flat.height = 0;
  cv::Rect2d thin = f.left;
  thin.width = 0;
  struct Case {
    const char* what;
    cv::Rect2d right, left;
    cv::Point2d re, le;
  } cases[] = {
      {"coinciding eyes", f.right, f.left, f.rightEye, f.rightEye},
      {"eyes in one column", f.right, f.left, f.rightEye, {f.rightEye.x, f.rightEye.y + 20}},
      {"a box without height", flat, f.left, f.rightEye, f.leftEye},
      {"a box without width", f.right, thin, f.rightEye, f.leftEye},
      {"a NaN eye", f.right, f.left, {NAN, 0}, f.leftEye},
  };
  for (const Case& k : cases) {
    ASSERT_TRUE(f.c.SetShapeData(f.right, f.left, f.rightEye, f.leftEye));
    EXPECT_FALSE(f.c.SetShapeData(k.right, k.left, k.re, k.le)) << k.what;
    EXPECT_FALSE(f.c.m_bShapeReady) << k.what;
  }
  CorrectionFront noRuler;
  EXPECT_FALSE(noRuler.SetShapeData(f.right, f.left, f.rightEye, f.leftEye));
  EXPECT_EQ(noRuler.GetMoveEyePoint(1, true), 0);
}

TEST(CorrectionFront, SmallHelpers) {
  Frontal f;
  double r = 10, l = 10;
  ASSERT_TRUE(f.c.StretchPD(r, l));  // a total of 20 does not stretch
  EXPECT_EQ(r, 10);
  r = l = 60;
  ASSERT_TRUE(f.c.StretchPD(r, l));  // the stretch is capped at 2 %
  EXPECT_NEAR(r, 61.2, 1e-9);
  EXPECT_NEAR(l, 61.2, 1e-9);
  CorrectionFront idle;
  EXPECT_FALSE(idle.StretchPD(r, l));
  EXPECT_FALSE(idle.ComputeDistance());
  ASSERT_TRUE(f.c.ComputeDistance());
  EXPECT_NEAR(f.c.m_dbDistance, 60, 1e-9);

  struct Case {
    const char* what;
    double got, expected;
  } cases[] = {
      {"weight", CorrectionFront::GetDiffrentWeight(60, 4), 0.14},
      {"weight of a PD of 0", CorrectionFront::GetDiffrentWeight(0, 4), 0},
      {"weight never negative", CorrectionFront::GetDiffrentWeight(10, 20), 0},
      {"FIA -0.5", CorrectionFront::correctionFIA(-0.5), 0},
      {"FIA -1", CorrectionFront::correctionFIA(-1), 0},
      {"FIA -1.5", CorrectionFront::correctionFIA(-1.5), -1.5},
      {"FIA 3", CorrectionFront::correctionFIA(3), 3},
      {"index", CorrectionFront::DistanceToIndex(45, 30, 80, 5), 1.5},
      {"index of equal distances", CorrectionFront::DistanceToIndex(45, 30, 30, 5), 5},
      {"index of reversed distances", CorrectionFront::DistanceToIndex(45, 80, 30, 5), kErr},
      {"rate at 0", CorrectionFront::MakeBoxARate(612, 9, 0), 1},
  };
  for (const Case& k : cases) EXPECT_NEAR(k.got, k.expected, 1e-12) << k.what;
}

}  // namespace
