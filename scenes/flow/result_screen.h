#pragma once
// What the screen-flow and detection-scene controllers drive on the result screen: the 0.2 s
// recompute, clearing the inputs, the overlay layout after a capture and, in the jig scene, the
// capture's picture size and jig marks. The result screens' scene wiring provides it (an adapter
// component beside DistanceResult / JigDistanceResult); tests provide their own.

#include "platform/runtime/component.h"
#include "platform/runtime/transform.h"

class ResultScreen : public platform::Component {
 public:
  // True starts the recompute routine; false stops every routine of the result screen.
  virtual void recomputeStart(bool bStart) = 0;
  // Clears both typed inputs and shows "--.-" in every value.
  virtual void ResetParameter() = 0;
  // Lays the overlay out around the eye markers; corners shown when bFaceDetect.
  virtual void visibleLines(bool bFaceDetect) = 0;
};

class JigResultScreen : public ResultScreen {
 public:
  // Picture size of the capture, px (the camera frame, not the screen).
  virtual void SetScreen(int width, int height) = 0;
  // Jig mark 0 .. 4 (Left .. Right), levelled-picture px.
  virtual void SetJigResultValue(int index, platform::Vec2 v) = 0;
  // Whether the capture found the jig; false hides the jig markers.
  virtual void SetJigResults(bool bResult) = 0;
  // Face-form-angle point 0 top, 1 bottom, px; (0, 0) means none.
  virtual void SetFfaResultValue(int index, platform::Vec2 v) = 0;
  // Shows or hides the box lines, fitting-height boxes and lens overlays.
  virtual void SetActiveDetectObjects(bool bActive) = 0;
};
