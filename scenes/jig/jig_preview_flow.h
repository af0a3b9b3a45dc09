#pragma once
// What the jig preview needs from the jig screen-flow controller: the current screen mode and
// the tutorial checks. The controller implements it; without one the preview behaves as in the
// capture mode outside the tutorial.

class JigPreviewFlow {
 public:
  // Screen modes the preview tests (the screen-flow controller's mode numbers).
  static constexpr int MODE_Capture = 0;
  static constexpr int MODE_Tutorial_Step0 = 5;  // this and every higher mode is a tutorial mode
  static constexpr int MODE_Tutorial_Step1 = 7;
  static constexpr int MODE_Tutorial_Step3 = 9;
  static constexpr int MODE_Tutorial_Step4 = 10;

  virtual ~JigPreviewFlow() = default;
  // The current screen mode.
  virtual int currentMode() const = 0;
  // True while the tutorial holds its step for a delay.
  virtual bool bTutorialDelay() const = 0;
  // True when the tutorial step of that mode is done (false outside the tutorial).
  virtual bool IsTutorialDone(int mode) const = 0;
  // Reports a tutorial step as done or not; bForce applies it even when already reported.
  virtual void CheckTutorialStep(int mode, bool bDone, bool bForce) = 0;
  virtual void _CheckTutorialStep(int mode, bool bDone) = 0;
};
