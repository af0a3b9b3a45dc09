// The tracking driver and the uploader together against the loopback back office, over a
// preference file on disk: which months go out, in which order, one at a time, what each
// reply does to the register and the stored reports, and what is durable when the next request
// goes out (a crash at that point must not send an accepted month again).

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "backoffice/tracking_manager.h"
#include "backoffice/tracking_manager_sender.h"
#include "platform/prefs/preference_store_file.h"
#include "platform/runtime/headless_host.h"
#include "tests/backoffice/tracking_rig.h"
#include "tests/support/test_backoffice_server.h"

namespace {

using platform::DateTime;
using testrig::kApp;
using testrig::kId;
using testrig::kLicense;
using Reply = testsupport::TestBackOfficeServer::Reply;

std::string Key(int year, int month) {
  return kApp + kId + kLicense + std::to_string(year) + std::to_string(month);
}

class UploadProtocolTest : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("upload_protocol_" + std::to_string(::getpid()));
  std::filesystem::path file = dir / "prefs.dat";
  testsupport::TestBackOfficeServer server;

  void SetUp() override {
    ASSERT_TRUE(server.ok());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    TrackingManagerSender::SetServerAddress(server.baseUrl());
    TrackingManagerSender::SetRequestTimeLimit(1.5f);
    server.SetDelay(std::chrono::milliseconds(3000));
    // Registered out of calendar order: the register's order is the sending order.
    platform::FilePreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(file));
    TrackingInfoStock stock(prefs);
    stock.GetStockList(kApp);
    for (int month : {6, 4, 5, 7, 3}) {
      stock.AddStock(kApp, kId, kLicense, 2016, month);
      if (month == 3) continue;  // registered, report gone: not sent
      TrackingDataSet set(prefs);
      ASSERT_TRUE(set.NewData(Key(2016, month), kApp, kId, kLicense, 2016, month));
      set.AddItem("ITEM", "Item");
      set.IncreaseValue("ITEM", 0, month);
      set.IncreaseUsageTime(1, 60 * month + 1);
      ASSERT_TRUE(set.SaveData());
    }
    ASSERT_EQ(stock.SaveStockList(), 5);
  }
  void TearDown() override {
    TrackingManagerSender::SetServerAddress("");
    TrackingManagerSender::SetRequestTimeLimit(5.0f);
    std::filesystem::remove_all(dir);
  }

  // One launch on 2016-07-10: starts tracking, waits for the uploads, ends.
  void Launch() {
    platform::FilePreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(file));
    platform::HeadlessHost host(&prefs, DateTime::Make(2016, 7, 10, 12, 0, 0));
    TrackingDataSet defaults(prefs);
    defaults.NewData("DefaultSet", kApp, kId, kLicense, 2016, 7);
    defaults.AddItem("ITEM", "Item");
    auto* driver = host.runtime().CreateObject("TrackingManager")->AddComponent<TrackingManager>();
    ASSERT_TRUE(driver->StartTracking(kApp, kId, kLicense, &defaults));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (driver->isRunSender() && std::chrono::steady_clock::now() < until) {
      host.runtime().RunFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    EXPECT_FALSE(driver->isRunSender());
  }
  // The months registered and stored in the file right now (read beside the running app).
  std::vector<int> DurableMonths(bool stored) {
    platform::FilePreferenceStore prefs;
    if (!prefs.OpenForReading(file)) return {-1};
    TrackingInfoStock stock(prefs);
    stock.GetStockList(kApp);
    std::vector<int> months;
    for (int i = 0; i < stock.Count(); ++i) {
      if (!stored || prefs.HasKey(stock[i]->keyCode())) months.push_back(stock[i]->month());
    }
    return months;
  }
};

TEST_F(UploadProtocolTest, FinishedMonthsGoInRegisterOrderAndOnlyAcceptedOnesLeave) {
  server.Script({Reply::CodeOne, Reply::Accept, Reply::Delay});
  std::vector<std::vector<int>> durableAtRequest;
  server.SetRequestHook([&](const auto&) { durableAtRequest.push_back(DurableMonths(true)); });
  Launch();

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].report.month, 6);
  EXPECT_EQ(requests[1].report.month, 4);
  EXPECT_EQ(requests[2].report.month, 5);
  for (const auto& r : requests) EXPECT_TRUE(r.valid) << r.problem;
  EXPECT_EQ(requests[1].report.minutes[1], 5);  // 241 s rounded up
  EXPECT_EQ(requests[1].report.actions.at("ITEM")[0], 4);
  EXPECT_EQ(server.MaxInFlight(), 1);
  // When May went out, April's acceptance was already on disk.
  ASSERT_EQ(durableAtRequest.size(), 3u);
  EXPECT_EQ(durableAtRequest[1], (std::vector<int>{6, 4, 5, 7}));
  EXPECT_EQ(durableAtRequest[2], (std::vector<int>{6, 5, 7}));
  // June (code 1) and May (no reply in time) stay registered and stored; July is current.
  EXPECT_EQ(DurableMonths(true), (std::vector<int>{6, 5, 7}));
  EXPECT_EQ(server.AcceptedCount(2016, 4), 1);

  // The next launch offers what is left; nothing accepted goes out again.
  server.SetRequestHook(nullptr);
  server.ClearRecords();
  Launch();
  const auto second = server.Requests();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_EQ(second[0].report.month, 6);
  EXPECT_EQ(second[1].report.month, 5);
  EXPECT_EQ(DurableMonths(false), (std::vector<int>{7, 3}));
  EXPECT_EQ(DurableMonths(true), (std::vector<int>{7}));
}

TEST_F(UploadProtocolTest, EveryFailureKeepsTheMonthRegisteredAndStored) {
  const Reply faults[] = {Reply::CodeOne, Reply::CodeZeroWithError,  Reply::NumericZero, Reply::NotJson,
                          Reply::Empty,   Reply::Status500Accepting, Reply::Delay,       Reply::CloseConnection};
  for (Reply fault : faults) {
    SCOPED_TRACE(static_cast<int>(fault));
    server.ClearRecords();
    server.Script({});
    server.SetDefaultReply(fault);
    Launch();
    EXPECT_EQ(server.RequestCount(), 3u);
    EXPECT_TRUE(server.Accepted().empty());
    EXPECT_EQ(DurableMonths(true), (std::vector<int>{6, 4, 5, 7}));
  }
  TrackingManagerSender::SetServerAddress("http://127.0.0.1:1");  // nothing listens there
  Launch();
  EXPECT_EQ(DurableMonths(true), (std::vector<int>{6, 4, 5, 7}));
}

}  // namespace
