/*
 * Tests the Android bridge binding, the toast and the permission component against a recording
 * bridge on a headless host. The fixture binds the bridge to the runtime before each test; the
 * tests then act through the components, run a frame where needed and compare what the bridge
 * recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/android_bridge_binding.h"
#include "app/android_toast.h"
#include "app/permissioncheck.h"
#include "platform/android/android_bridge_recording.h"
#include "platform/log/log.h"
#include "platform/runtime/headless_host.h"

namespace {

using platform::RecordingAndroidBridge;

class BridgeFixture : public ::testing::Test {
 protected:
  BridgeFixture() : bridge(&host.clock()), binding(host.runtime(), bridge) {
    toast = host.runtime().CreateObject("Toast")->AddComponent<AndroidToast>();
  }

  // Keep this order: the bridge takes the host's clock and the binding takes both. Members are
  // destroyed in reverse, so the binding goes first.
  platform::HeadlessHost host;
  RecordingAndroidBridge bridge;
  AndroidBridgeBinding binding;
  AndroidToast* toast = nullptr;
};

TEST_F(BridgeFixture, ForwardsPermissionDialogFocusToTheRuntimeAndUnbindsCleanly) {
  bridge.RequestPermissions({"android.permission.CAMERA"});
  EXPECT_FALSE(host.runtime().hasFocus());
  // The request alone takes the focus; this one frame brings it back, with the permission granted.
  host.RunFrames(1);
  EXPECT_TRUE(host.runtime().hasFocus());
  EXPECT_TRUE(bridge.IsPermissionGranted("android.permission.CAMERA"));
  {
    RecordingAndroidBridge other;
    // A second binding replaces the fixture's for this scope. Its end leaves no bridge bound
    // instead of restoring the first, so the toast below reaches neither.
    AndroidBridgeBinding rebound(host.runtime(), other);
    EXPECT_EQ(AndroidBridgeBinding::Bridge(), &other);
  }
  EXPECT_EQ(AndroidBridgeBinding::Bridge(), nullptr);
  toast->showToastOnUiThread("unseen");  // logged only
  EXPECT_TRUE(bridge.ToastHistory().empty());
}

TEST_F(BridgeFixture, EachToastRequestShowsItsOwnText) {
  toast->showToastOnUiThread("first");
  toast->showToastOnUiThread("second");
  EXPECT_EQ(bridge.ToastHistory(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(BridgeFixture, PermissionCheckAsksForTheFlaggedPermissionsNotYetGranted) {
  // Granted beforehand, so this permission is absent from the requests below but still logs its
  // check.
  bridge.Grant("android.permission.READ_EXTERNAL_STORAGE");
  platform::SceneObject* object = host.runtime().CreateObject("Permissions");
  permissioncheck* check = object->AddComponent<permissioncheck>();
  check->permissionCamera = true;
  check->permissionCoarseLocation = true;
  check->permissionExternalRead = true;
  check->permissionExternalWrite = false;
  // Created before the frame runs, so it is there when the checks are logged.
  platform::MemoryLogSink log;
  host.RunFrames(1);
  // Expects two requests of one permission each, not one request holding both.
  EXPECT_EQ(bridge.permission_requests,
            (std::vector<std::vector<std::string>>{{"android.permission.CAMERA"},
                                                   {"android.permission.ACCESS_COARSE_LOCATION"}}));
  std::vector<std::string> checks;
  for (const auto& line : log.Lines()) {
    if (line.text.find(" Check") != std::string::npos) checks.push_back(line.text);
  }
  EXPECT_EQ(checks, (std::vector<std::string>{"Permission Camera Check", "Permission CoarseLocation Check",
                                              "Permission ExternalRead Check"}));
}

}  // namespace
