/*
 * Measures lens widths, heights and the bridge as distances between points placed in camera space.
 * Compute() levels the picture corners, places them in three dimensions and then takes the
 * distances. GetBoxA also stores the ends of each side's width line, and GetDBL reads the inner
 * ones, so both sides' GetBoxA calls must come before it.
 */
#include "engine/box_value_corrector2.h"

#include <cmath>

#include "engine/float_math.h"
#include "engine/jig_correct_perfix.h"

using namespace FloatMath;

void BoxValueCorrector2::Init() {
  m_bComputed = false;
  m_fBoxA = 0;
  m_fBoxB = 0;
}

bool BoxValueCorrector2::Compute() {
  m_bComputed = false;
  m_fBoxA = 0;
  m_fBoxB = 0;
  if (m_angleChecked == nullptr || !m_angleChecked->isComputed()) return false;
  CorrectAngle();
  ComputeBoxVector3(0);
  ComputeBoxVector3(1);
  const float a0 = GetBoxA(0);
  const float b0 = GetBoxB(0);
  const float a1 = GetBoxA(1);
  const float b1 = GetBoxB(1);
  m_fSideBoxA = {a0, a1};
  m_fSideBoxB = {b0, b1};
  m_fDBL = GetDBL();
  m_fBoxA = (a0 + a1) * 0.5f;
  m_fBoxB = (b0 + b1) * 0.5f;
  // Tested after the values are stored, so a rejected result can still be read; only the flag
  // tells it apart.
  const bool implausible = std::fabs(a0 - a1) > JigCorrectPerfix::_BOXA_DIFFERENCE_ERROR ||
                           std::fabs(b0 - b1) > JigCorrectPerfix::_BOXB_DIFFERENCE_ERROR;
  m_bComputed = !implausible;
  return m_bComputed;
}

void BoxValueCorrector2::CorrectAngle() {
  const cv::Point2f size = m_angleChecked->m_angleManager->cameraPixels();
  const cv::Point2f centre(size.x / 2.f, size.y / 2.f);
  const float ta = m_angleChecked->m_fTA;
  for (int n = 0; n < 2; ++n) {
    m_vt2CorrectedBoxUnderInners[n] = CameraAngleManager::Vector2Rotation(centre, m_vt2BoxUnderInners[n], ta);
    m_vt2CorrectedBoxUpperOutters[n] = CameraAngleManager::Vector2Rotation(centre, m_vt2BoxUpperOutters[n], ta);
  }
}

// Starts at the support's depth, turns that point about the support in the x-z plane by the head
// angle and then the face-form angle, and keeps only the resulting depth. The picture point is
// then placed again at that depth, and the inclination shifts it once more: 40 mm from the support
// in y at 10 degrees adds about 6.9 mm.
cv::Point3f BoxValueCorrector2::ComputeBoxVector3(int nIndex, cv::Point2f p, float fFfaWeight) const {
  const CameraAngleManager& camera = *m_angleChecked->m_angleManager;
  const cv::Point3f& support = m_angleChecked->m_vt3SupporterMM[nIndex];
  const cv::Point2f cn(support.x, support.z);
  // Mirrors the face-form turn between the sides: with 5 degrees and a weight of 2, side 0 turns
  // by +10 and side 1 by -10.
  const float sign = nIndex == 0 ? 1.f : -1.f;
  const cv::Point3f q = camera.GetScreenTo3D(p, support.z);
  const cv::Point2f q1 = CameraAngleManager::Vector2Rotation(cn, {q.x, q.z}, m_angleChecked->m_fRA);
  const cv::Point2f q2 = CameraAngleManager::Vector2Rotation(cn, q1, sign * m_fFFA * fFfaWeight);
  // The rotated pair holds x and z, so its y member is the depth.
  const float d = q2.y;
  const float y = camera.GetScreenTo3D(p, d).y;
  return camera.GetScreenTo3D(p, d + (y - support.y) * Sin(m_angleChecked->m_fIA * kDegToRad));
}

// The corners are placed in the levelled picture, the frame in which the jig points were solved;
// a level jig (TA exactly 0) takes them exactly as written.
cv::Point2f BoxValueCorrector2::PlacedUnderInner(int nIndex) const {
  return m_angleChecked->m_fTA == 0.f ? m_vt2BoxUnderInners[nIndex] : m_vt2CorrectedBoxUnderInners[nIndex];
}

cv::Point2f BoxValueCorrector2::PlacedUpperOutter(int nIndex) const {
  return m_angleChecked->m_fTA == 0.f ? m_vt2BoxUpperOutters[nIndex] : m_vt2CorrectedBoxUpperOutters[nIndex];
}

void BoxValueCorrector2::ComputeBoxVector3(int nIndex) {
  m_vt3BoxUpperOuttersMM[nIndex] = ComputeBoxVector3(nIndex, PlacedUpperOutter(nIndex), 2.f);
  m_vt3BoxUnderInnersMM[nIndex] = ComputeBoxVector3(nIndex, PlacedUnderInner(nIndex), 0.5f);
}

// Measures along a level line at the corners' mid-height, with both ends moved out 1% from the
// middle: inner x 500 and outer x 300 become 501 and 299.
float BoxValueCorrector2::GetBoxA(int nIndex) {
  const cv::Point2f inner = PlacedUnderInner(nIndex);
  const cv::Point2f outer = PlacedUpperOutter(nIndex);
  const cv::Point2f mid((inner.x + outer.x) * 0.5f, (inner.y + outer.y) * 0.5f);
  const cv::Point2f pin = CameraAngleManager::Vector2Scale(mid, {inner.x, mid.y}, 1.01f);
  const cv::Point2f pout = CameraAngleManager::Vector2Scale(mid, {outer.x, mid.y}, 1.01f);
  m_vt3BoxALineInnerMM[nIndex] = ComputeBoxVector3(nIndex, pin, 0.5f);
  m_vt3BoxALineOutterMM[nIndex] = ComputeBoxVector3(nIndex, pout, 2.f);
  const cv::Point3f d = m_vt3BoxALineOutterMM[nIndex] - m_vt3BoxALineInnerMM[nIndex];
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// Leaves out x, since the two corners lie at opposite ends of the lens; a 30 mm rise with 5 mm of
// depth gives about 30.4 mm.
float BoxValueCorrector2::GetBoxB(int nIndex) const {
  const float dy = m_vt3BoxUpperOuttersMM[nIndex].y - m_vt3BoxUnderInnersMM[nIndex].y;
  const float dz = m_vt3BoxUpperOuttersMM[nIndex].z - m_vt3BoxUnderInnersMM[nIndex].z;
  return std::sqrt(dy * dy + dz * dz);
}

float BoxValueCorrector2::GetDBL() const {
  const float dx = m_vt3BoxALineInnerMM[1].x - m_vt3BoxALineInnerMM[0].x;
  const float dz = m_vt3BoxALineInnerMM[1].z - m_vt3BoxALineInnerMM[0].z;
  return std::sqrt(dx * dx + dz * dz);
}
