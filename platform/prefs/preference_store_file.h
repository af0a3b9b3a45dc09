// A preference store kept in one file (by default prefs.dat in the app's data folder).
// Open() reads the file; Save() writes the whole store to a temporary file in the same folder,
// flushes it to disk, renames it over the old file and syncs the folder, so after a crash or
// power loss the file holds either the old or the new contents, never a part of them.
//
// File format: the line "KESTRALON-PREFS 1", the entry count, then per entry the key and value
// lengths in bytes on one line followed by the raw key and value bytes and a newline, then the
// line "END". A file that does not parse is moved aside under a name of its own
// ("<path>.corrupt-1", "-2", ... never replacing an earlier one) and the store starts empty
// (logged as an error), so its bytes are not lost by the next save. A file that exists but
// cannot be read, or cannot be moved aside, blocks every save until the next successful Open.
//
// One process at a time: Open takes an exclusive lock ("<path>.lock", see InstanceLock) held
// until the store is destroyed or opened again; a second instance is refused.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/fs/instance_lock.h"
#include "platform/prefs/preference_store.h"

namespace platform {

class FilePreferenceStore : public PreferenceStore {
 public:
  // Name of the store's file in the app's data folder.
  static constexpr const char* kDefaultFileName = "prefs.dat";

  FilePreferenceStore() = default;

  // Binds the store to a file and loads it (removing temporaries of an interrupted save). A missing file is an empty
  // store (true); false when the file exists but cannot be read or parsed (the store is then empty), and false, with
  // the store unbound, when another instance holds the lock (heldByAnother()).
  bool Open(const std::filesystem::path& file);
  // Loads the file as Open does but takes no lock and never writes (Save refuses; an unreadable
  // file is left where it is): a look at the file of an instance that may be running.
  bool OpenForReading(const std::filesystem::path& file);
  const std::filesystem::path& path() const { return path_; }
  // True after an Open refused because another instance uses the file.
  bool heldByAnother() const { return heldByAnother_; }
  // True while saves are refused because the file on disk could not be read and is still there.
  bool savesBlocked() const { return savesBlocked_; }

  bool HasKey(std::string_view key) const override;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  std::vector<std::string> Keys() const override;
  // Writes atomically as described above; false (logged) when not opened, saves are blocked or any step failed.
  bool Save() override;

  // The bytes Save() writes for the current contents.
  std::string Encode() const;
  // Replaces the contents by a parsed file image; false (contents unchanged) when malformed.
  bool Decode(std::string_view bytes);

 private:
  // Reads path_ into the store; false when it exists but cannot be read or parsed.
  bool Load(bool mayMoveAside);
  void RemoveStaleTemporaries() const;
  // Moves the unreadable file to the first free "<path>.corrupt-N"; false when it stays.
  bool MoveAside(std::filesystem::path& aside) const;

  std::filesystem::path path_;
  InstanceLock lock_;
  bool heldByAnother_ = false;
  bool savesBlocked_ = false;
  bool readOnly_ = false;
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace platform
