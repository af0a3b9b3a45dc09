/*
 * Scales a canvas by the ratio of screen height to design height. One class does this when called;
 * the other can also recheck each frame, using the scaler the scene set or its DisplayScaleFactor
 * stored.
 */
#include "scenes/widgets/display_factor.h"

#include "engine/fast_code.h"
#include "platform/render/screen.h"

void DisplayFactor::DisplayScaleFactor() {
  auto* scaler = GetComponent<platform::CanvasScaler>();
  if (scaler == nullptr || !(fDesignHeight > 0.0f)) return;
  // A 1170 pixel high screen with a design height of 2340 gives 0.5.
  scaler->SetScaleFactor(static_cast<float>(platform::Screen::height()) / fDesignHeight);
}

void DisplayFactorCustom::DisplayScaleFactor() {
  if (!_canvasScaler) _canvasScaler = GetComponent<platform::CanvasScaler>();
  // A design height of 0 would give an infinite factor; the scaler keeps its factor then.
  if (!_canvasScaler || !(fCustomHeight > 0.0f)) return;
  _canvasScaler->SetScaleFactor(static_cast<float>(platform::Screen::height()) / fCustomHeight);
}

void DisplayFactorCustom::Update() {
  if (!bApplyUpdate || !_canvasScaler || !(fCustomHeight > 0.0f)) return;
  const float target = static_cast<float>(platform::Screen::height()) / fCustomHeight;
  // Compared first, so an unchanged height does not set the factor again.
  if (!FastCode::IsEpslionEqual(_canvasScaler->scaleFactor(), target)) _canvasScaler->SetScaleFactor(target);
}
