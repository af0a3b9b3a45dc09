/*
 * Drives the tracking driver with a clock the test sets, and checks how it counts seconds, starts
 * and menu uses by day, when it saves, how it moves between months and what it does with upload
 * replies. Begin builds a new rig, default set and driver and has to come before Start; tests that
 * loop over cases call it again to get empty preferences. Time then moves through Advance, which
 * lets the loop run, or JumpAndStep, which makes one step. Results are read from the driver's live
 * data set or, through Stored, from what reached the preferences.
 */
#include "backoffice/tracking_manager.h"

#include <gtest/gtest.h>

#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "tests/backoffice/tracking_rig.h"
#include "tests/support/test_backoffice_server.h"

namespace {

using platform::DateTime;
using testrig::kApp;
using testrig::kId;
using testrig::kLicense;

// The month is not padded: July 2016 ends in "20167", December in "201612". It has to match the
// driver's own key, or the lookups here would find nothing.
std::string Key(int year, int month) {
  return kApp + kId + kLicense + std::to_string(year) + std::to_string(month);
}

class TrackingManagerTest : public ::testing::Test {
 protected:
  // Declared before defaults, so at teardown the default set goes first, while the preferences it
  // was built on still exist.
  std::unique_ptr<testrig::TrackingRig> rig;
  std::unique_ptr<TrackingDataSet> defaults;
  TrackingManager* tm = nullptr;

  void Begin(DateTime start) {
    rig = std::make_unique<testrig::TrackingRig>(start);
    defaults = std::make_unique<TrackingDataSet>(rig->prefs);
    ASSERT_TRUE(defaults->NewData("DefaultSet", kApp, kId, kLicense, start.year, start.month));
    // A group without values, an item inside it and an item on its own: the three kinds of row the
    // menu tests need.
    defaults->AddGroup("GROUP", "Group", false);
    defaults->AddSubItem("GROUP", "SUB", "Sub");
    defaults->AddItem("ITEM", "Item");
    tm = NewDriver();
  }
  TrackingManager* NewDriver() { return rig->rt().CreateObject("TrackingManager")->AddComponent<TrackingManager>(); }
  bool Start(TrackingManager* driver = nullptr) {
    return (driver ? driver : tm)->StartTracking(kApp, kId, kLicense, defaults.get());
  }
  // The report stored for a month, read back (not ready when none or unreadable).
  TrackingDataSet Stored(int year, int month) {
    TrackingDataSet set(rig->prefs);
    set.GetData(Key(year, month));
    return set;
  }
  int StoredSeconds(int year, int month, int day) {
    // -1 tells a month without a readable report from a stored day with 0 seconds.
    TrackingDataSet set = Stored(year, month);
    return set.isReady() ? (*set.usageTime())[day - 1] : -1;
  }
  // Days are counted from 1 here, the stored arrays from 0.
  int Seconds(int day) { return (*tm->dataSet()->usageTime())[day - 1]; }
  int Starts(int day) { return (*tm->dataSet()->usageCount())[day - 1]; }
  // Moves the device clock by `seconds` without running the loop, then steps once.
  void JumpAndStep(int seconds) {
    rig->SetClock(rig->now().AddSeconds(seconds));
    tm->OneStep(false);
  }
};

TEST_F(TrackingManagerTest, StepsCountSecondsOfUseAndSkipGaps) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  ASSERT_TRUE(Start());
  EXPECT_EQ(Starts(10), 1);
  rig->Advance(30);
  EXPECT_EQ(Seconds(10), 30);
  // 100 seconds is the longest step that still counts. A step of 101 is dropped whole, not cut
  // down to 100.
  JumpAndStep(100);
  EXPECT_EQ(Seconds(10), 130);
  JumpAndStep(101);  // a gap: nothing, but the time moves on
  EXPECT_EQ(Seconds(10), 130);
  EXPECT_EQ(tm->currentTime(), rig->now());
  // Had the gap left the old time in place, this step would measure 108 seconds and be dropped as
  // well.
  JumpAndStep(7);
  EXPECT_EQ(Seconds(10), 137);
}

