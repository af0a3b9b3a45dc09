// Original-to-copy table of one Runtime::Instantiate: components map their references into the
// copied tree onto the copy's objects in Component::OnCloned. References that point outside
// the copied tree map to themselves.
#pragma once

#include <unordered_map>

#include "platform/runtime/ref.h"

namespace platform {

class CloneMap {
 public:
  // The copy of `original` when it was copied, else `original` itself.
  template <class T>
  T* Map(T* original) const {
    const auto it = map_.find(static_cast<const Tracked*>(original));
    if (it == map_.end()) return original;
    return dynamic_cast<T*>(it->second);
  }
  template <class T>
  Ref<T> Map(const Ref<T>& original) const {
    return Ref<T>(Map(original.get()));
  }

  void Add(const Tracked* original, Tracked* copy) { map_[original] = copy; }

 private:
  std::unordered_map<const Tracked*, Tracked*> map_;
};

}  // namespace platform
