#pragma once
// The face detector as the screen flow sees it: forwards the capture, preview and done listener
// to the FaceDetector of the face camera. The scene builder puts it beside that detector and
// hands it to IrisDetector::faceDetector.

#include "platform/runtime/ref.h"
#include "scenes/face/face_detector.h"
#include "scenes/flow/face_analysis.h"

class FaceDetectorAnalysis : public FaceAnalysis {
 public:
  bool faceDetected() const override { return detector && detector->faceDetected; }
  bool onCapture() const override { return detector && detector->onCapture; }
  bool analysing() const override { return detector && detector->Analysing(); }
  void Initialize() override {
    if (detector) detector->Initialize();
  }
  void Capture() override {
    if (detector) detector->Capture();
  }
  void Preview() override {
    if (detector) detector->Preview();
  }
  void SetListenerFaceDetectedDone(std::function<void()> callback) override {
    if (detector) detector->SetListenerFaceDetectedDone(std::move(callback));
  }
  void ResetListenerFaceDetectedDone() override {
    if (detector) detector->ResetListenerFaceDetectedDone();
  }
  FaceDetector* faceDetectorComponent() const override { return detector.get(); }
  void SetFaceSearchArea(cv::Rect2f area) override {
    if (detector) detector->faceSearchArea = area;
  }

  platform::Ref<FaceDetector> detector;  // absent: no face is ever found
};
