// Whole-file replacement that never leaves a partial file under the final name: the bytes go to
// a temporary file beside the target, are synced, and the temporary is renamed over the target
// (then the folder is synced so the rename itself survives a crash). Used for the preference
// store, the lens catalog copy and the snapshot pictures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to `file` atomically through `file` + `tempSuffix`; a suffix ending in
// "XXXXXX" makes a unique temporary name (mkstemp, so the file is private to the user). Creates the folder when
// missing. False, with the target untouched, the temporary removed and `error` (when given) set, on any failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string_view tempSuffix = ".tmp-XXXXXX", std::string* error = nullptr);

}  // namespace platform
