/*
 * Links four solvers by pointer once, then loads one picture's points into them and runs them,
 * counting successes.
 */
#include "engine/measurement_chain.h"

MeasurementChain::MeasurementChain() {
  box.m_angleChecked = &pose;
  pd.m_angleChecked = &pose;
  pd.m_boxCorrected = &box;
  oh.m_boxCorrected = &box;
  oh.m_pdCorrected = &pd;
}

int MeasurementChain::Run(const std::array<cv::Point2f, 5>& jigPoints, const JigMarkers& markers) {
  pose.m_vt2JigPoints = jigPoints;
  box.m_vt2BoxUnderInners = markers.lower_inner;
  box.m_vt2BoxUpperOutters = markers.upper_outer;
  pd.m_vt2EyePoints = markers.eyes;
  int computed = 0;
  // Order matters: box reads pose, pd reads pose and box, and oh reads box and pd.
  computed += pose.Compute() ? 1 : 0;
  computed += box.Compute() ? 1 : 0;
  computed += pd.Compute() ? 1 : 0;
  computed += oh.Compute() ? 1 : 0;
  return computed;
}
