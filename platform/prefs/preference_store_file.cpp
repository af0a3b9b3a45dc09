/*
 * Keeps the entries in a sorted map and moves them to and from one file as a length-prefixed
 * image. Open and OpenForReading reset the flags, bind the path and call Load, which passes the
 * file's bytes to Decode; Save goes the other way through Encode and an atomic write. The flags
 * left by opening decide whether Save may touch the file. Edits made before an open are lost,
 * since both opens clear the map.
 */
#include "platform/prefs/preference_store_file.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/fs/atomic_file.h"
#include "platform/fs/private_folder.h"
#include "platform/log/log.h"

namespace platform {
namespace {

// Decode compares header and trailer byte for byte, so changing either makes Open treat existing
// files as unreadable.
constexpr std::string_view kHeader = "KESTRALON-PREFS 1\n";
constexpr std::string_view kTrailer = "END\n";

// Reads a decimal number terminated by `end` at `pos`; advances past the terminator.
bool ReadNumber(std::string_view bytes, size_t& pos, char end, size_t& value) {
  const char* first = bytes.data() + pos;
  const char* last = bytes.data() + bytes.size();
  // from_chars accepts no leading space or plus sign and reports overflow through ec, so an
  // oversized length fails here.
  const auto [ptr, ec] = std::from_chars(first, last, value);
  // ptr == last is tested before *ptr is read, so a number cut off by the end of the input fails.
  // For "12 5" with end ' ', value becomes 12 and pos moves from 0 to 3.
  if (ec != std::errc() || ptr == first || ptr == last || *ptr != end) return false;
  pos = static_cast<size_t>(ptr - bytes.data()) + 1;
  return true;
}

}  // namespace

bool FilePreferenceStore::OpenForReading(const std::filesystem::path& file) {
  path_ = file;
  values_.clear();
  heldByAnother_ = false;
  savesBlocked_ = false;
  readOnly_ = true;
  lock_.Release();
  return Load(false);
}

bool FilePreferenceStore::Open(const std::filesystem::path& file) {
  // Cleared first and bound again only after the lock step, so a refused open leaves Save with no
  // file to write.
  path_.clear();
  values_.clear();
  heldByAnother_ = false;
  savesBlocked_ = false;
  readOnly_ = false;
  lock_.Release();
  std::filesystem::path lockFile = file;
  // += extends the file name itself ("prefs.dat.lock"); /= would name a child of the store file.
  lockFile += ".lock";
  std::string folderError;
  if (file.has_parent_path() && !CreatePrivateFolders(file.parent_path(), &folderError)) {
    LogError("[Preferences] " + folderError);
  }
  switch (lock_.Acquire(lockFile)) {
    case InstanceLock::Result::Acquired:
      break;
    case InstanceLock::Result::HeldByAnother:
      LogError("[Preferences] another instance of the app uses " + file.string() + "; this one does not start");
      heldByAnother_ = true;
      return false;
    case InstanceLock::Result::Unavailable:
      // A folder that cannot hold the lock file cannot hold the store either; Save reports it.
      LogWarning("[Preferences] cannot lock " + lockFile.string());
      break;
  }
  path_ = file;
  // Comes after the lock step: when another instance holds the lock, Open has already returned and
  // that instance's temporary, perhaps in mid-save, is left alone.
  RemoveStaleTemporaries();
  return Load(true);
}

bool FilePreferenceStore::Load(bool mayMoveAside) {
  const std::filesystem::path& file = path_;
  std::error_code ec;
  const bool exists = std::filesystem::exists(file, ec);
  if (ec) {
    LogError("[Preferences] cannot look at " + file.string() + ": " + ec.message());
    // It is unknown whether a file is there, so saving could overwrite contents that were never
    // loaded.
    savesBlocked_ = true;
    return false;
  }
  if (!exists) return true;
  if (!std::filesystem::is_regular_file(file, ec)) {
    LogError("[Preferences] not a file: " + file.string());
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buffer;
  if (in) buffer << in.rdbuf();
  // An empty file gets past this test, because inserting no characters sets failbit on buffer and
  // not on in; Decode then rejects the empty text.
  if (!in || in.bad()) {
    LogError("[Preferences] cannot read " + file.string() + "; it is kept and not saved over");
    savesBlocked_ = true;
    return false;
  }
  // A failed Decode leaves values_ as the open cleared it, so the store is empty on this path.
  if (!Decode(buffer.str())) {
    std::filesystem::path aside;
    if (!mayMoveAside) {
      LogError("[Preferences] unreadable store " + file.string());
    } else if (MoveAside(aside)) {
      LogError("[Preferences] unreadable store " + file.string() + " moved to " + aside.string());
    } else {
      LogError("[Preferences] unreadable store " + file.string() + " cannot be moved aside; it is not saved over");
      savesBlocked_ = true;
    }
    return false;
  }
  return true;
}

// Renames in two steps, link then unlink. If ".corrupt-1" is taken, link fails with EEXIST and n =
// 2 is tried; after 1000 taken names it gives up.
bool FilePreferenceStore::MoveAside(std::filesystem::path& aside) const {
  for (int n = 1; n <= 1000; ++n) {
    aside = path_;
    aside += ".corrupt-" + std::to_string(n);
    // link() never replaces an existing name, so an earlier unreadable copy is never lost.
    if (::link(path_.c_str(), aside.c_str()) == 0) {
      if (::unlink(path_.c_str()) == 0) return true;
      ::unlink(aside.c_str());
      return false;
    }
    // Other errors, such as a file system without hard links, would not be cured by another
    // number.
    if (errno != EEXIST) return false;
  }
  return false;
}

void FilePreferenceStore::RemoveStaleTemporaries() const {
  // Temporaries left by a save that was cut short; the store file itself is intact.
  const std::filesystem::path folder = path_.has_parent_path() ? path_.parent_path() : ".";
  const std::string prefix = path_.filename().string() + ".tmp-";
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return;
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    // The 6 matches the six X of the suffix passed in Save; change both together. For "prefs.dat"
    // the prefix has 14 characters, so only names of 20 are removed.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

bool FilePreferenceStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

std::string FilePreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  const auto it = values_.find(key);
  return it == values_.end() ? std::string(fallback) : it->second;
}

void FilePreferenceStore::SetString(std::string_view key, std::string_view value) {
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool FilePreferenceStore::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

void FilePreferenceStore::DeleteAll() {
  values_.clear();
}

std::vector<std::string> FilePreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  // Map order is the byte-wise order Keys() promises, because std::string compares characters as
  // unsigned bytes.
  for (const auto& [k, v] : values_) keys.push_back(k);
  return keys;
}

// A store holding "vol" = "7" gives the header, then "1", "3 1", "vol7" and "END" on lines of
// their own. Explicit lengths let keys and values contain newlines, and map order makes equal
// contents give equal bytes.
std::string FilePreferenceStore::Encode() const {
  std::string out(kHeader);
  out += std::to_string(values_.size());
  out += '\n';
  for (const auto& [k, v] : values_) {
    out += std::to_string(k.size());
    out += ' ';
    out += std::to_string(v.size());
    out += '\n';
    out += k;
    out += v;
    out += '\n';
  }
  out += kTrailer;
  return out;
}

bool FilePreferenceStore::Decode(std::string_view bytes) {
  if (bytes.substr(0, kHeader.size()) != kHeader) return false;
  size_t pos = kHeader.size();
  size_t count = 0;
  if (!ReadNumber(bytes, pos, '\n', count)) return false;
  // Filled separately and moved into values_ only after the trailer matches, so a malformed image
  // changes nothing.
  std::map<std::string, std::string, std::less<>> parsed;
  for (size_t i = 0; i < count; ++i) {
    size_t keyLength = 0;
    size_t valueLength = 0;
    if (!ReadNumber(bytes, pos, ' ', keyLength) || !ReadNumber(bytes, pos, '\n', valueLength)) {
      return false;
    }
    // The order keeps the unsigned subtractions from wrapping: each length is checked before it is
    // subtracted. The last test reserves the closing newline; with 10 bytes left, lengths 4 and 6
    // pass the first two tests but leave 0 and fail.
    if (keyLength > bytes.size() - pos || valueLength > bytes.size() - pos - keyLength ||
        bytes.size() - pos - keyLength - valueLength < 1) {
      return false;
    }
    std::string key(bytes.substr(pos, keyLength));
    std::string value(bytes.substr(pos + keyLength, valueLength));
    pos += keyLength + valueLength;
    if (bytes[pos] != '\n') return false;
    ++pos;
    // If an image repeats a key, the later entry wins.
    parsed.insert_or_assign(std::move(key), std::move(value));
  }
  // The remainder must be exactly the trailer, so extra bytes or a count smaller than the real
  // number of entries fail.
  if (bytes.substr(pos) != kTrailer) return false;
  values_ = std::move(parsed);
  return true;
}

bool FilePreferenceStore::Save() {
  if (path_.empty()) {
    LogError("[Preferences] save without a file");
    return false;
  }
  if (readOnly_) {
    LogError("[Preferences] not saved: " + path_.string() + " was opened for reading only");
    return false;
  }
  if (savesBlocked_) {
    LogError("[Preferences] not saved: " + path_.string() + " could not be read and is kept as it is");
    return false;
  }
  std::string error;
  // On failure the map is untouched, so the caller can call Save again.
  if (!WriteFileAtomically(path_, Encode(), ".tmp-XXXXXX", &error)) {
    LogError("[Preferences] " + error);
    return false;
  }
  return true;
}

}  // namespace platform
