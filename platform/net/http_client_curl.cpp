// libcurl backend of the HTTP client: a worker thread runs a curl multi handle, so the frame
// loop only ever reads a request's done flag.

#include <curl/curl.h>

#include <deque>
#include <list>
#include <mutex>
#include <thread>

#include "platform/net/http_client.h"

namespace platform {
namespace {

// Global libcurl setup runs once for the clients of this backend; the result is kept so that a
// client created later also learns of a failure.
std::once_flag g_curl_init_once;
bool g_curl_init_ok = false;

// A post waiting for the worker. It owns its address and encoded body, so the caller's arguments
// may go away after PostForm.
struct PendingPost {
  std::shared_ptr<HttpRequest> request;
  std::string url;
  std::string body;
};

// State of one running transfer. libcurl holds raw pointers to it and to its error buffer, so it
// must stay at the same heap address until the easy handle is cleaned up.
struct Transfer {
  std::shared_ptr<HttpRequest> request;
  CURL* easy = nullptr;
  std::string reply;
  std::size_t cap = 0;
  bool oversize = false;
  char error_buffer[CURL_ERROR_SIZE] = {};
};

// Collects the reply piece by piece. With a cap of 100 and 90 bytes stored, a piece of 10 fits
// exactly, while one of 11 is dropped whole and ends the transfer.
std::size_t WriteReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer->reply.size() + bytes > transfer->cap) {
    transfer->oversize = true;
    return 0;  // anything but `bytes` aborts the transfer
  }
  transfer->reply.append(data, bytes);
  return bytes;
}

// Callers and the worker share only pending_ and stop_, both under mutex_. The multi handle is
// driven by the worker alone; other threads just call curl_multi_wakeup, which libcurl allows
// during a poll.
class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(const HttpClientOptions& options) : options_(options) {
    std::call_once(g_curl_init_once, [] { g_curl_init_ok = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    if (g_curl_init_ok) multi_ = curl_multi_init();
    // Started last, when every member is initialized. Without a multi handle there is no worker,
    // and PostForm answers with an error.
    if (multi_ != nullptr) worker_ = std::thread([this] { Run(); });
  }

  // The order matters: the worker is told to stop, woken and joined before its handle is
  // destroyed. After the join pending_ needs no lock, and whatever the worker had not picked up is
  // finished here, so no caller waits forever.
  ~CurlHttpClient() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
    if (worker_.joinable()) worker_.join();
    for (PendingPost& post : pending_) post.request->Finish(0, "", "request cancelled");
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
  }

  std::shared_ptr<HttpRequest> PostForm(const std::string& url, const std::vector<HttpFormField>& fields) override {
    auto request = std::make_shared<HttpRequest>();
    if (multi_ == nullptr) {
      request->Finish(0, "", "HTTP client unavailable");
      return request;
    }
    if (!IsAllowedRequestUrl(url)) {
      // The address is not echoed: it may carry credentials.
      request->Finish(0, "", "refused address: only https, or http to this machine, is used");
      return request;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      pending_.push_back({request, url, EncodeForm(fields)});
    }
    // Comes after the push. If the worker is not polling yet, libcurl makes its next poll return
    // at once, so the post does not wait out the poll time.
    curl_multi_wakeup(multi_);
    return request;
  }

 private:
  // Runs on the worker. On either failure the request is finished here and the transfer is freed
  // on return; otherwise running_ takes ownership.
  void Start(PendingPost& post) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = post.request;
    transfer->cap = options_.max_reply_bytes;
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
      post.request->Finish(0, "", "HTTP client could not create a request");
      return;
    }
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, post.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, post.url.rfind("https://", 0) == 0 ? "https" : "http");
    // Set even when empty: an empty proxy turns off the environment's proxy variables.
    curl_easy_setopt(easy, CURLOPT_PROXY, options_.proxy.c_str());
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // The size must be set before the body is copied: libcurl uses it to know how many bytes to
    // take.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(post.body.size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, post.body.c_str());
    // A redirect could lead to an address that IsAllowedRequestUrl has not checked.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options_.connect_timeout_ms);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options_.total_timeout_ms);
    // Keeps libcurl from using signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error_buffer);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      curl_easy_cleanup(easy);
      post.request->Finish(0, "", "HTTP client could not start a request");
      return;
    }
    running_.push_back(std::move(transfer));
  }

  // Turns libcurl's result into the request's outcome.
  void Complete(Transfer* transfer, CURLcode code) {
    long status = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // Tested first, since stopping the transfer in WriteReply also makes libcurl report a write
    // error, which would hide the real reason.
    if (transfer->oversize) {
      error = "reply larger than " + std::to_string(transfer->cap) + " bytes";
    } else if (code != CURLE_OK) {
      error = transfer->error_buffer[0] != '\0' ? std::string(transfer->error_buffer)
                                                : std::string(curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
      error = "HTTP status " + std::to_string(status);
    }
    // The handle leaves the multi handle before it is cleaned up, as libcurl requires. Finish
    // comes last because it publishes the result to the caller's thread.
    curl_multi_remove_handle(multi_, transfer->easy);
    curl_easy_cleanup(transfer->easy);
    transfer->easy = nullptr;
    transfer->request->Finish(status, std::move(transfer->reply), std::move(error));
  }

  // Each round takes new posts, advances the transfers, completes the finished ones and then
  // sleeps until there is activity.
  void Run() {
    std::deque<PendingPost> incoming;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) break;
        // incoming is empty here, so the swap empties the shared queue and holds the lock only
        // briefly.
        incoming.swap(pending_);
      }
      for (PendingPost& post : incoming) Start(post);
      incoming.clear();

      int still_running = 0;
      curl_multi_perform(multi_, &still_running);
      int queued = 0;
      while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Copied out now, because the message is no longer valid once Complete removes the handle.
        const CURLcode code = message->data.result;
        Complete(transfer, code);
        running_.remove_if([transfer](const std::unique_ptr<Transfer>& t) { return t.get() == transfer; });
      }
      // Returns early on socket activity or a wakeup; 1000 ms is the longest sleep.
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Reached after a stop: transfers still running are detached and reported as cancelled before
    // the destructor cleans up the multi handle.
    for (auto& transfer : running_) {
      curl_multi_remove_handle(multi_, transfer->easy);
      curl_easy_cleanup(transfer->easy);
      transfer->request->Finish(0, "", "request cancelled");
    }
    running_.clear();
  }

  HttpClientOptions options_;
  CURLM* multi_ = nullptr;
  std::thread worker_;
  std::mutex mutex_;
  bool stop_ = false;
  std::deque<PendingPost> pending_;               // guarded by mutex_
  std::list<std::unique_ptr<Transfer>> running_;  // worker thread only
};

}  // namespace

std::unique_ptr<HttpClient> CreateCurlHttpClient(const HttpClientOptions& options) {
  return std::make_unique<CurlHttpClient>(options);
}

}  // namespace platform
