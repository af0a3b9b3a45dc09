// Drawable UI elements. `Graphic` is the base: a colour, an optional material and whether it
// takes pointer hits (raycastTarget); it draws into the rectangle of the RectTransform on its
// object. `Image` shows a sprite (or plain colour), `RawImage` a texture with a uv rectangle.
// `RectMask2D` clips the drawing and the hits of everything below its object to its rectangle.
#pragma once

#include <memory>

#include "platform/render/color.h"
#include "platform/render/material.h"
#include "platform/render/raster.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"

namespace platform {

class Camera;
class Canvas;
class RectTransform;

// Where UI elements draw during one canvas pass.
struct UiDrawContext {
  Texture* target = nullptr;
  const Canvas* canvas = nullptr;
  const Camera* camera = nullptr;  // null: canvas units map to screen pixels directly
  ClipRect clip;                   // the current mask (or the viewport)
  // A world point of the canvas tree in target pixels.
  cv::Point2f ToPixels(Vec3 world) const;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  // Tint of the element's state, multiplied with `color` when drawn (buttons set it for
  // normal, highlighted, pressed and disabled); white by default.
  Color stateTint = Color::White();
  bool raycastTarget = true;
  MaterialPtr material;  // null: "UI/Default"

  RectTransform* rectTransform() const;
  // The four corners in target pixels (lower-left, upper-left, upper-right, lower-right).
  void PixelCorners(const UiDrawContext& context, cv::Point2f corners[4]) const;
  // Draws the element; called by the compositor in hierarchy order.
  virtual void DrawGraphic(const UiDrawContext& context) = 0;
  // Sizes that layouts use, canvas units (the element's natural size; 0 when none).
  virtual float preferredWidth() const { return 0; }
  virtual float preferredHeight() const { return 0; }

 protected:
  const Material& DrawMaterial() const;
};

class Image : public Graphic {
 public:
  // Simple stretches the sprite over the rectangle; Sliced keeps the sprite's borders at their
  // size and stretches only the middle (buttons and panels of any size from one picture).
  enum class Type { Simple, Sliced };

  SpritePtr sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;

  // Sizes the rectangle to the sprite's pixels (at 100 pixels per unit, one canvas unit per
  // sprite pixel). Nothing without a sprite.
  void SetNativeSize();
  void DrawGraphic(const UiDrawContext& context) override;
  float preferredWidth() const override;
  float preferredHeight() const override;
  std::unique_ptr<Component> Clone() const override { return CloneAs<Image>(*this); }

 private:
  void DrawSliced(const UiDrawContext& context, const cv::Point2f corners[4]) const;
};

class RawImage : public Graphic {
 public:
  TexturePtr texture;
  RectF uvRect{0, 0, 1, 1};

  void SetNativeSize();
  void DrawGraphic(const UiDrawContext& context) override;
  float preferredWidth() const override;
  float preferredHeight() const override;
  std::unique_ptr<Component> Clone() const override { return CloneAs<RawImage>(*this); }
};

class RectMask2D : public Component {
 public:
  std::unique_ptr<Component> Clone() const override { return CloneAs<RectMask2D>(*this); }
};

}  // namespace platform
