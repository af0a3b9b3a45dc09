/*
 * Exercises two preference stores, one kept in memory and one kept in a file, first with the same
 * calls and then, for the file store alone, under damage, missing permissions, competing instances
 * and sudden death. The file tests work on a folder of their own that is removed at the end, and
 * usually write with one store and read back with another. Since an open store holds a lock on its
 * file, the writer has to be destroyed or opened elsewhere before the next store can open the same
 * path, which is why many of them sit in inner scopes. Tests that need a second process fork one,
 * and learn its outcome from the exit status or from the file it leaves behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/log.h"
#include "platform/prefs/preference_store_file.h"
#include "platform/prefs/preference_store_memory.h"

namespace fs = std::filesystem;
using platform::FilePreferenceStore;

namespace {

// The process id keeps test programs running at the same time apart, and the removal clears what
// an earlier run with the same id left, for instance after a fatal assertion skipped the cleanup
// at a test's end.
fs::path FreshFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("kestralon_prefs_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, the same as a file of no bytes.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same operations on both backends.
template <typename Store>
void ExerciseStore(Store& store) {
  // The store has to arrive empty: this check and the exact key list further down both count on
  // it.
  EXPECT_FALSE(store.HasKey("LANGUAGE_CODE"));
  EXPECT_EQ(store.GetString("LANGUAGE_CODE", "EN"), "EN");
  store.SetString("LANGUAGE_CODE", "KR");
  store.SetString("LANGUAGE_CODE", "AR");
  EXPECT_EQ(store.GetString("LANGUAGE_CODE", "EN"), "AR");
  // The empty string is a key like the others, and it alone remains in the key list once
  // LANGUAGE_CODE is deleted.
  store.SetString("", "empty key");
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_TRUE(store.DeleteKey("LANGUAGE_CODE"));
  // Deleting reports whether there was something to delete, so the second call on the same key
  // gives false.
  EXPECT_FALSE(store.DeleteKey("LANGUAGE_CODE"));
  EXPECT_EQ(store.Keys(), std::vector<std::string>{""});
  store.DeleteAll();
  EXPECT_TRUE(store.Keys().empty());
}

}  // namespace

TEST(PreferenceStore, BackendsAgreeOnHasGetSetDelete) {
  platform::MemoryPreferenceStore memory;
  ExerciseStore(memory);
  EXPECT_TRUE(memory.Save());
  memory.SetSaveFails(true);
  EXPECT_FALSE(memory.Save());
  // One save succeeded and one was made to fail; the count of 1 shows that a failed save is not
  // counted.
  EXPECT_EQ(memory.SaveCount(), 1);

  // No file is opened here: reading, setting and deleting work in memory without one.
  FilePreferenceStore file;
  ExerciseStore(file);
}

TEST(FilePreferenceStore, ValuesSurviveARestartWhateverTheirBytes) {
  const fs::path folder = FreshFolder("restart");
  const fs::path file = folder / "prefs.dat";
  // The length is given because of the zero byte: built from the literal alone, the string would
  // end after "a". The 13 bytes also hold newlines, a carriage return and a quote, which a format
  // split by lines or quotes would trip over.
  const std::string binary("a\0b\n\r\"<xml/>\n", 13);
  {
    // This store must be gone before the next one opens the file, or its lock would refuse the
    // second.
    FilePreferenceStore store;
    ASSERT_TRUE(store.Open(file));  // missing file: empty store
    store.SetString("ACCEPT_TERMS", "TRUE");
    store.SetString("key with spaces\nand a newline", "");
    store.SetString(binary, binary);
    store.SetString("2026_03", std::string(100000, 'x'));
    ASSERT_TRUE(store.Save());
    store.SetString("UNSAVED", "lost");  // never saved
  }
  FilePreferenceStore again;
  ASSERT_TRUE(again.Open(file));
  EXPECT_EQ(again.GetString("ACCEPT_TERMS"), "TRUE");
  EXPECT_TRUE(again.HasKey("key with spaces\nand a newline"));
  EXPECT_EQ(again.GetString(binary), binary);
  EXPECT_EQ(again.GetString("2026_03").size(), 100000u);
  EXPECT_FALSE(again.HasKey("UNSAVED"));
  // Four keys: ACCEPT_TERMS, the one with a newline, the binary one and 2026_03. Neither the empty
  // value nor the zero byte loses an entry.
  EXPECT_EQ(again.Keys().size(), 4u);
  fs::remove_all(folder);
}

TEST(FilePreferenceStore, AFailedSaveReportsFalseAndKeepsTheOldFile) {
  const fs::path folder = FreshFolder("fail");
  platform::MemoryLogSink log;
  FilePreferenceStore unbound;
  EXPECT_FALSE(unbound.Save());

  // The store's folder is a regular file: nothing can be written there.
  std::ofstream(folder / "notafolder") << "x";
  FilePreferenceStore blocked;
  // The result of opening is left unchecked in this test; what counts is that the save afterwards
  // reports false.
  blocked.Open(folder / "notafolder" / "prefs.dat");
  blocked.SetString("k", "v");
  EXPECT_FALSE(blocked.Save());

  // The store's file is a folder: the rename over it fails, the folder stays.
  fs::create_directories(folder / "prefs.dat" / "inside");
  FilePreferenceStore overFolder;
  overFolder.Open(folder / "prefs.dat");
  overFolder.SetString("k", "v");
  EXPECT_FALSE(overFolder.Save());
  // The inner folder shows that the failed save did not clear the way by deleting what stood at
  // its path.
  EXPECT_TRUE(fs::is_directory(folder / "prefs.dat" / "inside"));
  // Three saves were refused above, so at least three errors are expected; the bound leaves room
  // for further ones.
  EXPECT_GE(log.Count(platform::LogLevel::Error), 3u);
  // No temporary is left behind.
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
  fs::remove_all(folder);
}

TEST(FilePreferenceStore, EachUnreadableFileIsKeptUnderANameOfItsOwn) {
  const fs::path folder = FreshFolder("corrupt");
  const fs::path file = folder / "prefs.dat";
  {
    FilePreferenceStore store;
    store.Open(file);
    store.SetString("TrackingInfoStockList", "<TrackingInfoStockList/>");
    ASSERT_TRUE(store.Save());
  }
  const std::string whole = ReadFile(file);
  // The cuts run from an empty file to one lacking just its last byte, so even the smallest loss
  // at the end must be noticed.
  const size_t cuts[] = {0, 5, whole.size() / 2, whole.size() - 1};
  for (size_t n = 0; n < std::size(cuts); ++n) {
    // Replaces the good file that the previous round saved, so each round starts from one broken
    // file at the same path.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, cuts[n]);
    platform::MemoryLogSink log;
    FilePreferenceStore store;
    EXPECT_FALSE(store.Open(file)) << cuts[n];
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "unreadable"));
    // The store starts empty and may save again: the broken bytes are safe aside.
    EXPECT_FALSE(store.savesBlocked());
    store.SetString("fresh", "1");
    EXPECT_TRUE(store.Save());
  }
  // Every broken generation is kept, none replaced by a later one.
  for (size_t n = 0; n < std::size(cuts); ++n) {
    // The numbers count up from 1 in the order of the rounds: the empty file is corrupt-1, and the
    // one short of a byte is corrupt-4.
    EXPECT_EQ(ReadFile(folder / ("prefs.dat.corrupt-" + std::to_string(n + 1))), whole.substr(0, cuts[n])) << n;
  }
  fs::remove_all(folder);
}

TEST(FilePreferenceStore, AFileThatCannotBeReadIsNeverSavedOver) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  const fs::path folder = FreshFolder("unreadable");
  const fs::path file = folder / "prefs.dat";
  {
    FilePreferenceStore store;
    store.Open(file);
    store.SetString("ACCEPT_TERMS", "TRUE");
    ASSERT_TRUE(store.Save());
  }
  // Read before the permissions go, because the test itself could not read the file afterwards.
  const std::string before = ReadFile(file);
  fs::permissions(file, fs::perms::none);
  platform::MemoryLogSink log;
  FilePreferenceStore store;
  EXPECT_FALSE(store.Open(file));
  EXPECT_TRUE(store.savesBlocked());
  store.SetString("ACCEPT_TERMS", "FALSE");
  // On POSIX, replacing a file by rename needs write permission on the folder, not on the file.
  // The file's mode alone would therefore not protect it; the store has to refuse by itself.
  EXPECT_FALSE(store.Save());
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadFile(file), before);
  fs::remove_all(folder);
}

TEST(FilePreferenceStore, AFileThatCannotBeMovedAsideIsNeverSavedOver) {
  const fs::path folder = FreshFolder("stuck");
  const fs::path file = folder / "prefs.dat";
  // Unlike the whole file written further down, this one stops after its second line and has no
  // END.
  std::ofstream(file, std::ios::binary) << "KESTRALON-PREFS 1\n3\n";
  // Every name it could be kept under is taken.
  for (int n = 1; n <= 1000; ++n) std::ofstream(folder / ("prefs.dat.corrupt-" + std::to_string(n)));
  {
    platform::MemoryLogSink log;
    FilePreferenceStore store;
    EXPECT_FALSE(store.Open(file));
    EXPECT_TRUE(store.savesBlocked());
    store.SetString("k", "v");
    EXPECT_FALSE(store.Save());
    // With no free name to move them to, these bytes exist just here, so a save would destroy
    // them.
    EXPECT_EQ(ReadFile(file), "KESTRALON-PREFS 1\n3\n");
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "cannot be moved aside"));
  }
  // A later start that can read it (here: a whole file) saves again.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "KESTRALON-PREFS 1\n0\nEND\n";
  // The block belongs to the store that met the broken file, not to the path: the thousand names
  // are still taken, yet a new store on a whole file may save.
  FilePreferenceStore later;
  EXPECT_TRUE(later.Open(file));
  EXPECT_TRUE(later.Save());
  fs::remove_all(folder);
}

// A second instance on the same data folder would remove the first one's save in progress and
// the last writer would win: it is refused, and the first instance's file stays its own.
TEST(FilePreferenceStore, OneInstancePerFile) {
  const fs::path folder = FreshFolder("lock");
  const fs::path file = folder / "prefs.dat";
  FilePreferenceStore first;
  ASSERT_TRUE(first.Open(file));
  first.SetString("owner", "first");
  ASSERT_TRUE(first.Save());

  // Another process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child reports through its exit code, as assertions failing in its copy of the test program
  // would not reach the parent. Leaving by _exit also skips the destructors and exit handlers
  // inherited from the parent.
  if (child == 0) {
    FilePreferenceStore second;
    const bool opened = second.Open(file);
    second.SetString("owner", "second");
    const bool saved = second.Save();
    ::_exit(!opened && second.heldByAnother() && !saved && second.path().empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The exit code has a meaning only if the child ended by itself and was not killed by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // Another store in this process; a reader takes no lock and writes nothing.
  FilePreferenceStore third;
  // The lock must also hold between two stores of one process. One owned by the process, like the
  // record locks of fcntl, would let this store in.
  EXPECT_FALSE(third.Open(file));
  EXPECT_TRUE(third.heldByAnother());
  FilePreferenceStore reader;
  ASSERT_TRUE(reader.OpenForReading(file));
  EXPECT_EQ(reader.GetString("owner"), "first");
  EXPECT_FALSE(reader.Save());

  // Once the first one ends (here: the store goes), the next instance starts.
  first.Open(folder / "elsewhere.dat");
  // Opening another path made the first store let go of prefs.dat, although the object still
  // exists.
  FilePreferenceStore next;
  EXPECT_TRUE(next.Open(file));
  EXPECT_EQ(next.GetString("owner"), "first");
  fs::remove_all(folder);
}

TEST(FilePreferenceStore, FilesAndFoldersAreTheUsersAlone) {
  const fs::path folder = FreshFolder("modes");
  const fs::path file = folder / "new" / "deeper" / "prefs.dat";
  FilePreferenceStore store;
  // Opening creates both missing folders, and the save then creates the file.
  ASSERT_TRUE(store.Open(file));
  ASSERT_TRUE(store.Save());
  // Masking with perms::all keeps the nine read, write and execute bits, so a set-group-id bit
  // inherited from a parent folder does not disturb the comparison.
  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  EXPECT_EQ(mode(folder / "new"), fs::perms::owner_all);
  EXPECT_EQ(mode(folder / "new" / "deeper"), fs::perms::owner_all);
  EXPECT_EQ(mode(file), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(mode(fs::path(file.string() + ".lock")), fs::perms::owner_read | fs::perms::owner_write);
  fs::remove_all(folder);
}

// A process killed at any moment of its saves leaves a file holding one whole generation.
TEST(FilePreferenceStore, AnInterruptedSaveLeavesTheOldOrTheNewFileNeverAPart) {
  const fs::path folder = FreshFolder("kill");
  const fs::path file = folder / "prefs.dat";
  // A megabyte stretches the time a save takes, giving the kill a better chance to land inside
  // one.
  constexpr size_t kPayload = 1 << 20;
  {
    FilePreferenceStore store;
    store.Open(file);
    store.SetString("generation", "0");
    store.SetString("payload", std::string(kPayload, '0'));
    ASSERT_TRUE(store.Save());
  }
  for (int trial = 0; trial < 12; ++trial) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FilePreferenceStore store;
      store.Open(file);
      for (int g = 1;; ++g) {
        // Both values carry the same digit, '1' for g = 1 and '0' again for g = 10, so a file
        // mixed from two generations shows as a payload that does not match.
        const char digit = static_cast<char>('0' + g % 10);
        store.SetString("generation", std::string(1, digit));
        store.SetString("payload", std::string(kPayload, digit));
        store.Save();
      }
    }
    // The wait grows from 2 ms in the first trial to 35 ms in the last, so the kills land at
    // different points of the child's work.
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + trial * 3));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    // The child has been waited for, so it is gone and its lock with it; opening earlier could be
    // refused.
    FilePreferenceStore after;
    ASSERT_TRUE(after.Open(file)) << "trial " << trial;
    const std::string generation = after.GetString("generation");
    ASSERT_EQ(generation.size(), 1u);
    // Which generation survived depends on timing and may be one from an earlier trial, so the
    // payload is compared with the digit found, not with a fixed one.
    EXPECT_EQ(after.GetString("payload"), std::string(kPayload, generation[0])) << trial;
  }
  // Open removed the temporaries the killed saves left; the lock file stays.
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before comparing.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"prefs.dat", "prefs.dat.lock"}));
  fs::remove_all(folder);
}
