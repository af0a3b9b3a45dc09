#pragma once
// A real catalog server for tests: an HTTP server on 127.0.0.1 on a free port that answers
// POST "/api/product" (form fields "app" and "user") with a scripted reply and records every
// request it saw. Replies run on the server's own threads; every accessor is safe to call from
// the test's thread.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace testsupport {

class TestCatalogServer {
 public:
  struct Request {
    std::string path;
    std::string contentType;
    std::string app;   // the "app" field, "" when absent
    std::string user;  // the "user" field, "" when absent
  };

  // Starts listening on 127.0.0.1 on a free port; ok() tells whether that worked.
  TestCatalogServer();
  ~TestCatalogServer();
  TestCatalogServer(const TestCatalogServer&) = delete;
  TestCatalogServer& operator=(const TestCatalogServer&) = delete;

  bool ok() const { return port_ > 0; }
  // "http://127.0.0.1:<port>", the back-office server address to configure.
  std::string baseUrl() const;

  // The reply to every following request: HTTP status and body (JSON content type).
  void SetReply(int status, std::string body);
  std::vector<Request> Requests() const;
  std::size_t RequestCount() const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  int status_ = 200;
  std::string body_;
  std::vector<Request> requests_;
};

}  // namespace testsupport
