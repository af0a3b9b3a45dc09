// The app's folders on this machine: data (lasting files such as the lens database and the
// preference file), cache (temporary files such as a shared snapshot), assets (read-only files
// of the package: face model, database copy, textures) and pictures (the gallery). On the
// desktop they follow the XDG base-directory conventions; tests put them all under one root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

struct AppFolders {
  std::filesystem::path data;      // $XDG_DATA_HOME/<app>, else ~/.local/share/<app>
  std::filesystem::path cache;     // $XDG_CACHE_HOME/<app>, else ~/.cache/<app>
  std::filesystem::path assets;    // $KESTRALON_ASSETS, else the host's default
  std::filesystem::path pictures;  // the XDG pictures folder (user-dirs.dirs), else ~/Pictures, + /<app>

  // Folders from the environment. `defaultAssets` is used when KESTRALON_ASSETS is unset.
  // Paths in the environment that are not absolute are ignored, as XDG requires. The home
  // folder is $HOME, else the user database's; with neither, data, cache and pictures are
  // empty (logged) and the app must not start.
  static AppFolders FromEnvironment(const std::filesystem::path& defaultAssets, std::string_view appName = "Kestralon");
  // root/data, root/cache, root/assets and root/pictures: for tests.
  static AppFolders UnderRoot(const std::filesystem::path& root);
  // True when data, cache and pictures are known (see FromEnvironment).
  bool usable() const { return data.is_absolute() && cache.is_absolute() && pictures.is_absolute(); }
  // Creates data, cache and pictures (assets are only read), missing folders with mode 0700;
  // false when one is unknown or cannot be made.
  bool CreateWritable() const;
};

}  // namespace platform
