/*
 * Checks usage tracking from the facade that screens call down to the stored monthly counts, on a
 * rig with its own clock and preferences. The fixture sets a static account, creates the facade
 * and advances the clock, after which calls on the facade show up in the driver's month set.
 * Further tests cover loss of focus, the start-up component across two scene loads, and the
 * settings read from a file and the environment. Account, server address and config path are
 * static, so tests that set them also put them back.
 */
#include "backoffice/back_office_tracking_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/singleton_settings.h"
#include "backoffice/back_office_config.h"
#include "backoffice/back_office_system.h"
#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_manager.h"
#include "backoffice/tracking_manager_sender.h"
#include "platform/log/log.h"
#include "tests/backoffice/tracking_rig.h"

namespace {

using platform::DateTime;
using testrig::kApp;
using testrig::kId;
using testrig::kLicense;

// Expected key and display name of each row, in the order Rows() must return them. Both the order
// and the spaces inside the names are compared exactly.
const std::vector<std::pair<std::string, std::string>> kRows = {
    {"GROUP_PHOTO_TAKING", "1_Photo taking"},
    {"PHOTO_TAKING_AUTO", "- Auto "},
    {"PHOTO_TAKING_MANUAL", "- Manual "},
    {"GROUP_ADJUST_MARKERS", "2_Adjust Markers"},
    {"ADJUST_MARKERS_RIGHT", "- Left"},
    {"ADJUST_MARKERS_LEFT", "- Right"},
    {"GROUP_RESULT", "3_Result"},
    {"RESULT_ADD_PRESCRIPTION", "- Add Prescription"},
    {"RESULT_SEND_TO_EMAIL", "- Send to email"},
    {"RESULT_SAVE_INTO_PHONE", "- Save into the phone"},
    {"RESULT_PRINTING", "- Printing"},
};

// Rebuilds the preference key of one month's set. The month is not padded, so July 2016 ends in
// "20167" and not "201607".
std::string MonthKey(int year, int month) {
  return kApp + kId + kLicense + std::to_string(year) + std::to_string(month);
}

class BackOfficeTrackingManagerTest : public ::testing::Test {
 protected:
  // The clock starts at noon on 10 July 2016, so counts land on day 10, which is index 9 in the
  // daily arrays.
  testrig::TrackingRig rig{DateTime::Make(2016, 7, 10, 12, 0, 0)};

  // The account has to be in place before Facade() runs, because a facade started without a user
  // ID tracks nothing.
  void SetUp() override {
    BackOfficeTrackingManager::USER_ID(kId);
    BackOfficeTrackingManager::LICENSE(kLicense);
  }
  void TearDown() override {
    BackOfficeTrackingManager::USER_ID("");
    BackOfficeTrackingManager::LICENSE("");
  }
  // Returns a facade that has already started. The one unit advanced here is not part of the usage
  // time the tests expect later.
  BackOfficeTrackingManager* Facade() {
    BackOfficeTrackingManager* facade = BackOfficeTrackingManager::CreateInstance(rig.rt());
    rig.Advance(1);  // its start step runs before the next frame
    return facade;
  }
  // Takes a day counted from 1. A missing row gives -1, so it can't be mistaken for a row whose
  // count is 0.
  static int Count(const TrackingDataSet& set, const std::string& key, int day) {
    const TrackingData* row = set.GetItem(key);
    return row ? (*row)[day - 1] : -1;
  }
};

TEST_F(BackOfficeTrackingManagerTest, DefaultSetAndReportsListTheTrackedActionsInOrder) {
  BackOfficeTrackingManager* facade = Facade();
  ASSERT_TRUE(facade->defaultSet()->isReady());
  TrackingManager* driver = facade->trackingManager();
  ASSERT_TRUE(driver->isReady());
  // The facade's default set, the driver's default set and the current month must all list the
  // same rows, still without counts.
  for (const TrackingDataSet* set : {facade->defaultSet(), driver->defaultSet(), driver->dataSet()}) {
    auto rows = set->Rows();
    ASSERT_EQ(rows.size(), kRows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i]->keyCode(), kRows[i].first);
      EXPECT_EQ(rows[i]->name(), kRows[i].second);
      // rfind with position 0 can match only at the start, so this is a prefix test: GROUP_ keys
      // are headings, the others sub-items.
      EXPECT_EQ(rows[i]->mode(), rows[i]->keyCode().rfind("GROUP_", 0) == 0 ? _tdGroup : _tdSubItem);
      // The encoded values may hold nothing but zeros and commas, which means no day has a count
      // yet.
      EXPECT_EQ(rows[i]->GetValues(1).find_first_not_of("0,"), std::string::npos);
    }
  }
  // A separate set on the same preferences shows that both sets were saved and not just held in
  // memory. GetData returns 11, the number of rows in kRows.
  TrackingDataSet stored(rig.prefs);
  EXPECT_EQ(stored.GetData("TmTrackingDefaultSet"), 11);
  EXPECT_EQ(stored.GetData(MonthKey(2016, 7)), 11);
  const std::string report = stored.Encode(true).value();
  EXPECT_LT(report.find("name=\"- Auto \""), report.find("name=\"- Printing\""));
}

