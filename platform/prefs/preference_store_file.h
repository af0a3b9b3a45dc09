// A preference store kept in one file (by default prefs.dat in the app's data folder).
// Open() reads the file; Save() writes the whole store to a temporary file in the same folder,
// flushes it to disk, renames it over the old file and syncs the folder, so after a crash or
// power loss the file holds either the old or the new contents, never a part of them.
//
// File format: the line "KESTRALON-PREFS 1", the entry count, then per entry the key and value
// lengths in bytes on one line followed by the raw key and value bytes and a newline, then the
// line "END". A file that does not parse is moved aside to "<path>.corrupt" and the store
// starts empty (logged as an error), so its bytes are not lost by the next save.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/prefs/preference_store.h"

namespace platform {

class FilePreferenceStore : public PreferenceStore {
 public:
  // Name of the store's file in the app's data folder.
  static constexpr const char* kDefaultFileName = "prefs.dat";

  FilePreferenceStore() = default;

  // Binds the store to a file and loads it (removing temporaries of an interrupted save). A missing file is an empty
  // store (true); false when the file exists but cannot be read or parsed (the store is then empty).
  bool Open(const std::filesystem::path& file);
  const std::filesystem::path& path() const { return path_; }

  bool HasKey(std::string_view key) const override;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> Keys() const override;
  // Writes atomically as described above; false (logged) when not opened or any step failed.
  bool Save() override;

  // The bytes Save() writes for the current contents.
  std::string Encode() const;
  // Replaces the contents by a parsed file image; false (contents unchanged) when malformed.
  bool Decode(std::string_view bytes);

 private:
  void RemoveStaleTemporaries() const;

  std::filesystem::path path_;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
