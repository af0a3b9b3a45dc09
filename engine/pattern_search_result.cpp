/*
 * Turns the stored marks of a jig into a distance, angles and a position status. calculate is the
 * way in: it marks the record bad, turns away marks that were not found or not finite, then runs
 * the chain of steps for the type. Most steps hand on their results through member fields, so a
 * chain finishes measuring before it judges the status. Distance and turn come from straight lines
 * between fixed breakpoints.
 */
#include "engine/pattern_search_result.h"

#include <cmath>

#include "engine/fast_code.h"
#include "engine/operation_code.h"

namespace {

// RA table from -8 to +8 degrees and the single-precision step to the next entry.
constexpr double kRatio[17] = {
    PatternSearchResult::PRE_ANGLE_MINUS_8, PatternSearchResult::PRE_ANGLE_MINUS_7,
    PatternSearchResult::PRE_ANGLE_MINUS_6, PatternSearchResult::PRE_ANGLE_MINUS_5,
    PatternSearchResult::PRE_ANGLE_MINUS_4, PatternSearchResult::PRE_ANGLE_MINUS_3,
    PatternSearchResult::PRE_ANGLE_MINUS_2, PatternSearchResult::PRE_ANGLE_MINUS_1,
    PatternSearchResult::PRE_ANGLE_PLUS_0,  PatternSearchResult::PRE_ANGLE_PLUS_1,
    PatternSearchResult::PRE_ANGLE_PLUS_2,  PatternSearchResult::PRE_ANGLE_PLUS_3,
    PatternSearchResult::PRE_ANGLE_PLUS_4,  PatternSearchResult::PRE_ANGLE_PLUS_5,
    PatternSearchResult::PRE_ANGLE_PLUS_6,  PatternSearchResult::PRE_ANGLE_PLUS_7,
    PatternSearchResult::PRE_ANGLE_PLUS_8,
};
// Entry i equals kRatio[i] - kRatio[i + 1], as in 1.205 - 1.185 = 0.02. A changed ratio needs the
// steps on both sides of it changed too, or RA jumps there.
constexpr float kStep[16] = {0.02f,  0.026f, 0.025f, 0.024f, 0.023f, 0.025f, 0.018f, 0.017f,
                             0.014f, 0.015f, 0.016f, 0.024f, 0.017f, 0.023f, 0.015f, 0.01f};

bool validSlot(int index) {
  return index >= 0 && index < PatternSearchResult::POINT_SLOTS;
}

// Direction of (dx, dy) in degrees with the short pi, rounded as the roll is.
float directionDegrees(double dy, double dx) {
  const float radians = static_cast<float>(std::atan2(dy, dx));
  return static_cast<float>(radians * 180.0 / 3.141592);
}

}  // namespace

cv::Point2f PatternSearchResult::point(int i) const {
  return {static_cast<float>(x[i]), static_cast<float>(y[i])};
}

void PatternSearchResult::setAtIndex(int index, float aX, float aY) {
  if (!validSlot(index)) return;
  x[index] = aX;
  y[index] = aY;
  // Slots 5 and 6 have no prePt copy, and code that writes x and y directly leaves the copies
  // behind.
  cv::Point2f* pre[5] = {&prePt1, &prePt2, &prePt3, &prePt4, &prePt5};
  if (index < 5) *pre[index] = cv::Point2f(aX, aY);
}

float PatternSearchResult::getXAtIndex(int index) const {
  return validSlot(index) ? static_cast<float>(x[index]) : 0.0f;
}

float PatternSearchResult::getYAtIndex(int index) const {
  return validSlot(index) ? static_cast<float>(y[index]) : 0.0f;
}

cv::Point2f PatternSearchResult::getPreviewZigPoint(int index) const {
  return validSlot(index) ? point(index) : cv::Point2f(0, 0);
}

cv::Point2f PatternSearchResult::getFfaTopPoint() const {
  return {static_cast<float>(ffaTopX), static_cast<float>(ffaTopY)};
}

cv::Point2f PatternSearchResult::getFfaBottomPoint() const {
  return {static_cast<float>(ffaBtmX), static_cast<float>(ffaBtmY)};
}

