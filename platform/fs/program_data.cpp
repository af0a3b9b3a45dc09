/*
 * Locates the read-only data from an override, the executable's own place or the working folder,
 * in that order.
 */
#include "platform/fs/program_data.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

fs::path ProgramFolder() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path ProgramDataFolder() {
  if (const char* dir = std::getenv("KESTRALON_DATA_DIR"); dir != nullptr && *dir != '\0') return fs::path(dir);
  const fs::path bin = ProgramFolder();
  if (!bin.empty()) {
    // For /opt/kiosk/bin/app this gives /opt/kiosk/share/kestralon.
    const fs::path share = bin.parent_path() / "share" / "kestralon";
    std::error_code ec;
    if (fs::is_directory(share, ec)) return share;
  }
  return "assets";
}

}  // namespace platform
