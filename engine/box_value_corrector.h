// Box B (lens box height) per side and mean, mm, for the earlier two-dimensional correction
// chain: the corners levelled about the bar centre, scaled by the jig's mm per pixel and a depth
// weight for the head's turn and inclination. Reads SimpleAngleCheck; nothing drives it.
// Index 0 is the right eye (on the picture's left).
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

#include "engine/simple_angle_check.h"

class BoxValueCorrector {
 public:
  // Both side values and box B 0, flag cleared.
  void Init();
  // Measures box B. False (values 0) without a computed pose; false with the values stored when
  // the sides differ by more than 5 mm.
  bool Compute();

  bool isComputed() const { return m_bComputed; }

  const SimpleAngleCheck* m_angleChecked = nullptr;           // pose; not owned
  std::array<cv::Point2f, 2> m_vt2BoxUnderInners{};           // input: lower inner corners, px
  std::array<cv::Point2f, 2> m_vt2BoxUpperOutters{};          // input: upper outer corners, px
  std::array<cv::Point2f, 5> m_vt2CorrectedJigPoints{};       // marks levelled about the bar centre
  std::array<cv::Point2f, 2> m_vt2CorrectedBoxUnderInners{};  // corners levelled the same way
  std::array<cv::Point2f, 2> m_vt2CorrectedBoxUpperOutters{};
  cv::Point2f m_vt2JigCenter{};  // jig centre g of the levelled marks, px
  float m_fRightRawBoxB = 0;     // right box B before the depth weight, mm
  float m_fLeftRawBoxB = 0;      // left box B before the depth weight, mm
  float m_fRightWeight = 0;      // right depth weight
  float m_fLeftWeight = 0;       // left depth weight
  float m_fRightBoxB = 0;        // right box B, mm
  float m_fLeftBoxB = 0;         // left box B, mm
  float m_fBoxB = 0;             // mean box B, mm
  bool m_bComputed = false;      // the sides agreed within 5 mm

 private:
  bool CorrectAngle();
  // Side n's box B (0 right, 1 left): raw height x mm per px x depth weight.
  void ComputeBoxB(int n);
};
