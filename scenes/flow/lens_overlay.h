#pragma once
// What the detection-scene controller drives on each contact-lens overlay: the lens picture and
// its colour (white with the lens opacity as alpha), the tracker look, the chosen iris
// candidate, the lens quad's position, size and tap collider. The contact-lens overlay
// implements it; the operations other than SetLens do nothing unless an overlay overrides them.

#include "platform/render/color.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"

class LensOverlay : public platform::Component {
 public:
  // Shows texture (none: no lens picture) tinted by colour.
  virtual void SetLens(platform::TexturePtr texture, platform::Color colour) = 0;
  // Tracker look: the overlay marks the detected iris.
  virtual void SetLensTracker() {}
  // Chooses iris candidate index (0..8; other values change nothing).
  virtual void SetIrisIndex(int index) { (void)index; }
  // The chosen iris candidate, 0..8.
  virtual int IrisIndex() const { return 0; }
  // Lens-look scale of the overlay (the lens size slider).
  virtual void SetLensSize(float scale) { (void)scale; }
  virtual float LensSize() const { return 0; }
  // The lens quad back on the overlay's own position (local (0, 0, 0)).
  virtual void ResetLensPosition() {}
  // Switches the box colliders of the lens quad on or off.
  virtual void SetLensColliderActive(bool active) { (void)active; }
  // The lens quad's local x scale: its drawn diameter in world units.
  virtual float LensScaleX() const { return 0; }
};
