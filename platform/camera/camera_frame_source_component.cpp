/*
 * Forwards the runtime's BeginFrame hook to the owned source and remembers the frame count at
 * which it delivered a frame. Awake() installs the hook, and OnDestroy() removes it before
 * disposing the source, since the hook captures this. SetSource() does not touch the hook, so a
 * source can be swapped while it is installed.
 */
#include "platform/camera/camera_frame_source_component.h"

namespace platform {

// The owners of the event handlers may be gone by now: the camera is released silently.
CameraFrameSourceComponent::~CameraFrameSourceComponent() {
  if (source_ == nullptr) return;
  source_->on_initialized = nullptr;
  source_->on_disposed = nullptr;
  source_->on_error = nullptr;
  source_->Dispose();
}

void CameraFrameSourceComponent::SetSource(std::unique_ptr<FrameSource> source) {
  if (source_ != nullptr) source_->Dispose();
  source_ = std::move(source);
  // Forgets the old source's delivery, so the new one does not report a frame it never took.
  updated_frame_ = -1;
}

bool CameraFrameSourceComponent::DidUpdateThisFrame() const {
  return source_ != nullptr && updated_frame_ == runtime().time().frameCount;
}

void CameraFrameSourceComponent::Awake() {
  hook_ = runtime().AddFrameHook(FramePhase::BeginFrame, [this] { BeginFrame(); });
}

void CameraFrameSourceComponent::OnDestroy() {
  if (hook_ != 0) runtime().RemoveFrameHook(hook_);
  hook_ = 0;
  if (source_ != nullptr) source_->Dispose();
}

void CameraFrameSourceComponent::BeginFrame() {
  if (source_ == nullptr || !isActiveAndEnabled()) return;
  source_->Update();
  if (source_->DidUpdateThisFrame()) updated_frame_ = runtime().time().frameCount;
}

}  // namespace platform
