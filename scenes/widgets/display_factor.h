#pragma once
// Canvas scalers of the measuring scenes: the canvas on a design screen of a given height
// (2340 pixels unless the scene says otherwise; the scenes give their layout's 1920, so the UI
// fills the screen without an inset). DisplayFactor sets the factor once at start;
// DisplayFactorCustom takes its own design height and may follow screen-height changes.

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/canvas.h"

class DisplayFactor : public platform::Component {
 public:
  // Scale factor of this object's canvas scaler = screen height / fDesignHeight (none: nothing).
  void DisplayScaleFactor();

  float fDesignHeight = 2340.0f;  // height of the screen the layout was made for, pixels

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
