#include <gtest/gtest.h>

#include <cmath>

#include "engine/fast_code.h"
#include "engine/jig_correct_perfix.h"
#include "engine/operation_code.h"

namespace {

TEST(FastCode, EpsilonEqualityIsStrict) {
  struct Case {
    double x, y;
    bool equal;
  };
  const Case cases[] = {{0, 0.0001, false}, {0, 0.00009, true}, {5, 5, true}, {-1, -1.00011, false}, {0, NAN, false}};
  for (const Case& c : cases) EXPECT_EQ(FastCode::IsEpslionEqual(c.x, c.y), c.equal) << c.x << " " << c.y;
}

TEST(FastCode, ShortConstantsAreKept) {
  EXPECT_EQ(FastCode::__Radian2Angle(0), 180.0);
  // 180 - pi * 57.29578049, not 0.
  EXPECT_NEAR(FastCode::__Radian2Angle(M_PI), 180.0 - M_PI * 57.29578049, 1e-12);
  EXPECT_NEAR(FastCode::__Radian2Angle(M_PI), -0.0000031, 5e-8);
}

TEST(FastCode, DistancesAndRotation) {
  EXPECT_DOUBLE_EQ(FastCode::__GetDistance(0, 0, 3, 4), 5.0);
  EXPECT_DOUBLE_EQ(FastCode::__GetDistance(0, 0, 0, 1, 2, 2), 3.0);
  EXPECT_DOUBLE_EQ(FastCode::__DistancePoint2Line(0, 0, 10, 0, 3, -4), 4.0);

  // (10, 0) turned by 90 degrees about the origin lands on (0, 10): clockwise on a y-down picture.
  double ox = 0, oy = 0;
  FastCode::__RotatePoint(0, 0, 10, 0, 90, ox, oy);
  EXPECT_NEAR(ox, 0.0, 1e-5);
  EXPECT_NEAR(oy, 10.0, 1e-5);
}

TEST(FastCode, DistanceToSegmentBranches) {
  struct Case {
    double px, py;
    bool onSegment;
    double dist;
  };
  const Case cases[] = {
      {13, 4, false, 5.0},   // beyond the L2 end: distance to that end
      {-3, -4, false, 5.0},  // beyond the L1 end
      {5, -7, true, 7.0},    // beside the segment: perpendicular distance
      {4, 0, true, 0.0},
  };
  for (const Case& c : cases) {
    double dist = -1;
    EXPECT_EQ(FastCode::__DistancePoint2LineLimit(dist, 0, 0, 10, 0, c.px, c.py), c.onSegment) << c.px << "," << c.py;
    EXPECT_NEAR(dist, c.dist, 1e-12);
  }
  // On the perpendicular through an end (3-4-5: m^2 + d3^2 == M^2 exactly): perpendicular branch.
  double dist = -1;
  EXPECT_TRUE(FastCode::__DistancePoint2LineLimit(dist, 0, 0, 4, 0, 4, 3));
  EXPECT_DOUBLE_EQ(dist, 3.0);
  EXPECT_FALSE(FastCode::__DistancePoint2LineLimit(dist, 2, 2, 2, 2, 5, 6));  // a point, not a segment
  EXPECT_DOUBLE_EQ(dist, 5.0);
}

TEST(FastCode, CheckPositionIncludesBothEnds) {
  EXPECT_TRUE(FastCode::__CheckPosition(15, 25, 5, 5, 10, 20));
  EXPECT_TRUE(FastCode::__CheckPosition(5, 5, 5, 5, 10, 20));
  EXPECT_FALSE(FastCode::__CheckPosition(16, 25, 5, 5, 10, 20));
  EXPECT_FALSE(FastCode::__CheckPosition(4, 6, 5, 5, 10, 20));
}

TEST(OperationCode, ConversionsUseTheShortPi) {
  EXPECT_FLOAT_EQ(OperationCode::radian2Degree(3.141592f), static_cast<float>(3.141592f * 180.0 / 3.141592));
  EXPECT_FLOAT_EQ(OperationCode::degree2Radian(180.0f), 3.141592f);
  EXPECT_FLOAT_EQ(OperationCode::radian2Angle(0.0f), 180.0f);
  EXPECT_FLOAT_EQ(OperationCode::angle2Radian(180.0f), 0.0f);
  EXPECT_FLOAT_EQ(OperationCode::getDistance({1, 1}, {4, 5}), 5.0f);
  EXPECT_FLOAT_EQ(OperationCode::distanceFromPoint({1, 1}, {4, 5}), 5.0f);
  EXPECT_FLOAT_EQ(OperationCode::distanceFrom(3.0f, 7.5f), 4.5f);
  EXPECT_EQ(OperationCode::convertOrigin2Virtual({2, 3}, 2.0f), cv::Point2f(4, 6));
  EXPECT_EQ(OperationCode::convertVirtual2Origin({2, 3}, 0.5f), cv::Point2f(1, 1.5f));
}

TEST(OperationCode, AnglesWithTheirVerticalFallbacks) {
  // Same x: dx becomes 1e-6, just under pi / 2.
  const float vertical = OperationCode::getAngle({5, 0}, {5, 10});
  EXPECT_FLOAT_EQ(vertical, static_cast<float>(std::atan2(10.0, static_cast<double>(0.000001f))));
  EXPECT_LT(vertical, static_cast<float>(M_PI / 2) + 1e-6f);
  EXPECT_FLOAT_EQ(OperationCode::getAngle({0, 0}, {1, 1}), static_cast<float>(M_PI / 4));

  // The preview angle always runs from the right point to the left one.
  EXPECT_NEAR(OperationCode::getAngleForPreviewImage({100, 50}, {10, 40}), std::atan2(-10.0, -90.0), 1e-6);
  EXPECT_NEAR(OperationCode::getAngleForPreviewImage({10, 40}, {100, 50}), std::atan2(-10.0, -90.0), 1e-6);
  EXPECT_NEAR(OperationCode::getAngleForPreviewImage({100, 50}, {10, 40}), -3.031, 1e-3);
  // Same x: point1 is L, dx becomes -6.
  EXPECT_NEAR(OperationCode::getAngleForPreviewImage({7, 20}, {7, 5}), std::atan2(15.0, -6.0), 1e-6);

  // Unlike getAngle, the preview angle takes the x difference in double precision: for these
  // bars a single-precision difference would round the angle one float step differently.
  struct Bar {
    cv::Point2f left, right;
    float angle;
  };
  const Bar bars[] = {{{230.2f, 960.3f}, {672.6f, 962.9f}, -3.13571572f},
                      {{230.7f, 960.3f}, {673.1f, 962.9f}, -3.13571572f},
                      {{231.2f, 960.3f}, {673.6f, 962.9f}, -3.13571572f}};
  for (const Bar& b : bars) {
    EXPECT_EQ(OperationCode::getAngleForPreviewImage(b.left, b.right), b.angle) << b.left.x;
    EXPECT_EQ(OperationCode::getAngleForPreviewImage(b.right, b.left), b.angle) << b.left.x;
  }
}

TEST(OperationCode, RotatePointTurnsByPiMinusAngle) {
  const cv::Point2f c(180, 120);
  const cv::Point2f t(200, 90);
  const cv::Point2f mirror = OperationCode::getRotatePoint(c, t, 0.0f);
  EXPECT_NEAR(mirror.x, 160.0f, 2e-3);
  EXPECT_NEAR(mirror.y, 150.0f, 2e-3);
  const cv::Point2f same = OperationCode::getRotatePoint(c, t, static_cast<float>(M_PI));
  EXPECT_NEAR(same.x, 200.0f, 2e-3);
  EXPECT_NEAR(same.y, 90.0f, 2e-3);
  // A bar tilted so that the right end is lower is levelled by the preview angle.
  const cv::Point2f left(100, 100), right(300, 120);
  const float a = OperationCode::getAngleForPreviewImage(left, right);
  const cv::Point2f l2 = OperationCode::getRotatePoint(c, left, a);
  const cv::Point2f r2 = OperationCode::getRotatePoint(c, right, a);
  EXPECT_NEAR(l2.y, r2.y, 1e-2);
  EXPECT_LT(l2.x, r2.x);
}

TEST(JigCorrectPerfix, Dimensions) {
  EXPECT_EQ(JigCorrectPerfix::_JIG_SIZE_MM, 108.0f);
  EXPECT_EQ(JigCorrectPerfix::_JIG_CENTER_PROTRUSION_MM, 23.0f);
  EXPECT_EQ(JigCorrectPerfix::_JIG_SUPPORT_SPACING, 94.0f);
  EXPECT_EQ(JigCorrectPerfix::_DIST_JIG_TO_SUBJECT, 10.0f);
  EXPECT_EQ(JigCorrectPerfix::_JIG_WIDTH_400MM, 275.0f);
  EXPECT_EQ(JigCorrectPerfix::_EYE_SCLERA_RADIUS, 12.0f);
}

}  // namespace
