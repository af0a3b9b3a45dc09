// Near pupillary distance per eye and in total, mm: the distances from the frame's centre line to
// the pupils as they are in the picture, without the convergence correction or the calibration
// weight of the far PD. A variant of PdValueCorrector2 that takes its own two lower inner box
// corners and needs only the pose solver. No screen drives it. Index 0 is the right eye.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <utility>

#include "engine/log_sink.h"
#include "engine/simple_angle_check2.h"

class NearPdValueCorrector2 {
 public:
  // Sets the three near PD values to 0 and clears the computed flag.
  void Init();
  // Places the pupils and the frame centre and measures the near PDs. False (values 0) without
  // a computed pose.
  bool Compute();
  // Depth from the jig bar back to the pupils: 10 + m_fVCD mm.
  float GetJigToEye() const;
  // Depth from the jig bar back to the eye's centre of rotation, mm.
  float GetJigToEyeCenter() const;
  // Older calibration weight per side, mm, on the older PD-rate tables, for a total PD and a
  // shooting distance (mm); the indices are not clamped (the lookup holds the table ends) and
  // the result uses fPD as given. NaN for a NaN input.
  static float GetDistAndNearPDWeight(float fPD, float fDistMM);

  // Where the developer line of each computation goes; empty: none.
  void SetLogSink(LogSink sink) { m_log = std::move(sink); }

  bool isComputed() const { return m_bComputed; }
  const std::array<cv::Point2f, 2>& correctedBoxUnderInners() const { return m_vt2CorrectedBoxUnderInners; }
  const std::array<cv::Point2f, 2>& correctedEyePoints() const { return m_vt2CorrectedEyePoints; }

  const SimpleAngleCheck2* m_angleChecked = nullptr;          // pose solver; not owned
  std::array<cv::Point2f, 2> m_vt2BoxUnderInners{};           // input: lower inner box corners, px
  std::array<cv::Point2f, 2> m_vt2EyePoints{};                // input: pupil centres, px
  float m_fFFA = 5.f;                                         // face-form angle, degrees; 5; not read
  float m_fVCD = 13.f;                                        // frame plane back to the pupils, mm; 13
  std::array<cv::Point2f, 2> m_vt2CorrectedBoxUnderInners{};  // corners levelled by TA
  std::array<cv::Point2f, 2> m_vt2CorrectedEyePoints{};       // pupils levelled by TA
  cv::Point3f m_vt3FrameCenter{};                             // frame centre at the pupils' depth, mm
  std::array<cv::Point3f, 2> m_vt3BoxUnderInnersMM{};         // not written
  std::array<cv::Point3f, 2> m_vt3EyePointsMM{};              // pupils in the camera frame, mm
  float m_fNearRPD = 0;                                       // right near PD, mm
  float m_fNearLPD = 0;                                       // left near PD, mm
  float m_fNearPD = 0;                                        // their sum, mm
  bool m_bComputed = false;                                   // true after a successful computation

 private:
  LogSink m_log;

  void CorrectAngle();
  void ComputeCenterPoint();
  void CorrectNearRightPD();
  void CorrectNearLeftPD();
  void ComputeNearPD();
};
