// Plugs input, pointer events and drawing into a runtime's frame loop: the input step reads
// InputSystem's queue, the pointer step runs the event system, the render step runs the
// compositor into Screen::image(). Every host makes one next to its Runtime (the headless host
// for tests, the desktop window); removing it removes the hooks.
#pragma once

#include <memory>

#include "platform/runtime/runtime.h"
#include "platform/ui/event_system.h"

namespace platform {

class FrameServices {
 public:
  explicit FrameServices(Runtime& runtime);
  ~FrameServices();
  FrameServices(const FrameServices&) = delete;
  FrameServices& operator=(const FrameServices&) = delete;

  EventSystem& events() { return *events_; }

 private:
  Runtime& runtime_;
  std::unique_ptr<EventSystem> events_;
  Runtime::HookId input_ = 0, pointers_ = 0, render_ = 0;
};

}  // namespace platform
