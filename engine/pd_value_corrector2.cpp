/*
 * Places both pupils and the frame centre as points in millimetres and measures each eye's PD from
 * them in x and z. Compute levels the pupils first, because the centre and the placed eyes read
 * the levelled points. ComputePD2 then adds an angle term per eye and a table correction shared
 * equally by both. If either linked stage is not computed, the PDs stay 0 and the flag stays
 * cleared.
 */
#include "engine/pd_value_corrector2.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/float_math.h"
#include "engine/jig_correct_perfix.h"

using namespace FloatMath;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Rows by shooting distance 350 .. 550 mm, columns by PD 56 .. 72 mm in steps of 2.
constexpr float kMesurioRates[5][9] = {
    {1.001f, 1.0015f, 1.003f, 1.004f, 1.005f, 1.009f, 1.02f, 1.0215f, 1.023f},
    {1.0005f, 1.001f, 1.002f, 1.0025f, 1.003f, 1.007f, 1.016f, 1.018f, 1.02f},
    {0.999f, 1.f, 1.001f, 1.0013f, 1.0015f, 1.005f, 1.013f, 1.014f, 1.016f},
    {0.998f, 0.999f, 0.9995f, 1.0003f, 1.001f, 1.003f, 1.011f, 1.012f, 1.014f},
    {0.995f, 0.996f, 0.997f, 1.f, 1.0005f, 1.002f, 1.008f, 1.01f, 1.011f},
};

