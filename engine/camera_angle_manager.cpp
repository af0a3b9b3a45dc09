/*
 * Turns a picture size and one field of view into the scale between pixels and millimetres at a
 * given depth. The setters check everything before they store size, angle and ready flag together,
 * so a refused call leaves the earlier model whole. The two getters don't look at the flag: before
 * a setter succeeds they work from the header's defaults. The static helpers touch none of this
 * state.
 */
#include "engine/camera_angle_manager.h"

#include <cmath>
#include <limits>

#include "engine/float_math.h"
#include "engine/jig_correct_perfix.h"

using namespace FloatMath;

namespace {

bool UsableSize(cv::Point2f size) {
  return std::isfinite(size.x) && std::isfinite(size.y) && size.x > 0 && size.y > 0;
}

bool UsableAngle(float degrees) {
  return std::isfinite(degrees) && degrees >= 1.f;
}

}  // namespace

bool CameraAngleManager::SetCameraInfoWideFOV(cv::Point2f vt2CameraPixels, float fWideFOV) {
  if (!UsableSize(vt2CameraPixels) || !UsableAngle(fWideFOV)) return false;
  float angle = fWideFOV;
  // Here the given angle spans the height, so the tangent of its half is scaled by width over
  // height: 720 x 1280 at 60 degrees gives 0.5625 x 0.5774 = 0.3248, about 36 degrees across the
  // width.
  if (!(vt2CameraPixels.x > vt2CameraPixels.y)) {
    const float a = fWideFOV * 0.5f * kDegToRad;
    angle = 2.f * kRadToDeg * Atan(vt2CameraPixels.x / vt2CameraPixels.y * Sin(a) / Cos(a));
  }
  m_fCameraAnlge = angle;
  m_vt2CameraPixels = vt2CameraPixels;
  m_bReady = true;
  return true;
}

bool CameraAngleManager::SetCameraInfo(cv::Point2f vt2CameraPixels, float fFOV) {
  if (!UsableSize(vt2CameraPixels) || !UsableAngle(fFOV)) return false;
  m_fCameraAnlge = fFOV;
  m_vt2CameraPixels = vt2CameraPixels;
  m_bReady = true;
  return true;
}

bool CameraAngleManager::CalCameraAnlge(cv::Point2f vt2CameraPixels, float fJigPixelLangth, float fShootingDistanceMM) {
  if (!(fShootingDistanceMM >= 100.f && fShootingDistanceMM <= 2000.f)) return false;
  if (!UsableSize(vt2CameraPixels) || !(std::isfinite(fJigPixelLangth) && fJigPixelLangth > 0)) return false;
  // A jig covering 540 of 1080 pixels makes the full width 216 mm; half of that at 400 mm is a
  // tangent of 0.27, about 30.2 degrees.
  const float angle =
      2.f * kRadToDeg *
      Atan(JigCorrectPerfix::_JIG_SIZE_MM * vt2CameraPixels.x / fJigPixelLangth * 0.5f / fShootingDistanceMM);
  m_vt2CameraPixels = vt2CameraPixels;
  m_fCameraAnlge = angle;
  m_bReady = true;
  return true;
}

cv::Point2f CameraAngleManager::GetScreenSizeMM(float fDistanceMM) const {
  const float width = Tan(m_fCameraAnlge * 0.5f * kDegToRad) * fDistanceMM * 2.f;
  return {width, m_vt2CameraPixels.y * width / m_vt2CameraPixels.x};
}

cv::Point3f CameraAngleManager::GetScreenTo3D(cv::Point2f p, float fDistanceMM) const {
  const float k = Tan(m_fCameraAnlge * 0.5f * kDegToRad) * fDistanceMM * 2.f / m_vt2CameraPixels.x;
  return {k * (p.x - m_vt2CameraPixels.x * 0.5f), k * (p.y - m_vt2CameraPixels.y * 0.5f), fDistanceMM};
}

cv::Point2f CameraAngleManager::Vector2Rotation(cv::Point2f c, cv::Point2f t, float fDegree) {
  const float dx = t.x - c.x;
  const float dy = t.y - c.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  // With dx as the first argument the angle runs from +y towards +x, which is why Sin yields x
  // below and Cos yields y.
  const float b = Atan2(dx, dy) + fDegree * kDegToRad;
  return {c.x + d * Sin(b), c.y + d * Cos(b)};
}

cv::Point2f CameraAngleManager::Vector2Scale(cv::Point2f c, cv::Point2f t, float fScale) {
  return {c.x + (t.x - c.x) * fScale, c.y + (t.y - c.y) * fScale};
}

bool CameraAngleManager::GetIntersectPoint(cv::Point2f& out, cv::Point2f ap1, cv::Point2f ap2, cv::Point2f bp1,
                                           cv::Point2f bp2) {
  out = {0.f, 0.f};
  const cv::Point2f r = ap2 - ap1;
  const cv::Point2f s = bp2 - bp1;
  const float a = r.x * s.y - r.y * s.x;
  if (a == 0.f) return false;
  // u is the position along B and t along A, both 0 to 1 inside the segments. (0,0)-(4,4) against
  // (0,4)-(4,0) gives a = -32, b = c = -16, so both are 0.5 and the point is (2, 2).
  const float b = r.x * (ap1.y - bp1.y) - r.y * (ap1.x - bp1.x);
  const float u = b / a;
  if (u > 1.f || u < 0.f) return false;
  const float c = (ap1.y - bp1.y) * s.x - (ap1.x - bp1.x) * s.y;
  const float t = c / a;
  if (t < 0.f || t > 1.f) return false;
  if (b == 0.f && c == 0.f) return false;
  out = {ap1.x + r.x * t, ap1.y + r.y * t};
  return true;
}

float CameraAngleManager::GetRateValue(const float* t, int n, float fIndex) {
  if (t == nullptr || n <= 0) return std::numeric_limits<float>::quiet_NaN();
  if (n == 1) return t[0];
  // A NaN index (a NaN PD upstream) has no place between two entries.
  if (std::isnan(fIndex)) return std::numeric_limits<float>::quiet_NaN();
  // Both ends are settled before the cast, which keeps i + 1 inside the table. Index 1.25 in {10,
  // 20, 40} gives 40 - 0.75 x 20 = 25.
  if (fIndex <= 0.f) return t[0];
  if (fIndex >= static_cast<float>(n - 1)) return t[n - 1];
  const int i = static_cast<int>(fIndex);
  const float f = std::fabs(fIndex - static_cast<float>(i));
  return t[i + 1] - (1.f - f) * (t[i + 1] - t[i]);
}
