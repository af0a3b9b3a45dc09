// Where the program's read-only data (the assets folder) is, wherever the program was started
// from: KESTRALON_DATA_DIR when set, else share/kestralon beside the program's bin/ folder (the
// installed layout, which the build tree mirrors), else "assets" in the working folder.
#pragma once

#include <filesystem>

namespace platform {

// The folder of the running executable; empty when the system does not say.
std::filesystem::path ProgramFolder();

// The assets folder as described above (KESTRALON_ASSETS, read by AppFolders, still wins).
std::filesystem::path ProgramDataFolder();

}  // namespace platform
