// After-render effects that keep a copy of what their camera rendered and pass the frame on
// unchanged. ImageEffectOutput's copy ("Output", screen-sized) is the original picture that the
// mask blend mixes back inside the face area; ImageEffectBackupOriginal keeps one nobody reads.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/runtime/component.h"

class ImageEffectOutput : public platform::Component, public platform::ImageEffect {
 public:
  platform::RenderTexturePtr renderTexture;  // the kept copy; null until the component starts

  // Copies the frame into renderTexture (scaled to its size) and passes it on unchanged.
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) override;
  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<ImageEffectOutput>(*this); }

 protected:
  void Start() override;
};

class ImageEffectBackupOriginal : public platform::Component, public platform::ImageEffect {
 public:
  platform::RenderTexturePtr renderTexture;  // the kept copy; null until the component starts

  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) override;
  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<ImageEffectBackupOriginal>(*this); }

 protected:
  void Start() override;
};
