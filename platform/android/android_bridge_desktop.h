#pragma once
// Desktop backend of the Android bridge: what a person at a Linux desktop expects in place of
// the device. Permissions are answered by a setting; pictures go into the pictures folder as PNG
// files carrying their title and description; the share request goes to the desktop's mail
// command (or, without one, its open command); print jobs go to the system print command; the
// settings page and anything without a command are logged. Commands are started directly with
// an argument vector, never through a shell.

#include <set>
#include <string>
#include <vector>

#include "platform/android/android_bridge.h"

namespace platform {

struct DesktopAndroidSettings {
  int sdk_version = 33;                       // reported as Build.VERSION.SDK_INT
  bool grant_permissions = true;              // the answer to every permission request
  std::vector<std::string> granted_at_start;  // permissions granted without asking
  double permission_dialog_seconds = 0.3;     // time the request keeps the focus, seconds
  std::string package_name = "com.kestralon.app";
  // Folder of inserted pictures; "" for the app's pictures folder (AppFolders).
  std::string pictures_folder;
  // Commands, looked up on PATH unless given with a slash; "" switches one off.
  std::string mail_command = "xdg-email";
  std::string open_command = "xdg-open";
  std::string print_command = "lp";
};

class DesktopAndroidBridge final : public AndroidBridge {
 public:
  explicit DesktopAndroidBridge(const DesktopAndroidSettings& settings = {}, const Clock* clock = nullptr);

  int SdkVersion() const override { return settings_.sdk_version; }
  bool IsPermissionGranted(const std::string& permission) const override;
  void RequestPermissions(const std::vector<std::string>& permissions) override;
  bool HasFocus() const override { return pending_.empty(); }
  // Writes "<title>.png" (title reduced to letters, digits, '.', '_' and '-'; "_1", "_2"...
  // added rather than replace a file) with the title and description as iTXt entries.
  // Returns "file://" and the absolute path; nothing for bytes that are not a PNG picture or
  // a folder that cannot be written.
  std::optional<std::string> InsertImage(const std::vector<std::uint8_t>& png, const std::string& title,
                                         const std::string& description) override;
  void OpenAppDetailsSettings() override;
  // Mail command: --subject, --body and --attach of the picture; open command: the picture.
  bool StartShare(const ShareRequest& request) override;
  // Print command: lp -t <job> -o orientation-requested=3 (portrait) -o fit-to-page <file>.
  bool StartPrint(const PrintRequest& request) override;
  void Update() override;

  // Folder that InsertImage writes to.
  const std::string& PicturesFolder() const { return pictures_folder_; }

 private:
  DesktopAndroidSettings settings_;
  std::string pictures_folder_;
  std::string mail_path_;  // resolved commands; "" when absent
  std::string open_path_;
  std::string print_path_;
  std::set<std::string> granted_;
  std::vector<std::string> pending_;
  Ticks pending_since_ = 0;
};

// Path of a local file named by a location that InsertImage returned ("file:///..."), or by a
// plain absolute path; "" for anything else. Exposed for tests.
std::string LocalPathOfLocation(const std::string& location);

}  // namespace platform
