/*
 * Runs the HTTP client against real servers on the loopback interface, and checks form encoding
 * and the URL rule as plain functions. A typical test registers routes on a LoopbackServer, calls
 * Start, posts a form through a client, polls the returned request with WaitDone and then reads
 * its status, text and error. Handlers run on server threads and write to locals of the test,
 * which reads them once the request is done. Tests that need a slow server hold the handler on a
 * shared future until they release it.
 */
#include "platform/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A real HTTP server on 127.0.0.1 with a free port, serving the routes a test registers.
class LoopbackServer {
 public:
  // Public so that a test can add its routes directly, which it does before Start, while no other
  // thread is using the server.
  httplib::Server server;

  void Start() {
    // Binding happens on the calling thread, so the port is known to Url as soon as Start returns.
    port_ = server.bind_to_any_port("127.0.0.1");
    // The listening call blocks until stop, hence its own thread. The loop below waits until the
    // server runs, so that a destructor that follows at once has a running server to stop and its
    // join can return.
    thread_ = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(1ms);
  }
  ~LoopbackServer() {
    server.stop();
    // Not joinable when Start was not called. A thread that is still joinable when destroyed would
    // end the whole process.
    if (thread_.joinable()) thread_.join();
  }
  // Meaningful after Start, since the port is 0 before it. An empty path gives the bare scheme,
  // host and port, which serves as a proxy address and as the source of a port number.
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int port_ = 0;
  std::thread thread_;
};

// Waits as a routine would, polling the done flag; false when it never finished.
bool WaitDone(const platform::HttpRequest& request, std::chrono::milliseconds limit = 10s) {
  // The steady clock keeps the limit unaffected by changes to the system time.
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!request.IsDone()) {
    // Looked at after the done flag, so a request that finished during the last sleep still counts
    // as done.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

TEST(EncodeForm, PercentEncodesEverythingOutsideTheUnreservedSet) {
  // A space becomes %20 rather than a plus, a literal plus becomes %2B, and é becomes its two
  // UTF-8 bytes, %C3%A9. The second field shows that ~ _ . - pass unchanged and that an empty
  // value keeps its equals sign.
  EXPECT_EQ(platform::EncodeForm({{"xml", "<a b=\"1\">&+é</a>"}, {"k~_.-", ""}}),
            "xml=%3Ca%20b%3D%221%22%3E%26%2B%C3%A9%3C%2Fa%3E&k~_.-=");
  EXPECT_EQ(platform::EncodeForm({}), "");
}

TEST(CurlHttpClient, PostsTheFormAndYieldsTheReplyText) {
  LoopbackServer loopback;
  std::string seen_xml, seen_user, seen_type;
  loopback.server.Post("/api/tracking/data", [&](const httplib::Request& req, httplib::Response& res) {
    // The server has already decoded the form here, so comparing this with the sent text checks
    // the encoding over a full round trip.
    seen_xml = req.get_param_value("xml");
    seen_user = req.get_param_value("user");
    seen_type = req.get_header_value("Content-Type");
    res.set_content(R"({"code":"0","status":"OK"})", "application/json");
  });
  loopback.Start();

  auto client = platform::CreateCurlHttpClient();
  // Holds characters with a meaning of their own in a form body (& + = and a space) as well as
  // text outside ASCII.
  const std::string xml = "<TrackingData unit=\"Minute\">&amp; 한국어 + = ?</TrackingData>";
  auto request = client->PostForm(loopback.Url("/api/tracking/data"), {{"xml", xml}, {"user", "QUELMAR_KR"}});
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_TRUE(request->Succeeded()) << request->Error();
  EXPECT_EQ(request->StatusCode(), 200);
  EXPECT_EQ(request->Text(), R"({"code":"0","status":"OK"})");
  EXPECT_EQ(seen_xml, xml);
  EXPECT_EQ(seen_user, "QUELMAR_KR");
  EXPECT_EQ(seen_type, "application/x-www-form-urlencoded");
}

TEST(CurlHttpClient, ReportsNon2xxAndRedirectsAsErrorsKeepingTheBody) {
  LoopbackServer loopback;
  loopback.server.Post("/fail", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("server broke", "text/plain");
  });
  // A client that followed this redirect would end with some other status than 302, so the case
  // below pins that the redirect itself is the final result.
  loopback.server.Post("/moved",
                       [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/elsewhere", 302); });
  loopback.server.Post(
      "/elsewhere", [](const httplib::Request&, httplib::Response& res) { res.set_content("followed", "text/plain"); });
  loopback.Start();

  auto client = platform::CreateCurlHttpClient();
  struct Case {
    const char* path;
    long status;
    const char* error;
  };
  for (const Case& c : {Case{"/fail", 500, "HTTP status 500"}, Case{"/moved", 302, "HTTP status 302"}}) {
    auto request = client->PostForm(loopback.Url(c.path), {{"a", "1"}});
    ASSERT_TRUE(WaitDone(*request)) << c.path;
    EXPECT_FALSE(request->Succeeded()) << c.path;
    EXPECT_EQ(request->StatusCode(), c.status) << c.path;
    EXPECT_EQ(request->Error(), c.error) << c.path;
    EXPECT_NE(request->Text(), "followed") << c.path;
  }
}

TEST(CurlHttpClient, FailsAReplyOverTheSizeCap) {
  LoopbackServer loopback;
  loopback.server.Post("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(64 * 1024, 'x'), "text/plain");
  });
  loopback.server.Post("/fits", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(1000, 'y'), "text/plain");
  });
  loopback.Start();

  platform::HttpClientOptions options;
  // The cap is inclusive: /fits replies with exactly 1000 bytes and succeeds, while /big replies
  // with 65536 and fails.
  options.max_reply_bytes = 1000;
  auto client = platform::CreateCurlHttpClient(options);
  // Both requests are started before either is awaited, so one failing must not disturb the other
  // on the same client.
  auto big = client->PostForm(loopback.Url("/big"), {});
  auto fits = client->PostForm(loopback.Url("/fits"), {});
  ASSERT_TRUE(WaitDone(*big));
  ASSERT_TRUE(WaitDone(*fits));
  EXPECT_FALSE(big->Succeeded());
  EXPECT_EQ(big->Error(), "reply larger than 1000 bytes");
  EXPECT_TRUE(fits->Succeeded()) << fits->Error();
  EXPECT_EQ(fits->Text().size(), 1000u);
}

