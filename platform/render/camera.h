// An orthographic camera: a component on a scene object that draws the renderers of the
// layers in its culling mask, and the canvases bound to it, into the screen or into a render
// texture. Cameras render each frame in depth order (lowest first) and on demand (Render()).
// Components on the camera's object that implement ImageEffect receive the rendered image
// (after-render hook) before it reaches the target. Screen coordinates are pixels of the
// target with the origin at the bottom-left, y up; viewport coordinates are 0..1.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/color.h"
#include "platform/render/compositor.h"
#include "platform/render/render_texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/transform.h"

namespace platform {

class Camera;

// The after-render hook: implement it on a component of the camera's object. `source` holds
// what the camera drew; write what the camera should output into `destination` (it starts
// transparent black: an effect that writes nothing passes nothing on).
class ImageEffect {
 public:
  virtual ~ImageEffect() = default;
  virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination) = 0;
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  bool orthographic = true;            // only orthographic projection is drawn
  float orthographicSize = 5.0f;       // half the visible height, world units
  float depth = 0.0f;                  // render order: lower first
  uint32_t cullingMask = 0xFFFFFFFFu;  // layers drawn: bit n = layer n
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  // Viewport rectangle on the target, 0..1 (x, y of the lower-left corner, width, height).
  float rectX = 0, rectY = 0, rectWidth = 1, rectHeight = 1;

  // The render target; nullptr renders to the screen.
  const RenderTexturePtr& targetTexture() const { return target_; }
  void SetTargetTexture(RenderTexturePtr target) { target_ = std::move(target); }

  // Size of the viewport on the target, pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // World units to target pixels (target height / (2 x orthographicSize) for a full viewport).
  float pixelsPerUnit() const;

  // Conversions (z of a screen point is the distance in front of the camera, world units).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;

  // Renders now into the target (on demand, also for a disabled camera). False when the
  // component's object is destroyed.
  bool Render();

  // The first enabled camera on an active object tagged "MainCamera" in the current runtime;
  // nullptr when none.
  static Camera* main();
  // Every enabled camera on an active object, sorted by depth (stable).
  static std::vector<Camera*> allCameras();

  std::unique_ptr<Component> Clone() const override { return CloneAs<Camera>(*this); }

 private:
  friend void Compositor::RenderCamera(Camera& camera);
  Texture& TargetImage() const;
  RenderTexturePtr target_;
  // Reused between frames for the after-render hooks.
  RenderTexturePtr effectSource_, effectDest_;
};

}  // namespace platform
