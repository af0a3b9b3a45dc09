// Months of simulated use against the loopback back office: sessions of use with the tracked
// actions, focus changes, app restarts at random points, a time-zone change and a clock set
// back by weeks, and a server that fails in every scripted way; then a launch with the server
// accepting. Every count must reach the server exactly once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <random>

#include "backoffice/back_office_tracking_manager.h"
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

const char* const kActions[] = {
    "PHOTO_TAKING_AUTO",       "PHOTO_TAKING_MANUAL",  "ADJUST_MARKERS_RIGHT",   "ADJUST_MARKERS_LEFT",
    "RESULT_ADD_PRESCRIPTION", "RESULT_SEND_TO_EMAIL", "RESULT_SAVE_INTO_PHONE", "RESULT_PRINTING",
};

// What the test itself counted, per month.
struct MonthLedger {
  std::vector<int> seconds = std::vector<int>(31, 0);
  std::vector<int> starts = std::vector<int>(31, 0);
  std::map<std::string, std::vector<int>> actions;
};

class TrackingSoak {
 public:
  explicit TrackingSoak(const std::filesystem::path& dir) : file_(dir / "prefs.dat") {}
  ~TrackingSoak() { Kill(); }

  DateTime clock;                     // the device clock, carried across launches
  std::map<int, MonthLedger> ledger;  // by year * 100 + month
  int launches = 0;
  int holdingSegments = 0;  // sessions in a month that was already uploaded

  bool running() const { return host_ != nullptr; }
  TrackingManager* driver() { return facade_.get() ? facade_->trackingManager() : nullptr; }

