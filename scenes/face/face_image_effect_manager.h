// Wires the face-area blend every frame: the blend effect gets the kept original picture of
// ImageEffectOutput and the face mask of FaceLandmarkMask. Sits on the main-camera object
// beside the detection-scene controller, whose tuning controls reach its setters; the skin,
// sharpen and look-up-table setters have no effect.
#pragma once

#include <array>

#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "scenes/face/image_effect_mask_blend.h"
#include "scenes/face/image_effect_output.h"
#include "scenes/face/mask_camera.h"

class FaceImageEffectManager : public platform::Component {
 public:
  enum class BlurMode { GaussianBlur = 0, GrainyBlur = 1 };

  platform::Ref<FaceLandmarkMask> faceLandmarkMask;   // found among the children at start
  platform::Ref<ImageEffectOutput> firstImageOutput;  // scene
  BlurMode blurMode = BlurMode::GaussianBlur;
  platform::Ref<ImageEffectMaskBlend> imageEffectMaskBlend;  // scene
  float skintoneDensity = 0.0f;
  float sharpenStrength = 0.0f;
  std::array<platform::TexturePtr, 21> LUTs{};  // read by nothing

  void SetBlurMode(BlurMode mode) { blurMode = mode; }
  // Tuning setters without effect.
  void SetSkintoneDensity(float density) { (void)density; }
  void SetSharpen(float strength) { (void)strength; }
  void SetLUT(int index) { (void)index; }
  void SetLUTBlendAmount(float amount) { (void)amount; }

  std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

 protected:
  void Start() override;
  // Hands the kept picture and the face mask to the blend; skips what the scene did not wire.
  void Update() override;
};
