// Frame lens boxes in three dimensions: box A (width), box B (height) and the DBL (bridge), mm,
// from two corners per lens box (upper outer, lower inner) placed by the operator. Second link of
// the measuring chain after SimpleAngleCheck2; the PD and fitting-height correctors read it.
// Index 0 is the right eye (on the picture's left), 1 the left eye. Single precision.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

#include "engine/simple_angle_check2.h"

class BoxValueCorrector2 {
 public:
  // Clears the computed flag and box A and B; the DBL keeps its last value.
  void Init();
  // Places the corners and measures the boxes. False without a computed pose (A, B 0, DBL
  // unchanged), or when the sides differ by more than 6 mm in A or 5 mm in B (values stored).
  bool Compute();
  // Places a picture point (px) of side nIndex on that side's frame plane, turned by the head and
  // by fFfaWeight times the face-form angle; camera frame, mm. Needs a computed pose.
  cv::Point3f ComputeBoxVector3(int nIndex, cv::Point2f vt2Position, float fFfaWeight) const;

  // Box A and box B of one side (0 right, 1 left) from the last computation, mm.
  float SideBoxA(int nIndex) const { return m_fSideBoxA[nIndex & 1]; }
  float SideBoxB(int nIndex) const { return m_fSideBoxB[nIndex & 1]; }

  bool isComputed() const { return m_bComputed; }
  const std::array<cv::Point2f, 2>& correctedBoxUnderInners() const { return m_vt2CorrectedBoxUnderInners; }
  const std::array<cv::Point2f, 2>& correctedBoxUpperOutters() const { return m_vt2CorrectedBoxUpperOutters; }

  const SimpleAngleCheck2* m_angleChecked = nullptr;           // pose solver; not owned, set by the owner
  std::array<cv::Point2f, 2> m_vt2BoxUnderInners{};            // input: lower inner corners, px
  std::array<cv::Point2f, 2> m_vt2BoxUpperOutters{};           // input: upper outer corners, px
  float m_fFFA = 5.f;                                          // face-form angle, degrees; 5 by default
  std::array<cv::Point2f, 2> m_vt2CorrectedBoxUnderInners{};   // lower inner corners levelled by TA
  std::array<cv::Point2f, 2> m_vt2CorrectedBoxUpperOutters{};  // upper outer corners levelled by TA
  std::array<cv::Point3f, 2> m_vt3BoxUnderInnersMM{};          // lower inner corners, camera frame
  std::array<cv::Point3f, 2> m_vt3BoxUpperOuttersMM{};         // upper outer corners, camera frame
  std::array<cv::Point3f, 2> m_vt3BoxALineInnerMM{};           // inner end of each A line
  std::array<cv::Point3f, 2> m_vt3BoxALineOutterMM{};          // outer end of each A line
  float m_fBoxA = 0;                                           // box A, mean of both sides, mm
  float m_fBoxB = 0;                                           // box B, mean of both sides, mm
  float m_fDBL = 0;                                            // DBL, mm; kept across a failed precondition
  bool m_bComputed = false;                                    // the last computation passed the plausibility test

 private:
  std::array<float, 2> m_fSideBoxA{};  // box A per side, mm
  std::array<float, 2> m_fSideBoxB{};  // box B per side, mm

  void CorrectAngle();
  cv::Point2f PlacedUnderInner(int nIndex) const;
  cv::Point2f PlacedUpperOutter(int nIndex) const;
  void ComputeBoxVector3(int nIndex);
  float GetBoxA(int nIndex);
  float GetBoxB(int nIndex) const;
  float GetDBL() const;
};