void PatternSearchResult::calculate() {
  // Set first so that the early returns below and an unknown type leave the record bad.
  picStatus = Definition::positionBad;
  if (!isSearch) {
    ta = 0;
    return;
  }
  // A mark that is not a finite number cannot be evaluated: the record stays bad and keeps its
  // values, rather than passing the windows with what an earlier frame left behind.
  const int marks = type == Definition::detectionTypeSide ? 3 : 5;
  for (int i = 0; i < marks; ++i) {
    if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return;
  }
  switch (type) {
    case Definition::detectionTypeDistance:
      calculateDistanceType();
      break;
    case Definition::detectionTypeSide:
      calculateSideType();
      break;
    case Definition::detectionTypeNear:
      calculateNearDistanceType();
      break;
    default:
      break;
  }
}

int PatternSearchResult::getSearchedCount() const {
  if (!isSearch) return 0;
  switch (type) {
    case Definition::detectionTypeDistance:
    case Definition::detectionTypeNear:
      return 5;
    case Definition::detectionTypeSide:
      return 3;
    default:
      return 0;
  }
}

bool PatternSearchResult::distanceAreaCheck() {
  bDistanceAreaCheck = true;
  return true;
}

Definition::CapturedPictureStatus PatternSearchResult::frontStatus(float distance, float ra, float ia, float limitIa) {
  // Written as a negated >= so that NaN, which fails every ordered comparison, also ends here
  // instead of reaching the windows.
  if (!(limitIa >= -5.0f)) return Definition::positionBad;
  const bool good = distance >= static_cast<float>(Definition::DISTANCE_CM_MIN) &&
                    distance <= static_cast<float>(Definition::DISTANCE_CM_MAX) &&
                    ra >= -static_cast<float>(Definition::DISTANCE_RA_PREVIEW) &&
                    ra <= static_cast<float>(Definition::DISTANCE_RA_PREVIEW) &&
                    ia >= static_cast<float>(Definition::DISTANCE_IA_MIN) &&
                    ia <= static_cast<float>(Definition::DISTANCE_IA_MAX);
  return good ? Definition::positionGood : Definition::positionInaccuracy;
}

// calIA has to precede the status because it also produces limitIa.
void PatternSearchResult::calculateDistanceType() {
  bDistanceAreaCheck = true;
  calDistance();
  calTA();
  calIA();
  calRA();
  picStatus = frontStatus(distance, ra, ia, limitIa);
}

// calIA still computes limitIa, but it plays no part in the near status.
void PatternSearchResult::calculateNearDistanceType() {
  calNearDistance();
  calTA();
  calIA();
  calRA();
  const bool good =
      distance >= static_cast<float>(Definition::NEAR_DISTANCE_MIN) &&
      distance <= static_cast<float>(Definition::NEAR_DISTANCE_MAX) &&
      ra >= -static_cast<float>(Definition::NEAR_RA_PREVIEW) && ra <= static_cast<float>(Definition::NEAR_RA_PREVIEW) &&
      ia >= static_cast<float>(Definition::NEAR_IA_UP) && ia <= static_cast<float>(Definition::NEAR_IA_DOWN);
  picStatus = good ? Definition::positionGood : Definition::positionInaccuracy;
}

// ra, ta and ia keep what an earlier evaluation stored; the turn goes to mSideRa. The distance
// limits are exclusive, unlike those of the front modes.
void PatternSearchResult::calculateSideType() {
  calSideDistance();
  calSidePA();
  const float v = calSideRA();
  mSideRa = v;
  // A value that is not a number fails the windows too.
  const bool good = distance > static_cast<float>(Definition::SIDE_DISTANCE_MIN) &&
                    distance < static_cast<float>(Definition::SIDE_DISTANCE_MAX) &&
                    v >= -static_cast<float>(Definition::SIDE_RA) && v <= static_cast<float>(Definition::SIDE_RA);
  picStatus = good ? Definition::positionGood : Definition::positionInaccuracy;
}

void PatternSearchResult::calDistance() {
  const double dx = x[4] - x[0];
  const double dy = y[4] - y[0];
  const float c = static_cast<float>(std::sqrt(dx * dx + dy * dy));
  if (std::isnan(c) || c > 392.0f) {
    // Nearer than 40 cm (or no length at all) the distance is not updated.
  } else if (c >= 350.0f) {
    // At 4.2 px to the centimetre, 371 px gives 21 / 4.2 + 40 = 45 cm, and 350 px meets the fixed
    // 50 cm below.
    distance = (392.0f - c) / 4.2f + 40.0f;
  } else {
    distance = 50.0f;
  }
  lenth = distance;
}

