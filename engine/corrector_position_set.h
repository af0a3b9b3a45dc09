// One stored set of picture points for replaying the measuring chain without a camera: the five
// jig marks, the box corners, the pupils and the face-form angle. CorrectorV2Supporter applies
// it; a test scene or a test file supplies the values.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <string>

class CorrectorPositionSet {
 public:
  std::array<cv::Point2f, 5> m_vt2JizPoints{};        // the five jig marks, Left .. Right, px
  std::array<cv::Point2f, 2> m_vt2BoxUnderInners{};   // lower inner box corners, px; 0 right eye
  std::array<cv::Point2f, 2> m_vt2BoxUpperOutters{};  // upper outer box corners, px
  std::array<cv::Point2f, 2> m_vt2EyePoints{};        // pupil points, px
  float m_fFFA = 0;                                   // face-form angle of this set, degrees; 0
  std::string m_strName;                              // the set's object name; empty by default
};
