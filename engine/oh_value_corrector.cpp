/*
 * Levels the marks, corners and pupils, then converts each pupil-to-corner drop from pixels to
 * millimetres and scales it for depth. Levelling must come first, because the height is a plain
 * difference of y values.
 */
#include "engine/oh_value_corrector.h"

#include "engine/jig_correct_perfix.h"

// Raw heights and weights are not reset here, so read them only while the computed flag is set.
void OhValueCorrector::Init() {
  m_fRightOH = 0;
  m_fLeftOH = 0;
  m_bComputed = false;
}

bool OhValueCorrector::CorrectAngle() {
  m_vt2CorrectedJigPoints = m_angleChecked->LevelledJigPoints();
  for (int n = 0; n < 2; ++n) {
    m_vt2CorrectedBoxUnderInners[n] = m_angleChecked->Level(m_vt2BoxUnderInners[n]);
    m_vt2CorrectedEyePoints[n] = m_angleChecked->Level(m_vt2EyePoints[n]);
  }
  return true;
}

void OhValueCorrector::ComputeOH(int n) {
  const auto& j = m_vt2CorrectedJigPoints;
  const cv::Point2f g = SimpleAngleCheck::JigCenter(j);
  const cv::Point2f in = m_vt2CorrectedBoxUnderInners[n];
  const cv::Point2f eye = m_vt2CorrectedEyePoints[n];
  // Height taken midway between pupil and corner, horizontal offset at the pupil.
  const cv::Point2f feature(eye.x, (eye.y + in.y) * 0.5f);
  // Picture y grows downward, so a pupil above the corner gives a positive height: y 300 against
  // 400 at 0.2 mm per pixel is 20 mm.
  const float raw = (in.y - eye.y) * m_angleChecked->m_f1pxToMillimeter;
  const float w = m_angleChecked->GetDepthWeight(feature, g, JigCorrectPerfix::_DIST_JIG_TO_SUBJECT);
  (n == 0 ? m_fRightRawOH : m_fLeftRawOH) = raw;
  (n == 0 ? m_fRightWeight : m_fLeftWeight) = w;
  (n == 0 ? m_fRightOH : m_fLeftOH) = raw * w;
}

bool OhValueCorrector::Compute() {
  Init();
  if (m_angleChecked == nullptr || !m_angleChecked->isComputed()) return false;
  CorrectAngle();
  ComputeOH(0);
  ComputeOH(1);
  m_bComputed = true;
  return true;
}
