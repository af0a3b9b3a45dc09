/*
 * Registers the input, pointer and render hooks of a runtime and takes them out again on
 * destruction.
 */
#include "platform/ui/frame_services.h"

#include "platform/input/input.h"
#include "platform/render/compositor.h"

namespace platform {

FrameServices::FrameServices(Runtime& runtime) : runtime_(runtime), events_(std::make_unique<EventSystem>(runtime)) {
  input_ = runtime_.AddFrameHook(FramePhase::Input, [] { InputSystem::Get().NewFrame(); });
  pointers_ = runtime_.AddFrameHook(FramePhase::PointerEvents, [this] { events_->Process(); });
  render_ = runtime_.AddFrameHook(FramePhase::Render, [this] { Compositor::RenderFrame(runtime_); });
}

FrameServices::~FrameServices() {
  // The hooks go before events_ is destroyed, since the pointer hook calls into it; the runtime
  // must still exist here.
  runtime_.RemoveFrameHook(input_);
  runtime_.RemoveFrameHook(pointers_);
  runtime_.RemoveFrameHook(render_);
}

}  // namespace platform