  // Starts the app: opens the stored preferences, creates the facade, runs its first frame
  // (tracking starts, uploads begin) and waits for the uploads without moving time.
  void Launch() {
    prefs_ = std::make_unique<platform::FilePreferenceStore>();
    ASSERT_TRUE(prefs_->Open(file_));
    host_ = std::make_unique<platform::HeadlessHost>(prefs_.get(), clock);
    host_->SetFrameStep(10.0);
    facade_ = platform::Ref<BackOfficeTrackingManager>(BackOfficeTrackingManager::CreateInstance(host_->runtime()));
    host_->RunFrames(1);
    ++launches;
    ASSERT_TRUE(driver() && driver()->isReady());
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (driver()->isRunSender() && std::chrono::steady_clock::now() < until) {
      host_->runtime().RunFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_FALSE(driver()->isRunSender());
    BeginSegment();
  }
  // Ends the app: its objects are destroyed (the driver saves), the store is closed.
  void Kill() {
    if (!host_) return;
    EndSegment();
    clock = host_->clock().LocalNow();
    host_.reset();
    prefs_.reset();
  }
  void LoseFocus() {
    EndSegment();
    host_->runtime().SetFocus(false);
  }
  void GainFocus() {
    host_->runtime().SetFocus(true);
    BeginSegment();
  }
  // Moves the device clock while the app is not counting (paused or not running).
  void SetClock(const DateTime& t) {
    clock = t;
    if (host_) host_->clock().SetLocalNow(t);
  }
  // A time-zone change while counting: the time before and after are separate segments.
  void ShiftClockWhileRunning(int seconds) {
    EndSegment();
    clock = host_->clock().LocalNow().AddSeconds(seconds);
    host_->clock().SetLocalNow(clock);
    host_->RunFrames(1);  // the step that re-anchors
    BeginSegment(false);
  }
  // Runs `steps` ten-second frames; uses a tracked action now and then.
  void Run(int steps, std::mt19937& random) {
    for (int i = 0; i < steps; ++i) {
      host_->RunFrames(1);
      if (random() % 9 == 0) UseAction(kActions[random() % 8]);
    }
    clock = host_->clock().LocalNow();
  }

 private:
  void UseAction(const std::string& key) {
    TrackingManager* d = driver();
    if (!d->UseMenu(key)) {
      EXPECT_TRUE(d->isHolding()) << "a use was refused while tracking";
      return;
    }
    // The day is the test's own clock's, not what the driver says.
    const DateTime now = host_->clock().LocalNow();
    auto& row = ledger[now.year * 100 + now.month].actions[key];
    row.resize(31, 0);
    ++row[now.day - 1];
  }
  // A launch or a resume counts one start; a clock change within a session does not.
  void BeginSegment(bool isStart = true) {
    segmentCounts_ = !driver()->isHolding();
    holdingSegments += segmentCounts_ ? 0 : 1;
    segmentStart_ = host_->clock().LocalNow();
    if (segmentCounts_ && isStart) {
      const TrackingDataSet* month = driver()->dataSet();
      ++ledger[month->year() * 100 + month->month()].starts[segmentStart_.day - 1];
    }
  }
  void EndSegment() {
    if (!host_ || !segmentCounts_) return;
    segmentCounts_ = false;
    // The seconds of the segment, split at each midnight.
    DateTime from = segmentStart_;
    const DateTime to = host_->clock().LocalNow();
    while (from < to) {
      DateTime midnight = from.Midnight().AddDays(1);
      DateTime end = midnight < to ? midnight : to;
      ledger[from.year * 100 + from.month].seconds[from.day - 1] +=
          static_cast<int>(DateTime::MicrosecondsBetween(from, end) / 1000000);
      from = end;
    }
  }

  std::filesystem::path file_;
  std::unique_ptr<platform::FilePreferenceStore> prefs_;
  std::unique_ptr<platform::HeadlessHost> host_;
  platform::Ref<BackOfficeTrackingManager> facade_;
  DateTime segmentStart_;
  bool segmentCounts_ = false;
};

TEST(TrackingSoak, ThreeMonthsOfUseRestartsClockChangesAndServerFaults) {
  testsupport::TestBackOfficeServer server;
  ASSERT_TRUE(server.ok());
  TrackingManagerSender::SetServerAddress(server.baseUrl());
  TrackingManagerSender::SetRequestTimeLimit(1.5f);
  server.SetDelay(std::chrono::milliseconds(3000));
  BackOfficeTrackingManager::USER_ID(kId);
  BackOfficeTrackingManager::LICENSE(kLicense);

  std::mt19937 random(20160528);
  std::vector<Reply> faults;
  int delays = 0;
  for (int i = 0; i < 300; ++i) {
    Reply reply = static_cast<Reply>(random() % 9);  // Accept is one of nine
    if (reply == Reply::Delay && ++delays > 3) reply = Reply::CodeOne;
    faults.push_back(reply);
  }
  server.Script(faults);

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tracking_soak_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    TrackingSoak soak(dir);
    soak.clock = DateTime::Make(2016, 5, 28, 9, 0, 0);
    // The clock is set back by weeks twice: into June while June may still wait for its
    // upload, and into May once May has been accepted; each time it is put right later.
    struct Jump {
      DateTime when, to, back;
      bool done = false, returned = false;
    } jumps[] = {
        {DateTime::Make(2016, 7, 15), DateTime::Make(2016, 6, 26, 10, 0, 0), DateTime::Make(2016, 7, 16, 8, 0, 0)},
        {DateTime::Make(2016, 8, 20), DateTime::Make(2016, 5, 30, 10, 0, 0), DateTime::Make(2016, 8, 21, 8, 0, 0)},
    };
    bool shifted = false;
    const DateTime end = DateTime::Make(2016, 8, 31, 20, 0, 0);
    while (soak.clock < end) {
      if (!soak.running())
        soak.Launch();
      else
        soak.GainFocus();
      if (::testing::Test::HasFatalFailure()) return;
      soak.Run(6 + random() % 240, random);  // one to forty minutes of use
      if (!shifted && soak.clock.month == 6 && soak.clock.day > 10 && soak.clock.hour >= 3 && soak.clock.hour < 22) {
        soak.ShiftClockWhileRunning(-3600);  // a time-zone change
        soak.Run(30, random);
        shifted = true;
      }
      if (random() % 7 == 0)
        soak.Kill();  // the app is closed (or killed by the system)
      else
        soak.LoseFocus();
      DateTime next = soak.clock.AddSeconds(1800 + random() % (10 * 3600));
      for (Jump& jump : jumps) {
        if (!jump.done && !(next < jump.when)) {
          next = jump.to;
          jump.done = true;
        } else if (jump.done && !jump.returned && !(next < jump.to.AddDays(2))) {
          next = jump.back;
          jump.returned = true;
        }
      }
      soak.SetClock(next);
      for (const auto& report : server.Accepted()) {
        ASSERT_EQ(server.AcceptedCount(report.year, report.month), 1)
            << report.year << "-" << report.month << " accepted twice";
      }
    }
    for (const Jump& jump : jumps) EXPECT_TRUE(jump.returned);
    EXPECT_GT(soak.holdingSegments, 0);
    EXPECT_TRUE(shifted);
    EXPECT_GT(soak.launches, 10);

    // The server comes good; the next launch, in September, sends everything that is left.
    soak.Kill();
    server.Script({});
    server.SetDefaultReply(Reply::Accept);
    soak.SetClock(DateTime::Make(2016, 9, 3, 9, 0, 0));
    soak.Launch();
    soak.Kill();
    soak.ledger.erase(201609);

    for (const auto& r : server.Requests()) EXPECT_TRUE(r.valid) << r.problem;
    EXPECT_EQ(server.MaxInFlight(), 1);
    const auto accepted = server.Accepted();
    std::map<int, testsupport::TestBackOfficeServer::Report> byMonth;
    for (const auto& report : accepted) {
      EXPECT_TRUE(byMonth.emplace(report.year * 100 + report.month, report).second)
          << report.year << "-" << report.month << " accepted twice";
    }
    EXPECT_EQ(byMonth.count(201609), 0u);  // the current month is never sent
    for (const auto& [month, counted] : soak.ledger) {
      SCOPED_TRACE(month);
      ASSERT_EQ(byMonth.count(month), 1u);
      const auto& report = byMonth.at(month);
      for (int d = 0; d < report.days; ++d) {
        EXPECT_EQ(report.minutes[d], (counted.seconds[d] + 59) / 60) << "day " << d + 1;
        EXPECT_EQ(report.starts[d], counted.starts[d]) << "day " << d + 1;
      }
      for (const char* key : kActions) {
        std::vector<int> expected(report.days, 0);
        if (auto it = counted.actions.find(key); it != counted.actions.end()) {
          std::copy_n(it->second.begin(), report.days, expected.begin());
        }
        EXPECT_EQ(report.actions.at(key), expected) << key;
      }
    }
    EXPECT_EQ(byMonth.size(), soak.ledger.size());

    // Locally only September is left.
    platform::FilePreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(dir / "prefs.dat"));
    TrackingInfoStock stock(prefs);
    ASSERT_EQ(stock.GetStockList(kApp), 1);
    EXPECT_EQ(stock[0]->month(), 9);
    for (int month = 5; month <= 8; ++month) {
      EXPECT_FALSE(prefs.HasKey(kApp + kId + kLicense + "2016" + std::to_string(month)));
    }
  }
  std::filesystem::remove_all(dir);
  TrackingManagerSender::SetServerAddress("");
  TrackingManagerSender::SetRequestTimeLimit(5.0f);
  BackOfficeTrackingManager::USER_ID("");
  BackOfficeTrackingManager::LICENSE("");
}

}  // namespace
