// The blend effect of the face area: draws its camera's frame through the blend material, which
// receives the face mask as "_Mask" and the kept original picture as "_Original" (the shader is
// an asset and decides the mix). FaceImageEffectManager sets `texture` and `mask` every frame.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/render_texture.h"
#include "platform/runtime/component.h"

class ImageEffectMaskBlend : public platform::Component, public platform::ImageEffect {
 public:
  platform::MaterialPtr PostProcessMat;  // blend material, scene; the effect is off without it
  platform::RenderTexturePtr texture;    // the kept original picture; null until wired
  platform::RenderTexturePtr mask;       // the face mask; null until wired

  // Sets "_Mask" and "_Original" and draws the frame into `destination` through the material;
  // without a material the frame passes unchanged.
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) override;
  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<ImageEffectMaskBlend>(*this); }

 protected:
  // Runs once the scene has set the material: switches the effect off when there is none.
  void Start() override;
};
