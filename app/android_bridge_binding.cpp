/*
 * Ties one bridge to one runtime through two file-level pointers, a frame hook and two callbacks
 * that hold raw pointers. Construction fills them and destruction empties them, so what they point
 * at has to outlive the binding.
 */
#include "app/android_bridge_binding.h"

#include "platform/render/compositor.h"

namespace {
AndroidBridgeBinding* g_current = nullptr;
platform::AndroidBridge* g_bridge = nullptr;

void InstallToastSource(platform::AndroidBridge* bridge) {
  if (bridge == nullptr) {
    platform::Compositor::SetToastSource({});
    return;
  }
  // The lambda keeps the raw pointer and is called later by the compositor, so it must be replaced
  // before the bridge goes away.
  platform::Compositor::SetToastSource([bridge] {
    std::vector<std::string> texts;
    for (const platform::Toast& toast : bridge->ActiveToasts()) texts.push_back(toast.text);
    return texts;
  });
}
}  // namespace

AndroidBridgeBinding::AndroidBridgeBinding(platform::Runtime& runtime, platform::AndroidBridge& bridge)
    : runtime_(runtime), bridge_(bridge) {
  platform::Runtime* target = &runtime_;
  bridge_.on_focus_changed = [target](bool has_focus) { target->SetFocus(has_focus); };
  platform::AndroidBridge* bound = &bridge_;
  hook_ = runtime_.AddFrameHook(platform::FramePhase::BeginFrame, [bound] { bound->Update(); });
  g_current = this;
  g_bridge = &bridge_;
  InstallToastSource(g_bridge);
}

AndroidBridgeBinding::~AndroidBridgeBinding() {
  runtime_.RemoveFrameHook(hook_);
  bridge_.on_focus_changed = nullptr;
  // When a newer binding has already taken over, the older one leaves the pointers and toast
  // source alone.
  if (g_current == this) {
    g_current = nullptr;
    g_bridge = nullptr;
    InstallToastSource(nullptr);
  }
}

platform::AndroidBridge* AndroidBridgeBinding::Bridge() {
  return g_bridge;
}
