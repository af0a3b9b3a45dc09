/*
 * Turns accelerometer and gyroscope readings into tilt, turn and roll each frame unless paused;
 * tilt and roll are replaced on every step, while the turn accumulates.
 */
#include "scenes/jig/vr_motion.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"

void vrMotion::Start() {
  platform::Input::SetGyroEnabled(true);
}

void vrMotion::Update() {
  if (!pause) SensorStep(runtime().time().deltaTime);
}

void vrMotion::SensorStep(double deltaTime) {
  const platform::Vec3 a = platform::Input::acceleration();
  float x = MoveVertical ? a.z * -90.0f : 0.0f;
  float d = 0;
  if (MoveHorizontal) {
    const float g = platform::Input::gyroRotationRateUnbiased().y * static_cast<float>(deltaTime * sensitivity);
    // Increments under 0.1 are dropped so that slight sensor noise does not add up in _ry.
    d = std::fabs(g) < 0.1f ? 0.0f : -g;
  }
  const float z = MoveCircle ? a.x * -90.0f : 0.0f;
  if (useLimit_Vertical) {
    if (x < limitValue_Vertical[0])
      x = limitValue_Vertical[0];
    else if (x > limitValue_Vertical[1])
      x = limitValue_Vertical[1];
  }
  if (useLimit_Horizontal) {
    float h = d + _ry;
    if (h > 180.0f) h -= 360.0f;
    if (h < limitValue_Horizontal[0])
      d = limitValue_Horizontal[0] - _ry;
    else if (h > limitValue_Horizontal[1])
      d = limitValue_Horizontal[1] - _ry;
  }
  _rx = x;
  _ry += d;
  _rz = z;
}
