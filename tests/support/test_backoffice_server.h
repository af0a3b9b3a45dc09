#pragma once
// A real back-office server for tests: an HTTP server on 127.0.0.1 on a free port that takes
// the monthly usage uploads (POST "/api/tracking/data", one form field "xml"). It checks each
// upload strictly, answers with scripted replies, and records every request, the number of
// requests in flight and every month it accepted, so tests can prove that nothing is lost and
// nothing is counted twice. Replies run on the server's own threads; every accessor is safe to
// call from the test's thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

class TestBackOfficeServer {
 public:
  // How the server answers a valid upload.
  enum class Reply {
    Accept,              // 200 {"code":"0","status":"Success"}: the month is accepted
    CodeOne,             // 200 {"code":"1","status":"Fail"}
    CodeZeroWithError,   // 200 {"code":"0","status":"Fail","error":"..."}
    NumericZero,         // 200 {"code":0,"status":"Success"} (code is a number, not a text)
    NotJson,             // 200 with an HTML body
    Empty,               // 200 with an empty body
    Status500Accepting,  // 500 with an accepting body
    Delay,               // holds the reply for delay() (past the client's limit), then accepts
    CloseConnection,     // sends the headers and closes the connection without a body
    AcceptLosingReply,   // the month is accepted, then the connection closes without a body
  };

  // One month of usage as the server read it from an upload.
  struct Report {
    std::string app, id, license;
    int year = 0, month = 0, days = 0;
    std::vector<int> starts;                          // Usage_Count, one per day
    std::vector<int> minutes;                         // Usage_Time in minutes, one per day
    std::map<std::string, std::vector<int>> actions;  // Product items by key, one per day
    std::vector<std::string> actionOrder;             // Product rows (groups too) in order
  };

  struct Request {
    std::string path;
    std::string body;             // the raw form body
    std::string xml;              // the "xml" field, "" when absent
    bool valid = false;           // passed every check
    std::string problem;          // why it was refused; "" when valid
    Report report;                // filled when valid
    Reply reply = Reply::Accept;  // the reply given (valid uploads only)
  };

  // Starts listening on 127.0.0.1 on a free port; ok() tells whether that worked.
  TestBackOfficeServer();
  // Stops the server; replies that are being held end at once.
  ~TestBackOfficeServer();
  TestBackOfficeServer(const TestBackOfficeServer&) = delete;
  TestBackOfficeServer& operator=(const TestBackOfficeServer&) = delete;

  bool ok() const { return port_ > 0; }
  int port() const { return port_; }
  // "http://127.0.0.1:<port>", the back-office server address to configure.
  std::string baseUrl() const;

  // Replies for the next valid uploads, in order; once used up the default reply answers.
  void Script(std::vector<Reply> replies);
  // Reply once the script is used up; Accept by default.
  void SetDefaultReply(Reply reply);
  // How long a Delay reply is held; 2 s by default.
  void SetDelay(std::chrono::milliseconds delay);
  std::chrono::milliseconds delay() const;

  std::vector<Request> Requests() const;
  std::size_t RequestCount() const;
  // Requests being answered right now, and the most there ever were at once.
  int InFlight() const;
  int MaxInFlight() const;
  // Every accepted month, in order of acceptance: an Accept reply that was written in full.
  std::vector<Report> Accepted() const;
  // How often the month (year, month) was accepted.
  int AcceptedCount(int year, int month) const;
  // Waits (real time) until at least n requests have been answered; false on timeout.
  bool WaitForAnswered(std::size_t n, std::chrono::milliseconds timeout) const;
  // Called on the server's thread with each request before it is answered (tests use it to
  // look at what the client has made durable by then); null for none.
  void SetRequestHook(std::function<void(const Request&)> hook);
  // Forgets the recorded requests and accepted months (the script stays).
  void ClearRecords();

  // Checks one upload's report text as the server does; "" when it is valid.
  static std::string CheckReport(const std::string& xml, Report& out);

 private:
  void Handle(const std::string& path, const std::string& contentType, const std::string& body, int& status,
              std::string& replyBody, Reply& reply, bool& valid, Report& report);
  void RecordAccepted(const Report& report);
  void EnterFlight(bool delayed);
  void LeaveFlight(bool delayed);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::deque<Reply> script_;
  Reply defaultReply_ = Reply::Accept;
  std::chrono::milliseconds delay_{2000};
  std::vector<Request> requests_;
  std::vector<Report> accepted_;
  std::size_t answered_ = 0;
  int inFlight_ = 0;
  int maxInFlight_ = 0;
  int delayedInFlight_ = 0;
  bool stopping_ = false;
  std::function<void(const Request&)> hook_;
};

}  // namespace testsupport
