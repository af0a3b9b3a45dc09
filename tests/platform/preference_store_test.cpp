#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "platform/log/log.h"
#include "platform/prefs/preference_store_file.h"
#include "platform/prefs/preference_store_memory.h"

namespace fs = std::filesystem;
using platform::FilePreferenceStore;

namespace {

fs::path FreshFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("kestralon_prefs_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The same operations on both backends.
template <typename Store>
void ExerciseStore(Store& store) {
  EXPECT_FALSE(store.HasKey("LANGUAGE_CODE"));
  EXPECT_EQ(store.GetString("LANGUAGE_CODE", "EN"), "EN");
  store.SetString("LANGUAGE_CODE", "KR");
  store.SetString("LANGUAGE_CODE", "AR");
  EXPECT_EQ(store.GetString("LANGUAGE_CODE", "EN"), "AR");
  store.SetString("", "empty key");
  EXPECT_TRUE(store.HasKey(""));
  EXPECT_TRUE(store.DeleteKey("LANGUAGE_CODE"));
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
  EXPECT_EQ(memory.SaveCount(), 1);

  FilePreferenceStore file;
  ExerciseStore(file);
}

TEST(FilePreferenceStore, ValuesSurviveARestartWhateverTheirBytes) {
  const fs::path folder = FreshFolder("restart");
  const fs::path file = folder / "prefs.dat";
  const std::string binary("a\0b\n\r\"<xml/>\n", 13);
  {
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
  blocked.Open(folder / "notafolder" / "prefs.dat");
  blocked.SetString("k", "v");
  EXPECT_FALSE(blocked.Save());

  // The store's file is a folder: the rename over it fails, the folder stays.
  fs::create_directories(folder / "prefs.dat" / "inside");
  FilePreferenceStore overFolder;
  overFolder.Open(folder / "prefs.dat");
  overFolder.SetString("k", "v");
  EXPECT_FALSE(overFolder.Save());
  EXPECT_TRUE(fs::is_directory(folder / "prefs.dat" / "inside"));
  EXPECT_GE(log.Count(platform::LogLevel::Error), 3u);
  // No temporary is left behind.
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
  }
  fs::remove_all(folder);
}

TEST(FilePreferenceStore, ATruncatedFileIsMovedAsideNotOverwritten) {
  const fs::path folder = FreshFolder("corrupt");
  const fs::path file = folder / "prefs.dat";
  {
    FilePreferenceStore store;
    store.Open(file);
    store.SetString("TrackingInfoStockList", "<TrackingInfoStockList/>");
    ASSERT_TRUE(store.Save());
  }
  const std::string whole = ReadFile(file);
  for (size_t cut : {size_t{0}, size_t{5}, whole.size() / 2, whole.size() - 1}) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
    platform::MemoryLogSink log;
    FilePreferenceStore store;
    EXPECT_FALSE(store.Open(file)) << cut;
    EXPECT_TRUE(store.Keys().empty());
    EXPECT_EQ(ReadFile(folder / "prefs.dat.corrupt"), whole.substr(0, cut));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "unreadable"));
  }
  fs::remove_all(folder);
}

// A process killed at any moment of its saves leaves a file holding one whole generation.
TEST(FilePreferenceStore, AnInterruptedSaveLeavesTheOldOrTheNewFileNeverAPart) {
  const fs::path folder = FreshFolder("kill");
  const fs::path file = folder / "prefs.dat";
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
        const char digit = static_cast<char>('0' + g % 10);
        store.SetString("generation", std::string(1, digit));
        store.SetString("payload", std::string(kPayload, digit));
        store.Save();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2 + trial * 3));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    FilePreferenceStore after;
    ASSERT_TRUE(after.Open(file)) << "trial " << trial;
    const std::string generation = after.GetString("generation");
    ASSERT_EQ(generation.size(), 1u);
    EXPECT_EQ(after.GetString("payload"), std::string(kPayload, generation[0])) << trial;
  }
  // Open removed the temporaries the killed saves left.
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u);
  fs::remove_all(folder);
}
