/*
 * Drives the saving of the screen to the Android gallery on a headless host, with a recording
 * bridge in place of the device. A test sets the bridge's answers, calls capture() and then runs
 * frames, because permission, picture, toast and callback are checked after those frames. What the
 * bridge recorded, the collected completions and the flags onCapture and onOpenAppSetting show
 * which way the capture went. A refusal leads to the settings page, and regaining focus starts the
 * next attempt. The localization table is a singleton that outlives a fixture, so a test that
 * switches its language has to switch it back.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/android_bridge_binding.h"
#include "app/android_screen_capture.h"
#include "app/android_toast.h"
#include "app/app_info.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "platform/android/android_bridge_recording.h"
#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/render/texture.h"
#include "platform/runtime/headless_host.h"

namespace {

using platform::DateTime;
using platform::RecordingAndroidBridge;

// The permission depends on the SDK version: the case table below expects the storage permission
// at 32 and this one at 33.
constexpr const char* kReadMedia = "android.permission.READ_MEDIA_IMAGES";
constexpr const char* kWriteStorage = "android.permission.WRITE_EXTERNAL_STORAGE";

// The arguments of one completion callback, in callback order, since the fixture fills it by
// position.
struct Completion {
  std::string dateInfo, fileLoc, fileName;
};

// A scene object with the capture bridge and its toast, on a headless host bound to a
// recording Android bridge; the clock starts at 2025-02-03 09:05:07.
class CaptureFixture : public ::testing::Test {
 protected:
  CaptureFixture()
      : host(nullptr, DateTime::Make(2025, 2, 3, 9, 5, 7)), bridge(&host.clock()), binding(host.runtime(), bridge) {
    // A small portrait size that the decoded picture is compared with later.
    platform::Screen::SetResolution(36, 64);
    SingletonSettings::getInstance().localization().LoadText(
        "KEY\tEN\tARABIC\nDESC_SCREENSHOT_SAVED\tSaved to the gallery\t\xD8\xAD\xD9\x81\xD8\xB8\n");
    // Goes through the preferences of the running host, so it has to come after the host is built.
    PrefsDefines::setPrefsLanguageCode("EN");
    platform::SceneObject* object = host.runtime().CreateObject("Capture");
    toast = object->AddComponent<AndroidToast>();
    capture = object->AddComponent<AndroidScreenCapture>();
    capture->CS_android_toast = toast;
    capture->SetCallbackComplete([this](const std::string& d, const std::string& l, const std::string& n) {
      completions.push_back({d, l, n});
    });
  }

  // Declaration order matters: the bridge takes the host's clock and the binding takes both, so
  // they are built in this order and destroyed in reverse.
  platform::HeadlessHost host;
  RecordingAndroidBridge bridge;
  AndroidBridgeBinding binding;
  AndroidToast* toast = nullptr;
  AndroidScreenCapture* capture = nullptr;
  std::vector<Completion> completions;
};

// Rows cover a permission already held, one granted on request and one refused, on both sides of
// the SDK 33 switch. A row with a null request expects a save without asking.
TEST_F(CaptureFixture, AsksForThePermissionOfTheSdkVersionAndSavesOnlyWhenGranted) {
  struct Case {
    int sdk;
    bool grantedBefore;
    bool answer;
    const char* asked;  // nullptr: no request
    bool saved;
  } cases[] = {
      {32, true, false, nullptr, true},         {33, true, false, nullptr, true},
      {32, false, true, kWriteStorage, true},   {33, false, true, kReadMedia, true},
      {30, false, false, kWriteStorage, false}, {34, false, false, kReadMedia, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("sdk " + std::to_string(c.sdk) + (c.grantedBefore ? " granted" : " asked"));
    // A new device per row starts with empty records, so the counts below belong to this row
    // alone. The binding is declared after the device and is therefore gone before it.
    RecordingAndroidBridge device(&host.clock());
    AndroidBridgeBinding bound(host.runtime(), device);
    device.SetSdkVersion(c.sdk);
    // Rows that ask compare the request with the literal names above, so this helper is needed
    // just to grant the right permission beforehand.
    const std::string permission = AndroidScreenCapture::StoragePermission(c.sdk);
    if (c.grantedBefore) device.Grant(permission);
    device.SetDefaultPermissionAnswer(c.answer);
    completions.clear();

    capture->capture();
    // Leaves frames for the permission answer and for the capture that follows it; tests with the
    // permission already granted run 5.
    host.RunFrames(30);

    EXPECT_FALSE(capture->onCapture);
    if (c.asked == nullptr) {
      EXPECT_TRUE(device.permission_requests.empty());
    } else {
      // Has to stop the test on a mismatch, because the next line indexes the list.
      ASSERT_EQ(device.permission_requests.size(), 1u);
      EXPECT_EQ(device.permission_requests[0], std::vector<std::string>{c.asked});
    }
    EXPECT_EQ(device.inserted_images.size(), c.saved ? 1u : 0u);
    EXPECT_EQ(completions.size(), c.saved ? 1u : 0u);
    // A refusal opens the settings page and shows nothing.
    EXPECT_EQ(device.settings_pages_opened, c.saved ? 0 : 1);
    // The flag stays set after a refusal, so that the return from the settings page can resume the
    // capture.
    EXPECT_EQ(capture->onOpenAppSetting, !c.saved);
    EXPECT_EQ(device.ToastHistory().size(), c.saved ? 1u : 0u);
  }
}

// The stamp is year to second with leading zeros: 2025-02-03 09:05:07 gives 20250203090507, which
// is both the date reported and the end of the title.
TEST_F(CaptureFixture, TitlesThePictureWithProductNameAndCaptureTimeAndReportsIt) {
  bridge.Grant(kReadMedia);
  capture->capture();
  capture->capture();  // ignored: one capture runs
  host.RunFrames(5);

  ASSERT_EQ(bridge.inserted_images.size(), 1u);
  const RecordingAndroidBridge::InsertedImage& image = bridge.inserted_images[0];
  const std::string title = AppInfo::productName() + "_20250203090507";
  EXPECT_EQ(image.title, title);
  EXPECT_EQ(image.description, title);
  // Starts at 1 by 1, so a size of 36 by 64 can come only from the decoded PNG.
  platform::Texture decoded(1, 1, platform::TextureFormat::RGBA32, false);
  ASSERT_TRUE(decoded.LoadImage(image.png));
  EXPECT_EQ(decoded.width(), 36);
  EXPECT_EQ(decoded.height(), 64);

  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].dateInfo, "20250203090507");
  EXPECT_EQ(completions[0].fileLoc, "content://media/external/images/media/1");
  EXPECT_EQ(completions[0].fileName, title);
  EXPECT_EQ(bridge.ToastHistory(), std::vector<std::string>{"Saved to the gallery"});
  EXPECT_EQ(toast->toastString, "Saved to the gallery");
}

// The two hooks make the moment of reading visible: black means the screen was read before
// rendering, red 200 and green 30 mean after it. The permission request matters because its answer
// may arrive at another point of the frame than the capture call.
TEST_F(CaptureFixture, ReadsTheFinishedScreenAlsoAfterAskingForThePermission) {
  // The screen is blank from the frame's start until the cameras render it.
  host.runtime().AddFrameHook(platform::FramePhase::BeginFrame, [] {
    platform::Screen::image().Fill(platform::Color32{0, 0, 0, 255});
  });
  host.runtime().AddFrameHook(platform::FramePhase::Render, [] {
    platform::Screen::image().Fill(platform::Color32{200, 30, 40, 255});
  });
  bridge.SetDefaultPermissionAnswer(true);
  capture->capture();
  host.RunFrames(30);
  ASSERT_EQ(bridge.permission_requests.size(), 1u);
  ASSERT_EQ(bridge.inserted_images.size(), 1u);
  platform::Texture decoded(1, 1, platform::TextureFormat::RGBA32, false);
  ASSERT_TRUE(decoded.LoadImage(bridge.inserted_images[0].png));
  const platform::Color32 pixel = decoded.GetPixel32(10, 10);
  EXPECT_EQ(pixel.r, 200);
  EXPECT_EQ(pixel.g, 30);
}

// The preference and the table's language are set together, as the text comes from the table and
// the preference marks the language as Arabic.
TEST_F(CaptureFixture, ShowsTheSavedMessageReversedForArabic) {
  PrefsDefines::setPrefsLanguageCode("ARABIC");
  SingletonSettings::getInstance().localization().SetLanguage("ARABIC");
  bridge.Grant(kReadMedia);
  capture->capture();
  host.RunFrames(5);
  // "حفظ" reversed and joined: zah final, feh medial, hah initial, as drawn left to right.
  EXPECT_EQ(bridge.ToastHistory(), std::vector<std::string>{"\xEF\xBB\x86\xEF\xBB\x94\xEF\xBA\xA3"});
  // The table is shared by the whole process, and the fixture constructor sets only the preference
  // back to English.
  SingletonSettings::getInstance().localization().SetLanguage("EN");
}

// Losing and regaining focus plays the visit to the settings page. The counters add up over the
// test: one request at first, two after the fruitless return, and still two once the permission is
// granted.
TEST_F(CaptureFixture, ResumesAfterTheSettingsPageOnceThePermissionIsGranted) {
  bridge.SetDefaultPermissionAnswer(false);
  capture->capture();
  host.RunFrames(30);
  ASSERT_EQ(bridge.settings_pages_opened, 1);
  EXPECT_TRUE(capture->onOpenAppSetting);

  // Back from the settings page without granting: asked again, refused, settings again.
  host.runtime().SetFocus(false);
  host.runtime().SetFocus(true);
  host.RunFrames(30);
  EXPECT_EQ(bridge.permission_requests.size(), 2u);
  EXPECT_EQ(bridge.settings_pages_opened, 2);
  EXPECT_TRUE(bridge.inserted_images.empty());

  // Granted in the settings page: the capture goes through on return.
  bridge.Grant(kReadMedia);
  host.runtime().SetFocus(false);
  host.runtime().SetFocus(true);
  host.RunFrames(5);
  EXPECT_EQ(bridge.permission_requests.size(), 2u);
  EXPECT_EQ(bridge.inserted_images.size(), 1u);
  EXPECT_EQ(completions.size(), 1u);
  EXPECT_FALSE(capture->onOpenAppSetting);
}

TEST_F(CaptureFixture, AGalleryThatTakesNothingIsReportedAsAFailure) {
  bridge.Grant(kReadMedia);
  bridge.SetInsertImageResult(std::nullopt);
  // Has to exist before the capture so that the error is collected.
  platform::MemoryLogSink log;
  capture->capture();
  host.RunFrames(5);
  EXPECT_TRUE(completions.empty());
  EXPECT_FALSE(capture->onCapture);
  ASSERT_EQ(bridge.ToastHistory().size(), 1u);
  // The failure text itself is left open; it just must not claim success.
  EXPECT_NE(bridge.ToastHistory()[0], "Saved to the gallery");
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);

  // The next capture runs normally.
  bridge.SetInsertImageResult("content://media/external/images/media/7");
  capture->capture();
  host.RunFrames(5);
  ASSERT_EQ(completions.size(), 1u);
  EXPECT_EQ(completions[0].fileLoc, "content://media/external/images/media/7");
}

// A capture is under way when the object is switched off. If onCapture stayed set, the second call
// would be ignored like a repeated one, so the flag is checked before it. One inserted picture
// shows that the interrupted capture added none.
TEST_F(CaptureFixture, ACaptureCutShortByDeactivationDoesNotBlockTheNext) {
  bridge.Grant(kReadMedia);
  capture->capture();
  capture->sceneObject().SetActive(false);
  capture->sceneObject().SetActive(true);
  EXPECT_FALSE(capture->onCapture);
  capture->capture();
  host.RunFrames(5);
  EXPECT_EQ(bridge.inserted_images.size(), 1u);
}

}  // namespace
