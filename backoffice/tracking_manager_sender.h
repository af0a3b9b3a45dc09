#pragma once
// The usage uploader. Given the month register and the current month, it reserves every
// registered month before the current one whose report is stored, turns each stored report
// (seconds) into an upload report (minutes), and posts the months to the back-office server one
// after another, one request at a time, telling its listener about each step. The tracking
// driver creates it on a child object, is its listener, and removes the months the server
// accepted. Main thread only; the replies arrive in the uploader's own routines.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/component.h"

namespace platform {
class HttpClient;
class HttpRequest;
class Runtime;
class SceneObject;
}  // namespace platform

class TrackingInfoStock;

// Callbacks of the uploader; each default writes one developer log line.
class TrackingManagerSenderListener : public platform::Component {
 public:
  // A month's report is being posted.
  virtual void OnStartUpload(std::string keyCode);
  // The server answered (a 2xx status); responseJson is the reply body.
  virtual void OnResponseServerMessage(std::string keyCode, std::string responseJson);
  // The request failed (no connection, a time limit, a non-2xx status); responseJson is the
  // uploader's own error object {"code":"-1","status":"Error","error":...}.
  virtual void OnResponseNetworkError(std::string keyCode, std::string responseJson);
  // Every reserved month has been answered.
  virtual void OnCompletedSendAll();
};

class TrackingManagerSender : public TrackingManagerSenderListener {
 public:
  static constexpr bool DEBUG_LOG = false;
  static constexpr const char* DefaultTrackingManagerSenderName = "TrackingManagerSender";
  static constexpr const char* TrackingApiPath = "/api/tracking/data";
  static constexpr const char* _httpXmlKey = "xml";

  // The back-office server address, scheme included ("https://host:port"), a setting; ""
  // (the default) or an address that is neither https nor http to this machine makes every
  // request fail unsent (platform::IsAllowedRequestUrl).
  static void SetServerAddress(std::string address);
  static const std::string& serverAddress();
  // Proxy of the back-office and catalog requests ("http://host:3128"), a setting; "" (the
  // default) connects directly, whatever the environment's proxy variables say.
  static void SetProxy(std::string proxy);
  static const std::string& proxy();
  // Why a request to `address` cannot be made ("" when it can): no address, or a refused one.
  static std::string AddressProblem(const std::string& address);
  // The tracking address: the server address followed by "/api/tracking/data".
  static std::string _httpTrackingApi();
  // Time limit that new uploaders give each request, seconds (> 0); 5 by default.
  static void SetRequestTimeLimit(float seconds);
  static float requestTimeLimit();

  TrackingManagerSender();
  ~TrackingManagerSender() override;

  // A new object `name` under `parent` (a root of the active scene when null) carrying a new
  // uploader; null when the object cannot be made.
  static TrackingManagerSender* CreateInstance(platform::Runtime& runtime,
                                               const std::string& name = DefaultTrackingManagerSenderName,
                                               platform::SceneObject* parent = nullptr);

  // Reserves the registered months strictly before (year, month) whose report is stored and
  // starts posting them: the number reserved, 0 when none (no run), -1 while busy.
  int sendReservation(const TrackingInfoStock& infoStock, int nCurrentYear, int nCurrentMonth);
  // Posts the next reserved month (true), or ends the run and tells the listener (false).
  bool NextSend();
  // Posts one report; false while a request is in flight or the uploader is busy outside a
  // run. The key is bound to this request and comes back with its reply.
  bool sendTrackingData(const std::string& strKeyCode, const std::string& strXml);

  bool isBusy() const { return m_isBusy; }
  bool isRunReservation() const { return m_isRunReservation; }
  const std::string& keyCode() const { return m_strKeyCode; }
  const std::string& xml() const { return m_strXml; }
  // Months still reserved while a run is under way, otherwise 0.
  int reserveCount() const;
  // True while a request is waiting for its reply.
  bool isRequestInFlight() const { return static_cast<bool>(m_request); }

  // Receives the callbacks; absent once destroyed.
  platform::Ref<TrackingManagerSenderListener> listener;
  // Time limit of each request, seconds (also bounds the connection phase); the request
  // time limit setting (5 s) by default. Read when the first request is posted.
  float networkTimeout = requestTimeLimit();
  // The reply of the last request, or the error object made for a failed one.
  std::string responseData;

 protected:
  void OnDestroy() override;

 private:
  platform::Routine SendNextAfterFrame();
  platform::Routine WaitingForResponse(std::shared_ptr<platform::HttpRequest> request, std::string keyCode);

  bool m_isBusy = false;                                           // a request or a run is under way
  bool m_isRunReservation = false;                                 // a run over the reserved months is under way
  std::string m_strKeyCode;                                        // month key of the month last posted
  std::string m_strXml;                                            // report last posted
  std::vector<std::pair<std::string, std::string>> m_reserveData;  // (key, report), in order
  std::unique_ptr<platform::HttpClient> m_client;
  std::shared_ptr<platform::HttpRequest> m_request;  // the request in flight, or null
};
