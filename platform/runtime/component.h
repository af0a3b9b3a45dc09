// A scene component: behaviour attached to one scene object. Subclasses override the
// callbacks they need; the runtime calls them on the main thread in the frame order of
// Runtime (see runtime.h):
//   Awake        once, when the component first exists on an object active in the hierarchy
//                (at once for AddComponent, after the whole scene is built for a scene load,
//                after the whole copy for Instantiate);
//   OnEnable     each time it becomes enabled on an active object (after Awake);
//   Start        once, before its first FixedUpdate/Update, at the next frame's start;
//   FixedUpdate, Update, LateUpdate   per fixed step / per frame while active and enabled;
//   OnDisable    each time it stops being active and enabled (also before OnDestroy);
//   OnDestroy    once, when it or its object is destroyed (only if it was awake);
//   OnFocusChanged, OnPauseChanged    when the app gains or loses focus / pauses or resumes.
// Components also answer messages by method name, run routines and delayed calls by name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/message.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/time/clock.h"

namespace platform {

class Runtime;
class SceneObject;
class CloneMap;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override;
  Component& operator=(const Component&) = delete;

  // The object this component sits on (valid while the component is alive).
  SceneObject& sceneObject() const { return *object_; }
  Runtime& runtime() const;
  Ref<Component> ref() { return Ref<Component>(this); }

  // Enabled flag of the component itself (default true); changing it calls OnEnable/OnDisable
  // when the object is active in the hierarchy.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, awake and on an object active in the hierarchy: the state in which callbacks run.
  bool isActiveAndEnabled() const;

  // Component lookups on this component's object (see SceneObject).
  template <class T>
  T* GetComponent() const;

  // Starts a routine owned by this component: it runs at once up to its first wait. Refused
  // (empty handle, logged) when the object is inactive or the component destroyed.
  RoutineHandle StartRoutine(Routine routine);
  // Starts the routine registered under `name` (AddNamedRoutine); empty handle when unknown.
  RoutineHandle StartRoutine(std::string_view name);
  // Stops one routine (safe from inside the routine itself: it ends at its next wait).
  void StopRoutine(RoutineHandle handle);
  // Stops every routine started by name `name` on this component.
  void StopRoutine(std::string_view name);
  // Stops every routine of this component; delayed calls (Invoke) keep running.
  void StopAllRoutines();
  // True while the routine has neither finished nor been stopped.
  bool IsRunning(RoutineHandle handle) const;

  // Calls the message handler `name` of this component after `seconds` of frame time (counted
  // from the current frame; at the earliest in the next frame). Delayed calls go on while the
  // object is inactive and end with the component. Unknown names log an error when due.
  void Invoke(std::string_view name, double seconds);
  // As Invoke, then again every `repeatSeconds` (> 0) until cancelled.
  void InvokeRepeating(std::string_view name, double seconds, double repeatSeconds);
  // Cancels pending delayed calls of that name / of every name on this component.
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  // True when a delayed call of that name is pending.
  bool IsInvoking(std::string_view name) const;

  // Delivers a message to this component only; true when a handler took it.
  bool ReceiveMessage(std::string_view name, const MessageArg& arg);
  // True when this component answers the message name.
  bool HasMessageHandler(std::string_view name) const;

  // A copy of this component for Instantiate; nullptr (the default) when it cannot be copied,
  // and the copy then lacks it. Override with `return CloneAs<MyType>(*this);`.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // Called on a copy after the whole copy exists, before its Awake: map references into the
  // original tree onto the copy's objects (CloneMap::Map).
  virtual void OnCloned(const CloneMap& map) { (void)map; }

 protected:
  // Only the identity-free state is copied (enabled flag, handler tables).
  Component(const Component& other);

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnFocusChanged(bool hasFocus) { (void)hasFocus; }
  virtual void OnPauseChanged(bool paused) { (void)paused; }

  // Declares that this component answers the message `name` with `method`, which takes no
  // argument or one of bool, int, float, std::string, std::shared_ptr<Texture>,
  // Ref<SceneObject> or SceneObject*. A message whose argument has another kind reaches it
  // only when the method takes none. Call from the constructor.
  template <class C>
  void AddMessageHandler(std::string name, void (C::*method)());
  template <class C, class A>
  void AddMessageHandler(std::string name, void (C::*method)(A));
  // Declares a routine that can be started and stopped by name.
  template <class C>
  void AddNamedRoutine(std::string name, Routine (C::*method)());

  template <class T>
  static std::unique_ptr<Component> CloneAs(const T& original) {
    return std::unique_ptr<Component>(new T(original));
  }

 private:
  friend class SceneObject;
  friend class Runtime;

  using Handler = std::function<bool(Component&, const MessageArg&)>;
  struct NamedHandler {
    std::string name;
    Handler handler;
  };
  struct NamedRoutine {
    std::string name;
    std::function<Routine(Component&)> factory;
  };

  RoutineHandle StartRoutineNamed(Routine routine, std::string_view name);

  SceneObject* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool started_ = false;
  bool startQueued_ = false;
  std::vector<NamedHandler> handlers_;
  std::vector<NamedRoutine> namedRoutines_;
};

// ---- templates ----

template <class C>
void Component::AddMessageHandler(std::string name, void (C::*method)()) {
  handlers_.push_back({std::move(name), [method](Component& self, const MessageArg&) {
                         (static_cast<C&>(self).*method)();
                         return true;
                       }});
}

template <class C, class A>
void Component::AddMessageHandler(std::string name, void (C::*method)(A)) {
  using D = std::decay_t<A>;
  static_assert(std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, float> ||
                    std::is_same_v<D, std::string> || std::is_same_v<D, std::shared_ptr<Texture>> ||
                    std::is_same_v<D, Ref<SceneObject>> || std::is_same_v<D, SceneObject*>,
                "message argument must be bool, int, float, string, texture or scene object");
  handlers_.push_back({std::move(name), [method](Component& self, const MessageArg& arg) {
                         if constexpr (std::is_same_v<D, SceneObject*>) {
                           const auto* object = std::get_if<Ref<SceneObject>>(&arg);
                           if (object == nullptr) return false;
                           (static_cast<C&>(self).*method)(object->get());
                         } else {
                           const D* value = std::get_if<D>(&arg);
                           if (value == nullptr) return false;
                           (static_cast<C&>(self).*method)(*value);
                         }
                         return true;
                       }});
}

template <class C>
void Component::AddNamedRoutine(std::string name, Routine (C::*method)()) {
  namedRoutines_.push_back({std::move(name), [method](Component& self) { return (static_cast<C&>(self).*method)(); }});
}

}  // namespace platform

// SceneObject completes the component templates that look at the object.
#include "platform/runtime/scene_object.h"
