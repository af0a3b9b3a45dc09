/*
 * Probes a web page with one blocking libcurl transfer and judges the answer by its status. The
 * address and time limit are function-local statics shared by the whole process; the setters
 * replace them only after a check, so a probe uses the last accepted values.
 */
#include "app/ui_device.h"

#include <curl/curl.h>

#include <mutex>

#include "platform/log/log.h"

namespace {
std::string& ProbeAddress() {
  static std::string address = "https://www.example.com/";
  return address;
}
long& TimeoutMs() {
  static long timeout = 5000;
  return timeout;
}
bool IsWebAddress(const std::string& address) {
  return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}
// The body is not needed: the first bytes end the transfer (reported as a write error).
size_t StopAtBody(char*, size_t, size_t, void*) {
  // Taking fewer bytes than were delivered makes libcurl end the transfer, so a large page is not
  // downloaded.
  return 0;
}
}  // namespace

bool UIDevice::SetProbeAddress(const std::string& address) {
  if (!IsWebAddress(address)) return false;
  ProbeAddress() = address;
  return true;
}

const std::string& UIDevice::probeAddress() {
  return ProbeAddress();
}

bool UIDevice::SetTimeoutMs(long timeoutMs) {
  if (timeoutMs < 1) return false;
  TimeoutMs() = timeoutMs;
  return true;
}

bool UIDevice::isNetworkConnected() {
  static std::once_flag init;
  std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return false;
  curl_easy_setopt(curl, CURLOPT_URL, ProbeAddress().c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Keeps libcurl from using signals for its timeouts, which matters in a process with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, TimeoutMs());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, TimeoutMs());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, StopAtBody);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_cleanup(curl);
  // A page with a body ends in the write error and one without in CURLE_OK, so both count; the
  // status stays 0 when no response came. Redirects are not followed: 301 passes as it stands, 404
  // fails.
  const bool opened = (code == CURLE_OK || code == CURLE_WRITE_ERROR) && status > 0 && status < 400;
  if (!opened) platform::LogDebug("UIDevice: probe address not reachable");
  return opened;
}
