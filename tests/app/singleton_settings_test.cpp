/*
 * Checks the one process-wide settings object: app mode, jig distance, language, notices, account
 * data and the tracking reference, plus the text that AppVersion writes. Tests of stored values
 * put a headless host over an in-memory store, call the settings object, then read the store
 * directly to see what reached it. The object outlives each test, so a test that installs a
 * source, a sink or a flag puts it back before it ends.
 */
#include "app/singleton_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_version.h"
#include "app/prefs_defines.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/text.h"

namespace {

using platform::HeadlessHost;
using platform::MemoryPreferenceStore;
using platform::SceneObject;

SingletonSettings& Settings() {
  return SingletonSettings::getInstance();
}

// Counts the notices that reach the object it sits on. The handler is bound by text, so the string
// must match the sender's letter for letter; otherwise notices would stay at 0.
class NoticeReceiver : public platform::Component {
 public:
  NoticeReceiver() { AddMessageHandler("OnMessage_UpdateLangauge", &NoticeReceiver::OnUpdate); }
  void OnUpdate() { ++notices; }
  int notices = 0;
};

TEST(SingletonSettings, IsOneObjectWithItsCreationValues) {
  EXPECT_EQ(&SingletonSettings::getInstance(), &Settings());
  EXPECT_EQ(Settings().appVersion(), "v 1.0.13");
  EXPECT_FLOAT_EQ(SingletonSettings::SCREEN_OFFSET_Y, 100.0f);
  EXPECT_TRUE(SingletonSettings::USED_BACKOFFICE_SYSTEM);
}

TEST(SingletonSettings, FirstLaunchIsJigModeAndSwitchingWritesOnlyAChange) {
  MemoryPreferenceStore store;
  HeadlessHost host(&store);
  EXPECT_FALSE(Settings().isIrisAppMode());
  EXPECT_EQ(store.GetString("SETTINGS_APP_MODE"), "JIG_APP_MODE");
  // The first query has already left the default mode in the empty store, so the count is taken
  // after it. A setter that changes nothing must then leave it as it is.
  const int saves = store.SaveCount();
  EXPECT_FALSE(Settings().setJigAppMode());
  EXPECT_EQ(store.SaveCount(), saves);
  EXPECT_TRUE(Settings().setIrisAppMode());
  EXPECT_EQ(store.GetString("SETTINGS_APP_MODE"), "IRIS_APP_MODE");
  EXPECT_TRUE(Settings().isIrisAppMode());
  EXPECT_FALSE(Settings().isJigAppMode());
  EXPECT_FALSE(Settings().setIrisAppMode());
}

TEST(SingletonSettings, AModeThatCannotBeSavedIsRefusedAndPutBack) {
  MemoryPreferenceStore store;
  HeadlessHost host(&store);
  platform::MemoryLogSink log;
  // Settles the default mode while saves still work; once they fail, the refused change has to
  // leave jig mode readable.
  ASSERT_TRUE(Settings().isJigAppMode());
  store.SetSaveFails(true);
  EXPECT_FALSE(Settings().setIrisAppMode());  // the caller then keeps the jig scene
  EXPECT_TRUE(Settings().isJigAppMode());
  EXPECT_FALSE(Settings().setAcceptTerms(true));
  EXPECT_GE(log.Count(platform::LogLevel::Warning), 1u);
}

TEST(SingletonSettings, JigDistanceOfOneMillimetre) {
  // The result is the distance divided by 108: 216 / 108 = 2 and 540 / 108 = 5, while 0 gives 0.
  const struct {
    float jigDistance;
    float perMillimetre;
  } cases[] = {{216.0f, 2.0f}, {0.0f, 0.0f}, {108.0f, 1.0f}, {540.0f, 5.0f}};
  for (const auto& c : cases) {
    Settings().jigDistance(c.jigDistance);
    EXPECT_NEAR(Settings().GetJigDistance1mm(), c.perMillimetre, 1e-5f) << c.jigDistance;
  }
  Settings().jigDistance(0.0f);
}

TEST(SingletonSettings, LoadLanguageStoresEnglishWhenNoneIsStoredAndSendsTheNotice) {
  for (const char* stored : {"missing", ""}) {
    MemoryPreferenceStore store;
    // The word missing is only a marker: that pass leaves the key out of the store, while the
    // other writes its value under it. Both must end with EN stored and applied.
    if (std::string(stored) != "missing") store.SetString("LANGUAGE_CODE", stored);
    HeadlessHost host(&store);
    Settings().localization().LoadText("KEY\tEN\tDE\nHELLO\tHello\tHallo\n");
    SceneObject* target = host.runtime().CreateObject("JigResult");
    auto* receiver = target->AddComponent<NoticeReceiver>();
    // Set before loadLanguage, which sends its notice during the call: the count is 1 with no
    // frame run, and changeLanguage makes it 2.
    Settings().SetSendMessageTarget(target);

    EXPECT_TRUE(Settings().loadLanguage());
    EXPECT_EQ(store.GetString("LANGUAGE_CODE"), "EN");
    EXPECT_EQ(Settings().localization().Language(), "EN");
    EXPECT_EQ(receiver->notices, 1);

    EXPECT_TRUE(Settings().changeLanguage("DE"));
    EXPECT_EQ(*Settings().localization().Find("HELLO"), "Hallo");
    EXPECT_EQ(receiver->notices, 2);
  }
}

TEST(SingletonSettings, NoticeToAnUnloadedTargetIsDroppedSilently) {
  HeadlessHost host;
  // The receiver is made by the scene, so loading Other destroys it while the settings object
  // still refers to it.
  host.runtime().scenes().Register(
      "Result", [](platform::Scene& scene) { scene.CreateObject("JigResult")->AddComponent<NoticeReceiver>(); });
  host.runtime().scenes().Register("Other", [](platform::Scene&) {});
  ASSERT_TRUE(host.LoadScene("Result"));
  Settings().SetSendMessageTarget(host.runtime().Find("JigResult"));
  ASSERT_NE(Settings().GetSendMessageTarget(), nullptr);
  ASSERT_TRUE(host.LoadScene("Other"));

  platform::MemoryLogSink log;
  EXPECT_EQ(Settings().GetSendMessageTarget(), nullptr);
  Settings().SendMessage_UpdateLanguage();
  EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
  Settings().ResetSendMessageTarget();
}

TEST(SingletonSettings, AccountComesFromTheConfiguredSourceAndGoesToTheSink) {
  std::string sunkId = "unset";
  std::string sunkNumber = "unset";
  // The sink captures two locals by reference, so it must be removed before this test returns; a
  // later call would write to dead strings.
  SingletonSettings::SetAuthInfoSink([&](const std::string& id, const std::string& number) {
    sunkId = id;
    sunkNumber = number;
  });
  SingletonSettings::SetAuthInfoSource(nullptr);
  EXPECT_FALSE(Settings().loadAuthInfo());

  SingletonSettings::SetAuthInfoSource([](std::string&, std::string&) { return false; });
  EXPECT_FALSE(Settings().loadAuthInfo());

  SingletonSettings::SetAuthInfoSource([](std::string& id, std::string& number) {
    id = "optic-42";
    number = "1234567890123456789";
    return true;
  });
  ASSERT_TRUE(Settings().loadAuthInfo());
  EXPECT_EQ(Settings().authUserID(), "optic-42");
  Settings().setAuthInfo4BackOffice();
  EXPECT_EQ(sunkId, "optic-42");
  EXPECT_EQ(sunkNumber, "1234567890123456789");

  // With the flag off the sink is not called, so the marker text stays. The flag is static and is
  // switched back on right after.
  SingletonSettings::USED_BACKOFFICE_SYSTEM = false;
  sunkId = "unset";
  Settings().setAuthInfo4BackOffice();
  EXPECT_EQ(sunkId, "unset");
  SingletonSettings::USED_BACKOFFICE_SYSTEM = true;

  SingletonSettings::SetAuthInfoSource(nullptr);
  SingletonSettings::SetAuthInfoSink(nullptr);
  Settings().authUserID("");
  Settings().authUserPW("");
}

TEST(SingletonSettings, LoadsTheShippedLocalizationTableFromThePackage) {
  HeadlessHost host;
  platform::MemoryLogSink log;
  EXPECT_EQ(Settings().loadLocalization(), platform::LocalizationTable::kUnreadable);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "localization/strings.tsv"));
  host.UseAssets(std::string(KESTRALON_SOURCE_DIR) + "/assets");
  EXPECT_GT(Settings().loadLocalization(), 0);
  // The shared object may still hold the language of an earlier test, and the expected text is the
  // English one.
  Settings().changeLanguage("EN");
  ASSERT_NE(Settings().localization().Find("DESC_PREVIEW_MOVE_CLOSER"), nullptr);
  EXPECT_EQ(*Settings().localization().Find("DESC_PREVIEW_MOVE_CLOSER"), "Move a little closer");
}

