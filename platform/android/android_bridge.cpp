/*
 * Queues toast messages on a clock so that they show one after another, and keeps their texts.
 * ShowToast gives a toast its time window and ActiveToasts returns those whose window holds the
 * current time. Both work under one mutex, so they can be called from different threads.
 */
#include "platform/android/android_bridge.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/time/clock_real.h"

namespace platform {
namespace {
const Clock* DefaultClock() {
  static const RealClock clock;
  return &clock;
}
}  // namespace

double ToastSeconds(ToastLength length) {
  return length == ToastLength::Long ? 3.5 : 2.0;
}

AndroidBridge::AndroidBridge(const Clock* clock) : clock_(clock != nullptr ? clock : DefaultClock()) {}

void AndroidBridge::ShowToast(const std::string& text, ToastLength length) {
  const Ticks now = clock_->Now();
  LogInfo("toast: " + text);
  std::lock_guard<std::mutex> lock(toast_mutex_);
  toasts_.erase(std::remove_if(toasts_.begin(), toasts_.end(), [now](const Toast& t) { return t.shown_until <= now; }),
                toasts_.end());
  Toast toast;
  toast.text = text;
  // A toast starts when the last queued one ends, or at once when none is left: after a short one
  // at 0 s, a long one sent at 0.5 s shows from 2.0 to 5.5 s.
  toast.shown_from = toasts_.empty() ? now : std::max(now, toasts_.back().shown_until);
  toast.shown_until = toast.shown_from + TicksFromSeconds(ToastSeconds(length));
  toasts_.push_back(std::move(toast));
  history_.push_back(text);
}

std::vector<Toast> AndroidBridge::ActiveToasts() const {
  const Ticks now = clock_->Now();
  std::vector<Toast> active;
  std::lock_guard<std::mutex> lock(toast_mutex_);
  for (const Toast& toast : toasts_) {
    if (toast.shown_from <= now && now < toast.shown_until) active.push_back(toast);
  }
  return active;
}

std::vector<std::string> AndroidBridge::ToastHistory() const {
  std::lock_guard<std::mutex> lock(toast_mutex_);
  return history_;
}

}  // namespace platform
