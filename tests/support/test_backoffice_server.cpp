#include "tests/support/test_backoffice_server.h"

#include <httplib.h>

#include <charconv>
#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace testsupport {

namespace {

int DaysIn(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

// A comma-separated list of exactly `days` integers from 0 to `max`.
std::string ParseValues(const std::string& text, int days, int max, std::vector<int>& out) {
  out.clear();
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    int v = 0;
    if (!ParseInt(part, v)) return "value \"" + part + "\" is not a decimal integer";
    if (v < 0) return "negative value " + part;
    if (v > max) return "value " + part + " above " + std::to_string(max);
    out.push_back(v);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  if (static_cast<int>(out.size()) != days) {
    return std::to_string(out.size()) + " values for " + std::to_string(days) + " days";
  }
  return "";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool FormDecode(const std::string& in, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= in.size()) return false;
      int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
      if (hi < 0 || lo < 0) return false;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

// Element children only, in document order.
std::vector<pugi::xml_node> Elements(const pugi::xml_node& node) {
  std::vector<pugi::xml_node> out;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element)
      out.push_back(child);
    else if (child.type() != pugi::node_pcdata)
      out.push_back(pugi::xml_node());
  }
  return out;
}

bool HasOnlyAttributes(const pugi::xml_node& node, std::initializer_list<const char*> names) {
  std::size_t n = 0;
  for (pugi::xml_attribute a : node.attributes()) {
    (void)a;
    ++n;
  }
  std::size_t found = 0;
  for (const char* name : names) found += node.attribute(name) ? 1 : 0;
  return found == n;
}

const char* ReplyBody(TestBackOfficeServer::Reply reply) {
  using R = TestBackOfficeServer::Reply;
  switch (reply) {
    case R::Accept:
    case R::Status500Accepting:
    case R::Delay:
      return R"({"code":"0","status":"Success"})";
    case R::CodeOne:
      return R"({"code":"1","status":"Fail"})";
    case R::CodeZeroWithError:
      return R"({"code":"0","status":"Fail","error":"the month could not be stored"})";
    case R::NumericZero:
      return R"({"code":0,"status":"Success"})";
    case R::NotJson:
      return "<html><body>Service temporarily unavailable</body></html>";
    case R::Empty:
    case R::CloseConnection:
    case R::AcceptLosingReply:
      return "";
  }
  return "";
}

}  // namespace

std::string TestBackOfficeServer::CheckReport(const std::string& xml, Report& out) {
  out = Report{};
  if (xml.rfind("<Tracking>", 0) != 0) return "report does not start with <Tracking>";
  if (xml.find('\n') != std::string::npos) return "line break in the report";
  pugi::xml_document doc;
  pugi::xml_parse_result parsed =
      doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_declaration);
  if (!parsed) return std::string("report is not well-formed: ") + parsed.description();
  std::vector<pugi::xml_node> top = Elements(doc);
  if (top.size() != 1 || std::string(top[0].name()) != "Tracking") return "root is not Tracking";
  std::vector<pugi::xml_node> parts = Elements(top[0]);
  if (parts.size() != 2 || std::string(parts[0].name()) != "Info" || std::string(parts[1].name()) != "Data") {
    return "Tracking must hold Info then Data";
  }
  std::vector<pugi::xml_node> info = Elements(parts[0]);
  if (info.size() != 4 || std::string(info[0].name()) != "App" || std::string(info[1].name()) != "ID" ||
      std::string(info[2].name()) != "License_No" || std::string(info[3].name()) != "Date") {
    return "Info must hold App, ID, License_No, Date";
  }
  out.app = info[0].text().get();
  out.id = info[1].text().get();
  out.license = info[2].text().get();
  if (out.app.empty() || out.id.empty() || out.license.empty()) return "empty account value";
  if (!HasOnlyAttributes(info[3], {"Year", "Month"}) || !ParseInt(info[3].attribute("Year").value(), out.year) ||
      !ParseInt(info[3].attribute("Month").value(), out.month) || out.month < 1 || out.month > 12) {
    return "Date needs Year and Month";
  }
  if (!HasOnlyAttributes(parts[1], {"Number"}) || !ParseInt(parts[1].attribute("Number").value(), out.days) ||
      out.days != DaysIn(out.year, out.month)) {
    return "Data Number is not the days of the month";
  }
  std::vector<pugi::xml_node> data = Elements(parts[1]);
  if (data.size() != 3 || std::string(data[0].name()) != "Usage_Count" || std::string(data[1].name()) != "Usage_Time" ||
      std::string(data[2].name()) != "Product") {
    return "Data must hold Usage_Count, Usage_Time, Product";
  }
  if (std::string(data[0].attribute("unit").value()) != "Count") return "Usage_Count unit";
  if (std::string(data[1].attribute("unit").value()) != "Minute") {
    return "Usage_Time unit is not Minute";
  }
  if (std::string(data[2].attribute("unit").value()) != "Count") return "Product unit";
  std::string problem = ParseValues(data[0].text().get(), out.days, 1 << 30, out.starts);
  if (!problem.empty()) return "Usage_Count: " + problem;
  problem = ParseValues(data[1].text().get(), out.days, 1440, out.minutes);
  if (!problem.empty()) return "Usage_Time: " + problem;

  std::set<std::string> keys;
  auto readItem = [&](const pugi::xml_node& item) -> std::string {
    if (std::string(item.name()) != "Item" || !HasOnlyAttributes(item, {"key", "name"})) {
      return "bad Item";
    }
    std::string key = item.attribute("key").value();
    if (key.empty() || !item.attribute("name")) return "Item without key or name";
    if (!keys.insert(key).second) return "key " + key + " twice";
    std::vector<int> values;
    std::string p = ParseValues(item.text().get(), out.days, 1 << 30, values);
    if (!p.empty()) return "Item " + key + ": " + p;
    out.actions[key] = values;
    out.actionOrder.push_back(key);
    return "";
  };
  for (pugi::xml_node row : Elements(data[2])) {
    if (!row) return "unexpected node in Product";
    if (std::string(row.name()) == "Group") {
      std::string key = row.attribute("key").value();
      if (key.empty() || !row.attribute("name")) return "Group without key or name";
      if (!keys.insert(key).second) return "key " + key + " twice";
      out.actionOrder.push_back(key);
      if (row.attribute("values")) {
        std::vector<int> values;
        std::string p = ParseValues(row.attribute("values").value(), out.days, 1 << 30, values);
        if (!p.empty()) return "Group " + key + ": " + p;
        out.actions[key] = values;
      }
      for (pugi::xml_node item : Elements(row)) {
        if (!item) return "unexpected node in Group";
        std::string p = readItem(item);
        if (!p.empty()) return p;
      }
    } else {
      std::string p = readItem(row);
      if (!p.empty()) return p;
    }
  }
  return "";
}

