#pragma once
// Connects the host's Android bridge to the running app. While a binding lives, the app's
// components reach the bridge through AndroidBridgeBinding::Bridge(); the bridge's Update() runs
// at every frame's BeginFrame point (permission answers arrive there), its focus changes become
// the runtime's focus (a permission dialog takes the focus away), and the compositor draws its
// toasts. Hosts and tests make one after the runtime and before loading a scene. Main thread.

#include "platform/android/android_bridge.h"
#include "platform/runtime/runtime.h"

class AndroidBridgeBinding {
 public:
  // Binds `bridge` to `runtime` (neither owned; both must outlive the binding) and makes it
  // the bridge the app reaches.
  AndroidBridgeBinding(platform::Runtime& runtime, platform::AndroidBridge& bridge);
  // Removes the frame hook, the focus forwarding and the toast source; the app then reaches
  // no bridge. One binding at a time: a new one replaces the bridge the app reaches.
  ~AndroidBridgeBinding();
  AndroidBridgeBinding(const AndroidBridgeBinding&) = delete;
  AndroidBridgeBinding& operator=(const AndroidBridgeBinding&) = delete;

  // The bridge of the most recent live binding; nullptr when none is bound.
  static platform::AndroidBridge* Bridge();

 private:
  platform::Runtime& runtime_;
  platform::AndroidBridge& bridge_;
  platform::Runtime::HookId hook_ = 0;
};
