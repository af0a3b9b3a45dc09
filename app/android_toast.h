#pragma once
// Shows short texts as Android toasts. The gallery capture shows its result through the
// toast component the scene wires to it; any screen may call it. The text goes to the
// Android bridge bound to the app (AndroidBridgeBinding); each request carries its own text,
// so two requests in quick succession show both.

#include <string>

#include "platform/android/android_bridge.h"
#include "platform/runtime/component.h"

class AndroidToast : public platform::Component {
 public:
  std::string toastString;                             // text of the last request; ""
  platform::AndroidBridge* currentActivity = nullptr;  // bridge of the last request; none

  // Shows the text as a short toast and returns at once; without a bound bridge the text is
  // only logged as a warning.
  void showToastOnUiThread(const std::string& toastString);
  // Shows toastString through currentActivity (the part that runs on the UI thread).
  void showToast();

  std::unique_ptr<platform::Component> Clone() const override { return CloneAs(*this); }

 private:
  static void Show(platform::AndroidBridge* bridge, const std::string& text);
};
