/*
 * Runs an httplib server on a background thread and answers all POST requests from one catch-all
 * handler. The handler stores each request and reads the reply under mutex_, the lock that
 * SetReply and the accessors also take, so a test can change the reply or read the records while
 * the server runs.
 */
#include "tests/support/test_catalog_server.h"

#include <httplib.h>

#include <chrono>

namespace testsupport {

TestCatalogServer::TestCatalogServer() : server_(std::make_unique<httplib::Server>()) {
  // One request per connection: no idle connection holds the server open when it stops.
  server_->set_keep_alive_max_count(1);
  server_->Post(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
    Request seen;
    seen.path = req.path;
    seen.contentType = req.get_header_value("Content-Type");
    // Form fields of a URL-encoded body.
    httplib::Params fields;
    httplib::detail::parse_query_text(req.body, fields);
    if (auto it = fields.find("app"); it != fields.end()) seen.app = it->second;
    if (auto it = fields.find("user"); it != fields.end()) seen.user = it->second;
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(seen);
    // The request is already recorded here, so a POST to a wrong path gets 404 but still shows up
    // in Requests() and RequestCount().
    if (seen.path != "/api/product") {
      res.status = 404;
      return;
    }
    res.status = status_;
    res.set_content(body_, "application/json");
  });
  // Binding before the thread starts makes the port known as soon as the constructor returns.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    port_ = 0;
    return;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // Wait for the accept loop: stop() before it runs would leave it blocked in accept().
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!server_->is_running() && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TestCatalogServer::~TestCatalogServer() {
  server_->stop();
  // The handler uses mutex_, body_ and requests_, which are destroyed before thread_, so the
  // thread must have ended first. After a failed bind there is no thread to join.
  if (thread_.joinable()) thread_.join();
}

std::string TestCatalogServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void TestCatalogServer::SetReply(int status, std::string body) {
  std::lock_guard<std::mutex> lock(mutex_);
  status_ = status;
  body_ = std::move(body);
}

std::vector<TestCatalogServer::Request> TestCatalogServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

std::size_t TestCatalogServer::RequestCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_.size();
}

}  // namespace testsupport
