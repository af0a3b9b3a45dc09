/*
 * Gives a component its enabled state, routines, delayed calls and messages. Routines and delayed
 * calls are forwarded to the Runtime, which keeps them, with this component passed as owner when
 * they start. The component itself holds the enabled flag and the tables of named handlers and
 * routines, which ReceiveMessage and StartRoutine search by name.
 */
#include "platform/runtime/component.h"

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace platform {

// The owning object and the awake, enabled and started flags keep their defaults, so a copy begins
// its own life cycle. The copied handlers work on it because they receive the component as an
// argument.
Component::Component(const Component& other)
    : Tracked(other), enabled_(other.enabled_), handlers_(other.handlers_), namedRoutines_(other.namedRoutines_) {}

Component::~Component() = default;

Runtime& Component::runtime() const {
  return object_->runtime();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new flag is already stored here, so a change on an inactive object is kept without any
  // callback.
  if (IsDestroyed() || object_ == nullptr || !object_->activeInHierarchy()) return;
  if (enabled) {
    runtime().AwakeAndEnable(*this);
  } else {
    runtime().DisableComponent(*this);
  }
}

bool Component::isActiveAndEnabled() const {
  // enabledCalled_ keeps this false until OnEnable has been called, even if the flag and object
  // are already active.
  return !IsDestroyed() && enabled_ && enabledCalled_ && object_ != nullptr && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return runtime().StartRoutine(*this, std::move(routine));
}

RoutineHandle Component::StartRoutine(std::string_view name) {
  for (const NamedRoutine& r : namedRoutines_) {
    // With duplicate names the first registered routine starts. The name is passed on so that
    // StopRoutine can find it.
    if (r.name == name) return runtime().StartRoutine(*this, r.factory(*this), name);
  }
  LogError("StartRoutine: no routine named \"" + std::string(name) + "\" on " + object_->name());
  return {};
}

void Component::StopRoutine(RoutineHandle handle) {
  runtime().StopRoutine(handle);
}

void Component::StopRoutine(std::string_view name) {
  runtime().StopRoutines(*this, name);
}

void Component::StopAllRoutines() {
  runtime().StopAllRoutines(*this);
}

bool Component::IsRunning(RoutineHandle handle) const {
  return runtime().IsRunning(handle);
}

void Component::Invoke(std::string_view name, double seconds) {
  runtime().Invoke(*this, name, TicksFromSeconds(seconds), 0);
}

void Component::InvokeRepeating(std::string_view name, double seconds, double repeatSeconds) {
  const Ticks repeat = TicksFromSeconds(repeatSeconds);
  // Tested after conversion because a repeat of 0 ticks marks a one-time call, as Invoke passes.
  if (repeat <= 0) {
    LogError("InvokeRepeating: the repeat time of \"" + std::string(name) + "\" must be above 0");
    return;
  }
  runtime().Invoke(*this, name, TicksFromSeconds(seconds), repeat);
}

void Component::CancelInvoke(std::string_view name) {
  // The runtime takes an empty name as every name, so it must not get through here.
  if (name.empty()) return;
  runtime().CancelInvoke(*this, name);
}

void Component::CancelInvoke() {
  runtime().CancelInvoke(*this, {});
}

bool Component::IsInvoking(std::string_view name) const {
  return runtime().IsInvoking(*this, name);
}

bool Component::ReceiveMessage(std::string_view name, const MessageArg& arg) {
  if (IsDestroyed()) return false;
  bool taken = false;
  // By index: a handler may add handlers (the table may grow while it runs).
  for (size_t i = 0; i < handlers_.size(); ++i) {
    if (handlers_[i].name != name) continue;
    // Copied because a growing table could move and destroy the function while it runs.
    Handler handler = handlers_[i].handler;
    if (handler(*this, arg)) {
      taken = true;
    } else {
      LogError("Message \"" + std::string(name) + "\" with a " + MessageArgKind(arg) +
               " argument does not fit its receiver on " + object_->name());
    }
    // The handler may have destroyed this component, so later handlers of that name are not
    // called.
    if (IsDestroyed()) break;
  }
  return taken;
}

bool Component::HasMessageHandler(std::string_view name) const {
  for (const NamedHandler& h : handlers_) {
    if (h.name == name) return true;
  }
  return false;
}

}  // namespace platform
