// A sprite: a rectangle of a texture with a pivot, shown by UI images and sprite renderers.
// Rectangles are in texture pixels with the runtime's bottom-up rows.
#pragma once

#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace platform {

struct RectF {
  float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
};

class Sprite {
 public:
  // A sprite of `rect` of `texture` with `pivotX`, `pivotY` in 0..1 of the rect (0.5 = centre)
  // and `pixelsPerUnit` pixels per world unit. Returns nullptr for a null texture or a rect
  // outside it.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, RectF rect, float pivotX = 0.5f, float pivotY = 0.5f,
                                        float pixelsPerUnit = 100.0f);
  // A sprite of the whole texture with a centred pivot.
  static std::shared_ptr<Sprite> Create(TexturePtr texture);

  const TexturePtr& texture() const { return texture_; }
  const RectF& rect() const { return rect_; }
  float pivotX() const { return pivotX_; }
  float pivotY() const { return pivotY_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  std::string name;
  // Borders for nine-slice drawing, pixels of the sprite: left, bottom, right, top; 0 = none.
  float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

  // Text form for logs: "name (Sprite) WxH".
  std::string ToString() const;

 private:
  TexturePtr texture_;
  RectF rect_;
  float pivotX_ = 0.5f, pivotY_ = 0.5f, pixelsPerUnit_ = 100.0f;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace platform
