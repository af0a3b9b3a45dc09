#pragma once
// Developer read-out of the device tilt (accelerometer z x -90): the tilt to 0.1 and to whole
// degrees, halves to even. No other component refers to it.

#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/text.h"

class GravityCalculation : public platform::Component {
 public:
  void Pause(bool bPause) { pause = bPause; }
  // The read-out for a tilt a (degrees): R(a / 0.1) x 0.1, a line break, R(a).
  static std::string FormatTilt(float a);

  platform::Ref<platform::Text> ratationText;  // the read-out; optional
  bool pause = false;

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<GravityCalculation>(*this); }

 protected:
  void Start() override;
  void Update() override;
};
