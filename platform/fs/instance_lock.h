// One running instance per data folder: the holder keeps an exclusive lock on a lock file
// (flock, released by the kernel when the process ends however it ends, SIGKILL included).
// A second instance finds the lock taken and must not read or write the folder's files, or
// it would remove the first one's save in progress and the last writer would win.
#pragma once

#include <filesystem>

namespace platform {

class InstanceLock {
 public:
  enum class Result { Acquired, HeldByAnother, Unavailable };

  InstanceLock() = default;
  ~InstanceLock() { Release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock on `lockFile` (created 0600 when missing, never followed through a symbolic
  // link), releasing one held before. HeldByAnother when another holder has it (another
  // process, or another lock object of this one); Unavailable when the file cannot be opened.
  Result Acquire(const std::filesystem::path& lockFile);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace platform