TEST_F(BackOfficeTrackingManagerTest, EachCallCountsItsOwnAction) {
  BackOfficeTrackingManager* facade = Facade();
  const std::vector<std::pair<void (BackOfficeTrackingManager::*)(), std::string>> calls = {
      {&BackOfficeTrackingManager::UseMenu_PhotoTaking_Auto, "PHOTO_TAKING_AUTO"},
      {&BackOfficeTrackingManager::UseMenu_PhotoTaking_Menual, "PHOTO_TAKING_MANUAL"},
      {&BackOfficeTrackingManager::UseMenu_AdjustMarkers_Right, "ADJUST_MARKERS_RIGHT"},
      {&BackOfficeTrackingManager::UseMenu_AdjustMarkers_Left, "ADJUST_MARKERS_LEFT"},
      {&BackOfficeTrackingManager::UseMenu_Result_AddPrescription, "RESULT_ADD_PRESCRIPTION"},
      {&BackOfficeTrackingManager::UseMenu_Result_SendToEmail, "RESULT_SEND_TO_EMAIL"},
      {&BackOfficeTrackingManager::UseMenu_Result_SaveIntoPhone, "RESULT_SAVE_INTO_PHONE"},
      {&BackOfficeTrackingManager::UseMenu_Result_Printing, "RESULT_PRINTING"},
  };
  // Action i is called i + 1 times, so the eight expected counts run from 1 to 8 and no two are
  // equal. Two methods wired to each other's key would therefore fail, where equal counts would
  // hide it.
  for (std::size_t i = 0; i < calls.size(); ++i) {
    for (std::size_t n = 0; n <= i; ++n) (facade->*calls[i].first)();
  }
  const TrackingDataSet& month = *facade->trackingManager()->dataSet();
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(Count(month, calls[i].second, 10), static_cast<int>(i + 1)) << calls[i].second;
  }
  // Through the screens' interface too.
  TrackingReporter* reporter = facade;
  reporter->UseMenu_PhotoTaking_Menual();
  // Two calls from the loop plus one through the interface make 3, while the neighbouring action
  // stays at 1.
  EXPECT_EQ(Count(month, "PHOTO_TAKING_MANUAL", 10), 3);
  EXPECT_EQ(Count(month, "PHOTO_TAKING_AUTO", 10), 1);
}

TEST_F(BackOfficeTrackingManagerTest, WithoutAnAccountNothingIsTracked) {
  // Clears the ID that SetUp stored, and does so before the facade is created so that its start
  // step finds no account.
  BackOfficeTrackingManager::USER_ID("");
  BackOfficeTrackingManager* facade = Facade();
  EXPECT_FALSE(facade->defaultSet()->isReady());
  EXPECT_FALSE(facade->trackingManager()->isReady());
  facade->UseMenu_Result_Printing();
  rig.Advance(30);
  // Neither the call nor 30 units of running time may leave a key behind, not even an empty
  // default set.
  EXPECT_TRUE(rig.prefs.Keys().empty());
}

TEST_F(BackOfficeTrackingManagerTest, FocusPausesAndResumes) {
  BackOfficeTrackingManager* facade = Facade();
  TrackingManager* driver = facade->trackingManager();
  rig.Advance(20);
  rig.rt().SetFocus(false);
  EXPECT_TRUE(driver->isPaused());
  facade->UseMenu_Result_Printing();
  // Time spent without focus must not reach the usage time, so these 300 units are missing from
  // the total below.
  rig.Advance(300);
  rig.rt().SetFocus(true);
  EXPECT_FALSE(driver->isPaused());
  rig.Advance(10);
  const TrackingDataSet& month = *driver->dataSet();
  EXPECT_EQ((*month.usageTime())[9], 30);  // 20 before the pause, 10 after
  // The start and the return of focus each count as one use.
  EXPECT_EQ((*month.usageCount())[9], 2);
  // The call made during the pause is dropped, not kept and counted on resume.
  EXPECT_EQ(Count(month, "RESULT_PRINTING", 10), 0);
}

// A scene that tracks usage, as the measuring scenes do.
void RegisterTrackedScene(platform::Runtime& rt) {
  // The builder adds a BackOfficeSystem to the scene, which is how loading it brings up tracking
  // without a direct CreateInstance call.
  rt.scenes().Register("Tracked", [](platform::Scene& scene) {
    scene.CreateObject("Screens");
    scene.CreateObject("BackOffice")->AddComponent<BackOfficeSystem>();
  });
}