TEST(CurlHttpClient, GivesUpAfterTheTotalTimeLimit) {
  LoopbackServer loopback;
  std::promise<void> release;
  // Shared because the handler is stored as a copyable function, and a plain future can't be
  // copied into it.
  std::shared_future<void> released = release.get_future().share();
  loopback.server.Post("/slow", [released](const httplib::Request&, httplib::Response& res) {
    // The bound lets the handler return by itself even if the test gives no release.
    released.wait_for(5s);
    res.set_content("late", "text/plain");
  });
  loopback.Start();

  platform::HttpClientOptions options;
  options.total_timeout_ms = 200;
  auto client = platform::CreateCurlHttpClient(options);
  auto request = client->PostForm(loopback.Url("/slow"), {{"a", "1"}});
  // Shorter than the 5 s the handler may wait, so finishing in time shows that the client gave up,
  // not that the reply came.
  ASSERT_TRUE(WaitDone(*request, 3s));
  EXPECT_FALSE(request->Succeeded());
  // Leaves out the first letter to match both "Timed out" and "timed out".
  EXPECT_NE(request->Error().find("imed out"), std::string::npos) << request->Error();
  EXPECT_EQ(request->StatusCode(), 0);
  // Frees the handler now, so that stopping the server need not wait out the rest of the 5 s.
  release.set_value();
}

TEST(CurlHttpClient, ReportsARefusedConnection) {
  int port = 0;
  {
    LoopbackServer closed;  // takes a free port, then lets it go
    closed.Start();
    // Cuts the prefix off the bare address, leaving just the digits of the port. The server closes
    // at the end of this block, so the request below finds nobody listening.
    port = std::stoi(closed.Url("").substr(std::string("http://127.0.0.1:").size()));
  }
  auto client = platform::CreateCurlHttpClient();
  auto request = client->PostForm("http://127.0.0.1:" + std::to_string(port) + "/x", {});
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_FALSE(request->Succeeded());
  EXPECT_FALSE(request->Error().empty());
  EXPECT_EQ(request->StatusCode(), 0);
}

TEST(CurlHttpClient, DoesNotBlockTheCallerWhileTheServerIsBusy) {
  LoopbackServer loopback;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  loopback.server.Post("/hold", [released](const httplib::Request&, httplib::Response& res) {
    released.wait_for(5s);
    res.set_content("done", "text/plain");
  });
  loopback.Start();

  auto client = platform::CreateCurlHttpClient();
  auto request = client->PostForm(loopback.Url("/hold"), {});
  // Gives the request time to reach the handler, which holds it there, so the done flag has to be
  // false still.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(request->IsDone());
  EXPECT_EQ(request->Text(), "");
  release.set_value();
  ASSERT_TRUE(WaitDone(*request));
  EXPECT_EQ(request->Text(), "done");
}

TEST(CurlHttpClient, RefusesOtherSchemesAtOnceAndCancelsOnDestruction) {
  auto client = platform::CreateCurlHttpClient();
  auto file = client->PostForm("file:///etc/passwd", {});
  // Checked without WaitDone: a refused URL must yield a request that is already done when
  // PostForm returns.
  ASSERT_TRUE(file->IsDone());
  EXPECT_FALSE(file->Succeeded());

  LoopbackServer loopback;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  loopback.server.Post("/hold", [released](const httplib::Request&, httplib::Response& res) {
    released.wait_for(5s);
    res.set_content("done", "text/plain");
  });
  loopback.Start();
  auto held = client->PostForm(loopback.Url("/hold"), {});
  std::this_thread::sleep_for(50ms);
  // The request handle outlives its client. Destroying the client has to finish the pending
  // request, so the next line checks the flag without polling.
  client.reset();
  ASSERT_TRUE(held->IsDone());
  EXPECT_EQ(held->Error(), "request cancelled");
  release.set_value();
}

