// An event with listeners, as the UI and the services raise them (button clicks, download
// results). Listeners may be added or removed, and the event itself destroyed, while it fires:
// one Invoke calls the listeners present when it began, skipping any removed meanwhile, and
// touches nothing of the event once it has been destroyed. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

template <class... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;
  using ListenerId = uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() {
    for (auto& entry : state_->entries) entry->removed = true;
  }

  // Adds a listener, called after the ones already present; returns its id (never 0).
  ListenerId AddListener(Listener listener) {
    auto entry = std::make_shared<Entry>();
    entry->id = ++state_->nextId;
    entry->listener = std::move(listener);
    state_->entries.push_back(entry);
    return entry->id;
  }
  // Removes a listener; false when the id is not listed.
  bool RemoveListener(ListenerId id) {
    auto& entries = state_->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& entry : state_->entries) entry->removed = true;
    state_->entries.clear();
  }
  size_t listenerCount() const { return state_->entries.size(); }

  // Calls the listeners in the order they were added.
  void Invoke(Args... args) {
    std::vector<std::shared_ptr<Entry>> snapshot = state_->entries;  // keeps them alive
    for (const auto& entry : snapshot) {
      if (!entry->removed) entry->listener(args...);
    }
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Listener listener;
    bool removed = false;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    ListenerId nextId = 0;
  };
  std::unique_ptr<State> state_ = std::make_unique<State>();
};

}  // namespace platform