// Each divisor is the pixels per centimetre between two NEAR_DISTANCE breakpoints, (660 - 445) /
// 10 = 21.5, so neighbouring lines meet. A length of 552.5 px gives 107.5 / 21.5 + 20 = 25 cm. NaN
// leaves early because it would fail each test and be stored as 50 cm.
void PatternSearchResult::calNearDistance() {
  const float c = twoPointDistance(point(0), point(4));
  if (std::isnan(c)) {
    lenth = distance;
    return;
  }
  if (c > 660.0f) {
    distance = 20.0f;
  } else if (c > 445.0f) {
    distance = (660.0f - c) / 21.5f + 20.0f;
  } else if (c > 335.0f) {
    distance = (445.0f - c) / 11.0f + 30.0f;
  } else if (c > 267.0f) {
    distance = (335.0f - c) / 6.8f + 40.0f;
  } else {
    distance = 50.0f;
  }
  lenth = distance;
}

// Same scheme as calNearDistance, on the Top to Bottom length with the SIDE_DISTANCE breakpoints:
// 91 px gives 40 + 10 * 0.5 = 45 cm.
void PatternSearchResult::calSideDistance() {
  const float c = twoPointDistance(point(0), point(1));
  if (std::isnan(c)) {
    lenth = distance;
    return;
  }
  if (c > 134.0f) {
    distance = 30.0f;
  } else if (c > 101.0f) {
    distance = (134.0f - c) / 3.3f + 30.0f;
  } else if (c > 81.0f) {
    distance = 40.0f + (101.0f - c) * 0.5f;
  } else if (c > 68.0f) {
    distance = (81.0f - c) / 1.3f + 50.0f;
  } else if (c > 59.0f) {
    distance = (68.0f - c) / 0.9f + 60.0f;
  } else if (c > 52.0f) {
    distance = (59.0f - c) / 0.7f + 70.0f;
  } else {
    distance = 80.0f;
  }
  lenth = distance;
}

void PatternSearchResult::calTA() {
  ta = directionDegrees(y[4] - y[0], x[4] - x[0]);
}

void PatternSearchResult::calPA() {
  pa = directionDegrees(y[2] - y[0], x[2] - x[0]);
}

void PatternSearchResult::calSidePA() {
  pa = directionDegrees(y[1] - y[0], x[1] - x[0]);
}

void PatternSearchResult::calIA() {
  const cv::Point2f p0 = point(0), p2 = point(2), p4 = point(4);
  const float a = OperationCode::getAngleForPreviewImage(p0, p4);
  // The three marks turn by one angle about one centre, so the choice of centre cancels out of
  // limitIa apart from rounding. Levelled end rows of 100 and 102 with Center at 98 give 98 - 101
  // = -3.
  const cv::Point2f centre(180.0f, 120.0f);
  const cv::Point2f l0 = OperationCode::getRotatePoint(centre, p0, a);
  const cv::Point2f l2 = OperationCode::getRotatePoint(centre, p2, a);
  const cv::Point2f l4 = OperationCode::getRotatePoint(centre, p4, a);
  limitIa = l2.y + (l0.y + l4.y) * -0.5f;

  // IA uses the marks as stored, not the levelled ones. With the sub marks 150 px apart and Center
  // 10 px lower than LeftSub, atan2(10, 100) is 0.0997 rad, about 5.7 degrees.
  const double sx = x[1] - x[3];
  const double sy = y[1] - y[3];
  const float c = static_cast<float>(std::sqrt(sx * sx + sy * sy));
  const float angle = static_cast<float>(std::atan2(y[2] - y[1], 2.0f * c / 3.0f));
  const float scaled = angle * 180.0f;
  ia = static_cast<float>(scaled / 3.1415);
}

void PatternSearchResult::calRA() {
  if (FastCode::IsEpslionEqual(static_cast<float>(x[0]), 0.0)) {
    ra = 0;
    return;
  }
  bDistanceAreaCheck = true;
  const float b = OperationCode::getDistance(point(0), point(2)) / OperationCode::getDistance(point(2), point(4));
  const double ratio = b;
  if (ratio >= kRatio[0]) {
    ra = -8.0f;
    return;
  }
  if (ratio <= kRatio[16]) {
    ra = 8.0f;
    return;
  }
  for (int i = 0; i < 16; ++i) {
    // The table falls as i grows. A ratio of 1.02 lies between 1.027 and 1.013, so i is 8, k is 0
    // and ra is 0.007 / 0.014 = 0.5 degrees.
    if (kRatio[i] >= ratio && ratio > kRatio[i + 1]) {
      const int k = i - 8;
      ra = static_cast<float>(k + (kRatio[i] - ratio) / static_cast<double>(kStep[i]));
      return;
    }
  }
  // A ratio that is not a number leaves ra as it was.
}