TEST_F(TrackingManagerTest, DayChangeSplitsAtMidnightAndSaves) {
  Begin(DateTime::Make(2016, 7, 10, 23, 59, 55));
  ASSERT_TRUE(Start());
  // The step covers 23:59:55 to 00:00:05 but counts only the 5 seconds up to midnight and leaves
  // its time at midnight. The next step then measures 15 seconds, all on the 11th, so nothing is
  // lost or counted twice.
  rig->Advance(10);  // step at 00:00:05
  EXPECT_EQ(Seconds(10), 5);
  EXPECT_EQ(Seconds(11), 0);
  EXPECT_EQ(tm->currentTime(), DateTime::Make(2016, 7, 11));
  // The day change itself saves; the test asks for no save.
  EXPECT_EQ(StoredSeconds(2016, 7, 10), 5);
  rig->Advance(10);
  EXPECT_EQ(Seconds(11), 15);
}

TEST_F(TrackingManagerTest, MonthAndYearChangesSaveTheOldMonthAndStartTheNewOne) {
  struct Case {
    int year, month, day;  // the last day of the old month
    // An ordinary month end, a year end and the end of February in a leap year.
    int nextYear, nextMonth;
  } cases[] = {{2016, 7, 31, 2016, 8}, {2016, 12, 31, 2017, 1}, {2016, 2, 29, 2016, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    Begin(DateTime::Make(c.year, c.month, c.day, 23, 59, 50));
    ASSERT_TRUE(Start());
    tm->UseMenu("ITEM");
    // From 23:59:50 this gives 10 seconds to the old month and 10 to the first day of the new one.
    rig->Advance(20);
    EXPECT_EQ(StoredSeconds(c.year, c.month, c.day), 10);
    EXPECT_EQ((*Stored(c.year, c.month).GetItem("ITEM"))[c.day - 1], 1);
    EXPECT_EQ(tm->dataSet()->year(), c.nextYear);
    EXPECT_EQ(tm->dataSet()->month(), c.nextMonth);
    EXPECT_EQ(tm->keyCode(), Key(c.nextYear, c.nextMonth));
    EXPECT_EQ(Seconds(1), 10);
    // The new month has the same row, but the use counted in the old month was not carried into
    // it.
    EXPECT_EQ(tm->dataSet()->GetItem("ITEM")->GetValues(1).find('1'), std::string::npos);
    TrackingInfoStock stored(rig->prefs);
    // Read from the preferences, not from the driver: both months are registered, the new one
    // behind the old.
    ASSERT_EQ(stored.GetStockList(kApp), 2);
    EXPECT_EQ(stored[1]->year(), c.nextYear);
    EXPECT_EQ(stored[1]->month(), c.nextMonth);
    EXPECT_TRUE(Stored(c.nextYear, c.nextMonth).isReady());
  }
}

TEST_F(TrackingManagerTest, PauseAndResumeCountStartsButNotThePausedTime) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  ASSERT_TRUE(Start());
  rig->Advance(20);
  EXPECT_TRUE(tm->PauseTracking());
  // A second pause is refused, and uses are not counted while paused.
  EXPECT_FALSE(tm->PauseTracking());
  EXPECT_FALSE(tm->UseMenu("ITEM"));
  rig->Advance(5);
  EXPECT_TRUE(tm->ResumeTracking());  // within ten seconds of the last step
  EXPECT_EQ(Starts(10), 2);
  // The condition is never true, so frames run for 20 ms before the loops are counted.
  rig->Pump([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_EQ(rig->rt().routineCount(), 1u);  // one loop, not two
  rig->Advance(30);
  // 20 seconds before the pause and 30 after it; the 5 paused seconds are left out.
  EXPECT_EQ(Seconds(10), 50);
  EXPECT_TRUE(tm->PauseTracking());
  rig->Advance(600);
  EXPECT_EQ(Seconds(10), 50);
  EXPECT_TRUE(tm->ResumeTracking());
  rig->Advance(10);
  EXPECT_EQ(Seconds(10), 60);
  // The start and two resumes make three.
  EXPECT_EQ(Starts(10), 3);
}

TEST_F(TrackingManagerTest, ResumeInALaterMonthMovesToThatMonth) {
  Begin(DateTime::Make(2016, 7, 31, 22, 0, 0));
  ASSERT_TRUE(Start());
  rig->Advance(10);
  ASSERT_TRUE(tm->PauseTracking());
  rig->SetClock(DateTime::Make(2016, 8, 2, 9, 0, 0));
  ASSERT_TRUE(tm->ResumeTracking());
  // Resuming changes the month by itself, before a step has run, so the new start is counted on
  // August 2nd and not in July.
  EXPECT_EQ(tm->dataSet()->month(), 8);
  EXPECT_EQ(Starts(2), 1);
  rig->Advance(10);
  EXPECT_EQ(Seconds(2), 10);  // nothing since midnight: the app was paused
  EXPECT_EQ(StoredSeconds(2016, 7, 31), 10);
}

TEST_F(TrackingManagerTest, UseMenuAddsMissingRowsFromTheDefaultSet) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  ASSERT_TRUE(Start());
  // Removing the group takes its item along. Using that item then brings back both rows from the
  // default set before it counts on index 9, the 10th.
  ASSERT_TRUE(tm->RemoveMenu("GROUP"));
  EXPECT_FALSE(tm->dataSet()->ContainsKey("SUB"));
  EXPECT_TRUE(tm->UseMenu("SUB"));
  EXPECT_TRUE(tm->dataSet()->ContainsKey("GROUP"));
  EXPECT_EQ((*tm->dataSet()->GetItem("SUB"))[9], 1);
  EXPECT_FALSE(tm->UseMenu("NOT_TRACKED"));
  // A key missing from the default set too is refused without leaving an empty row behind.
  EXPECT_FALSE(tm->dataSet()->ContainsKey("NOT_TRACKED"));
  EXPECT_FALSE(tm->UseMenu("GROUP"));  // a group without values cannot be counted
}

TEST_F(TrackingManagerTest, StartRefusals) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  // Passing no default set works only when one is stored, and these preferences have none.
  EXPECT_FALSE(tm->StartTracking(kApp, kId, kLicense, nullptr));  // no default set stored
  // A license one character short is refused, and the check on HasKey below shows that no month
  // was stored under it.
  EXPECT_FALSE(tm->StartTracking(kApp, kId, kLicense.substr(1), defaults.get()));
  EXPECT_FALSE(tm->isReady());
  EXPECT_FALSE(tm->UseMenu("ITEM"));
  EXPECT_FALSE(rig->prefs.HasKey(kApp + kId + kLicense.substr(1) + "20167"));
  EXPECT_FALSE(tm->StartTracking(kApp, "", kLicense, defaults.get()));

  // A stored month, register or default set that cannot be read fails the start and stays.
  struct Case {
    // The third case passes no default set, because only then does the driver have to read the
    // stored one.
    std::string key;
    bool giveDefaults;
  } cases[] = {{Key(2016, 7), true}, {"TrackingInfoStockList", true}, {"TmTrackingDefaultSet", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // A new rig for each case, so the unreadable entry is the only thing that can fail the start.
    testrig::TrackingRig fresh(DateTime::Make(2016, 7, 10, 12, 0, 0));
    TrackingDataSet def(fresh.prefs);
    def.NewData("DefaultSet", kApp, kId, kLicense, 2016, 7);
    def.AddItem("ITEM", "Item");
    const std::string junk = "<Tracking><Info>not a month</Info>";
    fresh.prefs.SetString(c.key, junk);
    auto* driver = fresh.rt().CreateObject("TrackingManager")->AddComponent<TrackingManager>();
    EXPECT_FALSE(driver->StartTracking(kApp, kId, kLicense, c.giveDefaults ? &def : nullptr));
    // The entry must stay as it was, character for character: writing a new month or register over
    // it would destroy counts that might still be recovered.
    EXPECT_EQ(fresh.prefs.GetString(c.key), junk);
  }
}

TEST_F(TrackingManagerTest, RepliesRemoveOnlyAcceptedMonthsAndSaveAtOnce) {
  struct Case {
    std::string reply;
    bool accepted;
  } cases[] = {
      {R"({"code":"0","status":"Success"})", true},
      {R"({"code":"0","status":"Success","error":"late"})", false},
      {R"({"code":"1","status":"Fail"})", false},
      {R"({"status":"Success"})", false},
      {R"({"code":0,"status":"Success"})", false},
      {R"({"code":"00x"})", false},
      {"not json", false},
      {"", false},
      {R"({"code":"-1","status":"Error","error":"timeout"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    Begin(DateTime::Make(2016, 6, 10, 12, 0, 0));
    ASSERT_TRUE(Start());
    rig->Advance(10);
    rig->Pump([&] { return !tm->isRunSender(); });
    rig->SetClock(DateTime::Make(2016, 7, 1, 0, 0, 5));
    rig->Advance(10);  // into July; June finished
    ASSERT_EQ(tm->dataSet()->month(), 7);
    // Taken after the change to July has done its own saving, so the difference below comes from
    // the reply alone.
    const int saves = rig->prefs.SaveCount();
    // The reply is handed straight to the driver's callback; no server takes part.
    tm->OnResponseServerMessage(Key(2016, 6), c.reply);
    TrackingInfoStock stored(rig->prefs);
    stored.GetStockList(kApp);
    EXPECT_EQ(stored.SearchStock(Key(2016, 6)) < 0, c.accepted);
    EXPECT_EQ(rig->prefs.HasKey(Key(2016, 6)), !c.accepted);
    // The driver's own register must agree with the stored one, or its next save would bring the
    // month back.
    EXPECT_EQ(tm->infoStock()->SearchStock(Key(2016, 6)) < 0, c.accepted);
    if (c.accepted) {
      // Exactly one save: the report and its register entry leave the disk together, so a kill
      // cannot fall between two saves and leave one without the other.
      EXPECT_EQ(rig->prefs.SaveCount(), saves + 1);
    }
  }
}

TEST_F(TrackingManagerTest, ClockSetBackCountsNothingAndReanchors) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  ASSERT_TRUE(Start());
  rig->Advance(20);
  JumpAndStep(-3600);  // an hour back, same day
  EXPECT_EQ(Seconds(10), 20);
  // The step takes over the earlier time. Keeping the later one would stop the counting until the
  // clock had caught up an hour.
  EXPECT_EQ(tm->currentTime(), rig->now());
  rig->Advance(10);
  EXPECT_EQ(Seconds(10), 30);
  JumpAndStep(-86400);  // a day back: the 9th counts from now on
  EXPECT_EQ(Seconds(10), 30);
  rig->Advance(10);
  EXPECT_EQ(Seconds(9), 10);
}

TEST_F(TrackingManagerTest, ClockBackIntoAStoredMonthLoadsItAndAnUploadedMonthHolds) {
  Begin(DateTime::Make(2016, 6, 30, 23, 59, 0));
  ASSERT_TRUE(Start());
  tm->UseMenu("ITEM");
  // 60 of the 70 seconds belong to June 30th, the other 10 to July 1st.
  rig->Advance(70);  // into July 1st
  ASSERT_EQ(tm->dataSet()->month(), 7);
  rig->SetClock(DateTime::Make(2016, 6, 30, 23, 0, 0));  // back into June, still registered
  rig->Advance(10);
  ASSERT_EQ(tm->dataSet()->month(), 6);
  EXPECT_EQ((*tm->dataSet()->GetItem("ITEM"))[29], 1);  // June's counts came back
  // Going back loads June with its 60 seconds; the step that crosses back adds nothing.
  EXPECT_EQ(Seconds(30), 60);
  tm->UseMenu("ITEM");
  rig->Advance(10);
  EXPECT_EQ(Seconds(30), 70);
  rig->SetClock(DateTime::Make(2016, 7, 1, 8, 0, 0));
  rig->Advance(10);
  ASSERT_EQ(tm->dataSet()->month(), 7);
  // Index 29 is the 30th: one use from before the change to July and one from after the return.
  EXPECT_EQ((*Stored(2016, 6).GetItem("ITEM"))[29], 2);

  // June accepted by the server: going back to June must not reopen it.
  tm->OnResponseServerMessage(Key(2016, 6), R"({"code":"0"})");
  rig->SetClock(DateTime::Make(2016, 6, 20, 8, 0, 0));
  rig->Advance(30);
  // While holding, the driver neither counts nor stores. A June begun afresh would later go to the
  // server as a second, nearly empty report for a month it already has.
  EXPECT_TRUE(tm->isHolding());
  EXPECT_FALSE(tm->UseMenu("ITEM"));
  EXPECT_FALSE(rig->prefs.HasKey(Key(2016, 6)));
  rig->SetClock(DateTime::Make(2016, 7, 2, 8, 0, 0));
  rig->Advance(20);
  EXPECT_FALSE(tm->isHolding());
  EXPECT_EQ(tm->dataSet()->month(), 7);
  // Twenty seconds passed but ten count: the step that ends the hold only takes up the new time.
  EXPECT_EQ(Seconds(2), 10);
  EXPECT_TRUE(tm->UseMenu("ITEM"));
}

TEST_F(TrackingManagerTest, FailedSaveIsNotTakenForSavedAndIsRetried) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  ASSERT_TRUE(Start());
  rig->Advance(50);
  rig->prefs.SetSaveFails(true);
  rig->Advance(10);  // minute changes: the save fails
  // The data set still counts as changed after the failed save, and that is what makes the next
  // step try again within the same minute.
  EXPECT_TRUE(tm->dataSet()->isChanged());
  rig->prefs.SetSaveFails(false);
  const int saves = rig->prefs.SaveCount();
  rig->Advance(10);  // same minute, but the failed save is tried again
  EXPECT_FALSE(tm->dataSet()->isChanged());
  EXPECT_GT(rig->prefs.SaveCount(), saves);
  // 50 + 10 + 10: the seconds from around the failed save are all there.
  EXPECT_EQ(StoredSeconds(2016, 7, 10), 70);
}

