// A render texture: a texture that cameras draw into and that Graphics::Blit copies into.
// Same pixels and row order as every texture (bottom-up). `Active` is the target that
// Texture::ReadPixels reads from; none means the screen.
#pragma once

#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace platform {

class Material;

class RenderTexture : public Texture {
 public:
  // A colour target of width x height with a depth buffer of `depthBits` (0, 16 or 24; kept for
  // callers, the compositor draws in order and needs none). Sizes below 1 become 1.
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depthBits = 0,
                                               TextureFormat format = TextureFormat::ARGB32);
  RenderTexture(int width, int height, int depthBits, TextureFormat format);

  int depth() const { return depth_; }
  // Drops the content (transparent black); the size stays, so it can be drawn into again.
  void Release();

  // The active target for ReadPixels; nullptr is the screen.
  static RenderTexture* Active();
  static void SetActive(RenderTexture* target);

 private:
  int depth_;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

namespace Graphics {
// Copies `source` into `dest`, scaled bilinearly to dest's size. False on a missing argument.
bool Blit(const Texture* source, Texture* dest);
// Draws `source` into `dest` through the material's shader as a full-target pass: the shader
// sees `source` as "_MainTex" and uv = the destination position in 0..1. With a null dest the
// screen is the destination.
bool Blit(const Texture* source, Texture* dest, const Material& material);
// Copies `source` into `dest` pixel for pixel; false unless both have the same size.
bool CopyTexture(const Texture* source, Texture* dest);
}  // namespace Graphics

}  // namespace platform
