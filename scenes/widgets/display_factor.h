#pragma once
// Canvas scalers of the measuring scenes: the canvas on a 2340-pixel-high design screen.
// DisplayFactor sets the factor once at start; DisplayFactorCustom takes its own design height
// and may follow screen-height changes every frame.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/canvas.h"

class DisplayFactor : public platform::Component {
 public:
  // Scale factor of this object's canvas scaler = screen height / 2340 (none: nothing).
  void DisplayScaleFactor();

 protected:
  void Start() override { DisplayScaleFactor(); }
};

class DisplayFactorCustom : public platform::Component {
 public:
  // Scale factor = screen height / fCustomHeight; takes this object's scaler when none is set.
  void DisplayScaleFactor();

  float fCustomHeight = 2340.0f;  // design screen height, pixels
  bool bApplyUpdate = false;      // follow the screen height every frame
  platform::Ref<platform::CanvasScaler> _canvasScaler;

 protected:
  void Start() override { DisplayScaleFactor(); }
  void Update() override;
};
