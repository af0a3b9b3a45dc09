#include "scenes/flow/jig_detector.h"

#include <array>

#include "scenes/face/face_detector.h"
#include "scenes/flow/jig_distance_result_screen.h"

JigDetectCameraPreview* JigDetector::cameraPreviewInstance() const {
  return dynamic_cast<JigDetectCameraPreview*>(cameraPreview.get());
}

JigResultScreen* JigDetector::distanceResultInstance() const {
  return dynamic_cast<JigResultScreen*>(distancResult.get());
}

void JigDetector::_Capture_new() {
  if (JigDetectCameraPreview* preview = cameraPreviewInstance()) {
    preview->SetActiveDetectionArea(true);
    preview->SettingsWearingMask();
  }
  // The live view shows none of the last result's markers: crosses, corners, lines and eyes.
  if (JigResultScreen* result = distanceResultInstance()) {
    result->SetJigResults(false);
    result->SetActiveDetectObjects(false);
  }
}

void JigDetector::_Capture_Preview() {
  JigDetectCameraPreview* preview = cameraPreviewInstance();
  if (preview == nullptr) return;
  preview->SetActiveDetectionArea(false);
  preview->UpdateCapture();
  JigResultScreen* result = distanceResultInstance();
  if (result == nullptr) return;
  // The camera image size, not the screen's: the marks are frame pixels of the levelled picture.
  result->SetScreen(preview->width, preview->height);
  if (auto* port = dynamic_cast<JigDistanceResultScreen*>(result); port && port->result)
    port->result->SetLayoutPending();
  const PatternSearchResult& found = preview->jigSearchExResult;
  std::array<cv::Point2f, 5> marks{};
  if (found.isSearch) {
    for (int i = 0; i < 5; ++i) {
      const cv::Point2f p = found.getPreviewZigPoint(i);
      marks[static_cast<size_t>(i)] = p;
      result->SetJigResultValue(i, {p.x, p.y});
    }
  }
  // The face is searched where the jig says it is: a small part of the picture.
  if (faceDetector) {
    faceDetector->SetFaceSearchArea(
        found.isSearch ? FaceDetector::FaceSearchAreaAroundJig(marks, preview->width, preview->height) : cv::Rect2f());
  }
  result->SetJigResults(found.isSearch);
  const cv::Point2f top = found.getFfaTopPoint(), bottom = found.getFfaBottomPoint();
  result->SetFfaResultValue(0, {top.x, top.y});
  result->SetFfaResultValue(1, {bottom.x, bottom.y});
}
