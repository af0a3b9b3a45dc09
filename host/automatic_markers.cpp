#include "host/automatic_markers.h"

#include <cmath>
#include <memory>

#include "platform/fs/resources.h"
#include "scenes/face/face_landmark_detector.h"
#include "scenes/face/still_face_analysis.h"

namespace {

// One analysis per batch worker: an analysis keeps its working pictures between calls, so two
// workers never share one. The shape predictor inside is read once per process and shared.
StillFaceAnalysis& Analysis() {
  thread_local StillFaceAnalysis analysis(
      FaceLandmarkDetector::ResolveModelPath(platform::Resources(), "sp_human_face_68.dat"));
  return analysis;
}

}  // namespace

bool PlaceAutomaticEyes(const cv::Mat& rgba, const CaptureMeasurement& capture, AutomaticEyes& out) {
  out = AutomaticEyes{};
  const std::array<cv::Point2f, 5>& P = capture.levelledMarks();
  const float mm = static_cast<float>(cv::norm(P[4] - P[0])) / 108.f;
  if (!(mm > 0)) return false;
  // The eye zones of the levelled picture (y down): 10 to 25 mm below the Center mark, between
  // the two marks on each side; the base points 32 mm to each side, 26 mm below it.
  struct Zone {
    float left, right, top, bottom;
    cv::Point2f base;
  };
  const float top = P[2].y + 10 * mm, bottom = P[2].y + 25 * mm;
  const Zone zones[2] = {{P[0].x, P[1].x, top, bottom, {P[2].x - 32 * mm, P[2].y + 26 * mm}},
                         {P[3].x, P[4].x, top, bottom, {P[2].x + 32 * mm, P[2].y + 26 * mm}}};

  StillFaceAnalysis& analysis = Analysis();
  out.faceFound =
      analysis.Analyse(rgba, FaceDetector::FaceSearchAreaAroundJig(capture.previewMarks(), rgba.cols, rgba.rows));
  const FaceDetector& face = analysis.detector();
  const FaceDetector::Eye* eyes[2] = {&face.rightEye, &face.leftEye};
  for (int n = 0; n < 2; ++n) {
    const Zone& z = zones[n];
    cv::Point2f levelled = z.base;
    if (out.faceFound && eyes[n]->pupilLocated) {
      const cv::Point2f p = capture.leveller().MapToLevelled(eyes[n]->pupil);
      if (p.x >= z.left && p.x <= z.right && p.y >= z.top && p.y <= z.bottom) {
        levelled = p;
        out.onPupil[n] = true;
      }
    }
    out.eyes[n] = out.onPupil[n] ? eyes[n]->pupil : capture.leveller().MapToCaptured(levelled);
  }
  return true;
}

void PlaceDefaultBoxCorners(const CaptureMeasurement& capture, const std::array<cv::Point2f, 2>& eyes,
                            JigMarkers& markers) {
  // On the levelled picture the result screen shows, where the chain measures the boxes: laid
  // along the picture's own axes, a rolled capture's boxes would lean and their widths differ.
  const CaptureLeveller& leveller = capture.leveller();
  const cv::Point2f e0 = leveller.MapToLevelled(eyes[0]), e1 = leveller.MapToLevelled(eyes[1]);
  const float d = static_cast<float>(cv::norm(e0 - e1));
  // Right eye (picture left): temple side to the left; left eye: to the right. Picture y down.
  markers.upper_outer = {leveller.MapToCaptured(e0 + cv::Point2f(-0.5f * d, -0.15f * d)),
                         leveller.MapToCaptured(e1 + cv::Point2f(0.5f * d, -0.15f * d))};
  markers.lower_inner = {leveller.MapToCaptured(e0 + cv::Point2f(0.35f * d, 0.4f * d)),
                         leveller.MapToCaptured(e1 + cv::Point2f(-0.35f * d, 0.4f * d))};
}
