/*
 * Turns relative resource names into files under root_, reads them and lists folders. Find and
 * List both put the name through IsSafePath before touching the disk, and ReadBytes goes through
 * Find. The check works on the text of the path alone: symbolic links inside the folder are
 * followed as usual.
 */
#include "platform/fs/resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log/log.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The order decides which file wins when several share a name: "logo" finds logo.png before
// logo.jpg.
constexpr std::string_view kExtensions[] = {".png", ".jpg", ".jpeg", ".txt", ".json", ".xml", ".bytes", ".db", ".dat"};

bool IsRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

}  // namespace

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos) {
    return false;
  }
  size_t start = 0;
  // Compares whole steps, so "a/../b" is refused while "a..b" passes. The <= lets a path ending in
  // a slash finish with one empty step.
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string_view step =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (step == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // A drive-letter form ("C:...") is absolute elsewhere; refuse it too.
  if (path.size() >= 2 && path[1] == ':') return false;
  return true;
}

fs::path Resources::Find(std::string_view path) const {
  if (!IsSafePath(path)) {
    LogWarning("Resources: refused path \"" + std::string(path) + "\"");
    return {};
  }
  const fs::path base = root_ / fs::path(std::string(path));
  if (IsRegularFile(base)) return base;
  for (std::string_view ext : kExtensions) {
    fs::path candidate = base;
    // Appended, not replaced: "lens.v2" is tried as "lens.v2.png", where replacing the extension
    // would lose ".v2".
    candidate += std::string(ext);
    if (IsRegularFile(candidate)) return candidate;
  }
  return {};
}

bool Resources::ReadBytes(std::string_view path, std::string& bytes) const {
  const fs::path file = Find(path);
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // Tests the input stream because inserting an empty file sets the fail bit on buffer; an empty
  // file thus reads as success with no bytes. The caller's string is assigned only after this, so
  // a failure leaves it as it was.
  if (in.bad()) return false;
  bytes = buffer.str();
  return true;
}

std::vector<std::string> Resources::List(std::string_view folder) const {
  std::vector<std::string> out;
  if (!folder.empty() && !IsSafePath(folder)) {
    LogWarning("Resources: refused folder \"" + std::string(folder) + "\"");
    return out;
  }
  // Trailing slashes go, so that "Textures/" and "Textures" list the same names without a double
  // slash.
  std::string prefix(folder);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  std::error_code ec;
  fs::directory_iterator it(prefix.empty() ? root_ : root_ / prefix, ec);
  if (ec) return out;
  for (const auto& entry : it) {
    if (!entry.is_regular_file(ec)) continue;
    const std::string name = entry.path().filename().string();
    // The folder is put back in front, so each result can be passed to Find as it stands.
    out.push_back(prefix.empty() ? name : prefix + "/" + name);
  }
  // Directory iteration has no defined order.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
