/*
 * Walks the tracking screen through its buttons: one test creates months of history, uploads the
 * finished ones and clears the store, the other starts, counts, pauses and resumes. The screen,
 * the stock and the data sets share the rig's preference store, so results are checked by reading
 * them back from there. The server address is static and must be set before uploading and cleared
 * afterwards.
 */
#include "backoffice/catalog/ex_tracking_manager.h"

#include <gtest/gtest.h>

#include "backoffice/tracking_data.h"
#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "backoffice/tracking_manager.h"
#include "backoffice/tracking_manager_sender.h"
#include "tests/backoffice/tracking_rig.h"
#include "tests/support/test_backoffice_server.h"

namespace {

class ExTrackingManagerTest : public ::testing::Test {
 protected:
  testrig::TrackingRig rig;  // 2016-07-10
  testsupport::TestBackOfficeServer server;
  ExTrackingManager* screen = nullptr;

  void SetUp() override {
    ASSERT_TRUE(server.ok());
    TrackingManagerSender::SetServerAddress(server.baseUrl());
    screen = ExTrackingManager::CreateInstance(rig.rt());
    // The manager and the sender are looked up only after this frame, since Start has to run
    // first.
    rig.rt().RunFrame();  // Start
    ASSERT_NE(screen->trackingManager(), nullptr);
    ASSERT_NE(screen->sender(), nullptr);
  }
  void TearDown() override { TrackingManagerSender::SetServerAddress(""); }
};

TEST_F(ExTrackingManagerTest, HistoryIsRegisteredStoredAndTheFinishedMonthsUploaded) {
  screen->MakeDefaultSet();
  EXPECT_EQ(screen->viewMessage(), "Make Tracking Default Set!");
  EXPECT_EQ(screen->defaultSet().Rows().size(), 6u);
  screen->MakeHistoryData();

  // A separate stock and, below, separate data sets read the same store, so the checks cover what
  // was stored and not what the screen holds in memory.
  TrackingInfoStock stock(rig.prefs);
  ASSERT_EQ(stock.GetStockList("KestralonTest"), 7);
  for (int m = 1; m <= 7; ++m) {
    SCOPED_TRACE(m);
    // Months are registered in calendar order: January is at index 0 and July at index 6.
    ASSERT_EQ(stock[m - 1]->month(), m);
    TrackingDataSet month(rig.prefs);
    // The result is the number of rows, the same 6 as in the default set.
    ASSERT_EQ(month.GetData(stock[m - 1]->keyCode()), 6);
    for (int day = 0; day < month.maxData(); ++day) {
      const int count = (*month.GetItem(ExTrackingManager::ItemKeys[2]))[day];
      EXPECT_GE(count, 0);
      EXPECT_LE(count, 100);
      const int seconds = (*month.usageTime())[day];
      // Both bounds are inclusive: from one minute to one second short of two hours (7200 - 1).
      EXPECT_GE(seconds, 60);
      EXPECT_LE(seconds, 7199);
    }
  }

  screen->SenderStart();
  // The upload advances with the frames, so the accepted list is read only once the sender is
  // idle.
  ASSERT_TRUE(rig.Pump([&] { return !screen->sender()->isBusy(); }));
  const auto accepted = server.Accepted();
  ASSERT_EQ(accepted.size(), 6u);  // July counts as the current month
  for (int m = 1; m <= 6; ++m) EXPECT_EQ(accepted[m - 1].month, m);

  screen->ClearAll();
  // The check covers the whole store, so the register has to go along with the month data.
  EXPECT_TRUE(rig.prefs.Keys().empty());
}

TEST_F(ExTrackingManagerTest, TrackingButtonsDriveTheDriver) {
  screen->MakeDefaultSet();
  screen->StartTrackingManager();
  ASSERT_TRUE(screen->trackingManager()->isReady());
  screen->CountItem();
  screen->CountItem();
  EXPECT_EQ(screen->viewMessage(), "Test item A Count : 2");
  screen->PauseTrackingManager();
  EXPECT_TRUE(screen->trackingManager()->isPaused());
  EXPECT_EQ(screen->viewMessage(), "Pause Tracking Manager");
  screen->ResumeTrackingManager();
  EXPECT_FALSE(screen->trackingManager()->isPaused());
  screen->ViewCurrentMonthData();
  EXPECT_NE(screen->viewMessage().find("TEST_ITEM_A"), std::string::npos);
  screen->trackingManager()->EndTracking();
}

}  // namespace
