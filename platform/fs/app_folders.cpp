/*
 * Works out the app's folders from environment variables, the user database and the XDG user-dirs
 * file, and creates the writable ones. The defaults for data, cache and pictures all hang from
 * Home(), so FromEnvironment tests it first and leaves those three empty when there is no home.
 * CreateWritable then refuses the empty paths because they are not absolute. Nothing is created on
 * disk before that call.
 */
#include "platform/fs/app_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/fs/private_folder.h"
#include "platform/log/log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// An absolute path from the environment, or empty.
fs::path AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  fs::path p(value);
  return p.is_absolute() ? p : fs::path();
}

// $HOME, else the home folder of the user database; empty when neither names an absolute
// folder. Never the temp folder: another user could plant files or links there.
fs::path Home() {
  if (fs::path home = AbsoluteFromEnv("HOME"); !home.empty()) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is reported as success with a null result, so both are tested. The
  // strings of the entry lie in buffer, and pw_dir must be copied out before buffer goes.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_dir == nullptr) {
    return {};
  }
  fs::path home(found->pw_dir);
  return home.is_absolute() ? home : fs::path();
}

// XDG_PICTURES_DIR from the environment or from ~/.config/user-dirs.dirs
// (a line such as XDG_PICTURES_DIR="$HOME/Pictures").
fs::path PicturesDir() {
  if (fs::path p = AbsoluteFromEnv("XDG_PICTURES_DIR"); !p.empty()) return p;
  fs::path config = AbsoluteFromEnv("XDG_CONFIG_HOME");
  if (config.empty()) config = Home() / ".config";
  std::ifstream in(config / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=";
  // The first line that gives an absolute path wins; a missing file simply yields no lines. With
  // home /home/ann, the line XDG_PICTURES_DIR="$HOME/Photos" loses its quotes, then its five
  // characters $HOME, and becomes /home/ann/Photos.
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.compare(0, 5, "$HOME") == 0) value = Home().string() + value.substr(5);
    fs::path p(value);
    if (p.is_absolute()) return p;
  }
  return Home() / "Pictures";
}

}  // namespace

AppFolders AppFolders::FromEnvironment(const fs::path& defaultAssets, std::string_view appName) {
  const std::string app(appName);
  AppFolders f;
  const char* assets = std::getenv("KESTRALON_ASSETS");
  // Unlike the XDG variables, this one may be relative. It is set before the home check, so assets
  // is filled in even when the other folders stay empty.
  f.assets = (assets != nullptr && *assets != '\0') ? fs::path(assets) : defaultAssets;
  if (Home().empty()) {
    LogError("No home folder: HOME is unset and the user database names none");
    return f;
  }
  fs::path dataHome = AbsoluteFromEnv("XDG_DATA_HOME");
  if (dataHome.empty()) dataHome = Home() / ".local" / "share";
  fs::path cacheHome = AbsoluteFromEnv("XDG_CACHE_HOME");
  if (cacheHome.empty()) cacheHome = Home() / ".cache";
  f.data = dataHome / app;
  f.cache = cacheHome / app;
  f.pictures = PicturesDir() / app;
  return f;
}

// The root should be absolute: CreateWritable refuses the folders made from a relative one.
AppFolders AppFolders::UnderRoot(const fs::path& root) {
  return AppFolders{root / "data", root / "cache", root / "assets", root / "pictures"};
}

bool AppFolders::CreateWritable() const {
  bool ok = true;
  // The loop goes on after a failure, so that one run logs every folder in trouble.
  for (const fs::path& p : {data, cache, pictures}) {
    std::string error;
    if (!p.is_absolute()) {
      LogError("No usable folder for the app's files (no home folder)");
      ok = false;
    } else if (!CreatePrivateFolders(p, &error)) {
      LogError("App folders: " + error);
      ok = false;
    }
  }
  return ok;
}

}  // namespace platform