float PatternSearchResult::calSideRA() {
  const cv::Point2f p0 = point(0), p1 = point(1), p2 = point(2);
  // q is Bottom mirrored through Top, so the segment from q to Top continues the pair's line
  // beyond Top. With Top (100, 50), Bottom (100, 150) and sub mark (110, 0), q is (100, -50), dist
  // is 10 and the result is 10 / 100 * 100 = 10.
  const cv::Point2f q(2.0f * p0.x - p1.x, 2.0f * p0.y - p1.y);
  const float dist = distancePoint2LineLimit(q, p0, p2);
  const float e = twoPointDistance(p1, p0);
  const float f = calAngle(p1, p0);
  // For Top straight above Bottom f is -90, so the turn is 0 and v is the sub mark itself. A v
  // left of Top makes the result negative.
  const cv::Point2f v = rotatePoint(p0, p2, f + 90.0f);
  const float result = dist / e * 100.0f;
  return p0.x > v.x ? -result : result;
}

float PatternSearchResult::distancePoint2LineLimit(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& p) {
  const float d1 = std::sqrt((p.x - a.x) * (p.x - a.x) + (p.y - a.y) * (p.y - a.y));
  const float d2 = std::sqrt((p.x - b.x) * (p.x - b.x) + (p.y - b.y) * (p.y - b.y));
  const float d3 = std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y));
  const float m = d1 < d2 ? d1 : d2;
  const float M = d1 < d2 ? d2 : d1;
  // An obtuse angle at the nearer end puts the foot of the perpendicular outside the segment, so
  // the distance to that end counts: a (0, 0), b (10, 0), p (13, 4) has 25 + 100 < 185 and gives
  // 5.
  if (m * m + d3 * d3 < M * M) return m;
  // k is twice the triangle's signed area, so dividing by the base d3 leaves the height of p.
  const float k = b.x * p.y + a.x * b.y + a.y * p.x - a.x * p.y - a.y * b.x - b.y * p.x;
  return std::abs(k * 0.5f / d3 * 2.0f);
}

float PatternSearchResult::twoPointDistance(const cv::Point2f& a, const cv::Point2f& b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float PatternSearchResult::calAngle(const cv::Point2f& s, const cv::Point2f& e) {
  return static_cast<float>(std::atan2(static_cast<double>(e.y) - s.y, static_cast<double>(e.x) - s.x) * 180.0 /
                            3.141592653589793);
}

// 180 plus turn is the heading of t clockwise from straight up on the screen, so a positive angle
// turns t clockwise about c. A target 10 px right of c has heading 90; with angle 90 it lands 10
// px below c.
cv::Point2f PatternSearchResult::rotatePoint(const cv::Point2f& c, const cv::Point2f& t, float angle) {
  const float d = twoPointDistance(c, t);
  const float turn =
      static_cast<float>(std::atan2(static_cast<double>(t.x) - c.x, static_cast<double>(t.y) - c.y)) * -57.29578f;
  const float sum = 180.0f + turn + angle;
  const double theta = sum * 3.1415926 / 180.0;
  return {static_cast<float>(c.x + std::sin(theta) * d), static_cast<float>(c.y - std::cos(theta) * d)};
}

// The two atan2 terms always combine to 90 degrees, give or take a full turn, so e swings onto the
// row of s, to its right: s (100, 100) and e (103, 104) give about (105, 100).
cv::Point2f PatternSearchResult::calPoint(const cv::Point2f& s, const cv::Point2f& e, float /*angle*/) {
  const float d = twoPointDistance(s, e);
  const double dx = static_cast<double>(e.x) - s.x;
  const double dy = static_cast<double>(e.y) - s.y;
  const double theta =
      ((180.0 + std::atan2(dx, dy) * -57.2957) + std::atan2(dy, dx) * 180.0 / -3.141592653589793) * 3.1415926 / 180.0;
  return {static_cast<float>(s.x + std::sin(theta) * d), static_cast<float>(s.y - std::cos(theta) * d)};
}

float PatternSearchResult::radia2Angle(float v) {
  return static_cast<float>(180.0 - v * 57.2957);
}

float PatternSearchResult::floatRadian2Angle(float r) {
  return 180.0f - r * 57.29578f;
}
