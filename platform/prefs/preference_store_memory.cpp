/*
 * Implements the store on a sorted map with no file behind it, so Save only reports an outcome and
 * counts successes.
 */
#include "platform/prefs/preference_store_memory.h"

namespace platform {

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool MemoryPreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

void MemoryPreferenceStore::DeleteAll() {
  values_.clear();
}

std::vector<std::string> MemoryPreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  // Iterating the map yields the keys already sorted.
  for (const auto& [k, v] : values_) keys.push_back(k);
  return keys;
}

bool MemoryPreferenceStore::Save() {
  // The forced failure returns before the count and leaves the entries alone; two failed saves
  // followed by a good one give a SaveCount() of 1.
  if (saveFails_) return false;
  ++saveCount_;
  return true;
}

}  // namespace platform
