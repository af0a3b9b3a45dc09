/*
 * Runs a gallery save as a routine that waits for the end of a frame, settles the storage
 * permission, reads the screen, and a frame later encodes it and hands it to the bridge. Two flags
 * steer it: onCapture keeps a second run out, and onOpenAppSetting lets a return of focus start a
 * new run. The bridge is fetched again after the waits, since the binding may have changed
 * meanwhile.
 */
#include "app/android_screen_capture.h"

#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "app/android_bridge_binding.h"
#include "app/app_info.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "app/text_language.h"
#include "platform/l10n/arabic_shaper.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/runtime/runtime.h"

namespace {
constexpr const char* kSavedKey = "DESC_SCREENSHOT_SAVED";
}  // namespace

std::string AndroidScreenCapture::StoragePermission(int sdkVersion) {
  return sdkVersion > 32 ? "android.permission.READ_MEDIA_IMAGES" : "android.permission.WRITE_EXTERNAL_STORAGE";
}

void AndroidScreenCapture::SetCallbackComplete(OnCaptureComplete cb) {
  cb_complete = std::move(cb);
}

void AndroidScreenCapture::capture() {
  if (onCapture) return;
  StartRoutine(CRSaveScreenshot());
}

void AndroidScreenCapture::OpenAppSetting() {
  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  if (bridge == nullptr) {
    platform::LogError("AndroidScreenCapture: no Android bridge; settings page not opened");
    return;
  }
  try {
    bridge->OpenAppDetailsSettings();
  } catch (const std::exception& e) {
    platform::LogError(std::string("AndroidScreenCapture: settings page: ") + e.what());
  }
}

void AndroidScreenCapture::OnFocusChanged(bool hasFocus) {
  // Both flags matter: focus also returns when the permission dialog closes, and then onCapture is
  // still true, so the running routine carries on instead of a second one starting.
  if (hasFocus && !onCapture && onOpenAppSetting) capture();
}

void AndroidScreenCapture::OnDisable() {
  onCapture = false;
}

platform::Routine AndroidScreenCapture::CRSaveScreenshot() {
  onCapture = true;
  // Cleared at the start so that a later focus change does not trigger another capture.
  onOpenAppSetting = false;
  co_await platform::EndOfFrame();

  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  if (bridge == nullptr) {
    Fail("Saving the screen failed: no Android bridge");
    co_return;
  }
  const int sdkVersion = bridge->SdkVersion();
  platform::LogInfo("Android SDK Version: " + std::to_string(sdkVersion));
  const std::string permission = StoragePermission(sdkVersion);
  if (!bridge->IsPermissionGranted(permission)) {
    bridge->RequestPermissions({permission});
    // The dialog takes a moment to take the focus; without this pause the wait below could end at
    // once on the focus the app still holds.
    co_await platform::WaitSeconds(0.2);
    co_await platform::WaitForFocus();  // the permission dialog has closed
    bridge = AndroidBridgeBinding::Bridge();
    if (bridge == nullptr || !bridge->IsPermissionGranted(permission)) {
      // onCapture has to drop here, because OnFocusChanged restarts the capture only when no run
      // is marked and onOpenAppSetting is set.
      onCapture = false;
      onOpenAppSetting = true;
      OpenAppSetting();
      co_return;
    }
    // The waits resumed mid-frame; the screen is whole only at the end of a frame.
    co_await platform::EndOfFrame();
  }

  // The time is taken beside the screen read, before the next wait, so title and callback carry
  // the moment of the picture: at 14:07:09 the text ends in 140709.
  const std::string dateInfo = runtime().clock().LocalNow().Format("yyyyMMddHHmmss");
  const std::string filename = AppInfo::productName() + "_" + dateInfo;
  std::shared_ptr<platform::Texture> tex = platform::Screen::ReadScreenRGB24();
  tex->Apply();
  co_await platform::NextFrame();

  try {
    bridge = AndroidBridgeBinding::Bridge();
    if (bridge == nullptr) {
      Fail("Saving the screen failed: no Android bridge");
      co_return;
    }
    const std::vector<std::uint8_t> png = tex->EncodeToPNG();
    if (png.empty()) {
      Fail("Saving the screen failed: the picture could not be encoded");
      co_return;
    }
    const std::optional<std::string> fileLoc = bridge->InsertImage(png, filename, filename);
    // A missing location and an empty one both count as failure, which keeps the callback's
    // promise of a non-empty fileLoc.
    if (!fileLoc || fileLoc->empty()) {
      Fail("Saving the screen failed: the gallery did not take the picture " + filename);
      co_return;
    }
    ShowToast(SavedMessage());
    if (cb_complete) cb_complete(dateInfo, *fileLoc, filename);
  } catch (const std::exception& e) {
    Fail(e.what());
    co_return;
  } catch (...) {
    Fail("Saving the screen failed");
    co_return;
  }
  onCapture = false;
}

void AndroidScreenCapture::ShowToast(const std::string& text) {
  if (AndroidToast* toast = CS_android_toast.get()) {
    toast->showToastOnUiThread(text);
  } else if (platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge()) {
    bridge->ShowToast(text);
  }
}

// Lowers onCapture as its last step, so callers can simply return and the next capture() is
// accepted.
void AndroidScreenCapture::Fail(const std::string& text) {
  platform::LogError("AndroidScreenCapture: " + text);
  ShowToast(text);
  onCapture = false;
}

std::string AndroidScreenCapture::SavedMessage() {
  const std::string* text = SingletonSettings::getInstance().localization().Find(kSavedKey);
  if (text == nullptr) {
    platform::LogWarning(std::string("AndroidScreenCapture: no text for ") + kSavedKey);
    // The key itself stands in for the missing text, so the user still sees a toast.
    return kSavedKey;
  }
  // Arabic reversed for right-to-left drawing, then joined: a toast has no shaper of its own.
  return TextLanguage::WritesArabicScript() ? platform::ArabicShaper::Shape(TextLanguage::FixArabText(*text)) : *text;
}
