// The measuring chain of the jig result: pose solver, box, PD and fitting-height correctors,
// wired to each other and run in that order on the jig marks and the operator's markers of one
// picture. Used by the measure command, the tests and the benchmarks; the jig result screen wires
// the same four components itself. Not copyable: the links point into the object.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

#include "engine/box_value_corrector2.h"
#include "engine/camera_angle_manager.h"
#include "engine/oh_value_corrector2.h"
#include "engine/pd_value_corrector2.h"
#include "engine/simple_angle_check2.h"

// The operator's markers in picture pixels; index 0 the right eye (on the picture's left).
struct JigMarkers {
  std::array<cv::Point2f, 2> eyes{};         // pupil centres
  std::array<cv::Point2f, 2> upper_outer{};  // upper temple-side box corner per eye
  std::array<cv::Point2f, 2> lower_inner{};  // lower nasal-side box corner per eye
};

class MeasurementChain {
 public:
  MeasurementChain();
  MeasurementChain(const MeasurementChain&) = delete;
  MeasurementChain& operator=(const MeasurementChain&) = delete;

  // Links the pose solver to the camera model (not owned; must outlive the runs).
  void SetCamera(const CameraAngleManager* camera) { pose.m_angleManager = camera; }
  // Writes the marks (Left .. Right) and markers, all px of the same picture, and runs the four
  // links in order. Returns how many links computed, 0 .. 4 (a link runs only when the links it
  // reads computed).
  int Run(const std::array<cv::Point2f, 5>& jigPoints, const JigMarkers& markers);

  SimpleAngleCheck2 pose;
  BoxValueCorrector2 box;
  PdValueCorrector2 pd;
  OhValueCorrector2 oh;
};
