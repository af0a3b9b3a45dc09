#pragma once
// The camera-frame source as a scene component on the preview object, where the camera preview
// finds it. It owns one FrameSource and updates it at the start of every frame (the runtime's
// BeginFrame point, before any Update), so every component sees the same newest frame during
// the frame. While the component is disabled the source is left alone: no new frames. Scene
// builders give file-like sources the runtime's clock so that their frames follow frame time.

#include <cstdint>
#include <memory>

#include "platform/camera/frame_source.h"
#include "platform/runtime/component.h"
#include "platform/runtime/runtime.h"

namespace platform {

class CameraFrameSourceComponent : public Component {
 public:
  explicit CameraFrameSourceComponent(std::unique_ptr<FrameSource> source = nullptr) : source_(std::move(source)) {}
  ~CameraFrameSourceComponent() override;

  // Replaces the source; the previous one is disposed first.
  void SetSource(std::unique_ptr<FrameSource> source);
  // The source; null until one is set.
  FrameSource* source() const { return source_.get(); }
  // True when the source took a new frame at the start of this frame.
  bool DidUpdateThisFrame() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void BeginFrame();

  std::unique_ptr<FrameSource> source_;
  Runtime::HookId hook_ = 0;
  std::int64_t updated_frame_ = -1;  // frame count of the last update that took a frame
};

}  // namespace platform
