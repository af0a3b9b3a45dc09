/*
 * Maps points between world, screen and viewport space, and finds the cameras of the current
 * runtime. The conversions share the target's size, the viewport rectangle and pixelsPerUnit, so
 * each pair must change together to remain inverse. Drawing itself is handed to the Compositor.
 */
#include "platform/render/camera.h"

#include <algorithm>

#include "platform/render/compositor.h"
#include "platform/render/screen.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace platform {

Texture& Camera::TargetImage() const {
  if (target_) return *target_;
  return Screen::image();
}

int Camera::pixelWidth() const {
  // Adding 0.5 before the cast rounds to nearest: half of a 101 pixel target gives 51. The minimum
  // of 1 keeps aspect() and the viewport conversions from dividing by zero.
  return std::max(1, static_cast<int>(rectWidth * TargetImage().width() + 0.5f));
}
int Camera::pixelHeight() const {
  return std::max(1, static_cast<int>(rectHeight * TargetImage().height() + 0.5f));
}
float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}
float Camera::pixelsPerUnit() const {
  // Replaces a zero size to avoid dividing by zero. With size 5 and a viewport 1080 pixels high,
  // the result is 108 pixels per unit.
  const float size = orthographicSize != 0 ? orthographicSize : 1e-6f;
  return static_cast<float>(pixelHeight()) / (2.0f * size);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const SceneObject& obj = sceneObject();
  // Undoes the camera's position, then its rotation; the object's scale plays no part.
  const Vec3 local = obj.worldRotation().Inverse().Rotate(world - obj.worldPosition());
  const float ppu = pixelsPerUnit();
  const Texture& t = TargetImage();
  const float px = rectX * t.width(), py = rectY * t.height();
  // A point at the camera's own position lands in the middle of the viewport, hence the half
  // sizes.
  return {px + pixelWidth() * 0.5f + local.x * ppu, py + pixelHeight() * 0.5f + local.y * ppu, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const SceneObject& obj = sceneObject();
  const float ppu = pixelsPerUnit();
  const Texture& t = TargetImage();
  const float px = rectX * t.width(), py = rectY * t.height();
  // Reverses the steps of WorldToScreenPoint, with z passed through unscaled.
  const Vec3 local{(screen.x - px - pixelWidth() * 0.5f) / ppu, (screen.y - py - pixelHeight() * 0.5f) / ppu, screen.z};
  return obj.worldPosition() + obj.worldRotation().Rotate(local);
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  const Texture& t = TargetImage();
  const float px = rectX * t.width(), py = rectY * t.height();
  // On a target 800 wide with rectX 0.25 and rectWidth 0.5, the viewport starts at 200 and is 400
  // wide, so screen x 300 becomes 0.25.
  return {(screen.x - px) / pixelWidth(), (screen.y - py) / pixelHeight(), screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
  const Texture& t = TargetImage();
  const float px = rectX * t.width(), py = rectY * t.height();
  return {px + v.x * pixelWidth(), py + v.y * pixelHeight(), v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  return ScreenToViewportPoint(WorldToScreenPoint(world));
}
Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  return ScreenToWorldPoint(ViewportToScreenPoint(v));
}

bool Camera::Render() {
  if (IsDestroyed()) return false;
  Compositor::RenderCamera(*this);
  return true;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Runtime* rt = Runtime::Current();
  if (!rt) return out;
  for (Scene* scene : {&rt->activeScene(), &rt->keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      for (Camera* c : scene->root(i)->GetComponentsInChildren<Camera>(false)) {
        if (c->isActiveAndEnabled()) out.push_back(c);
      }
    }
  }
  // Cameras of equal depth keep the order of discovery: active scene before kept scene, then by
  // root.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::main() {
  Runtime* rt = Runtime::Current();
  if (!rt) return nullptr;
  for (Scene* scene : {&rt->activeScene(), &rt->keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      for (Camera* c : scene->root(i)->GetComponentsInChildren<Camera>(false)) {
        // The first match in traversal order wins, whatever its depth, and the active scene is
        // searched first.
        if (c->isActiveAndEnabled() && c->sceneObject().tag() == "MainCamera") return c;
      }
    }
  }
  return nullptr;
}

}  // namespace platform
