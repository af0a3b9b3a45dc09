/*
 * Turns two presses close together into a quit confirmation.
 */
#include "app/back_key_quit.h"

#include "app/android_bridge_binding.h"
#include "app/label_build.h"
#include "platform/log/log.h"

bool BackKeyQuit::Press(double now) {
  // After a press at 10.0, one at 12.0 confirms; one at 12.1 asks again and restarts the window.
  if (askedAt_ >= 0 && now - askedAt_ <= kConfirmSeconds) return true;
  askedAt_ = now;
  const std::string text = LabelBuild::DrawnTextOf("DESC_BACK_AGAIN_TO_QUIT");
  if (platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge())
    bridge->ShowToast(text);
  else
    platform::LogInfo(text);
  return false;
}
