// Mask cameras of the face overlays and the face-area blend chain: target sizes and names, the
// kept copy of the rendered frame, the wiring of copy and mask into the blend, and the blend
// drawing the original back inside the mask.

#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "scenes/face/face_image_effect_manager.h"
#include "scenes/face/image_effect_mask_blend.h"
#include "scenes/face/image_effect_output.h"
#include "scenes/face/mask_camera.h"

namespace {

platform::RenderTexturePtr Filled(int width, int height, platform::Color32 colour) {
  auto texture = platform::RenderTexture::Create(width, height);
  texture->Fill(colour);
  return texture;
}

class EffectsRig {
 public:
  // The screen size comes first, since components take their target sizes from it. The camera's
  // 960 is half of the 1920-pixel height, and the eye mask's camera is later expected to have the
  // same value.
  EffectsRig() {
    platform::Screen::SetResolution(1080, 1920);
    mainObject = host.runtime().CreateObject("Main Camera");
    mainObject->SetTag("MainCamera");
    mainCamera = mainObject->AddComponent<platform::Camera>();
    mainCamera->orthographicSize = 960.0f;
  }
  platform::HeadlessHost host;
  platform::SceneObject* mainObject = nullptr;
  platform::Camera* mainCamera = nullptr;
};

}  // namespace

TEST(MaskCamera, MakesAQuarterSizedTargetNamedAfterItsObjectForItsCamera) {
  EffectsRig rig;
  platform::SceneObject* eyeObject = rig.host.runtime().CreateObject("EyeMaskCamera");
  auto* eyeCamera = eyeObject->AddComponent<platform::Camera>();
  auto* eyeMask = eyeObject->AddComponent<EyeMask>();
  platform::SceneObject* faceObject = rig.host.runtime().CreateObject("FaceMaskCamera");
  auto* faceMask = faceObject->AddComponent<FaceLandmarkMask>();  // no camera: target only

  eyeMask->Initialize();
  faceMask->Initialize();
  ASSERT_TRUE(eyeMask->renderTexture);
  // The default ratio divides both sides by 4: 1080 / 4 = 270 and 1920 / 4 = 480.
  EXPECT_EQ(eyeMask->renderTexture->width(), 270);
  EXPECT_EQ(eyeMask->renderTexture->height(), 480);
  EXPECT_EQ(eyeMask->renderTexture->name, "EyeMaskCamera");
  EXPECT_EQ(eyeCamera->targetTexture(), eyeMask->renderTexture);
  EXPECT_FLOAT_EQ(eyeCamera->orthographicSize, 960.0f);
  ASSERT_TRUE(faceMask->renderTexture);
  EXPECT_EQ(faceMask->renderTexture->name, "FaceMaskCamera");

  // A second Initialize remakes the target for the current screen.
  const auto first = eyeMask->renderTexture;
  platform::Screen::SetResolution(101, 203);
  // The ratio is read by Initialize, so it has to be set before the call. Odd sizes are cut to
  // whole pixels: 101 / 2 = 50 and 203 / 2 = 101.
  eyeMask->sampleRatio = 2;
  eyeMask->Initialize();
  // The old pointer is still held, so the inequality means that a new target was made, not that
  // the old one was resized. The camera must be moved to the new one as well.
  EXPECT_NE(eyeMask->renderTexture, first);
  EXPECT_EQ(eyeMask->renderTexture->width(), 50);
  EXPECT_EQ(eyeMask->renderTexture->height(), 101);
  EXPECT_EQ(eyeCamera->targetTexture(), eyeMask->renderTexture);
}

TEST(FaceImageEffects, OutputKeepsACopyAndPassesTheFrameOn) {
  EffectsRig rig;
  // The size has to change before the frame is run, because the effects make their targets when
  // they start.
  platform::Screen::SetResolution(8, 6);
  auto* output = rig.mainObject->AddComponent<ImageEffectOutput>();
  auto* backup = rig.mainObject->AddComponent<ImageEffectBackupOriginal>();
  rig.host.RunFrames(1);
  ASSERT_TRUE(output->renderTexture && backup->renderTexture);
  EXPECT_EQ(output->renderTexture->name, "Output");
  EXPECT_EQ(output->renderTexture->width(), 8);
  EXPECT_EQ(backup->renderTexture->height(), 6);

  // The three colour values differ, so a swapped channel would show. The destinations start at
  // zero, which makes the passed-on frame visible.
  auto frame = Filled(8, 6, {10, 200, 30, 255});
  auto out = Filled(8, 6, {0, 0, 0, 0});
  output->OnRenderImage(*frame, *out);
  EXPECT_EQ(output->renderTexture->GetPixel32(3, 2).g, 200);
  EXPECT_EQ(out->GetPixel32(7, 5).r, 10);
  auto out2 = Filled(8, 6, {0, 0, 0, 0});
  backup->OnRenderImage(*frame, *out2);
  EXPECT_EQ(backup->renderTexture->GetPixel32(0, 0).b, 30);
  EXPECT_EQ(out2->GetPixel32(0, 0).g, 200);
}

