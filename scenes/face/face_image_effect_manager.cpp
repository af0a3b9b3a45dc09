/*
 * Copies the picture and mask textures into the blend anew every frame, so a replaced render
 * texture is picked up; a missing source leaves that input unchanged.
 */
#include "scenes/face/face_image_effect_manager.h"

#include "platform/runtime/scene_object.h"

void FaceImageEffectManager::Start() {
  faceLandmarkMask = sceneObject().GetComponentInChildren<FaceLandmarkMask>(true);
}

void FaceImageEffectManager::Update() {
  ImageEffectMaskBlend* blend = imageEffectMaskBlend.get();
  if (blend == nullptr) return;
  if (const ImageEffectOutput* output = firstImageOutput.get()) blend->texture = output->renderTexture;
  if (const FaceLandmarkMask* landmarkMask = faceLandmarkMask.get()) blend->mask = landmarkMask->renderTexture;
}
