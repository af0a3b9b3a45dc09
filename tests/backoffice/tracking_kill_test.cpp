// Hard kills of the app (SIGKILL: no teardown, no last save) while it counts, while it saves and
// while an upload is in flight, restarts in the middle of uploads, and a server that accepts a
// month and loses its reply. The app runs in a child process on the real preference file and
// tells the test over a pipe what it counted (the day taken from the test's own clock), each
// month text it put into the store, and when each save of the store began and ended; the test
// kills it and reads the file.
//
// What a kill may lose is the unsaved interval: whatever was counted after the month last went
// into a save that completed (the driver puts the month into the store at every minute of use
// and at each day, month, focus and upload change). The file then holds the month as of the last
// completed save, or, killed during a save, as of that save; never a mix, never less. A month
// the client has recorded as accepted (the register without it on disk) is never sent again.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/back_office_tracking_manager.h"
#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "backoffice/tracking_manager.h"
#include "backoffice/tracking_manager_sender.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_file.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"
#include "tests/backoffice/tracking_rig.h"
#include "tests/support/test_backoffice_server.h"

namespace {

namespace fs = std::filesystem;
using platform::DateTime;
using testrig::kApp;
using testrig::kId;
using testrig::kLicense;
using Reply = testsupport::TestBackOfficeServer::Reply;
using namespace std::chrono_literals;

const char* const kActions[] = {"PHOTO_TAKING_AUTO", "RESULT_PRINTING", "ADJUST_MARKERS_LEFT"};
constexpr int kStepSeconds = 10;

std::string MonthKey(int year, int month) {
  return kApp + kId + kLicense + std::to_string(year) + std::to_string(month);
}

// One line to the test; a line cut short by the kill is ignored there.
void Send(int fd, const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The child's store: the real file store, telling the test when a month text goes into the
// store ("M <key> <report>") and when each save begins ("B") and ends ("S", or "F" failed).
class ReportingStore : public platform::PreferenceStore {
 public:
  explicit ReportingStore(int fd) : fd_(fd) {}
  platform::FilePreferenceStore file;

  bool HasKey(std::string_view key) const override { return file.HasKey(key); }
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
    return file.GetString(key, fallback);
  }
  void SetString(std::string_view key, std::string_view value) override {
    file.SetString(key, value);
    if (key.rfind(kApp + kId, 0) == 0) Send(fd_, "M " + std::string(key) + " " + std::string(value));
  }
  bool DeleteKey(std::string_view key) override { return file.DeleteKey(key); }
  void DeleteAll() override { file.DeleteAll(); }
  std::vector<std::string> Keys() const override { return file.Keys(); }
  bool Save() override {
    Send(fd_, "B");
    const bool saved = file.Save();
    Send(fd_, saved ? "S" : "F");
    return saved;
  }

 private:
  int fd_;
};

// The app in the child: starts tracking at `start`, waits for the uploads at start ("R"),
// then runs ten-second steps, using an action every other step ("A <key> <year> <month>
// <day>", the day by the test's clock: start plus the steps run). Never returns.
[[noreturn]] void RunApp(int fd, const fs::path& file, DateTime start, int steps) {
  platform::SetStderrLogLevel(platform::LogLevel::Off);
  ReportingStore prefs(fd);
  if (!prefs.file.Open(file)) ::_exit(3);
  {
    platform::HeadlessHost host(&prefs, start);
    host.SetFrameStep(kStepSeconds);
    BackOfficeTrackingManager* facade = BackOfficeTrackingManager::CreateInstance(host.runtime());
    host.RunFrames(1);
    TrackingManager* driver = facade != nullptr ? facade->trackingManager() : nullptr;
    if (driver == nullptr || !driver->isReady()) ::_exit(4);
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (driver->isRunSender() && std::chrono::steady_clock::now() < until) {
      host.runtime().RunFrame();
      std::this_thread::sleep_for(300us);
    }
    Send(fd, "R");
    const DateTime first = host.clock().LocalNow();
    for (int step = 1; step <= steps; ++step) {
      host.RunFrames(1);
      const DateTime now = first.AddSeconds(static_cast<int64_t>(step) * kStepSeconds);
      if (host.clock().LocalNow() != now) Send(fd, "X the host clock left the test's clock");
      Send(fd, "T " + std::to_string(DateTime::MicrosecondsBetween(DateTime::Make(2016, 1, 1), now) / 1000000));
      if (step % 2 != 0) continue;
      const char* key = kActions[(step / 2) % 3];
      if (driver->UseMenu(key)) {
        Send(fd, std::string("A ") + key + " " + std::to_string(now.year) + " " + std::to_string(now.month) + " " +
                     std::to_string(now.day));
      }
    }
  }
  ::_exit(0);
}

// One child process and the lines it wrote.
class App {
 public:
  App(const fs::path& file, DateTime start, int steps) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      RunApp(fds[1], file, start, steps);
    }
    ::close(fds[1]);
    fd_ = fds[0];
  }
  ~App() {
    if (pid_ > 0) Kill();
    if (fd_ >= 0) ::close(fd_);
  }

  // Reads what has arrived within `wait`; complete lines only.
  void Read(std::chrono::milliseconds wait = 0ms) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return;
    char buffer[65536];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) {
      closed_ = true;
      return;
    }
    partial_.append(buffer, static_cast<size_t>(n));
    for (size_t eol; (eol = partial_.find('\n')) != std::string::npos; partial_.erase(0, eol + 1)) {
      lines.push_back(partial_.substr(0, eol));
    }
  }
  // Reads until a line satisfies `what` (true) or `limit` passes (false).
  bool WaitFor(const std::function<bool(const std::string&)>& what, std::chrono::milliseconds limit = 20s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (size_t seen = 0; std::chrono::steady_clock::now() < until && !closed_;) {
      for (; seen < lines.size(); ++seen) {
        if (what(lines[seen])) return true;
      }
      Read(5ms);
    }
    return false;
  }
  bool WaitForLine(const std::string& line) {
    return WaitFor([&](const std::string& l) { return l == line; });
  }
  // SIGKILL, then whatever it had written.
  void Kill() {
    ::kill(pid_, SIGKILL);
    Reap();
  }
  // Waits for the exit; its status.
  int Reap() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    while (!closed_) Read(100ms);
    return status;
  }

  std::vector<std::string> lines;

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string partial_;
  bool closed_ = false;
};

