// A preference store kept in memory only: the test backend. Save() succeeds and counts
// itself unless a test makes it fail, so callers' "saved?" paths can be checked.
#pragma once

#include <map>
#include <string>

#include "platform/prefs/preference_store.h"

namespace platform {

class MemoryPreferenceStore : public PreferenceStore {
 public:
  bool HasKey(std::string_view key) const override;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> Keys() const override;
  bool Save() override;

  // Number of successful Save() calls so far; 0 at start.
  int SaveCount() const { return saveCount_; }
  // When set, Save() returns false (and does not count); default false.
  void SetSaveFails(bool fails) { saveFails_ = fails; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  int saveCount_ = 0;
  bool saveFails_ = false;
};

}  // namespace platform
