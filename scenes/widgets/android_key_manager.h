#pragma once
// Volume-key capture of the jig scene: the app's Android part sends "VolumeEvent" with "Up" or
// "Down" when a volume key is pressed, and that captures as the capture button does.

#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class JigUIControl;

class AndroidKeyManager : public platform::Component {
 public:
  AndroidKeyManager();

  // "Up" or "Down" (exact case) captures through uiControl in the capture mode unless
  // go_btnCapture is active; on every other screen the keys do nothing.
  void VolumeEvent(const std::string& arg);

  platform::Ref<JigUIControl> uiControl;
  platform::Ref<platform::SceneObject> go_btnCapture;  // while shown, the keys do nothing
};
