#pragma once
// The device keys of the jig scene. Volume keys: the app's Android part sends "VolumeEvent" with
// "Up" or "Down" when one is pressed, and that captures as the capture button does. The back
// key first closes an open popup (settings, notice, the keypad's value, the prescription form);
// otherwise it goes back one screen: from the result page to the markers, from the markers or
// the check to the live screen; on the live screen (and in the tutorial) it asks before quitting.

#include <string>

#include "app/back_key_quit.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class JigUIControl;

class AndroidKeyManager : public platform::Component {
 public:
  AndroidKeyManager();

  // "Up" or "Down" (exact case) captures through uiControl in the capture mode unless
  // go_btnCapture is active; on every other screen the keys do nothing.
  void VolumeEvent(const std::string& arg);

  // The back key, as described above.
  void BackKey();

  platform::Ref<JigUIControl> uiControl;
  platform::Ref<platform::SceneObject> go_btnCapture;  // while shown, the keys do nothing

 protected:
  void Update() override;

 private:
  BackKeyQuit quit_;
};