TEST(IsAllowedRequestUrl, HttpsEverywhereAndPlainHttpOnlyToThisMachine) {
  // Pairs near misses with accepted forms: a loopback name used as the front of a longer host, an
  // address part of 256, a missing host, a space in the path. HTTPS passes for a private address
  // where plain HTTP doesn't.
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://backoffice.example.com/api", true},
      {"https://10.0.0.5:8443", true},
      {"http://127.0.0.1:8080/api", true},
      {"http://127.1.2.3/", true},
      {"http://localhost:9000", true},
      {"http://[::1]:8080/x", true},
      {"http://backoffice.example.com/api", false},
      {"http://10.0.0.5", false},
      {"http://127.0.0.1.evil.example/", false},
      {"http://localhost.evil.example", false},
      {"http://127.0.0.1@evil.example/", false},  // the host is the part after the user info
      {"http://evil.example@127.0.0.1:80/", true},
      {"http://128.0.0.1", false},
      {"http://127.0.0.256", false},
      {"http://[::2]/", false},
      {"https://", false},
      {"ftp://127.0.0.1", false},
      {"file:///etc/passwd", false},
      {"https://host/a b", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsAllowedRequestUrl(c.url), c.allowed) << c.url;
}

TEST(CurlHttpClient, RefusesPlainHttpToAnotherMachineUnsent) {
  auto client = platform::CreateCurlHttpClient();
  auto request = client->PostForm("http://192.0.2.1/api/tracking/data", {{"xml", "<account/>"}});
  ASSERT_TRUE(request->IsDone());
  EXPECT_FALSE(request->Succeeded());
  EXPECT_EQ(request->Error().find("192.0.2.1"), std::string::npos) << "the address is not echoed";
}

// Sets environment variables for one test and restores them after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    // Copied before setenv runs, because the pointer from getenv may go stale once the variable
    // changes.
    if (const char* old = std::getenv(name)) old_ = old;
    // Tells an unset variable from one set to an empty string, which old_ alone can't, so the
    // destructor knows whether to restore or unset.
    had_ = std::getenv(name) != nullptr;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_) {
      ::setenv(name_, old_.c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Keeps the pointer and not a copy, so the name must outlive this object; the string literals
  // used below do.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(CurlHttpClient, UsesAProxyOnlyWhenTheOptionsNameOne) {
  LoopbackServer target;
  int targetHits = 0;
  target.server.Post("/api", [&](const httplib::Request&, httplib::Response& res) {
    ++targetHits;
    res.set_content("direct", "text/plain");
  });
  target.Start();
  // A proxy receives the request with the whole address as its target.
  LoopbackServer proxy;
  int proxyHits = 0;
  // Answers before routes are looked up, so the proxy needs no route for the whole address it
  // receives.
  proxy.server.set_pre_routing_handler([&](const httplib::Request&, httplib::Response& res) {
    ++proxyHits;
    res.set_content("proxied", "text/plain");
    return httplib::Server::HandlerResponse::Handled;
  });
  proxy.Start();
  const std::string proxyUrl = proxy.Url("");

  // Names are case-sensitive, hence both spellings. The exemption lists are blanked so that an
  // inherited one can't hide a client that follows the environment. Set before the first client is
  // created, in case settings are read then.
  const ScopedEnv env[] = {{"http_proxy", proxyUrl}, {"HTTP_PROXY", proxyUrl}, {"https_proxy", proxyUrl},
                           {"ALL_PROXY", proxyUrl},  {"all_proxy", proxyUrl},  {"NO_PROXY", ""},
                           {"no_proxy", ""}};
  auto direct = platform::CreateCurlHttpClient();
  auto first = direct->PostForm(target.Url("/api"), {});
  ASSERT_TRUE(WaitDone(*first));
  EXPECT_EQ(first->Text(), "direct") << first->Error();
  EXPECT_EQ(proxyHits, 0);

  platform::HttpClientOptions options;
  options.proxy = proxyUrl;
  auto viaProxy = platform::CreateCurlHttpClient(options);
  auto second = viaProxy->PostForm(target.Url("/api"), {});
  ASSERT_TRUE(WaitDone(*second));
  EXPECT_EQ(second->Text(), "proxied") << second->Error();
  EXPECT_EQ(proxyHits, 1);
  // Still 1 from the direct request, so the second one stopped at the proxy.
  EXPECT_EQ(targetHits, 1);
}

}  // namespace
