#pragma once
// Developer test screen: the plain camera picture from the object's camera-frame source on the
// object's mesh, stretched along x to the screen's aspect, with an immediate-mode read-out of
// the ratio and the frame size. No screen of the system creates it.

#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/immediate_gui.h"

class webcamTest : public platform::ImmediateGui {
 public:
  float ratio = 0;  // long screen side / short side, integer division; 0 until started

  // The texture showing the newest frame; null until the source has delivered one.
  const platform::TexturePtr& texture() const { return texture_; }

  void OnGUI(platform::Gui& gui) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  platform::Ref<platform::CameraFrameSourceComponent> source_;
  platform::TexturePtr texture_;  // reused for every frame
};
