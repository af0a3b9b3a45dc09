/*
 * Sizes and places a canvas so that its units map to pixels. PixelSize picks the screen or the
 * camera's view, the scaler turns that size into a factor, and Refresh divides the size by the
 * factor and scales the object back up by it. Refresh must run again when the screen, camera or
 * scaler changes, since it stores the results in the transforms.
 */
#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/rect_transform.h"

namespace platform {

float CanvasScaler::scaleFactor() const {
  return ScaleFor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

float CanvasScaler::ScaleFor(float w, float h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return constantFactor_;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
  // Blending the logarithms treats doubling and halving alike. For 2160 x 960 against 1080 x 1920
  // with a match of 0.5, lw is 1 and lh is -1, so the factor is 1.
  const float lw = std::log2(w / referenceResolution.x);
  const float lh = std::log2(h / referenceResolution.y);
  return std::exp2(lw + (lh - lw) * matchWidthOrHeight);
}

void CanvasScaler::SetScaleFactor(float factor) {
  uiScaleMode = ScaleMode::ConstantPixelSize;
  // Zero or a negative factor keeps the previous constant, because Refresh divides by the factor.
  constantFactor_ = factor > 0 ? factor : constantFactor_;
}

void Canvas::PixelSize(float& w, float& h) const {
  const Camera* cam = worldCamera.get();
  if (renderMode == RenderMode::ScreenSpaceCamera && cam) {
    w = static_cast<float>(cam->pixelWidth());
    h = static_cast<float>(cam->pixelHeight());
  } else {
    w = static_cast<float>(Screen::width());
    h = static_cast<float>(Screen::height());
  }
}

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  float w = 0, h = 0;
  PixelSize(w, h);
  return scaler ? scaler->ScaleFor(w, h) : 1.0f;
}

void Canvas::Awake() {
  // Refresh returns without doing anything when there is no RectTransform, so one is added first.
  if (!GetComponent<RectTransform>()) sceneObject().AddComponent<RectTransform>();
  Refresh();
}

void Canvas::Refresh() {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt || renderMode == RenderMode::WorldSpace) return;
  const float s = scaleFactor();
  float w = 0, h = 0;
  PixelSize(w, h);
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->pivot = {0.5f, 0.5f};
  rt->SetSizeDelta({w / s, h / s});
  SceneObject& obj = sceneObject();
  Camera* cam = worldCamera.get();
  if (renderMode == RenderMode::ScreenSpaceCamera && cam) {
    // In front of the camera, scaled so the canvas fills the camera's view.
    const float unitsPerPixel = 2.0f * cam->orthographicSize / h;
    const Vec3 centre = cam->ViewportToWorldPoint({0.5f, 0.5f, planeDistance});
    obj.SetWorldPosition(centre);
    obj.SetWorldRotation(cam->sceneObject().worldRotation());
    // With a factor of 2, orthographic size 5 and a view 1000 pixels high, a pixel is 0.01 units,
    // the scale 0.02 and the canvas 500 units high, which fills the 10 units in view.
    obj.transform().localScale = {s * unitsPerPixel, s * unitsPerPixel, s * unitsPerPixel};
  } else {
    // Here world units are screen pixels, which is why CanvasToScreen can return x and y
    // unchanged. Camera mode without a camera also lands here.
    obj.SetWorldPosition({w * 0.5f, h * 0.5f, 0});
    obj.SetWorldRotation({});
    obj.transform().localScale = {s, s, s};
  }
  rt->Sync();
}

Vec2 Canvas::CanvasToScreen(Vec3 world) const {
  Camera* cam = worldCamera.get();
  if (renderMode != RenderMode::ScreenSpaceOverlay && cam) {
    const Vec3 p = cam->WorldToScreenPoint(world);
    return {p.x, p.y};
  }
  return {world.x, world.y};
}

}  // namespace platform
