// A canvas: the root of a UI tree. In screen-space overlay mode it covers the screen and is
// drawn after every camera; in screen-space camera mode one camera draws it over its scene; in
// world-space mode it is an object of the scene for the cameras that see its layer. Its
// rectangle is the screen divided by the scale factor of the CanvasScaler on the same object
// (1 without one), so the UI is laid out in canvas units: with the reference portrait of
// 1080 x 1920 on a 1080 x 2340 screen, one unit is one pixel across the width.
#pragma once

#include <memory>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"

namespace platform {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.0f;  // 0 follows the width, 1 the height (logarithmic blend)
  float referencePixelsPerUnit = 100.0f;

  // The factor in use: screen pixels per canvas unit. Setting it switches to constant pixel
  // size (the scenes' display-factor components set it from the screen height).
  float scaleFactor() const;
  // The factor for a canvas of width x height pixels (a camera's view for camera canvases).
  float ScaleFor(float width, float height) const;
  void SetScaleFactor(float factor);

  std::unique_ptr<Component> Clone() const override { return CloneAs<CanvasScaler>(*this); }

 private:
  float constantFactor_ = 1.0f;
};

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // camera of the ScreenSpaceCamera mode
  float planeDistance = 100.0f;
  int sortingOrder = 0;  // overlay canvases draw in this order (lowest first)

  // Pixels per canvas unit (the scaler's factor, 1 without a scaler), for the screen or, in
  // camera mode, for the camera's view.
  float scaleFactor() const;
  // Places the canvas over the screen (screen-space modes) and sizes its rectangle. The
  // compositor and the event system call it each frame; scenes may call it after a change.
  void Refresh();
  // Canvas units to screen pixels and back, for screen-space canvases (z is dropped).
  Vec2 CanvasToScreen(Vec3 world) const;

  std::unique_ptr<Component> Clone() const override { return CloneAs<Canvas>(*this); }

 protected:
  void Awake() override;

 private:
  // Pixel size the canvas covers: the screen, or the camera's view in camera mode.
  void PixelSize(float& width, float& height) const;
};

}  // namespace platform
