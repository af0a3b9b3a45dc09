/*
 * Compute levels marks, corners and pupils through the same pose, then turns each pupil's offset
 * from the middle of the two corners into millimetres. CorrectAngle has to run before CorrectPD,
 * which reads only the levelled copies.
 */
#include "engine/pd_value_corrector.h"

#include <cmath>

#include "engine/jig_correct_perfix.h"

void PdValueCorrector::Init() {
  m_fRightPD = 0;
  m_fLeftPD = 0;
  m_bComputed = false;
}

bool PdValueCorrector::CorrectAngle() {
  m_vt2CorrectedJigPoints = m_angleChecked->LevelledJigPoints();
  for (int n = 0; n < 2; ++n) {
    m_vt2CorrectedBoxUnderInners[n] = m_angleChecked->Level(m_vt2BoxUnderInners[n]);
    m_vt2CorrectedEyePoints[n] = m_angleChecked->Level(m_vt2EyePoints[n]);
  }
  return true;
}

void PdValueCorrector::CorrectPD(int n) {
  const auto& j = m_vt2CorrectedJigPoints;
  const cv::Point2f g = SimpleAngleCheck::JigCenter(j);
  const float m = (m_vt2CorrectedBoxUnderInners[0].x + m_vt2CorrectedBoxUnderInners[1].x) / 2.f;
  const cv::Point2f eye = m_vt2CorrectedEyePoints[n];
  // The bar's own pixel width sets the scale: an offset of 90 px on a 300 px bar is 0.3 of
  // _JIG_SIZE_MM.
  const float raw = std::fabs(m - eye.x) * JigCorrectPerfix::_JIG_SIZE_MM / std::fabs(j[4].x - j[0].x);
  const float w = m_angleChecked->GetDepthWeight(eye, g, JigCorrectPerfix::_DIST_JIG_TO_EYECENTER);
  (n == 0 ? m_fRightRawPD : m_fLeftRawPD) = raw;
  (n == 0 ? m_fRightWeight : m_fLeftWeight) = w;
  (n == 0 ? m_fRightPD : m_fLeftPD) = raw * w;
}

bool PdValueCorrector::Compute() {
  Init();
  m_fPD = 0;
  if (m_angleChecked == nullptr || !m_angleChecked->isComputed()) return false;
  // Overwrites the input members; without a computed link, the values already stored in them are
  // used.
  if (m_ohCorrected != nullptr && m_ohCorrected->isComputed()) {
    m_vt2BoxUnderInners = m_ohCorrected->m_vt2BoxUnderInners;
    m_vt2EyePoints = m_ohCorrected->m_vt2EyePoints;
  }
  CorrectAngle();
  CorrectPD(0);
  CorrectPD(1);
  m_fPD = m_fRightPD + m_fLeftPD;
  m_bComputed = true;
  return true;
}
