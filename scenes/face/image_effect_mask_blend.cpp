/*
 * Hands the face mask and the kept picture to the blend material and draws the frame through it,
 * or copies the frame when no material is set.
 */
#include "scenes/face/image_effect_mask_blend.h"

void ImageEffectMaskBlend::Start() {
  if (!PostProcessMat) {
    SetEnabled(false);
    return;
  }
  PostProcessMat->SetMainTexture(PostProcessMat->mainTexture());
}

void ImageEffectMaskBlend::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) {
  if (!PostProcessMat) {
    platform::Graphics::Blit(&source, &destination);
    return;
  }
  PostProcessMat->SetTexture("_Mask", mask);
  PostProcessMat->SetTexture("_Original", texture);
  platform::Graphics::Blit(&source, &destination, *PostProcessMat);
}
