/*
 * Finds where the line from each pupil to the camera crosses the lens, and measures from the lens
 * bottom to that crossing.
 */
#include "engine/oh_value_corrector2.h"

#include <cmath>
#include <limits>

void OhValueCorrector2::Init() {
  m_bComputed = false;
  m_fRightOH = 0;
  m_fLeftOH = 0;
}

bool OhValueCorrector2::Compute() {
  Init();
  if (m_boxCorrected == nullptr || !m_boxCorrected->isComputed()) return false;
  if (m_pdCorrected == nullptr || !m_pdCorrected->isComputed()) return false;
  m_fRightOH = ComputeOh(0);
  m_fLeftOH = ComputeOh(1);
  m_bComputed = true;
  return true;
}

float OhValueCorrector2::ComputeOh(int n) const {
  // Both lens edges are taken at the pupil's own column, giving the section the sight line passes
  // through.
  const float ex = m_pdCorrected->correctedEyePoints()[n].x;
  const float yt = m_boxCorrected->correctedBoxUpperOutters()[n].y;
  const float yb = m_boxCorrected->correctedBoxUnderInners()[n].y;
  const cv::Point3f top = m_boxCorrected->ComputeBoxVector3(n, {ex, yt}, 1.f);
  const cv::Point3f bottom = m_boxCorrected->ComputeBoxVector3(n, {ex, yb}, 1.f);
  const cv::Point3f& eye = m_pdCorrected->m_vt3EyePointsMM[n];
  cv::Point2f hit;
  // The crossing is solved in side view, as (z, y) pairs with the camera at the origin.
  if (!CameraAngleManager::GetIntersectPoint(hit, {bottom.z, bottom.y}, {top.z, top.y}, {eye.z, eye.y}, {0.f, 0.f}))
    return std::numeric_limits<float>::quiet_NaN();
  const float dz = hit.x - bottom.z;
  const float dy = hit.y - bottom.y;
  // A tilted lens counts both parts: 3 mm in depth and 20 mm in height give about 20.2 mm.
  return std::sqrt(dz * dz + dy * dy);
}
