#pragma once
// Test rig of the back-office tests: a headless runtime on the simulated clock (one frame per
// simulated second) over an in-memory preference store, plus helpers to wait for real replies
// of the loopback server without moving simulated time.

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"

namespace testrig {

inline const std::string kApp = "Mesurio";
inline const std::string kId = "shop-7";
inline const std::string kLicense = "1234567890123456789";

struct TrackingRig {
  platform::MemoryPreferenceStore prefs;
  platform::HeadlessHost host;

  explicit TrackingRig(platform::DateTime start = platform::DateTime::Make(2016, 7, 10, 12, 0, 0))
      : host(&prefs, start) {
    host.SetFrameStep(1.0);
    host.RunFrames(1);
  }
  platform::Runtime& rt() { return host.runtime(); }
  platform::DateTime now() { return host.clock().LocalNow(); }

  // Runs frames without moving simulated time until cond holds; false after `timeout` of
  // real time.
  bool Pump(const std::function<bool()>& cond, std::chrono::milliseconds timeout = std::chrono::milliseconds(8000)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
      if (std::chrono::steady_clock::now() > until) return false;
      rt().RunFrame();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  // Moves simulated time on by whole seconds, one frame each.
  void Advance(int seconds) { host.RunFrames(seconds); }
  // Sets the device clock (the ticks do not move), then runs one frame without moving time.
  void SetClock(const platform::DateTime& t) { host.clock().SetLocalNow(t); }
};

}  // namespace testrig