TEST(FaceImageEffects, BlendIsOffWithoutAMaterialAndPassesTheFrame) {
  EffectsRig rig;
  auto* blend = rig.mainObject->AddComponent<ImageEffectMaskBlend>();
  rig.host.RunFrames(1);
  // The effect switches itself off when it starts without a material. Calling its hook directly
  // must still copy the frame instead of leaving the destination blank.
  EXPECT_FALSE(blend->enabled());
  auto frame = Filled(4, 4, {90, 90, 90, 255});
  auto out = Filled(4, 4, {0, 0, 0, 0});
  blend->OnRenderImage(*frame, *out);
  EXPECT_EQ(out->GetPixel32(1, 1).r, 90);
}

TEST(FaceImageEffects, ManagerWiresTheOriginalAndTheFaceMaskIntoTheBlend) {
  EffectsRig rig;
  platform::Screen::SetResolution(4, 4);
  auto* output = rig.mainObject->AddComponent<ImageEffectOutput>();
  auto* blend = rig.mainObject->AddComponent<ImageEffectMaskBlend>();
  blend->PostProcessMat = std::make_shared<platform::Material>("Kestralon/MaskBlend");
  auto* manager = rig.mainObject->AddComponent<FaceImageEffectManager>();
  manager->firstImageOutput = output;
  manager->imageEffectMaskBlend = blend;
  platform::SceneObject* maskObject = rig.host.runtime().CreateObject("FaceMask", rig.mainObject);
  auto* faceMask = maskObject->AddComponent<FaceLandmarkMask>();
  // At the default ratio of 4 the mask of this 4 x 4 screen would be a single pixel; ratio 1 gives
  // it rows that can be set one by one.
  faceMask->sampleRatio = 1;
  // The mask's target has to exist before the frame below, in which the manager passes it to the
  // blend.
  faceMask->Initialize();

  manager->SetSkintoneDensity(3.0f);
  manager->SetSharpen(2.0f);
  manager->SetLUT(5);
  manager->SetLUTBlendAmount(0.5f);
  manager->SetBlurMode(FaceImageEffectManager::BlurMode::GrainyBlur);
  rig.host.RunFrames(1);
  EXPECT_TRUE(blend->enabled());
  // The test never hands the mask to the manager, so this shows that the manager finds it by
  // itself, here on a child of its own object.
  EXPECT_EQ(manager->faceLandmarkMask.get(), faceMask);
  EXPECT_EQ(blend->texture, output->renderTexture);
  EXPECT_EQ(blend->mask, faceMask->renderTexture);
  // The strengths read 0 although 3 and 2 were passed to the setters, and no LUT is loaded after
  // SetLUT(5). The blur mode does keep the value it was given.
  EXPECT_FLOAT_EQ(manager->skintoneDensity, 0.0f);
  EXPECT_FLOAT_EQ(manager->sharpenStrength, 0.0f);
  EXPECT_EQ(manager->blurMode, FaceImageEffectManager::BlurMode::GrainyBlur);
  for (const auto& lut : manager->LUTs) EXPECT_FALSE(lut);

  // The original comes back where the mask is set, the processed frame stays elsewhere.
  output->renderTexture->Fill({200, 0, 0, 255});
  faceMask->renderTexture->Fill({0, 0, 0, 0});
  // Only row 0 of the mask is set. The kept original is red and the processed frame blue, so row 0
  // must turn out red and row 3 stay blue.
  for (int x = 0; x < 4; ++x) faceMask->renderTexture->SetPixel32(x, 0, {255, 255, 255, 255});
  auto frame = Filled(4, 4, {0, 0, 200, 255});
  auto out = Filled(4, 4, {0, 0, 0, 0});
  blend->OnRenderImage(*frame, *out);
  // The material's two textures are read after the hook has run, which shows that the copy and the
  // mask have reached the material by then.
  EXPECT_EQ(blend->PostProcessMat->GetTexture("_Mask"), faceMask->renderTexture);
  EXPECT_EQ(blend->PostProcessMat->GetTexture("_Original"), output->renderTexture);
  EXPECT_GT(out->GetPixel32(1, 0).r, 150);
  EXPECT_GT(out->GetPixel32(1, 3).b, 150);
}