// The month texts of the store as it stood at the last save that completed, and at the last
// save begun (the kill may have come while it was written).
struct StoreImages {
  std::map<std::string, std::string> inStore, completed, begun;
  // The test's clock (seconds) when each text went into the store, per image.
  std::map<std::string, long> inStoreAt, completedAt, begunAt;
  std::string lastMonth;  // the month key last put into the store
  long now = -1;          // the test's clock at the last step the app reported
  bool saveCutShort = false;

  void Take(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      if (line.rfind("M ", 0) == 0) {
        const size_t space = line.find(' ', 2);
        lastMonth = line.substr(2, space - 2);
        inStore[lastMonth] = line.substr(space + 1);
        inStoreAt[lastMonth] = now;
      } else if (line.rfind("T ", 0) == 0) {
        now = std::stol(line.substr(2));
      } else if (line == "B") {
        begun = inStore;
        begunAt = inStoreAt;
        saveCutShort = true;
      } else if (line == "S") {
        completed = begun;
        completedAt = begunAt;
        saveCutShort = false;
      } else if (line == "F") {
        saveCutShort = false;
      }
    }
  }
};

// Counts per action and day of one month.
using Counts = std::map<std::string, std::vector<int>>;

Counts CountsOf(const std::string& report) {
  platform::MemoryPreferenceStore scratch;
  TrackingDataSet set(scratch);
  Counts counts;
  if (set.Decode(report) < 0) return counts;
  for (const char* key : kActions) {
    const TrackingData* row = set.GetItem(key);
    if (row == nullptr) continue;
    for (int d = 0; d < row->maxCount(); ++d) {
      counts[key].resize(row->maxCount(), 0);
      counts[key][d] = (*row)[d];
    }
  }
  return counts;
}

class TrackingKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.ok());
    fs::remove_all(dir);
    fs::create_directories(dir);
    TrackingManagerSender::SetServerAddress(server.baseUrl());
    TrackingManagerSender::SetRequestTimeLimit(4.0f);
    BackOfficeTrackingManager::USER_ID(kId);
    BackOfficeTrackingManager::LICENSE(kLicense);
  }
  void TearDown() override {
    TrackingManagerSender::SetServerAddress("");
    TrackingManagerSender::SetRequestTimeLimit(5.0f);
    BackOfficeTrackingManager::USER_ID("");
    BackOfficeTrackingManager::LICENSE("");
    fs::remove_all(dir);
  }

  // The month text under `key` in the file now ("" when none), read beside any running app.
  std::string StoredText(const std::string& key) {
    platform::FilePreferenceStore prefs;
    EXPECT_TRUE(prefs.OpenForReading(file));
    return prefs.GetString(key);
  }
  // The months registered in the file now, as year * 100 + month.
  std::set<int> Registered() {
    platform::FilePreferenceStore prefs;
    EXPECT_TRUE(prefs.OpenForReading(file));
    TrackingInfoStock stock(prefs);
    stock.GetStockList(kApp);
    std::set<int> months;
    for (int i = 0; i < stock.Count(); ++i) months.insert(stock[i]->year() * 100 + stock[i]->month());
    return months;
  }
  // Stores finished months with one count each and registers them, as earlier launches would.
  void StoreFinishedMonths(const std::vector<int>& months) {
    platform::FilePreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(file));
    TrackingInfoStock stock(prefs);
    stock.GetStockList(kApp);
    for (int month : months) {
      ASSERT_TRUE(stock.AddStock(kApp, kId, kLicense, 2016, month));
      TrackingDataSet set(prefs);
      ASSERT_TRUE(set.NewData(MonthKey(2016, month), kApp, kId, kLicense, 2016, month));
      set.AddItem("RESULT_PRINTING", "- Printing");
      set.IncreaseValue("RESULT_PRINTING", 0, month);
      ASSERT_TRUE(set.SaveData());
    }
    ASSERT_GT(stock.SaveStockList(), 0);
  }

  testsupport::TestBackOfficeServer server;
  const fs::path dir = fs::temp_directory_path() / ("tracking_kill_" + std::to_string(::getpid()));
  const fs::path file = dir / "prefs.dat";
};

TEST_F(TrackingKillTest, AKillWhileCountingOrSavingLosesAtMostTheUnsavedInterval) {
  enum class When { Counting, Saving };
  std::mt19937 random(1607);
  DateTime clock = DateTime::Make(2016, 6, 30, 22, 30, 0);  // the runs cross into July
  std::map<std::string, Counts> ledger;                     // what survived, plus what was counted since
  int savingKills = 0;
  int boundedKills = 0;
  for (int trial = 0; trial < 24; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    const When when = trial % 2 == 0 ? When::Counting : When::Saving;
    App app(file, clock, 100000);
    ASSERT_TRUE(app.WaitForLine("R"));
    if (when == When::Counting) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 60));
    } else {
      // Killed at once when the n-th save after the start begins: mid-write, mid-rename.
      const int n = 1 + static_cast<int>(random() % 12);
      int seen = 0;
      ASSERT_TRUE(app.WaitFor([&](const std::string& l) { return l == "B" && ++seen == n; }));
    }
    app.Kill();

    StoreImages images;
    images.Take(app.lines);
    savingKills += images.saveCutShort ? 1 : 0;
    // The counts the app put into the store match the test's own tally, day by day.
    for (const std::string& line : app.lines) {
      ASSERT_NE(line.rfind("X ", 0), 0u) << line;
      std::istringstream in(line);
      std::string tag, key;
      int year = 0, month = 0, day = 0;
      in >> tag;
      if (tag == "A") {
        in >> key >> year >> month >> day;
        auto& row = ledger[MonthKey(year, month)][key];
        row.resize(31, 0);
        ++row[day - 1];
      } else if (tag == "M") {
        in >> key;
        for (auto& [action, days] : CountsOf(line.substr(line.find(' ', 2) + 1))) {
          std::vector<int> expected = ledger[key][action];
          expected.resize(days.size(), 0);
          ASSERT_EQ(days, expected) << key << " " << action;
        }
      } else if (tag == "T") {
        long seconds = 0;
        in >> seconds;
        clock = DateTime::Make(2016, 1, 1).AddSeconds(seconds);
      }
    }
    // The file holds each month as of the last completed save, or as of the save cut short.
    for (const auto& [key, completed] : images.completed) {
      const std::string stored = StoredText(key);
      const std::string& begun = images.begun[key];
      EXPECT_TRUE(stored == completed || (images.saveCutShort && stored == begun))
          << key << "\nstored:    " << stored << "\ncompleted: " << completed;
    }
    // The unsaved interval is at most one minute of use and one step: the month is put into a
    // save at every minute.
    if (images.completedAt.count(images.lastMonth) && images.completedAt[images.lastMonth] >= 0) {
      EXPECT_LE(images.now - images.completedAt[images.lastMonth], 60 + kStepSeconds);
      ++boundedKills;
    }
    // The next start goes on from what survived.
    for (auto& [key, counts] : ledger) counts = CountsOf(StoredText(key));
    clock = clock.AddSeconds(300);  // the app was down five minutes
  }
  EXPECT_GE(savingKills, 1) << "no kill came while a save was being written";
  EXPECT_GE(boundedKills, 12) << "too few kills came after a save of the month";
  EXPECT_EQ(clock.month, 7) << "the runs never crossed into July";
  EXPECT_TRUE(Registered().count(201606) || server.AcceptedCount(2016, 6) >= 1) << "June was lost";
}

