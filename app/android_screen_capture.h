#pragma once
// Saves the whole rendered screen as a new picture in the device gallery. The screen-flow
// controller calls capture() for the result screen's save, mail and print buttons, after
// setting the completion callback (none for save). The capture first makes sure the storage
// permission of the device's Android version is granted: when the user refuses it, the app's
// settings page opens and the capture resumes once the app has the focus again. The picture is
// titled and described "<product name>_yyyyMMddHHmmss"; a toast tells the user the outcome.
// Reaches Android through the bridge bound to the app (AndroidBridgeBinding). Main thread.

#include <functional>
#include <string>

#include "app/android_toast.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"

class AndroidScreenCapture : public platform::Component {
 public:
  // Called once after a picture went into the gallery: the capture time "yyyyMMddHHmmss",
  // the location the gallery returned for it ("content://..." on a device, "file://..." on
  // the desktop; never empty) and the picture's title.
  using OnCaptureComplete =
      std::function<void(const std::string& dateInfo, const std::string& fileLoc, const std::string& fileName)>;

  // Permission a gallery save needs: "android.permission.READ_MEDIA_IMAGES" above SDK 32,
  // "android.permission.WRITE_EXTERNAL_STORAGE" up to it.
  static std::string StoragePermission(int sdkVersion);

  OnCaptureComplete cb_complete;                 // the caller's callback; none by default
  platform::Ref<AndroidToast> CS_android_toast;  // toast of the result (scene wiring)
  bool onCapture = false;                        // true while a capture runs
  bool onOpenAppSetting = false;                 // true after a capture gave way to the settings page

  // Stores the callback for the next captures (an empty one for none).
  void SetCallbackComplete(OnCaptureComplete cb);
  // Starts a capture; ignored while one runs.
  void capture();
  // Opens this app's page in the Android settings; failures are logged only.
  void OpenAppSetting();

 protected:
  // Back in focus after giving way to the settings page: the capture starts again.
  void OnFocusChanged(bool hasFocus) override;
  // A capture cut short by deactivation leaves nothing running.
  void OnDisable() override;

 private:
  platform::Routine CRSaveScreenshot();
  // Shows the text through the wired toast, or the bridge's own toast without one.
  void ShowToast(const std::string& text);
  // Logs and shows a failure of the save; the callback is not called.
  void Fail(const std::string& text);
  // The localized saved message, reversed for Arabic.
  static std::string SavedMessage();
};