TestBackOfficeServer::TestBackOfficeServer() : server_(std::make_unique<httplib::Server>()) {
  // One request per connection: no idle connection holds the server open when it stops.
  server_->set_keep_alive_max_count(1);
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    Reply reply = Reply::Accept;
    bool valid = false;
    int status = 200;
    std::string body;
    Report requestReport;
    Handle(req.path, req.get_header_value("Content-Type"), req.body, status, body, reply, valid, requestReport);
    res.status = status;
    if (valid && reply == Reply::AcceptLosingReply) RecordAccepted(requestReport);
    if (valid && (reply == Reply::Delay || reply == Reply::CloseConnection || reply == Reply::AcceptLosingReply)) {
      const bool delayed = reply == Reply::Delay;
      const auto until = std::chrono::steady_clock::now() + delay();
      res.set_chunked_content_provider(
          "application/json",
          [this, delayed, until, body](std::size_t, httplib::DataSink& sink) {
            if (!delayed) return false;  // headers only, then the connection closes
            // Trickle JSON whitespace so a client that gave up is noticed at once.
            while (std::chrono::steady_clock::now() < until) {
              {
                std::unique_lock lock(mutex_);
                if (stopping_) return false;
                changed_.wait_for(lock, std::chrono::milliseconds(10));
                if (stopping_) return false;
              }
              if (!sink.write(" ", 1)) return false;
            }
            sink.write(body.data(), body.size());
            sink.done();
            return true;
          },
          [this, delayed](bool) { LeaveFlight(delayed); });
    } else if (valid && reply == Reply::Accept) {
      // The reply goes out through a provider, so that an accepted month is recorded only
      // once its reply has been written in full. The request leaves the in-flight count
      // just before its last bytes go out: the client can only send its next request
      // after reading them.
      auto text = std::make_shared<std::string>(body);
      auto left = std::make_shared<bool>(false);
      res.set_content_provider(
          text->size(), "application/json",
          [this, text, left, report = requestReport](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            const bool last = offset + length == text->size();
            if (last && !*left) {
              *left = true;
              LeaveFlight(false);
            }
            if (!sink.write(text->data() + offset, length)) return false;
            if (last) RecordAccepted(report);
            return true;
          },
          [this, left](bool) {
            if (!*left) LeaveFlight(false);
          });
    } else {
      res.set_content(body, "application/json");
      LeaveFlight(false);
    }
  };
  server_->Post("/api/tracking/data", handler);
  server_->Post(R"(.*)", handler);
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

TestBackOfficeServer::~TestBackOfficeServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string TestBackOfficeServer::baseUrl() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

