#pragma once
// Sends one catalog request to the back-office server (POST "/api/product" with the form fields
// "app" and "user") and hands the reply text, or a failure text, to its listener, the catalog
// manager. It knows nothing of the catalog's content. Main thread only; the reply arrives in the
// downloader's own routine.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/runtime/component.h"

namespace platform {
class HttpClient;
class HttpRequest;
class Runtime;
class SceneObject;
}  // namespace platform

// Receiver of a request's outcome; each default writes one developer log line.
class HttpProductDownloaderListener : public platform::Component {
 public:
  // The request has been sent.
  virtual void OnStartDownload();
  // The server answered with a 2xx status; the reply body as received.
  virtual void OnResponseSuccess(std::string strResponseJson);
  // The request failed: {"result":{"status":-1,"msg":<the HTTP client's error text>}}.
  virtual void OnResponseFail(std::string strResponseFail);
};

class HttpProductDownloader : public platform::Component {
 public:
  static constexpr bool DEBUG_LOG = true;
  static constexpr const char* DefaultProductDownloaderName = "HttpProductDownloader";
  static constexpr const char* ProductApiPath = "/api/product";
  static constexpr const char* httpAppKey = "app";
  static constexpr const char* httpUserKey = "user";
  // A longer reply fails the request, bytes.
  static constexpr std::size_t MaxReplyBytes = 1u << 20;

  // The catalog address: the back-office server address setting followed by "/api/product".
  static std::string httpProductApi();

  HttpProductDownloader();
  ~HttpProductDownloader() override;

  // A new object `name` under `parent` (a root of the active scene when null) carrying a new
  // downloader; null when the object cannot be made.
  static HttpProductDownloader* CreateInstance(platform::Runtime& runtime,
                                               const std::string& name = DefaultProductDownloaderName,
                                               platform::SceneObject* parent = nullptr);

  // Posts the request for app `strApp` and user id `strUser` ("QUELMAR_" + nation code) and
  // tells the listener OnStartDownload; true once sent. Without a usable server address the
  // request is answered as a failure.
  bool getProductSetting(const std::string& strApp, const std::string& strUser);

  // App name and user id of the last request.
  const std::string& appName() const { return m_strAppName; }
  const std::string& userKey() const { return m_strUserKey; }

  // Receives the outcome; absent once destroyed.
  platform::Ref<HttpProductDownloaderListener> listener;
  // Kept for callers; the request time limit is the back-office request time limit setting.
  float networkTimeout = 5.0f;
  // The last reply, or the failure text of the last failed request; "" while one runs.
  std::string responseData;

 protected:
  void OnDestroy() override;

 private:
  platform::Routine WaitingForResponse(std::shared_ptr<platform::HttpRequest> request);

  std::string m_strAppName;  // app name of the last request
  std::string m_strUserKey;  // user id of the last request
  std::unique_ptr<platform::HttpClient> m_client;
};
