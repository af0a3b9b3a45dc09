// Folders and files of the user's own data: customer pictures, snapshots, the preference file
// and the back-office settings are readable by the user alone. Folders this app creates get
// mode 0700; folders that already exist keep their mode (the user may have shared them).
#pragma once

#include <filesystem>
#include <string>

namespace platform {

// Mode of every folder the app creates, and of every file it writes.
inline constexpr unsigned kPrivateFolderMode = 0700;
inline constexpr unsigned kPrivateFileMode = 0600;

// Creates `folder` and any missing parents with mode 0700 (not widened by the umask). True when
// the folder exists afterwards; false, with `error` (when given) set, otherwise.
bool CreatePrivateFolders(const std::filesystem::path& folder, std::string* error = nullptr);

}  // namespace platform
