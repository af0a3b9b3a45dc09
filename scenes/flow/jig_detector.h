#pragma once
// The detection-scene controller of the jig scene: IrisDetector with its two capture hooks
// filled. At a capture it levels the frozen frame, runs the precise jig search and hands the
// picture size and the five jig marks to the jig result screen; at a retake it re-arms the jig
// preview's detection area and mask setting and clears the result's jig marks.

#include "scenes/flow/iris_detector.h"
#include "scenes/jig/jig_detect_camera_preview.h"

class JigDetector : public IrisDetector {
 public:
  // cameraPreview as the jig preview; null when it is absent or of another type.
  JigDetectCameraPreview* cameraPreviewInstance() const;
  // distancResult as the jig result screen; null when absent or of another type.
  JigResultScreen* distanceResultInstance() const;

 protected:
  void _Capture_new() override;
  void _Capture_Preview() override;
};
