#pragma once
// Internet reachability probe: can a public web page be opened from here? Blocks its caller
// for the exchange (at most the time limit), so call it where a short wait is acceptable.

#include <string>

class UIDevice {
 public:
  UIDevice() = delete;

  // True when a read of the probe address opens (the status line and headers arrived with a
  // status below 400); false on any failure, within the time limit.
  static bool isNetworkConnected();
  // The page probed; "https://www.example.com/" until set. Only http:// and https://
  // addresses are accepted (false otherwise, the old address kept).
  static bool SetProbeAddress(const std::string& address);
  static const std::string& probeAddress();
  // Time limit of one probe, ms (default 5000; values below 1 are refused).
  static bool SetTimeoutMs(long timeoutMs);
};
