// Single-precision arithmetic of the pose solver and the correctors: each trigonometric function
// evaluates in double precision and rounds the result to float once, so every link of the
// measuring chain rounds alike; the degree conversions are the chain's own constants.
#pragma once

#include <cmath>

#include <opencv2/core/types.hpp>

namespace FloatMath {

inline constexpr float kDegToRad = 0.017453292f;  // degrees to radians
inline constexpr float kRadToDeg = 57.29578f;     // radians to degrees

inline float Sin(float x) {
  return static_cast<float>(std::sin(static_cast<double>(x)));
}
inline float Cos(float x) {
  return static_cast<float>(std::cos(static_cast<double>(x)));
}
inline float Tan(float x) {
  return static_cast<float>(std::tan(static_cast<double>(x)));
}
inline float Asin(float x) {
  return static_cast<float>(std::asin(static_cast<double>(x)));
}
inline float Atan(float x) {
  return static_cast<float>(std::atan(static_cast<double>(x)));
}
inline float Atan2(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

// Euclidean distance in single precision.
inline float Distance(float x1, float y1, float x2, float y2) {
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}
inline float Distance(cv::Point2f a, cv::Point2f b) {
  return Distance(a.x, a.y, b.x, b.y);
}

}  // namespace FloatMath
