/*
 * Matches a mask camera to the main camera's view size and gives it a new off-screen target,
 * releasing the one from an earlier call.
 */
#include "scenes/face/mask_camera.h"

#include <algorithm>

#include "platform/render/screen.h"
#include "platform/runtime/scene_object.h"

void MaskCamera::Initialize() {
  platform::Camera* camera = GetComponent<platform::Camera>();
  if (camera != nullptr) {
    if (const platform::Camera* mainCamera = platform::Camera::main(); mainCamera != nullptr) {
      camera->orthographicSize = mainCamera->orthographicSize;
    }
  }
  if (renderTexture) renderTexture->Release();
  // A ratio below 1 counts as 1, which also rules out a division by zero.
  const int ratio = std::max(1, sampleRatio);
  renderTexture =
      platform::RenderTexture::Create(platform::Screen::width() / ratio, platform::Screen::height() / ratio, 0);
  renderTexture->name = sceneObject().name();
  if (camera != nullptr) camera->SetTargetTexture(renderTexture);
}
