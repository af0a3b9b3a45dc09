/*
 * Runs a still through two detectors and a measuring chain, with flags that enforce the order
 * Init, FindPreviewJig, Capture, Measure. Each step clears the flags of its own and later results
 * before it starts, so a failure can't leave old marks in use. The preview marks supply the roll,
 * the leveller turns it into a mapping, and the precise marks and the operator's markers meet in
 * levelled pixels.
 */
#include "engine/capture_measurement.h"

#include <cmath>

CaptureMeasurement::CaptureMeasurement() {
  // The chain is given the address of the member, so Init assigns new values into m_camera and the
  // address stays the same.
  chain.SetCamera(&m_camera);
}

bool CaptureMeasurement::Init(int nWidth, int nHeight, float fFovLongDeg) {
  m_bInit = m_bPreviewJig = m_bCaptured = false;
  if (nWidth <= 0 || nHeight <= 0) return false;
  // The angle is tried on a local model, so a refused one doesn't overwrite m_camera.
  CameraAngleManager camera;
  if (!camera.SetCameraInfoWideFOV({static_cast<float>(nWidth), static_cast<float>(nHeight)}, fFovLongDeg))
    return false;
  m_camera = camera;
  m_areas = DetectionAreas::ForFrame(nWidth, nHeight);
  if (!m_preview.Init(nWidth, nHeight, 4 * nWidth, Definition::detectionTypeDistance, m_areas.preview)) return false;
  if (!m_precise.Init(nWidth, nHeight, 4 * nWidth, Definition::detectionTypeDistance, &m_areas.capture, 2))
    return false;
  m_width = nWidth;
  m_height = nHeight;
  m_bInit = true;
  return true;
}

void CaptureMeasurement::SetLogSink(LogSink sink) {
  m_preview.SetLogSink(sink);
  m_precise.SetLogSink(sink);
  // The move comes last because the two calls above still need the sink.
  m_leveller.SetLogSink(std::move(sink));
}

bool CaptureMeasurement::FindPreviewJig(const cv::Mat& rgba) {
  m_bPreviewJig = m_bCaptured = false;
  if (!m_bInit || rgba.empty() || rgba.cols != m_width || rgba.rows != m_height || rgba.type() != CV_8UC4) return false;
  for (int i = 0; i < kPreviewTries && !m_bPreviewJig; ++i) {
    if (m_preview.Detection(rgba, -1) < 0) return false;
    // The ruler is read only once the search status is 5. The same still is fed again until that
    // happens or the tries run out, while a negative detection result ends the search at once.
    m_bPreviewJig = m_preview.GetLastSearchStatus() == 5 && m_preview.GetRuler(0, m_ruler) && m_ruler.bReady;
  }
  if (!m_bPreviewJig) return false;
  for (int i = 0; i < 5; ++i)
    m_previewMarks[i] = {static_cast<float>(m_ruler.dbX[i]), static_cast<float>(m_ruler.dbY[i])};
  return true;
}

int CaptureMeasurement::Capture(const cv::Mat& rgba) {
  m_bCaptured = false;
  if (!m_bPreviewJig || rgba.empty() || rgba.cols != m_width || rgba.rows != m_height) return -1;
  // Marks 0 and 4 are the two ends of the bar. The preview flag stays set, so Capture can be
  // repeated with the same roll without a new preview search.
  const float roll = CaptureLeveller::RollDegrees(m_previewMarks[0], m_previewMarks[4]);
  if (!m_leveller.Prepare({m_width, m_height}, roll)) return -1;
  // The precise search samples its grey image through the levelling: no picture is rotated.
  const int n = m_precise.Detection(m_elements, rgba, m_leveller.levelledToTaken());
  if (n <= 0) return 0;
  double x = 0, y = 0;
  // Hypothesis 0 supplies the marks, stored from Left to Right in the order the chain receives
  // them.
  m_elements.GetLeft(0, x, y);
  m_levelledMarks[0] = {static_cast<float>(x), static_cast<float>(y)};
  m_elements.GetLeftSub(0, x, y);
  m_levelledMarks[1] = {static_cast<float>(x), static_cast<float>(y)};
  m_elements.GetCenter(0, x, y);
  m_levelledMarks[2] = {static_cast<float>(x), static_cast<float>(y)};
  m_elements.GetRightSub(0, x, y);
  m_levelledMarks[3] = {static_cast<float>(x), static_cast<float>(y)};
  m_elements.GetRight(0, x, y);
  m_levelledMarks[4] = {static_cast<float>(x), static_cast<float>(y)};
  m_bCaptured = true;
  return n;
}

int CaptureMeasurement::CaptureFrame(const cv::Mat& rgba) {
  if (!FindPreviewJig(rgba)) return -1;
  return Capture(rgba);
}

int CaptureMeasurement::Measure(const JigMarkers& markersAsTaken) {
  if (!m_bCaptured) return 0;
  JigMarkers levelled;
  for (int n = 0; n < 2; ++n) {
    // The leveller still holds the rotation of the last Capture, since preparing another one
    // clears m_bCaptured first. Markers and marks therefore share one pixel frame.
    levelled.eyes[n] = m_leveller.MapToLevelled(markersAsTaken.eyes[n]);
    levelled.upper_outer[n] = m_leveller.MapToLevelled(markersAsTaken.upper_outer[n]);
    levelled.lower_inner[n] = m_leveller.MapToLevelled(markersAsTaken.lower_inner[n]);
  }
  return chain.Run(m_levelledMarks, levelled);
}
