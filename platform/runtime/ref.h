// Weak references to scene objects and components. A Ref reads as absent (null) once its
// target has been destroyed, even while the target's memory is still held for the rest of
// the frame; it never dangles. Store a Ref, never a raw pointer, for anything that may be
// destroyed (objects of an unloaded scene, destroyed components).
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace platform {

// Shared between a target and every Ref to it; cleared when the target is destroyed.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point to. A copy gets a fresh token (it is a new target).
class Tracked {
 public:
  Tracked() = default;
  Tracked(const Tracked&) : token_(std::make_shared<LifeToken>()) {}
  Tracked& operator=(const Tracked&) { return *this; }
  virtual ~Tracked() { token_->alive = false; }

  // True once destroyed; a destroyed target does nothing and is found by no lookup.
  bool IsDestroyed() const { return !token_->alive; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return token_; }

 protected:
  void MarkDestroyed() { token_->alive = false; }

 private:
  std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), token_(target ? target->lifeToken() : nullptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : ptr_(other.unchecked()), token_(other.token()) {}

  // The target, or nullptr when there is none or it was destroyed.
  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void Reset() {
    ptr_ = nullptr;
    token_.reset();
  }

  // A Ref to the same target as a derived type; absent when the target is not a U.
  template <class U>
  Ref<U> As() const {
    U* cast = dynamic_cast<U*>(get());
    return cast ? Ref<U>(cast) : Ref<U>();
  }

  // Two Refs are equal when they read the same target; every absent Ref equals nullptr.
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  // The pointer without the liveness check, for the runtime's bookkeeping only.
  T* unchecked() const { return ptr_; }
  const std::shared_ptr<LifeToken>& token() const { return token_; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> token_;
};

// True when the reference holds a live target (the runtime's destroyed-object test).
template <class T>
bool IsAlive(const Ref<T>& ref) {
  return static_cast<bool>(ref);
}

}  // namespace platform
