// Read-only resources of the package by relative path inside the assets folder, as the scenes
// name them ("Textures/ContactLens/<lens>", "Textures/BrandLogo/<brand>", "LensList.db").
// A path may leave out the file extension; the known extensions are then tried in order.
// Paths are checked once here: empty paths, absolute paths, ".." steps and backslashes are
// refused, so a name from a catalog or a database cannot reach outside the assets folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Resources {
 public:
  Resources() = default;
  explicit Resources(std::filesystem::path assetsFolder) : root_(std::move(assetsFolder)) {}

  const std::filesystem::path& root() const { return root_; }
  void SetRoot(std::filesystem::path assetsFolder) { root_ = std::move(assetsFolder); }

  // True when `path` is an acceptable relative resource path (see the header comment).
  static bool IsSafePath(std::string_view path);
  // The file for `path` (as given, else with ".png", ".jpg", ".jpeg", ".txt", ".json", ".xml",
  // ".bytes", ".db", ".dat" appended); empty when refused or not found (refusals are logged).
  std::filesystem::path Find(std::string_view path) const;
  // True when Find gives a file.
  bool Exists(std::string_view path) const { return !Find(path).empty(); }
  // Reads the whole file into `bytes`; false when refused, missing or unreadable.
  bool ReadBytes(std::string_view path, std::string& bytes) const;
  // Relative paths of the regular files directly in `folder` ("" for the root), sorted;
  // empty when refused or missing.
  std::vector<std::string> List(std::string_view folder) const;

 private:
  std::filesystem::path root_;
};

}  // namespace platform
