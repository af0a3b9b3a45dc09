#pragma once
// Device motion read-out of the jig preview: the device tilt from the accelerometer (_rx,
// degree-like, 0 upright, 90 lying face up), the accumulated horizontal turn from the gyroscope
// (_ry) and the roll (_rz). The jig preview reads _rx as its tilt input every frame.

#include "platform/runtime/component.h"
#include "platform/runtime/transform.h"

class vrMotion : public platform::Component {
 public:
  // Sets pause: while true the values are not updated.
  void Pause(bool bPause) { pause = bPause; }
  // Limits of _rx and _ry, (lower, upper), degrees.
  void SetLimitVertical(platform::Vec2 angle) {
    limitValue_Vertical[0] = angle.x;
    limitValue_Vertical[1] = angle.y;
  }
  void SetLimitHorizontal(platform::Vec2 angle) {
    limitValue_Horizontal[0] = angle.x;
    limitValue_Horizontal[1] = angle.y;
  }
  // Sets _rx, _ry and _rz to 0.
  void OnClick_Reset() { _rx = _ry = _rz = 0; }
  // One sensor step with a frame time in seconds (the per-frame step uses the runtime's).
  void SensorStep(double deltaTime);

  bool MoveVertical = true;     // compute _rx
  bool MoveHorizontal = false;  // compute _ry
  bool MoveCircle = false;      // compute _rz
  float sensitivity = 80;       // factor of the gyroscope increment
  bool useLimit_Vertical = false;
  float limitValue_Vertical[2] = {0, 0};  // [lower, upper] of _rx, degrees
  bool useLimit_Horizontal = false;
  float limitValue_Horizontal[2] = {0, 0};  // [lower, upper] of _ry, degrees
  float _rx = 0;                            // device tilt, degrees
  float _ry = 0;                            // horizontal turn, degrees, accumulated
  float _rz = 0;                            // roll, degrees
  bool pause = false;

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<vrMotion>(*this); }

 protected:
  void Start() override;
  void Update() override;
};
