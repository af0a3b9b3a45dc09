// A box collider: makes its scene object (not a UI element) take pointer presses, drags and
// releases through the main camera. The box is centred at `center` in the object's local space
// with `size` (x and y are tested; the pointer's ray runs along the camera's view). Switching
// the component off (SetEnabled(false)) stops its hits.
#pragma once

#include <memory>

#include "platform/runtime/component.h"
#include "platform/runtime/transform.h"

namespace platform {

class BoxCollider : public Component {
 public:
  Vec3 center;
  Vec3 size{1, 1, 1};

  // True when the world point's x, y fall inside the box (in the object's local space).
  bool ContainsWorldPoint(Vec3 world) const;
  std::unique_ptr<Component> Clone() const override { return CloneAs<BoxCollider>(*this); }
};

}  // namespace platform
