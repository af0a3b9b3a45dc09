// What the face detector reads from the detection-scene controller (IrisDetector): whether the
// camera preview has been initialised and whether the debug views are wanted. The controller
// implements it beside its Component base; FaceDetector finds it in the scene when it starts.
#pragma once

class FaceDetectionController {
 public:
  virtual ~FaceDetectionController() = default;
  // True once the camera preview has been initialised; the face detector does nothing before.
  virtual bool IsPreviewInitialized() const = 0;
  // True when the eye pictures of each search should be shown in the debug views.
  virtual bool IsDebugMode() const = 0;
};
