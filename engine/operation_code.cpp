/*
 * Plain geometry helpers for angles, distances and scaling of picture points. No function here
 * keeps state. Most intermediate steps run in double and are narrowed to float on return, and
 * angles between points are in radians.
 */
#include "engine/operation_code.h"

#include <cmath>

#include "engine/fast_code.h"

float OperationCode::radian2Degree(float radian) {
  return static_cast<float>(radian * 180.0 / PI);
}

float OperationCode::degree2Radian(float degree) {
  return static_cast<float>(degree / 180.0 * PI);
}

// Converts to degrees and also reverses the direction: 0 gives 180 and pi gives about 0.
// angle2Radian undoes it.
float OperationCode::radian2Angle(float radian) {
  return static_cast<float>(180.0 - radian * 57.29578);
}

float OperationCode::angle2Radian(float angle) {
  return static_cast<float>((180.0 - angle) / 57.29578);
}

float OperationCode::getDistance(const cv::Point2f& point1, const cv::Point2f& point2) {
  const float dx = point2.x - point1.x;
  const float dy = point2.y - point1.y;
  return std::sqrt(dx * dx + dy * dy);
}

float OperationCode::getAngle(const cv::Point2f& point1, const cv::Point2f& point2) {
  float dx = point2.x - point1.x;
  // A vertical pair gets a tiny positive dx, so the result is close to plus or minus pi / 2
  // according to the y order.
  if (FastCode::IsEpslionEqual(dx, 0.0)) dx = 0.000001f;
  return static_cast<float>(std::atan2(static_cast<double>(point2.y) - point1.y, static_cast<double>(dx)));
}

float OperationCode::getAngleForPreviewImage(const cv::Point2f& point1, const cv::Point2f& point2) {
  // Ordering by x makes the result independent of argument order unless both x values are equal.
  // The vector runs from right to left, so a level pair gives pi, not 0.
  const cv::Point2f& left = point1.x > point2.x ? point2 : point1;
  const cv::Point2f& right = point1.x > point2.x ? point1 : point2;
  double dx = static_cast<double>(left.x) - right.x;
  // A vertical pair is treated as 6 pixels wide: a y difference of 6 then gives 3 pi / 4.
  if (FastCode::IsEpslionEqual(dx, 0.0)) dx = -6.0;
  return static_cast<float>(std::atan2(static_cast<double>(left.y) - right.y, dx));
}

cv::Point2f OperationCode::getRotatePoint(const cv::Point2f& CenterPoint, const cv::Point2f& targetPoint, float angle) {
  const float d = getDistance(CenterPoint, targetPoint);
  const float t = static_cast<float>(std::atan2(static_cast<double>(CenterPoint.x) - targetPoint.x,
                                                static_cast<double>(CenterPoint.y) - targetPoint.y) +
                                     angle);
  const float b = static_cast<float>(180.0 - t * 57.29578);
  const double bRad = b * 3.141592 / 180.0;
  // The result lies at the target's distance d from the centre, apart from rounding.
  return {static_cast<float>(CenterPoint.x + std::sin(bRad) * d),
          static_cast<float>(CenterPoint.y - std::cos(bRad) * d)};
}

cv::Point2f OperationCode::convertOrigin2Virtual(const cv::Point2f& point, float ratio) {
  return {point.x * ratio, point.y * ratio};
}

cv::Point2f OperationCode::convertVirtual2Origin(const cv::Point2f& point, float ratio) {
  // This multiplies just as convertOrigin2Virtual does, so undoing a ratio of 0.5 takes a ratio of
  // 2 here.
  return {point.x * ratio, point.y * ratio};
}

float OperationCode::distanceFromPoint(const cv::Point2f& point1, const cv::Point2f& point2) {
  // Differences and squares are kept in double, so large coordinates whose squares would overflow
  // float in getDistance still work.
  const double dx = static_cast<double>(point1.x) - point2.x;
  const double dy = static_cast<double>(point1.y) - point2.y;
  return static_cast<float>(std::sqrt(std::pow(dx, 2) + std::pow(dy, 2)));
}

float OperationCode::distanceFrom(float distance1, float distance2) {
  return std::abs(distance1 - distance2);
}
