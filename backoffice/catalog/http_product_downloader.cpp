/*
 * Turns one catalog request into exactly one listener outcome. getProductSetting records the
 * request, posts it through a client that it keeps for later calls, starts a routine and announces
 * the start. WaitingForResponse waits for the request to finish, stores either the reply or a
 * failure text in responseData and hands that text to the listener. An unusable server address
 * takes the same path with a request that is already finished, so callers need no separate error
 * handling.
 */
#include "backoffice/catalog/http_product_downloader.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "backoffice/tracking_manager_sender.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/runtime/runtime.h"

namespace {

// The failure text handed to the listener; the error text is escaped so the result stays JSON.
std::string FailureText(const std::string& message) {
  // The ordered JSON type keeps status before msg. The replace handler substitutes invalid UTF-8
  // in the error text, where the default handler would throw. "HTTP status 404" becomes
  // {"result":{"status":-1,"msg":"HTTP status 404"}}.
  nlohmann::ordered_json failure;
  failure["result"]["status"] = -1;
  failure["result"]["msg"] = message;
  return failure.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void DebugLog(const std::string& line) {
  if constexpr (HttpProductDownloader::DEBUG_LOG) platform::LogDebug(line);
}

}  // namespace

void HttpProductDownloaderListener::OnStartDownload() {
  platform::LogDebug("HTTP Product Downloader Listener : Start...");
}
void HttpProductDownloaderListener::OnResponseSuccess(std::string) {
  platform::LogDebug("HTTP Product Downloader Listener : Success...");
}
void HttpProductDownloaderListener::OnResponseFail(std::string) {
  platform::LogDebug("HTTP Product Downloader Listener : Fail...");
}

std::string HttpProductDownloader::httpProductApi() {
  return TrackingManagerSender::serverAddress() + ProductApiPath;
}

// Defined here because the header only forward-declares HttpClient, and the unique_ptr member
// needs the complete type to destroy it.
HttpProductDownloader::HttpProductDownloader() = default;
HttpProductDownloader::~HttpProductDownloader() = default;

HttpProductDownloader* HttpProductDownloader::CreateInstance(platform::Runtime& runtime, const std::string& name,
                                                             platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<HttpProductDownloader>();
}

void HttpProductDownloader::OnDestroy() {
  m_client.reset();  // ends a request in flight; its routine ends with the component
}

bool HttpProductDownloader::getProductSetting(const std::string& strApp, const std::string& strUser) {
  DebugLog("[HttpProductDownloader] * Get Product Setting...!!!");
  DebugLog("[HttpProductDownloader] \tApp Name ....... : " + strApp);
  DebugLog("[HttpProductDownloader] \tUser Number .... : " + strUser);
  m_strAppName = strApp;
  m_strUserKey = strUser;
  responseData.clear();
  DebugLog("[HttpProductDownloader] \tSend Form ......");

  std::shared_ptr<platform::HttpRequest> request;
  const std::string address = TrackingManagerSender::serverAddress();
  if (const std::string problem = TrackingManagerSender::AddressProblem(address); !problem.empty()) {
    request = std::make_shared<platform::HttpRequest>();
    // Finished by hand with status 0 and the address problem as error text, so the routine below
    // reports it like a transport failure.
    request->Finish(0, "", problem);
  } else {
    // The client is made at the first request with a usable address and then kept. Its time limit
    // and proxy are the settings of that moment, while the server address is read again for each
    // request.
    if (!m_client) {
      platform::HttpClientOptions options;
      // Seconds become whole milliseconds, so 2.5 gives 2500. Anything below one millisecond is
      // raised to 1, because curl takes a timeout of 0 as no limit.
      const long limitMs = std::max(1L, static_cast<long>(TrackingManagerSender::requestTimeLimit() * 1000.0f));
      options.total_timeout_ms = limitMs;
      // Keeps the connect timeout from exceeding the limit for the whole request.
      options.connect_timeout_ms = std::min(limitMs, options.connect_timeout_ms);
      options.max_reply_bytes = MaxReplyBytes;
      options.proxy = TrackingManagerSender::proxy();
      m_client = platform::CreateCurlHttpClient(options);
    }
    request = m_client->PostForm(address + ProductApiPath, {{httpAppKey, strApp}, {httpUserKey, strUser}});
  }
  StartRoutine(WaitingForResponse(request));
  if (HttpProductDownloaderListener* l = listener.get()) l->OnStartDownload();
  return true;
}

// The request is taken by value so that the coroutine holds a share of it while it is suspended,
// after getProductSetting has returned.
platform::Routine HttpProductDownloader::WaitingForResponse(std::shared_ptr<platform::HttpRequest> request) {
  co_await platform::WaitDone(request);
  DebugLog("[HttpProductDownloader] * Response WWW .........");
  // The client reports a transport failure, an oversize reply and a non-2xx status as errors.
  const bool failed = !request->Succeeded();
  if (failed) {
    std::string message = request->Error();
    // Covers a failure that came without an error text, so that the listener still gets a reason.
    if (message.empty()) message = "HTTP status " + std::to_string(request->StatusCode());
    DebugLog("[HttpProductDownloader] \tError : " + message);
    responseData = FailureText(message);
  } else {
    responseData = request->Text();
    DebugLog("[HttpProductDownloader] \tServer Result : " + std::to_string(responseData.size()) + " bytes");
  }
  // The request is released before the listener runs. The listener receives its own copy of the
  // text, so a new request started from the callback can clear responseData without affecting it.
  request.reset();
  if (HttpProductDownloaderListener* l = listener.get()) {
    if (failed)
      l->OnResponseFail(responseData);
    else
      l->OnResponseSuccess(responseData);
  }
}
