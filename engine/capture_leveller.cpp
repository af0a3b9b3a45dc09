/*
 * Builds one rotation and its inverse for a frame size, then applies them to whole frames, to a
 * part of a frame or to single points. Prepare must succeed first: until then the picture methods
 * refuse, and the point methods return their input unchanged. OpenCV's exceptions end here as a
 * log line and a false result.
 */
#include "engine/capture_leveller.h"

#include <opencv2/imgproc.hpp>

#include <cmath>
#include <string>

#include "engine/operation_code.h"

float CaptureLeveller::RollDegrees(cv::Point2f p0, cv::Point2f p4) {
  return OperationCode::radian2Degree(OperationCode::getAngle(p0, p4));
}

bool CaptureLeveller::Prepare(cv::Size frameSize, double dAngleDeg) {
  // Cleared first and set last, so a failed call leaves the object unprepared even if m_rotation
  // has already been replaced.
  m_bPrepared = false;
  if (frameSize.width <= 0 || frameSize.height <= 0 || !std::isfinite(dAngleDeg)) return false;
  const cv::Point2f centre(static_cast<float>(frameSize.width / 2), static_cast<float>(frameSize.height / 2));
  try {
    // A Right mark 100 px to the right of the Left and 10 px lower has a roll of 5.71 degrees; the
    // matrix turns its y offset into -0.0995 x 100 + 0.995 x 10 = 0.
    m_rotation = cv::getRotationMatrix2D(centre, dAngleDeg, 1.0);
    cv::invertAffineTransform(m_rotation, m_inverse);
  } catch (const cv::Exception& e) {
    if (m_log) m_log(std::string("[CaptureLeveller] ") + e.what());
    return false;
  }
  m_frameSize = frameSize;
  m_dAngleDeg = dAngleDeg;
  m_bPrepared = true;
  return true;
}

bool CaptureLeveller::Level(const cv::Mat& frame, cv::Mat& levelled) {
  // The warp reads source pixels while it writes the destination, so the two may not share a
  // buffer.
  if (!m_bPrepared || frame.empty() || frame.size() != m_frameSize || frame.data == levelled.data) return false;
  try {
    cv::warpAffine(frame, levelled, m_rotation, m_frameSize);
  } catch (const cv::Exception& e) {
    if (m_log) m_log(std::string("[CaptureLeveller] ") + e.what());
    return false;
  }
  return true;
}

bool CaptureLeveller::LevelArea(const cv::Mat& frame, cv::Rect area, cv::Mat& levelled) {
  if (!m_bPrepared || frame.empty() || frame.size() != m_frameSize || frame.data == levelled.data) return false;
  const cv::Rect clamped = area & cv::Rect(0, 0, m_frameSize.width, m_frameSize.height);
  if (clamped.width <= 0 || clamped.height <= 0) return false;
  try {
    levelled.create(m_frameSize, frame.type());
    // The same mapping as Level, expressed for a destination that starts at the area's corner.
    m_rotation.copyTo(m_shifted);
    // With the area's corner at (100, 50), a point that Level puts at (100, 50) must land on (0,
    // 0) of the target. The shift is made on a copy because m_rotation also serves the point
    // mapping.
    m_shifted.at<double>(0, 2) -= clamped.x;
    m_shifted.at<double>(1, 2) -= clamped.y;
    // This is a view into levelled with the size and type the warp asks for, so the pixels go
    // straight into the full picture.
    cv::Mat target = levelled(clamped);
    cv::warpAffine(frame, target, m_shifted, clamped.size());
  } catch (const cv::Exception& e) {
    if (m_log) m_log(std::string("[CaptureLeveller] ") + e.what());
    return false;
  }
  return true;
}

cv::Point2f CaptureLeveller::MapToLevelled(cv::Point2f p) const {
  if (!m_bPrepared) return p;
  const double* m = m_rotation.ptr<double>(0);
  const double* n = m_rotation.ptr<double>(1);
  return {static_cast<float>(m[0] * p.x + m[1] * p.y + m[2]), static_cast<float>(n[0] * p.x + n[1] * p.y + n[2])};
}

cv::Point2f CaptureLeveller::MapToCaptured(cv::Point2f p) const {
  if (!m_bPrepared) return p;
  const double* m = m_inverse.ptr<double>(0);
  const double* n = m_inverse.ptr<double>(1);
  return {static_cast<float>(m[0] * p.x + m[1] * p.y + m[2]), static_cast<float>(n[0] * p.x + n[1] * p.y + n[2])};
}

cv::Matx23d CaptureLeveller::levelledToTaken() const {
  if (!m_bPrepared) return cv::Matx23d(1, 0, 0, 0, 1, 0);
  return cv::Matx23d(m_inverse.ptr<double>(0));
}