void TestBackOfficeServer::Handle(const std::string& path, const std::string& contentType, const std::string& body,
                                  int& status, std::string& replyBody, Reply& reply, bool& valid, Report& report) {
  Request record;
  record.path = path;
  record.body = body;
  std::string problem;
  if (path != "/api/tracking/data") problem = "unknown path " + path;
  if (problem.empty() && contentType.rfind("application/x-www-form-urlencoded", 0) != 0) {
    problem = "content type " + contentType;
  }
  int fields = 0;
  if (problem.empty()) {
    std::size_t start = 0;
    while (problem.empty() && start <= body.size()) {
      std::size_t amp = body.find('&', start);
      std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      std::size_t eq = pair.find('=');
      std::string name, value;
      if (eq == std::string::npos || !FormDecode(pair.substr(0, eq), name) || !FormDecode(pair.substr(eq + 1), value)) {
        problem = "malformed form field";
        break;
      }
      ++fields;
      if (name == "xml")
        record.xml = value;
      else
        problem = "unexpected form field " + name;
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
    if (problem.empty() && fields != 1) problem = "expected the one form field xml";
  }
  if (problem.empty()) problem = CheckReport(record.xml, record.report);
  std::function<void(const Request&)> hook;
  {
    std::lock_guard lock(mutex_);
    hook = hook_;
  }
  if (hook) hook(record);

  EnterFlight(false);
  std::lock_guard lock(mutex_);
  record.valid = problem.empty();
  record.problem = problem;
  valid = record.valid;
  if (!valid) {
    status = 400;
    replyBody = R"({"code":"9","status":"Bad Request","error":"invalid upload"})";
  } else {
    if (!script_.empty()) {
      reply = script_.front();
      script_.pop_front();
    } else {
      reply = defaultReply_;
    }
    record.reply = reply;
    status = reply == Reply::Status500Accepting ? 500 : 200;
    replyBody = ReplyBody(reply);
    report = record.report;
    if (reply == Reply::Delay) {
      // Counted as held from here; EnterFlight counted it as an ordinary request.
      ++delayedInFlight_;
    }
  }
  requests_.push_back(std::move(record));
}

void TestBackOfficeServer::EnterFlight(bool) {
  std::unique_lock lock(mutex_);
  // A held reply ends only when the server notices that the client gave up on it, which
  // takes a few milliseconds; give it that time before counting a new request beside it.
  changed_.wait_for(lock, std::chrono::seconds(1), [this] { return delayedInFlight_ == 0 || stopping_; });
  ++inFlight_;
  if (inFlight_ > maxInFlight_) maxInFlight_ = inFlight_;
}

void TestBackOfficeServer::RecordAccepted(const Report& report) {
  {
    std::lock_guard lock(mutex_);
    accepted_.push_back(report);
  }
  changed_.notify_all();
}

void TestBackOfficeServer::LeaveFlight(bool delayed) {
  {
    std::lock_guard lock(mutex_);
    --inFlight_;
    if (delayed) --delayedInFlight_;
    ++answered_;
  }
  changed_.notify_all();
}

void TestBackOfficeServer::Script(std::vector<Reply> replies) {
  std::lock_guard lock(mutex_);
  script_.assign(replies.begin(), replies.end());
}

void TestBackOfficeServer::SetRequestHook(std::function<void(const Request&)> hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

void TestBackOfficeServer::SetDefaultReply(Reply reply) {
  std::lock_guard lock(mutex_);
  defaultReply_ = reply;
}

void TestBackOfficeServer::SetDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

std::chrono::milliseconds TestBackOfficeServer::delay() const {
  std::lock_guard lock(mutex_);
  return delay_;
}

std::vector<TestBackOfficeServer::Request> TestBackOfficeServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::size_t TestBackOfficeServer::RequestCount() const {
  std::lock_guard lock(mutex_);
  return requests_.size();
}

int TestBackOfficeServer::InFlight() const {
  std::lock_guard lock(mutex_);
  return inFlight_;
}

int TestBackOfficeServer::MaxInFlight() const {
  std::lock_guard lock(mutex_);
  return maxInFlight_;
}

std::vector<TestBackOfficeServer::Report> TestBackOfficeServer::Accepted() const {
  std::lock_guard lock(mutex_);
  return accepted_;
}

int TestBackOfficeServer::AcceptedCount(int year, int month) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const Report& r : accepted_) n += (r.year == year && r.month == month) ? 1 : 0;
  return n;
}

bool TestBackOfficeServer::WaitForAnswered(std::size_t n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return answered_ >= n; });
}

void TestBackOfficeServer::ClearRecords() {
  std::lock_guard lock(mutex_);
  requests_.clear();
  accepted_.clear();
  answered_ = 0;
  maxInFlight_ = inFlight_;
}

}  // namespace testsupport
