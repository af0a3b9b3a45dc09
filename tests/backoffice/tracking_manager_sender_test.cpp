/*
 * Runs the uploader against a test server in the same process and checks which stored months it
 * posts, in what order, and what its listener hears. The fixture registers months and stores
 * reports in the rig's preferences; the listener turns each callback into a short event string,
 * finding the month of a key through the same register. A test starts a run, pumps the rig until
 * the uploader is no longer busy, then compares the events with the requests the server recorded.
 * The server address is static, so the fixture sets it before a test and empties it afterwards.
 */
#include "backoffice/tracking_manager_sender.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "tests/backoffice/tracking_rig.h"
#include "tests/support/test_backoffice_server.h"

namespace {

using testrig::kApp;
using testrig::kId;
using testrig::kLicense;
using Reply = testsupport::TestBackOfficeServer::Reply;

// Records every callback of the uploader.
class RecordingListener : public TrackingManagerSenderListener {
 public:
  std::vector<std::string> events;  // "start:<month>", "server:<month>", "error:<month>", "done"
  // One entry per answered request, while events gets a start and an answer for each, so the two
  // lists are indexed differently.
  std::vector<std::string> replies;
  // Must be set before the first callback: calling an empty std::function throws.
  std::function<std::string(const std::string&)> monthOf;

  void OnStartUpload(std::string key) override { events.push_back("start:" + monthOf(key)); }
  void OnResponseServerMessage(std::string key, std::string reply) override {
    events.push_back("server:" + monthOf(key));
    replies.push_back(reply);
  }
  void OnResponseNetworkError(std::string key, std::string reply) override {
    events.push_back("error:" + monthOf(key));
    replies.push_back(reply);
  }
  void OnCompletedSendAll() override { events.push_back("done"); }
};

class TrackingManagerSenderTest : public ::testing::Test {
 protected:
  testrig::TrackingRig rig;
  testsupport::TestBackOfficeServer server;
  // Built on rig.prefs, so it has to stay declared after rig.
  TrackingInfoStock stock{rig.prefs};
  TrackingManagerSender* sender = nullptr;
  RecordingListener* listener = nullptr;

  void SetUp() override {
    ASSERT_TRUE(server.ok());
    TrackingManagerSender::SetServerAddress(server.baseUrl());
    stock.GetStockList(kApp);
    sender = rig.rt().CreateObject("TrackingManagerSender")->AddComponent<TrackingManagerSender>();
    listener = rig.rt().CreateObject("Listener")->AddComponent<RecordingListener>();
    listener->monthOf = [this](const std::string& key) {
      // A key that is not in the register gives "?", which the last test relies on.
      int pos = stock.SearchStock(key);
      return pos < 0 ? std::string("?") : std::to_string(stock[pos]->month());
    };
    sender->listener = platform::Ref<TrackingManagerSenderListener>(listener);
    sender->networkTimeout = 1.5f;
  }
  void TearDown() override { TrackingManagerSender::SetServerAddress(""); }

