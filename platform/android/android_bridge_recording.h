#pragma once
// Recording backend of the Android bridge for tests: every call is kept in order, and the test
// scripts what the device answers (SDK version, permission answers, media store result).
// A permission request is answered on the next Update(): focus is lost at the request and
// comes back with the answer.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/android/android_bridge.h"

namespace platform {

class RecordingAndroidBridge final : public AndroidBridge {
 public:
  struct InsertedImage {
    std::vector<std::uint8_t> png;
    std::string title;
    std::string description;
    std::optional<std::string> location;  // what InsertImage returned
  };

  explicit RecordingAndroidBridge(const Clock* clock = nullptr);

  // Script.
  void SetSdkVersion(int version) { sdk_version_ = version; }                 // default 33
  void Grant(const std::string& permission) { granted_.insert(permission); }  // e.g. in settings
  void Revoke(const std::string& permission) { granted_.erase(permission); }
  // Answer the user gives to a request for this permission (default: the default answer).
  void SetPermissionAnswer(const std::string& permission, bool grant) { answers_[permission] = grant; }
  void SetDefaultPermissionAnswer(bool grant) { default_answer_ = grant; }  // default true
  // Location the next insertions return; nothing makes the store return none.
  // By default "content://media/external/images/media/<n>" with n counting from 1.
  void SetInsertImageResult(std::optional<std::string> location) {
    scripted_location_ = true;
    next_location_ = std::move(location);
  }
  void SetShareResult(bool taken) { share_result_ = taken; }  // default true
  void SetPrintResult(bool taken) { print_result_ = taken; }  // default true

  // Record, in call order.
  mutable std::vector<std::string> calls;  // "SdkVersion", "RequestPermissions android.permission.CAMERA"...
  std::vector<std::vector<std::string>> permission_requests;
  std::vector<InsertedImage> inserted_images;
  int settings_pages_opened = 0;
  std::vector<ShareRequest> shares;
  std::vector<PrintRequest> prints;

  int SdkVersion() const override;
  bool IsPermissionGranted(const std::string& permission) const override;
  void RequestPermissions(const std::vector<std::string>& permissions) override;
  bool HasFocus() const override { return pending_.empty(); }
  std::optional<std::string> InsertImage(const std::vector<std::uint8_t>& png, const std::string& title,
                                         const std::string& description) override;
  void OpenAppDetailsSettings() override;
  bool StartShare(const ShareRequest& request) override;
  bool StartPrint(const PrintRequest& request) override;
  void Update() override;

 private:
  int sdk_version_ = 33;
  std::set<std::string> granted_;
  std::map<std::string, bool> answers_;
  bool default_answer_ = true;
  std::vector<std::string> pending_;
  bool scripted_location_ = false;
  std::optional<std::string> next_location_;
  bool share_result_ = true;
  bool print_result_ = true;
};

}  // namespace platform
