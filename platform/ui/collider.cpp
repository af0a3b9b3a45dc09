/*
 * Tests a world point against a box in the object's local space, edges included and z ignored.
 */
#include "platform/ui/collider.h"

#include <cmath>

#include "platform/runtime/scene_object.h"

namespace platform {

bool BoxCollider::ContainsWorldPoint(Vec3 world) const {
  const Vec3 local = sceneObject().InverseTransformPoint(world);
  return std::abs(local.x - center.x) <= size.x * 0.5f && std::abs(local.y - center.y) <= size.y * 0.5f;
}

}  // namespace platform
