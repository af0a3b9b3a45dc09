/*
 * Checks that replacing a file leaves either the complete old contents or the complete new ones.
 * Each test works in its own fresh folder, writes through WriteFileAtomically and then looks at
 * the contents, the permissions or the number of files left. Failures are brought about by
 * InjectAtomicWriteFault, which must be called before each write that is to fail.
 */
#include "platform/fs/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using platform::AtomicWriteFault;

namespace {

// Emptied before use, because a leftover from an earlier process with the same number would upset
// FileCount.
fs::path FreshFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("kestralon_atomic_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts links and temporaries too, so a forgotten temporary shows up as a second entry.
size_t FileCount(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(WriteFileAtomically, AFailedWriteSyncOrRenameKeepsTheOldFileAndSaysSo) {
  const fs::path folder = FreshFolder("fault");
  const fs::path file = folder / "prefs.dat";
  // The old contents that each failed write below must leave in place.
  ASSERT_TRUE(platform::WriteFileAtomically(file, "old"));
  const struct {
    AtomicWriteFault fault;
    const char* error;
  } cases[] = {
      {AtomicWriteFault::Write, "cannot write"},
      {AtomicWriteFault::Sync, "cannot write"},
      {AtomicWriteFault::Rename, "cannot replace"},
  };
  for (const auto& c : cases) {
    platform::InjectAtomicWriteFault(c.fault);
    std::string error;
    EXPECT_FALSE(platform::WriteFileAtomically(file, "new", ".tmp-XXXXXX", &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // The system's reason must follow the step that failed, so that the message tells both.
    EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
    EXPECT_EQ(ReadFile(file), "old");
    EXPECT_EQ(FileCount(folder), 1u) << "the temporary is removed";
  }
  // A fault is used up by one call.
  EXPECT_TRUE(platform::WriteFileAtomically(file, "new"));
  EXPECT_EQ(ReadFile(file), "new");
  fs::remove_all(folder);
}

// Another user could plant a link where a fixed temporary name would be: the temporary is
// always a fresh name made by mkstemp, so the link's target is never written.
TEST(WriteFileAtomically, NeverWritesThroughALinkAtTheTemporaryName) {
  const fs::path folder = FreshFolder("link");
  const fs::path file = folder / "shot.png";
  const fs::path victim = folder / "victim";
  std::ofstream(victim) << "keep";
  for (const char* suffix : {".partial", ".part"}) {
    // For the first suffix the link is shot.png.partial, pointing at the victim. Opening that name
    // for writing would follow the link and overwrite the victim.
    fs::create_symlink(victim, fs::path(file.string() + suffix));
    ASSERT_TRUE(platform::WriteFileAtomically(file, "picture", suffix));
    EXPECT_EQ(ReadFile(victim), "keep") << suffix;
    EXPECT_EQ(ReadFile(file), "picture");
  }
  // The result is the user's alone, whatever the old file's mode was.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
  ASSERT_TRUE(platform::WriteFileAtomically(file, "again"));
  // The old file was readable by others. The new one replaces it instead of reusing it, so that
  // permission is gone and only the owner can read and write.
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  fs::remove_all(folder);
}

}  // namespace
