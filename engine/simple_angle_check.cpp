/*
 * Solves the jig's pose from five picture marks by plane geometry. Compute derives scale and
 * distance from the span between the outer marks, then finds the bar centre and the Center mark
 * shrunk to the bar's depth; ComputeAngle turns the offset between those two into angles. The
 * results stay in the members that GetDepthWeight and LevelledJigPoints read, so Compute has to
 * succeed first.
 */
#include "engine/simple_angle_check.h"

#include <cmath>

#include "engine/float_math.h"
#include "engine/jig_correct_perfix.h"

using namespace FloatMath;

// The scale and the centre points keep their old values, so read them only while isComputed is
// true.
void SimpleAngleCheck::Init() {
  m_fMmDistanceToTheSubject = 0;
  m_fTA = 0;
  m_fIA = 0;
  m_fRA = 0;
  m_bComputed = false;
}

// Angles run from the +y axis towards +x, which is why x is rebuilt with the sine and y with the
// cosine. With c at the origin, t = (10, 0) and 90 degrees, b is 180 degrees and the result (0,
// -10).
cv::Point2f SimpleAngleCheck::Vector2Rotation(cv::Point2f c, cv::Point2f t, float fDegree) {
  const float dx = t.x - c.x;
  const float dy = t.y - c.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float b = Atan2(dx, dy) + fDegree * 3.1415927f / 180.f;
  return {c.x + d * static_cast<float>(std::sin(static_cast<double>(b))),
          c.y + d * static_cast<float>(std::cos(static_cast<double>(b)))};
}

float SimpleAngleCheck::GetPixelSizeOfJig() const {
  return Distance(m_vt2JigPoints[0], m_vt2JigPoints[4]);
}

float SimpleAngleCheck::GetMmDistanceToJig() const {
  const float l = GetPixelSizeOfJig();
  const float near = JigCorrectPerfix::_JIG_WIDTH_400MM;
  const float far = JigCorrectPerfix::_JIG_WIDTH_450MM;
  if (l > near || l < far) return 0;
  return 450.f - 50.f * (l - far) / (near - far);
}

// The picture width cancels, leaving 425 * calibrated / l: with 260 px calibrated, a jig of 130 px
// is 850 mm away. A width of 0 gives NaN, which Compute refuses.
float SimpleAngleCheck::GetMmDistanceToJig2() const {
  const float w = m_vt2CameraPixels.x;
  const float l = GetPixelSizeOfJig();
  const float size = JigCorrectPerfix::_JIG_SIZE_MM;
  const float calibrated = (JigCorrectPerfix::_JIG_WIDTH_400MM + JigCorrectPerfix::_JIG_WIDTH_450MM) * 0.5f;
  return (size * w / l) * 425.f / (size * w / calibrated);
}

cv::Point2f SimpleAngleCheck::GetPixelSeparatedDistance(cv::Point2f p) const {
  return p - m_vt2CameraPixels * 0.5f;
}

cv::Point2f SimpleAngleCheck::GetMmSeparatedDistance(cv::Point2f p) const {
  return GetPixelSeparatedDistance(p) * m_f1pxToMillimeter;
}

cv::Point2f SimpleAngleCheck::GetPixelRealCenter() const {
  const auto& j = m_vt2JigPoints;
  const float r = Distance(j[0], j[1]) / Distance(j[3], j[4]);
  return j[3] - (j[3] - j[1]) * (r * 0.5f);
}

// The Center mark stands nearer the camera than the bar, so perspective pushes it away from the
// picture centre. Shrinking its offset by (d - protrusion) / d puts it where it would appear at
// the bar's depth.
cv::Point2f SimpleAngleCheck::GetPixelCorrectPatternCenter() const {
  const cv::Point2f p0 = m_vt2CameraPixels * 0.5f;
  const float d = m_fMmDistanceToTheSubject;
  return (m_vt2JigPoints[2] - p0) * ((d - JigCorrectPerfix::_JIG_CENTER_PROTRUSION_MM) / d) + p0;
}

void SimpleAngleCheck::ComputeAngle() {
  const auto& j = m_vt2JigPoints;
  m_fTA = 90.f - kRadToDeg * Atan2(j[4].x - j[0].x, j[4].y - j[0].y);
  m_vt2CorrectTACenter = Vector2Rotation(m_vt2RealCenter, m_vt2CorrectCenterPattern, m_fTA);
  // The protrusion in pixels is the lever arm of both arcsines: an offset of half of it gives 30
  // degrees.
  const float e = JigCorrectPerfix::_JIG_CENTER_PROTRUSION_MM / m_f1pxToMillimeter;
  m_fIA = kRadToDeg * Asin((m_vt2CorrectTACenter.y - m_vt2RealCenter.y) / e);
  m_fRA = kRadToDeg * Asin((m_vt2CorrectTACenter.x - m_vt2RealCenter.x) / e);
}

bool SimpleAngleCheck::Compute() {
  Init();
  m_f1pxToMillimeter = JigCorrectPerfix::_JIG_SIZE_MM / GetPixelSizeOfJig();
  const float d = GetMmDistanceToJig2();
  // Coinciding outer marks give an infinite distance: no pose rather than a false one.
  if (d == 0.f || !std::isfinite(d)) return false;
  m_fMmDistanceToTheSubject = d;
  m_vt2RealCenter = GetPixelRealCenter();
  m_vt2CorrectCenterPattern = GetPixelCorrectPatternCenter();
  ComputeAngle();
  m_bComputed = true;
  return true;
}

float SimpleAngleCheck::GetDepthWeight(cv::Point2f f, cv::Point2f g, float fDepthMM) const {
  const float ia = m_fIA * 3.1415927f / 180.f;
  const float ra = m_fRA * 3.1415927f / 180.f;
  const float s = m_f1pxToMillimeter;
  const float d = m_fMmDistanceToTheSubject;
  const float v = f.y - g.y;
  const float h = f.x - g.x;
  return (d + fDepthMM + v * s * static_cast<float>(std::sin(static_cast<double>(ia))) +
          h * s * static_cast<float>(std::sin(static_cast<double>(ra)))) /
         d;
}

std::array<cv::Point2f, 5> SimpleAngleCheck::LevelledJigPoints() const {
  std::array<cv::Point2f, 5> levelled;
  for (int i = 0; i < 5; ++i) levelled[i] = Level(m_vt2JigPoints[i]);
  return levelled;
}
