/*
 * Requests the Android permissions whose flags are set when the component starts. Start needs the
 * bridge and stops with a warning without one; otherwise it passes each chosen permission to
 * Check.
 */
#include "app/permissioncheck.h"

#include <string>

#include "app/android_bridge_binding.h"
#include "platform/log/log.h"

namespace {
// Each missing permission goes out as a request of its own, so one start can issue up to four. A
// granted one leaves only the log line.
void Check(platform::AndroidBridge& bridge, const char* label, const std::string& permission) {
  platform::LogInfo(std::string("Permission ") + label + " Check");
  if (!bridge.IsPermissionGranted(permission)) bridge.RequestPermissions({permission});
}
}  // namespace

void permissioncheck::Start() {
  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  if (bridge == nullptr) {
    platform::LogWarning("permissioncheck: no Android bridge; no permission asked");
    return;
  }
  if (permissionCamera) Check(*bridge, "Camera", "android.permission.CAMERA");
  if (permissionCoarseLocation) {
    Check(*bridge, "CoarseLocation", "android.permission.ACCESS_COARSE_LOCATION");
  }
  if (permissionExternalRead) {
    Check(*bridge, "ExternalRead", "android.permission.READ_EXTERNAL_STORAGE");
  }
  if (permissionExternalWrite) {
    Check(*bridge, "ExternalWrite", "android.permission.WRITE_EXTERNAL_STORAGE");
  }
}