// A number in its shortest round-trip text form.
std::string Text(float v) {
  char buf[32];
  // to_chars writes no terminating zero, so the returned end pointer bounds the string.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

void PdValueCorrector2::Init() {
  m_fRPD = 0;
  m_fLPD = 0;
  m_fPD = 0;
  m_bComputed = false;
}

float PdValueCorrector2::GetJigToEye() const {
  return JigCorrectPerfix::_DIST_JIG_TO_SUBJECT + m_fVCD;
}

float PdValueCorrector2::GetJigToEyeCenter() const {
  return JigCorrectPerfix::_DIST_JIG_TO_SUBJECT + m_fVCD + JigCorrectPerfix::_EYE_SCLERA_RADIUS;
}

float PdValueCorrector2::GetDistAndPDWeightWithMesurio(float fPD, float fDistMM) {
  // NaN passes through std::clamp unchanged and would become a table position, so it is turned
  // away first.
  if (std::isnan(fPD) || std::isnan(fDistMM)) return kNaN;
  const float p = std::clamp(fPD, 56.f, 72.f);
  // Fractional column position: PD 63 gives 3.5, halfway between the 62 and 64 columns. The row
  // position j works alike, with 425 mm giving (42.5 - 35) / 5 = 1.5.
  const float i = (p - 56.f) * 0.5f;
  float rows[5];
  for (int k = 0; k < 5; ++k) rows[k] = CameraAngleManager::GetRateValue(kMesurioRates[k], 9, i);
  const float z = std::clamp(fDistMM, 350.f, 550.f);
  const float j = (z / 10.f - 35.f) / 5.f;
  const float rate = CameraAngleManager::GetRateValue(rows, 5, j);
  // Half of the total change, as each eye takes one share: PD 64 at a rate of 1.003 gives 0.192 /
  // 2 = 0.096 mm. The clamped p is used, so PD 80 is corrected like 72.
  return (p * rate - p) * 0.5f;
}

// Same method as GetDistAndPDWeightWithMesurio on a coarser grid, 4 mm of PD and 100 mm of
// distance per step: PD 62 gives i = 1.5 and 550 mm gives j = 1.5.
float PdValueCorrector2::GetDistAndPDWeight(float fPD, float fDistMM) {
  if (std::isnan(fPD) || std::isnan(fDistMM)) return kNaN;
  const float p = std::clamp(fPD, 56.f, 72.f);
  const float i = (p - 56.f) * 0.25f;
  float rows[4];
  for (int k = 0; k < 4; ++k) rows[k] = CameraAngleManager::GetRateValue(PdValueCorrector2::kOlderRates[k], 5, i);
  const float z = std::clamp(fDistMM, 400.f, 700.f);
  const float j = (z / 10.f - 40.f) / 10.f;
  const float rate = CameraAngleManager::GetRateValue(rows, 4, j);
  return (p * rate - p) * 0.5f;
}

bool PdValueCorrector2::Compute() {
  Init();
  if (m_angleChecked == nullptr || !m_angleChecked->isComputed()) return false;
  if (m_boxCorrected == nullptr || !m_boxCorrected->isComputed()) return false;
  CorrectAngle();
  ComputeCenterPoint();
  CorrectRightPD();
  CorrectLeftPD();
  ComputePD2();
  m_bComputed = true;
  return true;
}

void PdValueCorrector2::CorrectAngle() {
  const cv::Point2f size = m_angleChecked->m_angleManager->cameraPixels();
  const cv::Point2f centre(size.x / 2.f, size.y / 2.f);
  for (int n = 0; n < 2; ++n)
    m_vt2CorrectedEyePoints[n] = CameraAngleManager::Vector2Rotation(centre, m_vt2EyePoints[n], m_angleChecked->m_fTA);
}

void PdValueCorrector2::ComputeCenterPoint() {
  const std::array<cv::Point2f, 2>& inner = m_boxCorrected->correctedBoxUnderInners();
  // The column comes from the frame's inner corners and the row from the levelled pupils, so
  // CorrectAngle must have run.
  const cv::Point2f p((inner[0].x + inner[1].x) / 2.f,
                      (m_vt2CorrectedEyePoints[0].y + m_vt2CorrectedEyePoints[1].y) / 2.f);
  m_vt3FrameCenter = m_angleChecked->PlaceTurnedPoint(p, m_angleChecked->m_fMmDistanceToTheSubject + GetJigToEye());
}

// The pupils are placed from their levelled points, in the frame the jig points were solved in;
// a level jig (TA exactly 0) takes them exactly as written.
cv::Point2f PdValueCorrector2::PlacedEye(int nIndex) const {
  return m_angleChecked->m_fTA == 0.f ? m_vt2EyePoints[nIndex] : m_vt2CorrectedEyePoints[nIndex];
}

void PdValueCorrector2::CorrectRightPD() {
  m_vt3EyePointsMM[0] =
      m_angleChecked->PlaceTurnedPoint(PlacedEye(0), m_angleChecked->m_fMmDistanceToTheSubject + GetJigToEye());
}

void PdValueCorrector2::CorrectLeftPD() {
  m_vt3EyePointsMM[1] =
      m_angleChecked->PlaceTurnedPoint(PlacedEye(1), m_angleChecked->m_fMmDistanceToTheSubject + GetJigToEye());
}

void PdValueCorrector2::ComputePD2() {
  const cv::Point3f& e0 = m_vt3EyePointsMM[0];
  const cv::Point3f& e1 = m_vt3EyePointsMM[1];
  const cv::Point3f& f = m_vt3FrameCenter;
  // Both eyes are measured against their mean depth, not the frame centre's own z, so a depth
  // difference between them counts equally on each side.
  const float zc = (e0.z + e1.z) * 0.5f;
  m_fRPD = Distance(e0.x, e0.z, f.x, zc);
  m_fLPD = Distance(e1.x, e1.z, f.x, zc);
  // Half the eye's angle off the z axis. An eye at x = -32, z = 400 has a direction of 94.57
  // degrees and aR = 2.29; the left formula is mirrored, so x = 32 gives the same. An eye on the
  // other side of the axis gets a negative term.
  const float aR = (kRadToDeg * Atan2(e0.z, e0.x) - 90.f) * 0.5f;
  const float wR = JigCorrectPerfix::_EYE_CORNEA_RADIUS * Sin(aR * kDegToRad);
  const float aL = (90.f - kRadToDeg * Atan2(e1.z, e1.x)) * 0.5f;
  const float wL = JigCorrectPerfix::_EYE_CORNEA_RADIUS * Sin(aL * kDegToRad);
  m_fRPD += wR;
  m_fLPD += wL;
  m_fPD = m_fRPD + m_fLPD;
  if (m_log) {
    m_log("Right Eye Weight - Angle : " + Text(aR) + ", Weight : " + Text(wR));
    m_log("Left Eye Weight - Angle : " + Text(aL) + ", Weight : " + Text(wL));
    m_log("Corrected 1 => RPD : " + Text(m_fRPD) + " , LPD : " + Text(m_fLPD) + " , PD : " + Text(m_fPD));
  }
  // The table is read with the total that already holds the angle terms. v is one eye's share, so
  // the total moves by twice v.
  const float v = GetDistAndPDWeightWithMesurio(m_fPD, m_angleChecked->m_fMmDistanceToTheSubject);
  m_fRPD += v;
  m_fLPD += v;
  m_fPD = m_fRPD + m_fLPD;
  if (m_log) {
    m_log("Corrected [" + Text(v) + "] => RPD : " + Text(m_fRPD) + " , LPD : " + Text(m_fLPD) +
          " , PD : " + Text(m_fPD));
  }
}

// A variant outside the Compute chain: it measures to the centre's own z and scales each side by 1
// + r / z instead of adding the angle and table terms. It overwrites the same PD fields.
void PdValueCorrector2::ComputePD() {
  const cv::Point3f& f = m_vt3FrameCenter;
  const cv::Point3f& e0 = m_vt3EyePointsMM[0];
  const cv::Point3f& e1 = m_vt3EyePointsMM[1];
  const float r = JigCorrectPerfix::_EYE_CORNEA_RADIUS;
  m_fRPD = Distance(e0.x, e0.z, f.x, f.z) * ((e0.z + r) / e0.z);
  m_fLPD = Distance(e1.x, e1.z, f.x, f.z) * ((e1.z + r) / e1.z);
  m_fPD = m_fRPD + m_fLPD;
}
