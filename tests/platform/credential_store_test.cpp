/*
 * Checks two credential stores against one contract: a memory store that keeps values, and the
 * secret service store when no service can be reached. The second runs in a fixture that redirects
 * the session environment to an empty temporary folder, which also lets the test prove that no
 * file was written. The fixture puts the environment back afterwards, because it is shared by the
 * whole process.
 */
#include "platform/secrets/credential_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/log.h"

namespace {

namespace fs = std::filesystem;
using platform::CredentialStore;

TEST(MemoryCredentialStore, StoresReplacesLoadsAndRemoves) {
  platform::MemoryCredentialStore store;
  std::string secret = "left over";
  EXPECT_FALSE(store.Load("GMAIL_PW", secret));
  // A failed load clears the output, so a caller cannot mistake an old value for the stored one.
  EXPECT_EQ(secret, "");
  EXPECT_EQ(store.Store("GMAIL_PW", "first"), CredentialStore::kStored);
  EXPECT_EQ(store.Store("GMAIL_PW", "second"), CredentialStore::kStored);
  ASSERT_TRUE(store.Load("GMAIL_PW", secret));
  EXPECT_EQ(secret, "second");
  EXPECT_EQ(store.Store("", "x"), CredentialStore::kBadName);
  EXPECT_TRUE(store.Remove("GMAIL_PW"));
  EXPECT_FALSE(store.Remove("GMAIL_PW"));
  EXPECT_FALSE(store.Load("GMAIL_PW", secret));
}

// Runs with no session bus: the environment points at an empty runtime folder and home.
class NoSecretService : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "kestralon-secrets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // The old values must be saved before the calls below overwrite them.
    Save("DBUS_SESSION_BUS_ADDRESS");
    Save("XDG_RUNTIME_DIR");
    Save("HOME");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    setenv("HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      // A variable that was not set is removed again; setting it to an empty string would not be
      // the same state.
      if (value.has_value())
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Save(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
  }
  fs::path dir_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(NoSecretService, StoringIsRefusedAndNothingIsWrittenOrLogged) {
  platform::MemoryLogSink log;
  auto store = platform::CreateSecretServiceCredentialStore();
  EXPECT_FALSE(store->IsAvailable());
  EXPECT_EQ(store->Store("GMAIL_PW", "hunter2-secret"), CredentialStore::kUnavailable);
  std::string secret;
  EXPECT_FALSE(store->Load("GMAIL_PW", secret));
  EXPECT_FALSE(store->Remove("GMAIL_PW"));
  // The name is checked first: an empty one is reported as bad even while the service is
  // unavailable.
  EXPECT_EQ(store->Store("", "x"), CredentialStore::kBadName);
  EXPECT_TRUE(fs::is_empty(dir_)) << "no fallback file of any kind";
  EXPECT_TRUE(log.Contains("not stored"));
  // Searching for just the beginning of the secret also catches a shortened copy in a message.
  EXPECT_FALSE(log.Contains("hunter2")) << "the secret never reaches the log";
}

}  // namespace
