// A mask camera of the face overlays: its own camera renders some of the landmark shapes into a
// small off-screen target (a quarter of the screen in each dimension by default). EyeMask feeds
// the contact-lens overlay's "_EyeMask", FaceLandmarkMask the image-effect blend's "_Mask"; which
// shapes each camera sees is a scene setting. The detection-scene controller calls Initialize
// when the camera preview is ready and copies the main camera's orthographic size every frame.
#pragma once

#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/runtime/component.h"

class MaskCamera : public platform::Component {
 public:
  platform::RenderTexturePtr renderTexture;  // the mask; null until Initialize
  int sampleRatio = 4;                       // screen size divided by this (integer division)

  // Gives this object's camera the main camera's orthographic size and makes a new target of
  // screen size / sampleRatio named after this object as the camera's target. Without a camera
  // on the object the target is still made.
  void Initialize();
};

class EyeMask : public MaskCamera {
 public:
  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<EyeMask>(*this); }
};

class FaceLandmarkMask : public MaskCamera {
 public:
  std::unique_ptr<platform::Component> Clone() const override { return CloneAs<FaceLandmarkMask>(*this); }
};
