// Far pupillary distance per eye (from the frame's centre line to the pupil) and in total, mm,
// from the two pupil points of the picture, with the convergence correction of eyes looking at
// the camera and the calibration weight by PD and shooting distance. Third link of the measuring
// chain; reads the pose solver and the box corrector. Index 0 is the right eye (picture left).
#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <utility>

#include "engine/box_value_corrector2.h"
#include "engine/log_sink.h"
#include "engine/simple_angle_check2.h"

class PdValueCorrector2 {
 public:
  // Sets the three PD values to 0 and clears the computed flag.
  void Init();
  // Places the pupils and the frame centre and measures the PDs. False (values 0) without a
  // computed pose or a box that passed its plausibility test.
  bool Compute();
  // Depth from the jig bar back to the pupils: 10 + m_fVCD mm.
  float GetJigToEye() const;
  // Depth from the jig bar back to the eye's centre of rotation, mm.
  float GetJigToEyeCenter() const;
  // Calibration weight added to each side, mm, for a total PD and a shooting distance (mm);
  // values outside the table take its nearest row and column; a NaN PD or distance gives NaN.
  static float GetDistAndPDWeightWithMesurio(float fPD, float fDistMM);
  // The older calibration rates: rows by shooting distance 400 .. 700 mm, columns by PD
  // 56 .. 72 mm in steps of 4. Also read by the near-PD corrector.
  static constexpr float kOlderRates[4][5] = {
      {1.f, 1.f, 1.008f, 1.01f, 1.014f},
      {0.998f, 0.998f, 1.004f, 1.007f, 1.01f},
      {0.995f, 0.996f, 1.f, 1.005f, 1.007f},
      {0.993f, 0.994f, 0.998f, 1.003f, 1.004f},
  };
  // The older weight on the older tables (kept for comparison; not used by Compute).
  static float GetDistAndPDWeight(float fPD, float fDistMM);
  // Older final step: top-view distances scaled by (z + 8) / z; not used by Compute.
  void ComputePD();

  // Where the developer lines of each computation go (weights, corrected values); empty: none.
  void SetLogSink(LogSink sink) { m_log = std::move(sink); }

  bool isComputed() const { return m_bComputed; }
  const std::array<cv::Point2f, 2>& correctedEyePoints() const { return m_vt2CorrectedEyePoints; }

  const SimpleAngleCheck2* m_angleChecked = nullptr;     // pose solver; not owned
  const BoxValueCorrector2* m_boxCorrected = nullptr;    // box corrector; not owned
  std::array<cv::Point2f, 2> m_vt2EyePoints{};           // input: pupil centres, px
  float m_fVCD = 13.f;                                   // frame plane back to the pupils, mm; 13
  std::array<cv::Point2f, 2> m_vt2CorrectedEyePoints{};  // pupil points levelled by TA
  cv::Point3f m_vt3FrameCenter{};                        // frame centre at the pupils' depth, mm
  std::array<cv::Point3f, 2> m_vt3EyePointsMM{};         // pupils in the camera frame, mm
  float m_fRPD = 0;                                      // right far PD, mm
  float m_fLPD = 0;                                      // left far PD, mm
  float m_fPD = 0;                                       // total far PD, mm
  bool m_bComputed = false;                              // true after a successful computation

 private:
  LogSink m_log;

  cv::Point2f PlacedEye(int nIndex) const;
  void CorrectAngle();
  void ComputeCenterPoint();
  void CorrectRightPD();
  void CorrectLeftPD();
  void ComputePD2();
};
