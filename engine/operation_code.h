// OperationCode: single-precision angle and point helpers on 2-vectors, used by the preview
// evaluation and the levelling of the captured picture. Each formula is evaluated in double
// with the short constants given (3.141592, 57.29578) and rounded to float at the end.
#pragma once

#include <opencv2/core/types.hpp>

class OperationCode {
 public:
  OperationCode() = delete;

  static constexpr double PI = 3.141592;  // seven significant digits on purpose

  // radian x 180 / 3.141592, degrees.
  static float radian2Degree(float radian);
  // degree / 180 x 3.141592, radians.
  static float degree2Radian(float degree);
  // 180 - radian x 57.29578, degrees from the opposite direction.
  static float radian2Angle(float radian);
  // (180 - angle) / 57.29578, radians.
  static float angle2Radian(float angle);
  // Euclidean distance, entirely in single precision.
  static float getDistance(const cv::Point2f& point1, const cv::Point2f& point2);
  // atan2(y2 - y1, x2 - x1) in radians; a near-zero dx becomes 0.000001.
  static float getAngle(const cv::Point2f& point1, const cv::Point2f& point2);
  // Angle of the bar from its right to its left point, radians near +-pi for a level bar;
  // a near-zero dx becomes -6.
  static float getAngleForPreviewImage(const cv::Point2f& point1, const cv::Point2f& point2);
  // targetPoint rotated about CenterPoint by pi - angle (angle pi returns the target itself).
  static cv::Point2f getRotatePoint(const cv::Point2f& CenterPoint, const cv::Point2f& targetPoint, float angle);
  // (x ratio, y ratio).
  static cv::Point2f convertOrigin2Virtual(const cv::Point2f& point, float ratio);
  // (x ratio, y ratio), the same product.
  static cv::Point2f convertVirtual2Origin(const cv::Point2f& point, float ratio);
  // Euclidean distance computed in double, rounded to float.
  static float distanceFromPoint(const cv::Point2f& point1, const cv::Point2f& point2);
  // |distance1 - distance2|.
  static float distanceFrom(float distance1, float distance2);
};
