// One capture measured end to end, as the jig scene does it: the preview detection finds the jig
// and its roll on the picture as taken, the picture is levelled by that roll about its centre,
// the precise detection finds the five marks on the levelled picture, and the measuring chain
// turns them and the operator's markers into millimetres. Used by the measure command, the
// ground-truth tests and the benchmarks. Buffers live in the object; the input frame is only read.
#pragma once

#include <opencv2/core.hpp>

#include <array>

#include "engine/camera_angle_manager.h"
#include "engine/capture_leveller.h"
#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/log_sink.h"
#include "engine/measurement_chain.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "engine/tag_ruler_ex_info.h"

class CaptureMeasurement {
 public:
  static constexpr int kPreviewTries = 8;  // preview frames granted to find the jig on a still

  CaptureMeasurement();
  CaptureMeasurement(const CaptureMeasurement&) = delete;
  CaptureMeasurement& operator=(const CaptureMeasurement&) = delete;

  // Sets up the detection areas, both detectors and the camera model for frames of nWidth x
  // nHeight pixels taken with fFovLongDeg degrees across the long side. False for a size that is
  // not positive or an angle that is not finite or below 1 degree.
  bool Init(int nWidth, int nHeight, float fFovLongDeg);
  // Runs the preview detection on the picture as taken (RGBA, the size given to Init), up to
  // kPreviewTries frames, as the live preview would see the still; true when it found the jig.
  bool FindPreviewJig(const cv::Mat& rgba);
  // Levels the picture by the preview roll and runs the precise detection on it (the detection
  // samples its grey image through the rotation; the picture itself is only read). Returns the number of jig
  // hypotheses, 0 when none, -1 when there is no preview jig or the picture does not fit the set-up.
  int Capture(const cv::Mat& rgba);
  // The whole capture: FindPreviewJig then Capture; the same results as Capture.
  int CaptureFrame(const cv::Mat& rgba);
  // Runs the chain on the captured marks and the markers given in pixels of the picture as taken
  // (mapped into the levelled picture first). Returns the number of links computed, 0 .. 4;
  // 0 before a successful Capture.
  int Measure(const JigMarkers& markersAsTaken);

  // Where the detectors' and the leveller's diagnostic lines go; empty discards them.
  void SetLogSink(LogSink sink);

  // Roll of the jig in the picture as taken, degrees: the levelling angle plus the residual roll
  // the solver finds on the levelled picture. Valid after Measure.
  float RollDegrees() const { return static_cast<float>(m_leveller.angleDegrees()) + chain.pose.m_fTA; }
  const std::array<cv::Point2f, 5>& previewMarks() const { return m_previewMarks; }    // as taken, px
  const std::array<cv::Point2f, 5>& levelledMarks() const { return m_levelledMarks; }  // levelled, px
  const CaptureLeveller& leveller() const { return m_leveller; }
  const CameraAngleManager& camera() const { return m_camera; }
  const DetectionAreas& areas() const { return m_areas; }

  MeasurementChain chain;

 private:
  int m_width = 0, m_height = 0;
  bool m_bInit = false;
  bool m_bPreviewJig = false;
  bool m_bCaptured = false;
  DetectionAreas m_areas;
  PreviewDetection m_preview;
  PreciseDetection m_precise;
  DetectionElements m_elements;
  tagRulerExInfo m_ruler;
  CaptureLeveller m_leveller;
  CameraAngleManager m_camera;
  std::array<cv::Point2f, 5> m_previewMarks{};
  std::array<cv::Point2f, 5> m_levelledMarks{};
};
