/*
 * Turns two picture corners per lens into a height for each side and their mean. Compute() clears
 * the results, needs a computed pose, then levels marks and corners before measuring. That order
 * matters because ComputeBoxB reads the levelled corners and jig centre that CorrectAngle leaves
 * in the members.
 */
#include "engine/box_value_corrector.h"

#include <cmath>

#include "engine/jig_correct_perfix.h"

void BoxValueCorrector::Init() {
  m_fRightBoxB = 0;
  m_fLeftBoxB = 0;
  m_fBoxB = 0;
  m_bComputed = false;
}

bool BoxValueCorrector::CorrectAngle() {
  m_vt2CorrectedJigPoints = m_angleChecked->LevelledJigPoints();
  for (int n = 0; n < 2; ++n) {
    m_vt2CorrectedBoxUnderInners[n] = m_angleChecked->Level(m_vt2BoxUnderInners[n]);
    m_vt2CorrectedBoxUpperOutters[n] = m_angleChecked->Level(m_vt2BoxUpperOutters[n]);
  }
  m_vt2JigCenter = SimpleAngleCheck::JigCenter(m_vt2CorrectedJigPoints);
  return true;
}

void BoxValueCorrector::ComputeBoxB(int n) {
  const cv::Point2f in = m_vt2CorrectedBoxUnderInners[n];
  const cv::Point2f out = m_vt2CorrectedBoxUpperOutters[n];
  const cv::Point2f feature = (in + out) * 0.5f;
  // Picture y grows downwards, so a lower corner at 1120 and an upper one at 980 give a positive
  // 140 px; at 0.25 mm per px that is 35 mm.
  const float raw = (in.y - out.y) * m_angleChecked->m_f1pxToMillimeter;
  const float w = m_angleChecked->GetDepthWeight(feature, m_vt2JigCenter, JigCorrectPerfix::_DIST_JIG_TO_SUBJECT);
  (n == 0 ? m_fRightRawBoxB : m_fLeftRawBoxB) = raw;
  (n == 0 ? m_fRightWeight : m_fLeftWeight) = w;
  (n == 0 ? m_fRightBoxB : m_fLeftBoxB) = raw * w;
}

bool BoxValueCorrector::Compute() {
  Init();
  if (m_angleChecked == nullptr || !m_angleChecked->isComputed()) return false;
  CorrectAngle();
  ComputeBoxB(0);
  ComputeBoxB(1);
  m_fBoxB = (m_fRightBoxB + m_fLeftBoxB) * 0.5f;
  m_bComputed = std::fabs(m_fRightBoxB - m_fLeftBoxB) <= JigCorrectPerfix::_BOXB_DIFFERENCE_ERROR;
  return m_bComputed;
}
