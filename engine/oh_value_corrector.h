// Fitting height per eye, mm, for the earlier two-dimensional correction chain: the pupil's
// height above the lower inner box corner, scaled by the jig's mm per pixel and a depth weight.
// Reads SimpleAngleCheck; PdValueCorrector may take its corners and pupils from it. Nothing
// drives it. Index 0 is the right eye.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

#include "engine/simple_angle_check.h"

class OhValueCorrector {
 public:
  // Both heights 0, flag cleared.
  void Init();
  // Measures both heights. False (heights 0) without a computed pose.
  bool Compute();

  bool isComputed() const { return m_bComputed; }

  const SimpleAngleCheck* m_angleChecked = nullptr;           // pose; not owned
  std::array<cv::Point2f, 2> m_vt2BoxUnderInners{};           // input: lower inner corners, px
  std::array<cv::Point2f, 2> m_vt2EyePoints{};                // input: pupils, px
  std::array<cv::Point2f, 5> m_vt2CorrectedJigPoints{};       // marks levelled about the bar centre
  std::array<cv::Point2f, 2> m_vt2CorrectedBoxUnderInners{};  // corners levelled the same way
  std::array<cv::Point2f, 2> m_vt2CorrectedEyePoints{};       // pupils levelled the same way
  float m_fRightRawOH = 0;                                    // right height before the depth weight, mm
  float m_fLeftRawOH = 0;                                     // left height before the depth weight, mm
  float m_fRightWeight = 0;                                   // right depth weight
  float m_fLeftWeight = 0;                                    // left depth weight
  float m_fRightOH = 0;                                       // right fitting height, mm
  float m_fLeftOH = 0;                                        // left fitting height, mm
  bool m_bComputed = false;                                   // true after a successful Compute

 private:
  bool CorrectAngle();
  // Side n's height (0 right, 1 left).
  void ComputeOH(int n);
};
