/*
 * Sends finished months to the server one request at a time. sendReservation exports the stored
 * reports into a queue, and a frame later NextSend takes the front one and sendTrackingData posts
 * it. WaitingForResponse then reports the outcome to the listener and calls NextSend again, until
 * the queue is empty and OnCompletedSendAll ends the run. A failed month does not stop the run,
 * and the register and the stored months are only read here. The address, proxy and time limit are
 * shared by all uploaders in the process.
 */
#include "backoffice/tracking_manager_sender.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "backoffice/tracking_data_set.h"
#include "backoffice/tracking_info_stock.h"
#include "platform/log/log.h"
#include "platform/net/http_client.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"

namespace {

// A function-local static is built on first use, so the setting can be written before any uploader
// exists.
std::string& ServerAddressSetting() {
  static std::string address;
  return address;
}

float& RequestTimeLimitSetting() {
  static float seconds = 5.0f;
  return seconds;
}

std::string& ProxySetting() {
  static std::string proxy;
  return proxy;
}

// The reply handed to the listener when the request itself failed.
std::string ErrorObject(const std::string& message) {
  nlohmann::ordered_json error;
  error["code"] = "-1";
  error["status"] = "Error";
  error["error"] = message;
  // A transport message may hold bytes that are not valid UTF-8; the default handler would throw
  // on them, while this one substitutes a replacement character.
  return error.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// The defaults name no month: a month key carries the account number, which is not logged.
void TrackingManagerSenderListener::OnStartUpload(std::string) {
  platform::LogDebug("[Tracking Manager] Start Update");
}
void TrackingManagerSenderListener::OnResponseServerMessage(std::string, std::string) {
  platform::LogDebug("[Tracking Manager] Get Server Message");
}
void TrackingManagerSenderListener::OnResponseNetworkError(std::string, std::string) {
  platform::LogDebug("[Tracking Manager] Network Error");
}
void TrackingManagerSenderListener::OnCompletedSendAll() {
  platform::LogDebug("[Tracking Manager] Completed Send All");
}

void TrackingManagerSender::SetServerAddress(std::string address) {
  while (!address.empty() && address.back() == '/') address.pop_back();
  ServerAddressSetting() = std::move(address);
}

const std::string& TrackingManagerSender::serverAddress() {
  return ServerAddressSetting();
}

void TrackingManagerSender::SetProxy(std::string proxy) {
  ProxySetting() = std::move(proxy);
}

const std::string& TrackingManagerSender::proxy() {
  return ProxySetting();
}

std::string TrackingManagerSender::AddressProblem(const std::string& address) {
  if (address.empty()) return "no back-office server address is configured";
  if (!platform::IsAllowedRequestUrl(address)) {
    return "the back-office server address is refused: only https, or http to this machine, is used";
  }
  return "";
}

// Zero, negative and NaN values leave the old limit in place. Existing uploaders keep the value
// they copied into networkTimeout when they were constructed.
void TrackingManagerSender::SetRequestTimeLimit(float seconds) {
  if (seconds > 0.0f) RequestTimeLimitSetting() = seconds;
}

float TrackingManagerSender::requestTimeLimit() {
  return RequestTimeLimitSetting();
}

std::string TrackingManagerSender::_httpTrackingApi() {
  return ServerAddressSetting() + TrackingApiPath;
}

TrackingManagerSender::TrackingManagerSender() = default;

TrackingManagerSender* TrackingManagerSender::CreateInstance(platform::Runtime& runtime, const std::string& name,
                                                             platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<TrackingManagerSender>();
}
TrackingManagerSender::~TrackingManagerSender() = default;

// Ends a run without OnCompletedSendAll; clearing the run flag also keeps a late reply from
// starting another post.
void TrackingManagerSender::OnDestroy() {
  // A request in flight dies with the uploader: its month stays registered and stored.
  m_reserveData.clear();
  m_request.reset();
  m_client.reset();
  m_isBusy = false;
  m_isRunReservation = false;
}

int TrackingManagerSender::reserveCount() const {
  return m_isRunReservation ? static_cast<int>(m_reserveData.size()) : 0;
}

int TrackingManagerSender::sendReservation(const TrackingInfoStock& infoStock, int nCurrentYear, int nCurrentMonth) {
  if (m_isRunReservation || m_isBusy || m_request) return -1;
  m_reserveData.clear();
  if (infoStock.Count() <= 0) return 0;
  platform::PreferenceStore& prefs = runtime().preferences();
  TrackingDataSet xmlConverter(prefs);
  for (int i = 0; i < infoStock.Count(); ++i) {
    const TrackingInfoSet* info = infoStock[i];
    if (info == nullptr || !info->isReady()) continue;
    // Only months strictly before the current one are finished.
    if (info->year() > nCurrentYear || (info->year() == nCurrentYear && info->month() >= nCurrentMonth)) {
      // With July 2016 as the current month, June 2016 and December 2015 are reserved, while July
      // and August 2016 are skipped.
      continue;
    }
    if (!prefs.HasKey(info->keyCode())) continue;
    if (xmlConverter.GetData(info->keyCode()) < 0 || !xmlConverter.isReady()) {
      platform::LogWarning("[TrackingManagerSender] A stored month cannot be read; not sent");
      continue;
    }
    // Exported now, so the run posts each report as it stood when it was reserved.
    std::optional<std::string> report = xmlConverter.ExportXml(false);
    if (!report) continue;
    m_reserveData.emplace_back(info->keyCode(), std::move(*report));
  }
  if constexpr (DEBUG_LOG) {
    platform::LogDebug("[Tracking Manager] Send Reserved Count : " + std::to_string(m_reserveData.size()));
  }
  if (m_reserveData.empty()) return 0;
  m_isBusy = true;
  m_isRunReservation = true;
  // Both flags are already set, so a second call during the frame's wait gets -1. The wait also
  // lets the caller receive the count before the first callback.
  StartRoutine(SendNextAfterFrame());
  return static_cast<int>(m_reserveData.size());
}

platform::Routine TrackingManagerSender::SendNextAfterFrame() {
  co_await platform::NextFrame();
  NextSend();
}

bool TrackingManagerSender::NextSend() {
  if (!m_reserveData.empty()) {
    // Moved into locals before the erase, which destroys the queue's own element.
    auto [key, report] = std::move(m_reserveData.front());
    m_reserveData.erase(m_reserveData.begin());
    if (sendTrackingData(key, report)) return true;
    // Could not post (a request still in flight): put it back and end the run here; the
    // month stays registered and is offered at the next start.
    m_reserveData.clear();
  }
  // Cleared before the callback, so a listener may start a new run from inside OnCompletedSendAll.
  m_isBusy = false;
  m_isRunReservation = false;
  if (TrackingManagerSenderListener* l = listener.get()) l->OnCompletedSendAll();
  return false;
}

bool TrackingManagerSender::sendTrackingData(const std::string& strKeyCode, const std::string& strXml) {
  if (m_request) return false;  // one request at a time
  // Within a run the busy flag was set by the run itself and must not block its own posts.
  if (m_isBusy && !m_isRunReservation) return false;
  m_isBusy = true;
  if constexpr (DEBUG_LOG) platform::LogDebug("* Send Tracking Data...!!!");
  m_strKeyCode = strKeyCode;
  m_strXml = strXml;
  responseData.clear();

  const std::string address = ServerAddressSetting();
  if (const std::string problem = AddressProblem(address); !problem.empty()) {
    // Nothing to post to: the month is answered as a failed request.
    auto failed = std::make_shared<platform::HttpRequest>();
    // An already finished request with status 0 takes the same path as a real failure, so the
    // listener gets OnResponseNetworkError and the run moves on.
    failed->Finish(0, "", problem);
    m_request = failed;
  } else {
    // The client is made once and kept, so later changes to networkTimeout or the proxy do not
    // reach this uploader.
    if (!m_client) {
      platform::HttpClientOptions options;
      // 5 s becomes 5000 ms; a tiny limit such as 0.0004 s would truncate to 0 and is raised to 1
      // ms.
      const long limitMs = std::max(1L, static_cast<long>(networkTimeout * 1000.0f));
      options.total_timeout_ms = limitMs;
      options.connect_timeout_ms = std::min(limitMs, options.connect_timeout_ms);
      options.max_reply_bytes = 64 * 1024;
      options.proxy = proxy();
      m_client = platform::CreateCurlHttpClient(options);
    }
    m_request = m_client->PostForm(address + TrackingApiPath, {{_httpXmlKey, strXml}});
  }
  StartRoutine(WaitingForResponse(m_request, strKeyCode));
  if (TrackingManagerSenderListener* l = listener.get()) l->OnStartUpload(strKeyCode);
  return true;
}

// Both parameters are taken by value because the routine outlives its caller: NextSend's local key
// is gone by the time the reply arrives.
platform::Routine TrackingManagerSender::WaitingForResponse(std::shared_ptr<platform::HttpRequest> request,
                                                            std::string keyCode) {
  co_await platform::WaitDone(request);
  // The reply counts only with a 2xx status and no transport error.
  const bool delivered = request->Succeeded() && request->StatusCode() >= 200 && request->StatusCode() < 300;
  if (!delivered) {
    std::string message = request->Error();
    // A reply such as a 404 can arrive without a transport error, so the text becomes "HTTP status
    // 404".
    if (message.empty()) message = "HTTP status " + std::to_string(request->StatusCode());
    responseData = ErrorObject(message);
    if constexpr (DEBUG_LOG) platform::LogDebug("\tError : " + message);
  } else {
    responseData = request->Text();
  }
  // Released before the callbacks and NextSend, because sendTrackingData refuses to post while
  // m_request is set.
  if (m_request == request) m_request.reset();
  // Within a run the uploader stays busy between months; NextSend clears the flag at the end.
  if (!m_isRunReservation) m_isBusy = false;
  if (TrackingManagerSenderListener* l = listener.get()) {
    if (delivered)
      l->OnResponseServerMessage(keyCode, responseData);
    else
      l->OnResponseNetworkError(keyCode, responseData);
  }
  // The listener may have destroyed the uploader during its callback, so this is checked again
  // before the next post.
  if (m_isRunReservation && !IsDestroyed()) NextSend();
}
