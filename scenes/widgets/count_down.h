#pragma once
// The selfie countdown on the front-camera capture: shown by the screen-flow controller, it
// counts setTime seconds down on a large number, flashes the screen white for 0.01 s and
// deactivates its object, and every deactivation triggers UIControl::CaptureSelfi.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"

class UIControl;

class CountDown : public platform::Component {
 public:
  CountDown();

  // The countdown, one step per rendered frame (named routine "RuncountDown").
  platform::Routine RuncountDown();
  // Shows the flash and hides it again 0.01 s later ("HideflashImage").
  void SetflashImage();
  // Hides the flash and ends the countdown.
  void HideflashImage();
  // Deactivates this object, which captures.
  void finishFlash();

  platform::Ref<UIControl> uicontol;          // captures at the end
  float setTime = 4.0f;                       // countdown length, seconds
  float timeLeft = 0.0f;                      // seconds left
  platform::Ref<platform::Text> text;         // the shown number
  platform::Ref<platform::Image> falshImage;  // full-screen flash

 protected:
  void OnEnable() override;
  void OnDisable() override;
};
