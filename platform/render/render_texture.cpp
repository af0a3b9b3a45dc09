/*
 * Keeps the current read-back target and copies or redraws one texture into another. The Blit
 * without a material and CopyTexture move pixels directly, while the Blit with a material sends a
 * full-target quad through Raster::DrawQuad. The active pointer set here is what
 * Texture::ReadPixels consults before falling back to the screen.
 */
#include "platform/render/render_texture.h"

#include <opencv2/imgproc.hpp>

#include "platform/render/material.h"
#include "platform/render/raster.h"
#include "platform/render/screen.h"

namespace platform {

namespace {
// Not owned: whoever sets a target must reset it before that target is destroyed.
RenderTexture* g_active = nullptr;
}  // namespace

std::shared_ptr<RenderTexture> RenderTexture::Create(int width, int height, int depthBits, TextureFormat format) {
  return std::make_shared<RenderTexture>(width, height, depthBits, format);
}

RenderTexture::RenderTexture(int width, int height, int depthBits, TextureFormat format)
    : Texture(width, height, format, false), depth_(depthBits) {}

void RenderTexture::Release() {
  pixels().setTo(cv::Scalar(0, 0, 0, 0));
}

RenderTexture* RenderTexture::Active() {
  return g_active;
}
void RenderTexture::SetActive(RenderTexture* target) {
  g_active = target;
}

namespace Graphics {

bool Blit(const Texture* source, Texture* dest) {
  if (!source || !dest) return false;
  if (source->width() == dest->width() && source->height() == dest->height()) {
    source->pixels().copyTo(dest->pixels());
  } else {
    cv::resize(source->pixels(), dest->pixels(), dest->pixels().size(), 0, 0, cv::INTER_LINEAR);
  }
  return true;
}

bool Blit(const Texture* source, Texture* dest, const Material& material) {
  Texture* target = dest ? dest : &Screen::image();
  if (!source) return false;
  // Works on a copy, so binding the source does not alter the caller's material.
  Material pass(material);
  // The pass reads the source as its main texture; keep the shared source alive for the call.
  pass.SetTexture("_MainTex", std::shared_ptr<Texture>(const_cast<Texture*>(source), [](Texture*) {}));
  const float w = static_cast<float>(target->width()), h = static_cast<float>(target->height());
  const cv::Point2f corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
  // Replace overrides the shader's blend mode, so an alpha shader's transparent result also
  // overwrites what the target held.
  return Raster::DrawQuad(*target, corners, pass, Color::White(), source, 0, 0, 1, 1, {}, Raster::Write::Replace);
}

bool CopyTexture(const Texture* source, Texture* dest) {
  if (!source || !dest || source->width() != dest->width() || source->height() != dest->height()) {
    return false;
  }
  source->pixels().copyTo(dest->pixels());
  return true;
}

}  // namespace Graphics
}  // namespace platform
