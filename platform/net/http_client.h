#pragma once
// HTTP client of the platform layer: posts a URL-encoded form and yields the reply text or an
// error text. Requests run off the frame loop; the caller keeps the returned request and a
// routine waits until IsDone(). Used by the back-office uploader and the catalog downloader.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// One form field; name and value are plain UTF-8 text, encoded by the client.
struct HttpFormField {
  std::string name;
  std::string value;
};

// Limits applied to every request of a client.
struct HttpClientOptions {
  long connect_timeout_ms = 10000;         // time to establish the connection, ms
  long total_timeout_ms = 30000;           // whole request including the reply, ms
  std::size_t max_reply_bytes = 8u << 20;  // a longer reply fails the request, bytes
  // Proxy for every request ("http://host:3128"); "" connects directly. The environment's
  // proxy variables are never used, so the account cannot travel through a proxy nobody named.
  std::string proxy;
};

// One request in flight. Written once by the backend that runs it, read by the caller once
// IsDone() is true; before that every accessor reports its empty value.
class HttpRequest {
 public:
  // True once the request has finished, successfully or not.
  bool IsDone() const { return done_.load(std::memory_order_acquire); }
  // True when finished with a 2xx status and no transport error.
  bool Succeeded() const { return IsDone() && error_.empty(); }
  // Reply body (also kept for a non-2xx reply); "" until done.
  const std::string& Text() const { return IsDone() ? text_ : Empty(); }
  // Error text; "" on success or until done.
  const std::string& Error() const { return IsDone() ? error_ : Empty(); }
  // HTTP status code of the reply; 0 when none was received or until done.
  long StatusCode() const { return IsDone() ? status_ : 0; }

  // Called exactly once by the backend: records the outcome and marks the request done.
  // An empty error means success.
  void Finish(long status, std::string text, std::string error) {
    status_ = status;
    text_ = std::move(text);
    error_ = std::move(error);
    done_.store(true, std::memory_order_release);
  }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::atomic<bool> done_{false};
  long status_ = 0;
  std::string text_;
  std::string error_;
};

// True for an address requests may go to: https, or plain http to a loopback host ("localhost",
// 127.0.0.0/8, "[::1]"), which never leaves the machine. Anything else is refused unsent.
bool IsAllowedRequestUrl(const std::string& url);

// Encodes fields as application/x-www-form-urlencoded ("a=1&b=x%20y"), percent-encoding every
// byte outside the unreserved set.
std::string EncodeForm(const std::vector<HttpFormField>& fields);

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Starts a POST of the URL-encoded form to url (see IsAllowedRequestUrl). Never null: a
  // request that cannot start, or to a refused address, is returned already done with an error.
  virtual std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<HttpFormField>& fields) = 0;
};

// libcurl backend: one worker thread drives every request of the client; redirects are not
// followed, certificates are validated, a non-2xx status is an error ("HTTP status 404").
// Destroying the client ends requests still in flight with the error "request cancelled".
std::unique_ptr<HttpClient> CreateCurlHttpClient(const HttpClientOptions& options = {});

}  // namespace platform
