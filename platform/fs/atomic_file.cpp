/*
 * Replaces a file by writing a temporary in the same folder, syncing it and renaming it over the
 * target, which keeps the old contents until the rename. Each failing step reports through Fail,
 * which reads errno, and removes the temporary. Tests can arm a process-wide fault, which
 * WriteFileAtomically takes once at its start and applies at the chosen step.
 */
#include "platform/fs/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/fs/private_folder.h"

namespace platform {
namespace {

// The mutex guards the pair; fault is None exactly when count is 0.
struct FaultState {
  std::mutex mutex;
  AtomicWriteFault fault = AtomicWriteFault::None;
  int count = 0;
};

FaultState& Faults() {
  static FaultState state;
  return state;
}

// The fault this call is to suffer; None when none is pending.
AtomicWriteFault TakeFault() {
  FaultState& state = Faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  if (state.fault == AtomicWriteFault::None || state.count <= 0) return AtomicWriteFault::None;
  const AtomicWriteFault fault = state.fault;
  if (--state.count == 0) state.fault = AtomicWriteFault::None;
  return fault;
}

// Fails like a system call: -1 with errno EIO.
int Injected() {
  errno = EIO;
  return -1;
}

// write() may take only part of the bytes or be interrupted by a signal, so it is repeated from
// where it stopped. A return of 0 is a failure, since retrying it could loop for ever.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Must run before any other call that could change errno.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + std::strerror(errno);
  return false;
}

}  // namespace

void InjectAtomicWriteFault(AtomicWriteFault fault, int count) {
  FaultState& state = Faults();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.fault = count > 0 ? fault : AtomicWriteFault::None;
  state.count = fault == AtomicWriteFault::None ? 0 : count;
}

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string_view tempSuffix,
                         std::string* error) {
  // Taken before the folder is made, so a call that fails there still uses up one count.
  const AtomicWriteFault fault = TakeFault();
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::string folderError;
  if (!CreatePrivateFolders(folder, &folderError)) {
    if (error) *error = folderError;
    return false;
  }

  std::string temp = file.string() + std::string(tempSuffix);
  // mkostemp demands six X at the end of its template: a suffix of ".tmp" becomes ".tmp-XXXXXX".
  if (tempSuffix.size() < 6 || tempSuffix.substr(tempSuffix.size() - 6) != "XXXXXX") temp += "-XXXXXX";
  // Fills in the X characters in place, so from here on temp is the real name.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(error, "cannot write " + temp);

  bool written = fault == AtomicWriteFault::Write ? Injected() == 0 : WriteAll(fd, bytes);
  if (written) written = (fault == AtomicWriteFault::Sync ? Injected() : ::fsync(fd)) == 0;
  // Kept because close() may overwrite the errno of the failed write or sync.
  const int writeErrno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    if (!written) errno = writeErrno;
    // The message is built before unlink, which could change errno.
    const bool result = Fail(error, "cannot write " + temp);
    ::unlink(temp.c_str());
    return result;
  }
  if ((fault == AtomicWriteFault::Rename ? Injected() : ::rename(temp.c_str(), file.c_str())) != 0) {
    const bool result = Fail(error, "cannot replace " + file.string());
    ::unlink(temp.c_str());
    return result;
  }
  // The new file is already in place, so a folder that cannot be opened or synced does not turn
  // the result into a failure.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

}  // namespace platform
