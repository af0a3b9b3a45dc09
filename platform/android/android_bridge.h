#pragma once
// The Android services the app calls through its Java bridge, as one interface: the SDK
// version, runtime permissions, the media store's image insertion, toasts, the app-details
// settings page, the share request and the print request. Backends: the desktop
// (android_bridge_desktop.h), which does what a person at a Linux desktop expects, and a
// recording backend for tests (android_bridge_recording.h). Main thread, except ShowToast and
// ActiveToasts, which any thread may call.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/time/clock.h"

namespace platform {

enum class ToastLength { Short, Long };  // 2.0 s and 3.5 s on screen
double ToastSeconds(ToastLength length);

// A toast on screen, for the compositor that draws it over the scene.
struct Toast {
  std::string text;
  Ticks shown_from = 0;   // clock ticks when it appeared
  Ticks shown_until = 0;  // clock ticks when it goes
};

// An ACTION_SEND request.
struct ShareRequest {
  std::string type = "plain/text";
  std::string email;       // EXTRA_EMAIL; "" for none
  std::string subject;     // EXTRA_SUBJECT
  std::string text;        // EXTRA_TEXT; "" for none
  std::string attachment;  // EXTRA_STREAM: a location returned by InsertImage; "" for none
  bool grant_read_access = true;
};

// A print job of one picture.
struct PrintRequest {
  std::string job_name;
  std::string attachment;  // a location returned by InsertImage
  bool portrait = true;
  bool scale_to_fit = true;
};

class AndroidBridge {
 public:
  virtual ~AndroidBridge() = default;
  AndroidBridge(const AndroidBridge&) = delete;
  AndroidBridge& operator=(const AndroidBridge&) = delete;

  // Fired from Update() when the app loses focus to a permission dialog (false) and gets it
  // back (true); the runtime forwards it to the components' focus callbacks.
  std::function<void(bool has_focus)> on_focus_changed;

  // Build.VERSION.SDK_INT of the device.
  virtual int SdkVersion() const = 0;
  // True when the permission ("android.permission.CAMERA"...) is granted.
  virtual bool IsPermissionGranted(const std::string& permission) const = 0;
  // Asks for the permissions; returns at once. The answer arrives on a later Update(), and
  // the app has no focus while the request is open.
  virtual void RequestPermissions(const std::vector<std::string>& permissions) = 0;
  // False while a permission request is open.
  virtual bool HasFocus() const = 0;
  // Saves a PNG picture (the encoded bytes) in the pictures collection with a title and a
  // description; returns its location, or nothing when it was not saved.
  virtual std::optional<std::string> InsertImage(const std::vector<std::uint8_t>& png, const std::string& title,
                                                 const std::string& description) = 0;
  // Opens this app's page in the system settings.
  virtual void OpenAppDetailsSettings() = 0;
  // Hands a share request to the system; true when something took it.
  virtual bool StartShare(const ShareRequest& request) = 0;
  // Hands a print job to the system; true when something took it.
  virtual bool StartPrint(const PrintRequest& request) = 0;
  // Once per rendered frame: delivers permission answers whose time has come.
  virtual void Update() = 0;

  // Shows a toast with its own text; toasts follow one another like on the device. Logged.
  void ShowToast(const std::string& text, ToastLength length = ToastLength::Short);
  // Toasts on screen now, oldest first (at most one, as on the device).
  std::vector<Toast> ActiveToasts() const;
  // Every toast text shown so far, oldest first.
  std::vector<std::string> ToastHistory() const;

 protected:
  // clock may be null for the real monotonic clock; it must outlive the bridge.
  explicit AndroidBridge(const Clock* clock);
  const Clock& clock() const { return *clock_; }

 private:
  const Clock* clock_;
  mutable std::mutex toast_mutex_;
  std::vector<Toast> toasts_;         // queued and showing, guarded by toast_mutex_
  std::vector<std::string> history_;  // guarded by toast_mutex_
};

}  // namespace platform