TEST_F(TrackingManagerTest, DestroyingTheDriverSavesWhatItCounted) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  ASSERT_TRUE(Start());
  rig->Advance(15);
  // 0 and not -1: the month was already stored at the start, before there was any use to count.
  EXPECT_EQ(StoredSeconds(2016, 7, 10), 0);  // not saved within the minute
  // The save has to happen inside Destroy, since no frame runs before the check. After this, only
  // the preferences are read, not the driver.
  rig->rt().Destroy(&tm->sceneObject());
  EXPECT_EQ(StoredSeconds(2016, 7, 10), 15);
}

TEST_F(TrackingManagerTest, OneDriverTracksPerProcess) {
  Begin(DateTime::Make(2016, 7, 10, 12, 0, 0));
  ASSERT_TRUE(Start());
  rig->Advance(15);
  TrackingManager* second = NewDriver();
  // Starting the second driver ends the first, which stores its 15 seconds; the second loads them
  // and adds 30. With both running, the 30 would be at risk of counting twice.
  ASSERT_TRUE(Start(second));
  EXPECT_FALSE(tm->isReady());
  EXPECT_EQ(TrackingManager::Running(), second);
  rig->Advance(30);
  EXPECT_EQ((*second->dataSet()->usageTime())[9], 45);  // counted once, carried on
  EXPECT_EQ((*second->dataSet()->usageCount())[9], 2);
}