TEST_F(TrackingKillTest, AKillDuringAnUploadKeepsTheMonthAndARestartSendsItAgain) {
  StoreFinishedMonths({5, 6});
  server.SetDelay(3000ms);
  const DateTime start = DateTime::Make(2016, 7, 10, 9, 0, 0);
  std::mt19937 random(77);
  for (int trial = 0; trial < 4; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    // The reply is held: the app is killed with its request in flight, at a random moment.
    server.Script({Reply::Delay});
    const size_t before = server.RequestCount();
    App app(file, start, 0);
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (server.RequestCount() == before && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(1ms);
    }
    ASSERT_GT(server.RequestCount(), before);
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 40));
    app.Kill();
    EXPECT_EQ(Registered(), (std::set<int>{201605, 201606, 201607}));
    EXPECT_NE(StoredText(MonthKey(2016, 5)), "");
    EXPECT_NE(StoredText(MonthKey(2016, 6)), "");
  }
  EXPECT_EQ(server.AcceptedCount(2016, 5), 0);
  // A start with the server answering sends both, once each, and forgets them.
  server.Script({});
  server.ClearRecords();
  {
    App app(file, start, 0);
    ASSERT_TRUE(app.WaitForLine("R"));
    EXPECT_EQ(app.Reap(), 0);
  }
  EXPECT_EQ(server.AcceptedCount(2016, 5), 1);
  EXPECT_EQ(server.AcceptedCount(2016, 6), 1);
  EXPECT_EQ(Registered(), (std::set<int>{201607}));
  EXPECT_EQ(StoredText(MonthKey(2016, 5)), "");
}

// The server takes the month but the reply is lost: the client cannot tell this from a refusal,
// so the month stays and goes out again at the next start, the same report; the server, which
// knows the month by app, account and month, replaces what it holds. Once the client has the
// acceptance on disk, no kill makes it send the month again.
TEST_F(TrackingKillTest, ALostReplySendsTheSameMonthAgainButARecordedAcceptanceNever) {
  StoreFinishedMonths({6});
  const DateTime start = DateTime::Make(2016, 7, 10, 9, 0, 0);
  server.Script({Reply::AcceptLosingReply});
  {
    App app(file, start, 0);
    ASSERT_TRUE(app.WaitForLine("R"));
    app.Kill();
  }
  ASSERT_EQ(server.AcceptedCount(2016, 6), 1);
  EXPECT_EQ(Registered(), (std::set<int>{201606, 201607}));
  {
    App app(file, start, 0);
    ASSERT_TRUE(app.WaitForLine("R"));
    app.Kill();
  }
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].xml, requests[1].xml) << "the same report both times";
  EXPECT_EQ(server.AcceptedCount(2016, 6), 2);
  EXPECT_EQ(Registered(), (std::set<int>{201607}));

  // Killed at random moments around the acceptance: a month whose acceptance reached the disk
  // before the kill is not sent by the next start.
  std::mt19937 random(5);
  for (int trial = 0; trial < 8; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    fs::remove_all(dir);
    fs::create_directories(dir);
    StoreFinishedMonths({4, 5, 6});
    server.ClearRecords();
    {
      App app(file, start, 0);
      const auto until = std::chrono::steady_clock::now() + 10s;
      while (server.RequestCount() == 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(1ms);
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
      app.Kill();
    }
    const std::set<int> left = Registered();
    const size_t sent = server.RequestCount();
    {
      App app(file, start, 0);
      ASSERT_TRUE(app.WaitForLine("R"));
      app.Kill();
    }
    const auto all = server.Requests();
    for (size_t i = sent; i < all.size(); ++i) {
      const int month = all[i].report.year * 100 + all[i].report.month;
      EXPECT_TRUE(left.count(month)) << month << " went out again after its acceptance was recorded";
    }
    for (int month : {4, 5, 6}) EXPECT_GE(server.AcceptedCount(2016, month), 1) << month;
    EXPECT_EQ(Registered(), (std::set<int>{201607}));
  }
}

}  // namespace
