#pragma once
// The live camera view of both measuring scenes: a component on the preview quad, beside the
// camera-frame source. It requests a frame size and rate, turns the source's initialisation into
// a texture of the real frame size, scales its object so that one world unit is one frame pixel
// and copies each new frame into the texture. The detection-scene and screen-flow controllers
// pause, resume and switch the camera through it; the jig scene's subclass fills the three
// virtual steps with the jig detection, the capture guidance and the capture levelling.

#include <opencv2/core.hpp>

#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ref.h"

class CameraPreview : public platform::Component {
 public:
  // Stops listening to the source.
  ~CameraPreview() override;

  // Pauses the source: the last frame stays in the texture.
  void PausePreview();
  // Lets the source play again.
  void ResumePreview();
  // True when the source is not playing (or there is none).
  bool IsPausePreview() const;
  // Asks the source for the other camera; it initialises again and onInitialized fires again.
  void SwitchCamera();

  // Handlers of the source's events (bound when the component starts).
  void OnFrameSourceInitialized();
  void OnFrameSourceDisposed();
  void OnFrameSourceErrorOccurred(platform::FrameSourceError errorCode);

  platform::TexturePtr texture;  // RGBA32 texture of the frame size; none until initialised
  platform::Ref<platform::CameraFrameSourceComponent> cameraFrameSource;  // on the same object; set at start
  int width = 640;                                                        // requested, then the real frame width, px
  int height = 480;                                                       // requested, then the real frame height, px
  int requestedFPS = 30;                                                  // requested frame rate, frames per second
  platform::Event<> onInitialized;  // fired once the source is initialised, before it plays
  float scaleRatio = 1;             // frame height / 720 after initialisation; the layout scale

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // The source's frame when it is playing and took a new frame this frame; null otherwise. The
  // matrix belongs to the source and is valid until its next frame.
  const cv::Mat* NewFrame() const;
  // Copies a frame (top-down rows) into the texture, flipped to its bottom-up rows.
  void CopyToTexture(const cv::Mat& rgba);

  virtual void _Start() {}
  virtual void _OnFrameSourceInitialized() {}
  // Copies the newest frame into the texture.
  virtual void _Update();

 private:
  void Unbind();
};