TEST_F(TrackingManagerTest, EndingCancelsAnUploadUnderWay) {
  testsupport::TestBackOfficeServer server;
  ASSERT_TRUE(server.ok());
  TrackingManagerSender::SetServerAddress(server.baseUrl());
  // The reply would accept the month, but only after the driver that asked has ended.
  server.Script({testsupport::TestBackOfficeServer::Reply::Delay});
  // Requests after the held one are refused, so June can only disappear if the cancelled upload's
  // late acceptance is still taken.
  server.SetDefaultReply(testsupport::TestBackOfficeServer::Reply::CodeOne);
  server.SetDelay(std::chrono::milliseconds(300));
  Begin(DateTime::Make(2016, 6, 30, 23, 59, 0));
  ASSERT_TRUE(Start());
  rig->Advance(70);
  ASSERT_EQ(tm->dataSet()->month(), 7);
  ASSERT_TRUE(Start());  // a new start in July offers June
  ASSERT_TRUE(tm->isRunSender());
  // Waits until the request has reached the server, so that the driver is ended with an upload
  // truly in flight.
  rig->Pump([&] { return server.RequestCount() == 1; });
  TrackingManager* second = NewDriver();
  ASSERT_TRUE(Start(second));  // ends the first driver, upload and all
  EXPECT_FALSE(tm->isRunSender());
  rig->Pump([&] { return server.RequestCount() == 2 && !second->isRunSender(); });
  // 400 ms is longer than the 300 ms the reply is held, so a reply that still got through would
  // have done its damage before the checks.
  rig->Pump([] { return false; }, std::chrono::milliseconds(400));  // past the held reply
  EXPECT_TRUE(rig->prefs.HasKey(Key(2016, 6)));
  TrackingInfoStock stored(rig->prefs);
  stored.GetStockList(kApp);
  EXPECT_GE(stored.SearchStock(Key(2016, 6)), 0);
  EXPECT_EQ(server.RequestCount(), 2u);  // the second driver offered June again
  // The address is static and would otherwise stay set for later tests.
  TrackingManagerSender::SetServerAddress("");
}

}  // namespace
