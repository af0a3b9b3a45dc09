/*
 * Builds sprites whose rectangle is checked against the texture once, at creation, and prints them
 * for logs.
 */
#include "platform/render/sprite.h"

namespace platform {

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture, RectF rect, float pivotX, float pivotY,
                                       float pixelsPerUnit) {
  // A rect touching the right or top edge is accepted; an empty one is refused.
  if (!texture || rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
      rect.x + rect.width > texture->width() || rect.y + rect.height > texture->height()) {
    return nullptr;
  }
  auto sprite = std::make_shared<Sprite>();
  sprite->texture_ = std::move(texture);
  sprite->rect_ = rect;
  sprite->pivotX_ = pivotX;
  sprite->pivotY_ = pivotY;
  // Zero or negative falls back to 100, since SpriteRenderer::Draw divides by this value.
  sprite->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
  // Read through texture_, because the parameter was moved from above.
  sprite->name = sprite->texture_->name;
  return sprite;
}

std::shared_ptr<Sprite> Sprite::Create(TexturePtr texture) {
  if (!texture) return nullptr;
  const RectF rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
  return Create(std::move(texture), rect);
}

std::string Sprite::ToString() const {
  return name + " (Sprite) " + std::to_string(static_cast<int>(rect_.width)) + "x" +
         std::to_string(static_cast<int>(rect_.height));
}

}  // namespace platform
