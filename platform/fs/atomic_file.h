// Whole-file replacement that never leaves a partial file under the final name: the bytes go to
// a temporary file beside the target, are synced, and the temporary is renamed over the target
// (then the folder is synced so the rename itself survives a crash). Used for the preference
// store, the lens catalog copy and the snapshot pictures.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// Writes `bytes` to `file` atomically. The temporary is `file` + `tempSuffix` + six random
// characters, made by mkstemp (mode 0600, never an existing name or a symbolic link); a suffix
// that already ends in "XXXXXX" is used as the mkstemp template as it stands. The replaced file
// is readable by the user alone. Creates missing folders (0700). False, with the target
// untouched, the temporary removed and `error` (when given) set, on any failure.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string_view tempSuffix = ".tmp-XXXXXX", std::string* error = nullptr);

// A step of WriteFileAtomically that a test can make fail.
enum class AtomicWriteFault { None, Write, Sync, Rename };
// Test seam: the next `count` calls of WriteFileAtomically fail at `fault` as if that system
// call had failed with EIO (None clears it). Process-wide.
void InjectAtomicWriteFault(AtomicWriteFault fault, int count = 1);

}  // namespace platform
