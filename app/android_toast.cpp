#include "app/android_toast.h"

#include "app/android_bridge_binding.h"
#include "platform/log/log.h"

void AndroidToast::showToastOnUiThread(const std::string& text) {
  currentActivity = AndroidBridgeBinding::Bridge();
  toastString = text;
  // The request hands its own copy of the text on; a later request cannot replace it.
  Show(currentActivity, text);
}

void AndroidToast::showToast() {
  Show(currentActivity, toastString);
}

void AndroidToast::Show(platform::AndroidBridge* bridge, const std::string& text) {
  if (bridge == nullptr) {
    platform::LogWarning("AndroidToast: no Android bridge; toast not shown: " + text);
    return;
  }
  platform::LogDebug("Running on UI thread");
  bridge->ShowToast(text, platform::ToastLength::Short);
}
