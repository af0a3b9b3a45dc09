/*
 * Copies each rendered frame into a texture the component owns and then hands the frame on; both
 * effects share one helper for this.
 */
#include "scenes/face/image_effect_output.h"

#include "platform/render/screen.h"

namespace {

void KeepAndPass(const platform::RenderTexturePtr& copy, platform::RenderTexture& source,
                 platform::RenderTexture& destination) {
  // Until Start has made the copy, the frame is only passed on.
  if (copy) platform::Graphics::Blit(&source, copy.get());
  platform::Graphics::Blit(&source, &destination);
}

}  // namespace

void ImageEffectOutput::Start() {
  // Sized once, from the screen at start; it does not follow a later change of the screen size.
  renderTexture = platform::RenderTexture::Create(platform::Screen::width(), platform::Screen::height(), 0);
  renderTexture->name = "Output";
}

void ImageEffectOutput::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) {
  KeepAndPass(renderTexture, source, destination);
}

void ImageEffectBackupOriginal::Start() {
  renderTexture = platform::RenderTexture::Create(platform::Screen::width(), platform::Screen::height(), 0);
}

void ImageEffectBackupOriginal::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) {
  KeepAndPass(renderTexture, source, destination);
}
