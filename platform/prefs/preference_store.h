// The persistent string key-value store behind the app's stored options, the usage tracking
// and the catalog copy. Any string (empty, spaces, newlines, any bytes) is a valid key and a
// valid value. Changes live in memory until Save(); the backends are MemoryPreferenceStore
// (tests) and FilePreferenceStore (hosts). Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;

  // True when a value is stored under the key.
  virtual bool HasKey(std::string_view key) const = 0;
  // The stored value, or `fallback` when there is none.
  virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;
  // Stores the value under the key, replacing any earlier one.
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  // Removes the key; returns false when it was not there.
  virtual bool DeleteKey(std::string_view key) = 0;
  // Removes every key.
  virtual void DeleteAll() = 0;
  // Every key, sorted byte-wise.
  virtual std::vector<std::string> Keys() const = 0;
  // Makes the current contents durable; false when that failed (the earlier durable
  // contents are then kept as they were).
  virtual bool Save() = 0;
};

}  // namespace platform
