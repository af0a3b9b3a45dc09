#pragma once
// The device keys of the measuring scenes. Volume keys: the app's Android part sends "VolumeEvent" with
// "Up" or "Down" when one is pressed, and that captures as the capture button does. The back
// key first closes an open popup (the lens filter, settings, notice, instructions, the keypad's
// value, the prescription form), then a view over the screen (the jig scene's try-on);
// otherwise it goes back one screen: from the result page to the markers, from the markers or
// the check to the live screen; on the live screen (and in the tutorial) it asks before quitting.

#include <string>
#include <vector>

#include "app/back_key_quit.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"

class UIControl;

class AndroidKeyManager : public platform::Component {
 public:
  AndroidKeyManager();

  // "Up" or "Down" (exact case) captures through uiControl in the capture mode with no popup
  // open, unless go_btnCapture is active; on every other screen the keys do nothing.
  void VolumeEvent(const std::string& arg);

  // The back key, as described above.
  void BackKey();

  platform::Ref<UIControl> uiControl;
  platform::Ref<platform::SceneObject> go_btnCapture;  // while shown, the keys do nothing
  // Popups of the scene's own panels (the lens filter) that the back key hides before the
  // flow controller's popups.
  std::vector<platform::Ref<platform::SceneObject>> popups;
  // Views over the screen shown (the jig scene's try-on over its result screen) that the back
  // key hides after every popup, before it goes back a screen.
  std::vector<platform::Ref<platform::SceneObject>> views;

 protected:
  void Update() override;

 private:
  BackKeyQuit quit_;
};
