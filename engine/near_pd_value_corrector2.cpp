/*
 * Turns pupil and box-corner pixels into millimetre positions and measures each pupil's distance
 * from the frame's centre line. The pixels are first levelled with the pose solver's angle, then
 * placed at the pupils' depth, and the distances come last. Each stage reads fields written by the
 * one before, so Compute's order is fixed. The weight function stands apart and does not feed
 * these results.
 */
#include "engine/near_pd_value_corrector2.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/float_math.h"
#include "engine/jig_correct_perfix.h"
#include "engine/pd_value_corrector2.h"

using namespace FloatMath;

namespace {

std::string Text(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  // to_chars writes no terminator, so the string is bounded by the returned end pointer.
  return std::string(buf, r.ptr);
}

}  // namespace

void NearPdValueCorrector2::Init() {
  m_fNearRPD = 0;
  m_fNearLPD = 0;
  m_fNearPD = 0;
  m_bComputed = false;
}

float NearPdValueCorrector2::GetJigToEye() const {
  return JigCorrectPerfix::_DIST_JIG_TO_SUBJECT + m_fVCD;
}

float NearPdValueCorrector2::GetJigToEyeCenter() const {
  return GetJigToEye() + JigCorrectPerfix::_EYE_SCLERA_RADIUS;
}

float NearPdValueCorrector2::GetDistAndNearPDWeight(float fPD, float fDistMM) {
  // NaN is returned before it can become a table position.
  if (std::isnan(fPD) || std::isnan(fDistMM)) return std::numeric_limits<float>::quiet_NaN();
  // Four units of PD make one table step: 64 gives position 2.
  const float i = (fPD - 56.f) * 0.25f;
  float rows[4];
  for (int k = 0; k < 4; ++k) rows[k] = CameraAngleManager::GetRateValue(PdValueCorrector2::kOlderRates[k], 5, i);
  // Millimetres become centimetres, then steps of ten starting at 40: 600 mm gives position 2.
  const float j = (fDistMM / 10.f - 40.f) / 10.f;
  const float rate = CameraAngleManager::GetRateValue(rows, 4, j);
  // The rate changes the total PD, and half of that change belongs to each side.
  return (fPD * rate - fPD) * 0.5f;
}

bool NearPdValueCorrector2::Compute() {
  Init();
  // The camera model is checked too, because CorrectAngle dereferences it for the picture size.
  if (m_angleChecked == nullptr || !m_angleChecked->isComputed() || m_angleChecked->m_angleManager == nullptr)
    return false;
  CorrectAngle();
  ComputeCenterPoint();
  CorrectNearRightPD();
  CorrectNearLeftPD();
  ComputeNearPD();
  m_bComputed = true;
  return true;
}

void NearPdValueCorrector2::CorrectAngle() {
  const cv::Point2f size = m_angleChecked->m_angleManager->cameraPixels();
  const cv::Point2f centre(size.x / 2.f, size.y / 2.f);
  const float ta = m_angleChecked->m_fTA;
  for (int n = 0; n < 2; ++n) {
    m_vt2CorrectedBoxUnderInners[n] = CameraAngleManager::Vector2Rotation(centre, m_vt2BoxUnderInners[n], ta);
    m_vt2CorrectedEyePoints[n] = CameraAngleManager::Vector2Rotation(centre, m_vt2EyePoints[n], ta);
  }
}

void NearPdValueCorrector2::ComputeCenterPoint() {
  // The centre takes its column from the box corners and its row from the pupils, so it sits at
  // pupil height.
  const cv::Point2f p((m_vt2CorrectedBoxUnderInners[0].x + m_vt2CorrectedBoxUnderInners[1].x) / 2.f,
                      (m_vt2CorrectedEyePoints[0].y + m_vt2CorrectedEyePoints[1].y) / 2.f);
  m_vt3FrameCenter = m_angleChecked->PlaceTurnedPoint(p, m_angleChecked->m_fMmDistanceToTheSubject + GetJigToEye());
}

// The pupils are placed from their levelled points, in the frame the jig points were solved in,
// as the far PD corrector does.
void NearPdValueCorrector2::CorrectNearRightPD() {
  m_vt3EyePointsMM[0] = m_angleChecked->PlaceTurnedPoint(m_vt2CorrectedEyePoints[0],
                                                         m_angleChecked->m_fMmDistanceToTheSubject + GetJigToEye());
}

void NearPdValueCorrector2::CorrectNearLeftPD() {
  m_vt3EyePointsMM[1] = m_angleChecked->PlaceTurnedPoint(m_vt2CorrectedEyePoints[1],
                                                         m_angleChecked->m_fMmDistanceToTheSubject + GetJigToEye());
}

void NearPdValueCorrector2::ComputeNearPD() {
  const cv::Point3f& e0 = m_vt3EyePointsMM[0];
  const cv::Point3f& e1 = m_vt3EyePointsMM[1];
  const cv::Point3f& f = m_vt3FrameCenter;
  // One mean depth serves both sides, and only x and z are passed on, so a height difference
  // between the pupils does not lengthen the PD.
  const float zc = (e0.z + e1.z) * 0.5f;
  m_fNearRPD = Distance(e0.x, e0.z, f.x, zc);
  m_fNearLPD = Distance(e1.x, e1.z, f.x, zc);
  m_fNearPD = m_fNearRPD + m_fNearLPD;
  if (m_log)
    m_log("Corrected 1 => Near RPD : " + Text(m_fNearRPD) + " , Near LPD : " + Text(m_fNearLPD) +
          " , Near PD : " + Text(m_fNearPD));
}