TEST_F(BackOfficeTrackingManagerTest, StartUpComponentReadsSettingsRegistersAndSurvivesSceneLoads) {
  // The process ID in the name keeps test runs in parallel from sharing a file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("backoffice_test_" + std::to_string(::getpid()) + ".conf");
  {
    std::ofstream out(file);
    out << "# back office\nserver_url = http://127.0.0.1:1\naccount_id = " << kId
        << "\naccount_number = 0000000000000000000\n";
  }
  ::setenv("KESTRALON_BACKOFFICE_ACCOUNT_NUMBER", kLicense.c_str(), 1);
  // The path must be set before the scene loads, since the component takes its settings from
  // there.
  BackOfficeSystem::SetConfigFile(file);
  SingletonSettings& settings = SingletonSettings::getInstance();
  settings.authUserID("");  // nothing yet: the settings object loads the back-office settings
  BackOfficeTrackingManager::USER_ID("");
  BackOfficeTrackingManager::LICENSE("");
  // Collects log lines from before the first load on, for the search at the end of the test.
  platform::MemoryLogSink log;

  RegisterTrackedScene(rig.rt());
  ASSERT_TRUE(rig.host.LoadScene("Tracked"));
  rig.Advance(1);
  platform::Ref<TrackingReporter> registered = settings.backOfficeTrackingManager();
  ASSERT_TRUE(registered);
  EXPECT_EQ(settings.authUserID(), kId);
  EXPECT_EQ(BackOfficeTrackingManager::m_strUserID, kId);
  EXPECT_EQ(BackOfficeTrackingManager::m_strLicense, kLicense);  // the environment wins
  EXPECT_EQ(TrackingManagerSender::serverAddress(), "http://127.0.0.1:1");
  // The settings expose only the TrackingReporter interface, so a cast is needed to reach the
  // driver and its sets.
  auto* facade = dynamic_cast<BackOfficeTrackingManager*>(registered.get());
  ASSERT_NE(facade, nullptr);
  EXPECT_EQ(facade->sceneObject().name(), "BackOfficeTrackingManager");
  EXPECT_TRUE(facade->trackingManager()->isReady());
  registered->UseMenu_Result_SaveIntoPhone();
  rig.Advance(20);

  // A second load: the first facade dies with its scene (saving), the new one carries on.
  ASSERT_TRUE(rig.host.LoadScene("Tracked"));
  EXPECT_FALSE(registered);  // the first facade is gone with its scene
  // The reference has to be fetched again, and the raw facade pointer with it, since the old
  // pointer still refers to the destroyed component.
  registered = settings.backOfficeTrackingManager();
  // One unit lets the new facade start and the other ten are counted, as with the 1 and 20 of the
  // first scene.
  rig.Advance(11);
  ASSERT_TRUE(registered);
  facade = dynamic_cast<BackOfficeTrackingManager*>(registered.get());
  registered->UseMenu_Result_SaveIntoPhone();
  const TrackingDataSet& month = *facade->trackingManager()->dataSet();
  // One call in each scene. A total of 2 shows that the first facade saved its count and the
  // second loaded it before adding its own.
  EXPECT_EQ(Count(month, "RESULT_SAVE_INTO_PHONE", 10), 2);
  EXPECT_EQ((*month.usageCount())[9], 2);
  EXPECT_EQ((*month.usageTime())[9], 30);  // 20 in the first scene, 10 in the second

  // No setting reaches the log.
  for (const auto& line : log.Lines()) {
    EXPECT_EQ(line.text.find(kLicense), std::string::npos) << line.text;
    EXPECT_EQ(line.text.find("127.0.0.1:1"), std::string::npos) << line.text;
  }
  ::unsetenv("KESTRALON_BACKOFFICE_ACCOUNT_NUMBER");
  // The config path and server address are static and would otherwise carry over into later tests.
  BackOfficeSystem::SetConfigFile("");
  TrackingManagerSender::SetServerAddress("");
  std::filesystem::remove(file);
}

TEST(BackOfficeConfig, FileThenEnvironment) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("backoffice_cfg_" + std::to_string(::getpid()) + ".conf");
  {
    std::ofstream out(file);
    // One file covers several parsing rules: a trailing comment is cut off, spaces around key and
    // value are trimmed, and blank lines or lines without "=" are skipped.
    out << "server_url=https://bo.example:8443 # comment\n\n  account_id =  A-1 \nbogus line\n";
  }
  ::unsetenv("KESTRALON_BACKOFFICE_URL");
  ::unsetenv("KESTRALON_BACKOFFICE_ACCOUNT_ID");
  ::unsetenv("KESTRALON_BACKOFFICE_ACCOUNT_NUMBER");
  // Loaded with the three variables unset, because a value in the environment would take the place
  // of the one in the file.
  BackOfficeConfig config = BackOfficeConfig::Load(file);
  EXPECT_EQ(config.serverAddress, "https://bo.example:8443");
  EXPECT_EQ(config.accountId, "A-1");
  EXPECT_EQ(config.accountNumber, "");
  ::setenv("KESTRALON_BACKOFFICE_ACCOUNT_ID", "B-2", 1);
  config = BackOfficeConfig::Load(file);
  EXPECT_EQ(config.accountId, "B-2");
  EXPECT_EQ(BackOfficeConfig::Load("").serverAddress, "");
  // A missing file is no error: the environment is still read, so the account ID is B-2.
  EXPECT_EQ(BackOfficeConfig::Load(file.string() + ".missing").accountId, "B-2");
  ::unsetenv("KESTRALON_BACKOFFICE_ACCOUNT_ID");
  std::filesystem::remove(file);
}

}  // namespace
