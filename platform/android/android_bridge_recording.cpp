/*
 * Stands in for the device in tests: it notes the calls it gets and answers them from preset
 * values, without starting commands or writing pictures. Permission requests wait in a list until
 * the next Update, which settles them by the scripted answers and reports the focus as returned.
 */
#include "platform/android/android_bridge_recording.h"

#include "platform/log/log.h"

namespace platform {

RecordingAndroidBridge::RecordingAndroidBridge(const Clock* clock) : AndroidBridge(clock) {}

int RecordingAndroidBridge::SdkVersion() const {
  calls.push_back("SdkVersion");
  return sdk_version_;
}

bool RecordingAndroidBridge::IsPermissionGranted(const std::string& permission) const {
  calls.push_back("IsPermissionGranted " + permission);
  return granted_.count(permission) != 0;
}

void RecordingAndroidBridge::RequestPermissions(const std::vector<std::string>& permissions) {
  std::string call = "RequestPermissions";
  for (const std::string& p : permissions) call += " " + p;
  calls.push_back(call);
  permission_requests.push_back(permissions);
  const bool had_focus = HasFocus();
  pending_.insert(pending_.end(), permissions.begin(), permissions.end());
  // An empty list leaves nothing pending and a second request finds the focus already gone, so
  // neither reports a loss.
  if (had_focus && !HasFocus() && on_focus_changed) on_focus_changed(false);
}

void RecordingAndroidBridge::Update() {
  if (pending_.empty()) return;
  for (const std::string& permission : pending_) {
    const auto answer = answers_.find(permission);
    // An answer scripted for this permission wins over the default. A denial only adds nothing: a
    // permission granted earlier stays granted.
    const bool grant = answer != answers_.end() ? answer->second : default_answer_;
    if (grant) granted_.insert(permission);
  }
  pending_.clear();
  if (on_focus_changed) on_focus_changed(true);
}

std::optional<std::string> RecordingAndroidBridge::InsertImage(const std::vector<std::uint8_t>& png,
                                                               const std::string& title,
                                                               const std::string& description) {
  calls.push_back("InsertImage " + title);
  InsertedImage image{png, title, description, std::nullopt};
  // A scripted location is returned as it is. Otherwise the number is one more than the images
  // recorded so far, scripted ones included, so the second insertion ends in "/2" even if the
  // first was scripted.
  if (scripted_location_) {
    image.location = next_location_;
  } else {
    image.location = "content://media/external/images/media/" + std::to_string(inserted_images.size() + 1);
  }
  inserted_images.push_back(image);
  return image.location;
}

void RecordingAndroidBridge::OpenAppDetailsSettings() {
  calls.push_back("OpenAppDetailsSettings");
  ++settings_pages_opened;
  LogInfo("app details settings opened");
}

bool RecordingAndroidBridge::StartShare(const ShareRequest& request) {
  calls.push_back("StartShare " + request.subject);
  // The request is recorded whatever the preset result, so a test can also inspect a share that
  // was refused.
  shares.push_back(request);
  return share_result_;
}

bool RecordingAndroidBridge::StartPrint(const PrintRequest& request) {
  calls.push_back("StartPrint " + request.job_name);
  prints.push_back(request);
  return print_result_;
}

}  // namespace platform
