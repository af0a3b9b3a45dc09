#include "scenes/tools/movehandler.h"

void movehandler::Update() {
  if (!IrisLens) return;
  const platform::Vec3 lens = IrisLens->transform().localScale;
  if (Cube) {
    platform::Transform& c = Cube->transform();
    c.localPosition.y = 0.75f * lens.y;
    c.localScale.y = 0.5f * lens.y;
    if (Cylinder) {
      platform::Transform& y = Cylinder->transform();
      y.localPosition.y = c.localPosition.y + 0.5f * c.localScale.y + 0.5f * y.localScale.x;
    }
  }
  // A lens of x scale 0 (no circle) leaves the handle as it was rather than infinite.
  if (lens.x == 0) return;
  scaleRatio = 1 / lens.x;
  sceneObject().transform().localScale = {scaleRatio, scaleRatio, scaleRatio};
}