  // Registers a month and stores a report for it with `seconds` of use on day 1.
  void StoreMonth(int year, int month, int seconds, bool store = true) {
    // The month is registered even when `store` is false, which leaves a register entry without a
    // report. The key comes from that entry, so the report is stored where the uploader looks for
    // it.
    stock.AddStock(kApp, kId, kLicense, year, month);
    const TrackingInfoSet* info = stock.GetStock(kApp, kId, kLicense, year, month);
    TrackingDataSet set(rig.prefs);
    ASSERT_TRUE(set.NewData(info->keyCode(), kApp, kId, kLicense, year, month));
    set.AddGroup("G", "Group", false);
    set.AddSubItem("G", "S", "Sub");
    set.IncreaseUsageTime(0, seconds);
    // Day indexes start at 0, so this puts 3 uses on day 2, while the usage time goes to day 1.
    set.IncreaseValue("S", 1, 3);
    if (store) {
      ASSERT_TRUE(set.SaveData());
    }
  }
  bool RunDone() {
    return rig.Pump([&] { return !sender->isBusy(); });
  }
};

TEST_F(TrackingManagerSenderTest, PostsTheFinishedMonthsInRegisterOrderOneAtATime) {
  StoreMonth(2016, 6, 61);
  StoreMonth(2016, 5, 3600);
  StoreMonth(2016, 7, 10);  // the current month
  StoreMonth(2015, 12, 1);
  // Register order is the order of adding, not of date: June, May, then December 2015. July is
  // passed as the current month and stays out, which leaves 3 of 4.
  ASSERT_EQ(sender->sendReservation(stock, 2016, 7), 3);
  EXPECT_EQ(sender->sendReservation(stock, 2016, 7), -1);  // a run is under way
  ASSERT_TRUE(RunDone());
  EXPECT_EQ(listener->events,
            (std::vector<std::string>{"start:6", "server:6", "start:5", "server:5", "start:12", "server:12", "done"}));
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  for (const auto& r : requests) EXPECT_TRUE(r.valid) << r.problem;
  EXPECT_EQ(requests[0].report.month, 6);
  EXPECT_EQ(requests[0].report.minutes[0], 2);  // 61 s rounded up
  EXPECT_EQ(requests[1].report.minutes[0], 60);
  EXPECT_EQ(requests[2].report.year, 2015);
  EXPECT_EQ(requests[0].report.actions.at("S")[1], 3);
  EXPECT_EQ(server.MaxInFlight(), 1);
  EXPECT_EQ(server.AcceptedCount(2016, 7), 0);
}

TEST_F(TrackingManagerSenderTest, NothingToSendMakesNoRun) {
  StoreMonth(2016, 7, 10);         // current
  StoreMonth(2016, 6, 10, false);  // registered, report gone
  EXPECT_EQ(sender->sendReservation(stock, 2016, 7), 0);
  EXPECT_FALSE(sender->isBusy());
  // The condition is never true, so the loop runs the full 50 ms and a run started by mistake
  // would show.
  rig.Pump([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_TRUE(listener->events.empty());
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TrackingManagerSenderTest, EveryFailureReachesTheListenerAndTheRunGoesOn) {
  struct Case {
    // An answer with a body goes to the listener as a server message even when it is unusable;
    // judging it is the listener's task. A status 500, a timeout and a closed connection come as
    // network errors.
    Reply reply;
    std::string event;  // what the listener hears
  } cases[] = {
      {Reply::CodeOne, "server"},     {Reply::CodeZeroWithError, "server"},
      {Reply::NumericZero, "server"}, {Reply::NotJson, "server"},
      {Reply::Empty, "server"},       {Reply::Status500Accepting, "error"},
      {Reply::Delay, "error"},        {Reply::CloseConnection, "error"},
  };
  std::vector<Reply> script;
  for (int m = 1; m <= 8; ++m) {
    StoreMonth(2016, m, 60 * m);
    // Month m meets case m - 1, because months go out in the order they were added and the server
    // uses up the script in request order.
    script.push_back(cases[m - 1].reply);
  }
  server.Script(script);
  server.SetDelay(std::chrono::milliseconds(3000));  // past the 1.5 s limit
  ASSERT_EQ(sender->sendReservation(stock, 2016, 12), 8);
  ASSERT_TRUE(RunDone());
  // Eight months with a start and an answer each, plus the closing "done": 2 * 8 + 1 = 17.
  ASSERT_EQ(listener->events.size(), 17u);
  for (int m = 1; m <= 8; ++m) {
    SCOPED_TRACE(m);
    // The answer for month 3 is at index 2 * 2 + 1 = 5, right after its start at 4.
    EXPECT_EQ(listener->events[2 * (m - 1) + 1], cases[m - 1].event + ":" + std::to_string(m));
    if (cases[m - 1].event == "error") {
      // For a network error the listener gets JSON too, with the code as a string, so it can read
      // both kinds of answer the same way.
      auto reply = nlohmann::json::parse(listener->replies[m - 1]);
      EXPECT_EQ(reply["code"], "-1");
      EXPECT_EQ(reply["status"], "Error");
      EXPECT_TRUE(reply.contains("error"));
    }
  }
  EXPECT_EQ(listener->events.back(), "done");
  EXPECT_EQ(server.MaxInFlight(), 1);
}

TEST_F(TrackingManagerSenderTest, NoServerAddressAnswersAsANetworkError) {
  TrackingManagerSender::SetServerAddress("");
  StoreMonth(2016, 6, 10);
  ASSERT_EQ(sender->sendReservation(stock, 2016, 7), 1);
  ASSERT_TRUE(RunDone());
  EXPECT_EQ(listener->events, (std::vector<std::string>{"start:6", "error:6", "done"}));
  TrackingManagerSender::SetServerAddress("ftp://127.0.0.1:1");
  // The failed month is still registered and is offered again; this run must also come to its end.
  ASSERT_EQ(sender->sendReservation(stock, 2016, 7), 1);
  ASSERT_TRUE(RunDone());
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(TrackingManagerSenderTest, OneRequestAtATimeWithItsOwnMonthKey) {
  EXPECT_TRUE(sender->sendTrackingData("first", "<Tracking/>"));
  EXPECT_FALSE(sender->sendTrackingData("second", "<Tracking/>"));  // busy
  StoreMonth(2016, 6, 10);
  EXPECT_EQ(sender->sendReservation(stock, 2016, 7), -1);
  ASSERT_TRUE(RunDone());
  ASSERT_EQ(listener->replies.size(), 1u);
  EXPECT_EQ(listener->events[1], "error:?");  // the test server refuses "<Tracking/>"
  // The refused calls were not queued: one request went out, and the key is still that of the
  // first.
  EXPECT_EQ(server.RequestCount(), 1u);
  EXPECT_EQ(sender->keyCode(), "first");
}

}  // namespace
