#pragma once
// What the detection-scene and screen-flow controllers need from the face and iris analysis of
// the captured picture: start it, go back to the live look, whether a face was found, and the
// one listener of "analysis done". The face detector's scene wiring provides it (an adapter
// component on the face camera); tests provide their own.

#include <functional>
#include <opencv2/core/types.hpp>

#include "platform/runtime/component.h"

class FaceDetector;

class FaceAnalysis : public platform::Component {
 public:
  // True when the last analysis found a face with two usable eyes.
  virtual bool faceDetected() const = 0;
  // True while a captured picture is shown and analysed.
  virtual bool onCapture() const = 0;
  // True from a capture until its analysis has ended; false while nothing is analysed.
  virtual bool analysing() const { return false; }
  // Prepares the analysis once the camera preview is initialised.
  virtual void Initialize() = 0;
  // Analyses the next rendered frames as the captured picture; the done listener runs after.
  virtual void Capture() = 0;
  // Back to the live preview look (no picture analysed).
  virtual void Preview() = 0;
  // Makes callback the only listener of "analysis done".
  virtual void SetListenerFaceDetectedDone(std::function<void()> callback) = 0;
  // Removes every listener of "analysis done".
  virtual void ResetListenerFaceDetectedDone() = 0;
  // The face detector behind the analysis (candidates, recommended index, tuning fields); null
  // when the analysis has none.
  virtual FaceDetector* faceDetectorComponent() const { return nullptr; }
  // Where the next captures search the face: fractions of the picture (x, y, width, height, y
  // down); empty: everywhere. The jig scene narrows it to where the found jig is.
  virtual void SetFaceSearchArea(cv::Rect2f area) { (void)area; }
};