class Reporter : public TrackingReporter {
 public:
  void UseMenu_PhotoTaking_Auto() override {}
  void UseMenu_PhotoTaking_Menual() override {}
  void UseMenu_AdjustMarkers_Right() override {}
  void UseMenu_AdjustMarkers_Left() override {}
  void UseMenu_Result_AddPrescription() override {}
  void UseMenu_Result_SendToEmail() override {}
  void UseMenu_Result_SaveIntoPhone() override {}
  void UseMenu_Result_Printing() override {}
};

TEST(SingletonSettings, TrackingFacadeReadsAbsentOnceItsObjectIsDestroyed) {
  HeadlessHost host;
  SceneObject* object = host.runtime().CreateObject("BackOfficeTrackingManager");
  Settings().backOfficeTrackingManager(platform::Ref<TrackingReporter>(object->AddComponent<Reporter>()));
  EXPECT_TRUE(Settings().backOfficeTrackingManager());
  host.runtime().Destroy(object);
  // Destroy alone is enough: the stored Ref reads as absent, with no call to clear it.
  EXPECT_FALSE(Settings().backOfficeTrackingManager());
}

TEST(AppVersion, ShowsTheVersionOnItsText) {
  HeadlessHost host;
  SceneObject* label = host.runtime().CreateObject("Version");
  auto* text = label->AddComponent<platform::Text>();
  // Added after the Text, which is filled during this call: no frame runs before the label is
  // read.
  label->AddComponent<AppVersion>();
  EXPECT_EQ(text->text, "v 1.0.13");
}

}  // namespace
