/*
 * Creates a folder path from the top down: it recurses to the nearest existing parent, then makes
 * each level on the way back.
 */
#include "platform/fs/private_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace platform {

bool CreatePrivateFolders(const std::filesystem::path& folder, std::string* error) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return !folder.empty();
  const std::filesystem::path parent = folder.parent_path();
  // The root is its own parent, which would otherwise recurse for ever.
  if (!parent.empty() && parent != folder && !CreatePrivateFolders(parent, error)) return false;
  // EEXIST may mean another process made it first, or that a file has the name; the check below
  // decides.
  if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
    if (error) *error = "cannot create " + folder.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    if (error) *error = "not a folder: " + folder.string();
    return false;
  }
  return true;
}

}  // namespace platform
