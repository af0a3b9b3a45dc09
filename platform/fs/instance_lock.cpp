/*
 * Holds an exclusive flock for as long as the descriptor in fd_ stays open.
 */
#include "platform/fs/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/private_folder.h"

namespace platform {

InstanceLock::Result InstanceLock::Acquire(const std::filesystem::path& lockFile) {
  // Comes first because flock treats a second open of the same file as a rival, even within one
  // process.
  Release();
  const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, kPrivateFileMode);
  if (fd < 0) return Result::Unavailable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // errno is read before close() can change it.
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken ? Result::HeldByAnother : Result::Unavailable;
  }
  fd_ = fd;
  return Result::Acquired;
}

void InstanceLock::Release() {
  if (fd_ < 0) return;
  ::close(fd_);  // closing the only descriptor of the open file releases the lock
  fd_ = -1;
}

}  // namespace platform
