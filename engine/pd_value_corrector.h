// Far pupillary distance per eye and in total, mm, for the earlier two-dimensional correction
// chain: each pupil's offset from the frame's centre line at the jig's scale and a depth weight
// for the eye's centre (33 mm behind the bar); no convergence term, no calibration weight. Reads
// SimpleAngleCheck and, when linked and computed, takes its corners and pupils from the
// OhValueCorrector. Nothing drives it. Index 0 is the right eye.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

#include "engine/oh_value_corrector.h"
#include "engine/simple_angle_check.h"

class PdValueCorrector {
 public:
  // Both side PDs 0, flag cleared.
  void Init();
  // Measures the PDs. False (values 0) without a computed pose.
  bool Compute();

  bool isComputed() const { return m_bComputed; }

  const SimpleAngleCheck* m_angleChecked = nullptr;           // pose; not owned
  const OhValueCorrector* m_ohCorrected = nullptr;            // optional source of the inputs; not owned
  std::array<cv::Point2f, 2> m_vt2BoxUnderInners{};           // input: lower inner corners, px
  std::array<cv::Point2f, 2> m_vt2EyePoints{};                // input: pupils, px
  std::array<cv::Point2f, 5> m_vt2CorrectedJigPoints{};       // marks levelled about the bar centre
  std::array<cv::Point2f, 2> m_vt2CorrectedBoxUnderInners{};  // corners levelled the same way
  std::array<cv::Point2f, 2> m_vt2CorrectedEyePoints{};       // pupils levelled the same way
  float m_fRightRawPD = 0;                                    // right PD before the depth weight, mm
  float m_fLeftRawPD = 0;                                     // left PD before the depth weight, mm
  float m_fRightWeight = 0;                                   // right depth weight
  float m_fLeftWeight = 0;                                    // left depth weight
  float m_fRightPD = 0;                                       // right PD, mm
  float m_fLeftPD = 0;                                        // left PD, mm
  float m_fPD = 0;                                            // total PD, mm
  bool m_bComputed = false;                                   // true after a successful Compute

 private:
  bool CorrectAngle();
  // Side n's PD (0 right, 1 left).
  void CorrectPD(int n);
};
