/*
 * Checks the app's stored options through the static functions of PrefsDefines, which work on the
 * preference store of the current headless host. A test therefore creates its store first and the
 * host over it, then compares what the functions return with the raw strings in the store. Memory
 * stores serve for defaults, exact values and failing saves, and a file store shows that values
 * survive a restart. What a missing key means differs between the functions, and the tests pin
 * each case.
 */
#include "app/prefs_defines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "platform/log/log.h"
#include "platform/prefs/preference_store_file.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"

namespace {

using platform::HeadlessHost;
using platform::MemoryPreferenceStore;

// The literals are repeated on purpose: a renamed key would no longer find the values already
// stored on a device.
TEST(PrefsDefines, KeysHoldTheStoredNames) {
  EXPECT_STREQ(PrefsDefines::PREFS_VALUE_TRUE, "TRUE");
  EXPECT_STREQ(PrefsDefines::PREFS_VALUE_FALSE, "FALSE");
  EXPECT_STREQ(PrefsDefines::KEY_SETTINGS_APP_MODE, "SETTINGS_APP_MODE");
  EXPECT_STREQ(PrefsDefines::VALUE_IRIS_APP_MODE, "IRIS_APP_MODE");
  EXPECT_STREQ(PrefsDefines::VALUE_JIG_APP_MODE, "JIG_APP_MODE");
  EXPECT_STREQ(PrefsDefines::KEY_AUTO_CAPTURE_MODE, "AUTO_CAPTURE_MODE");
  EXPECT_STREQ(PrefsDefines::KEY_ACCEPT_TERMS, "ACCEPT_TERMS");
  EXPECT_STREQ(PrefsDefines::KEY_WEARING_MASK, "WEARING_MASK");
  EXPECT_STREQ(PrefsDefines::KEY_ACCEPT_LANGUAGE, "ACCEPT_LANGUAGE");
  EXPECT_STREQ(PrefsDefines::PREFS_KEY_LANGUAGE_CODE, "LANGUAGE_CODE");
}

// One on/off option with its setter and getter, so that a single test can run over the whole
// table.
struct BoolOption {
  const char* key;
  std::function<bool(bool)> set;
  std::function<bool()> get;
};

const BoolOption kBoolOptions[] = {
    {"AUTO_CAPTURE_MODE", PrefsDefines::setAutoCaptureMode, PrefsDefines::getAutoCaptureMode},
    {"ACCEPT_TERMS", PrefsDefines::setAcceptTerms, PrefsDefines::getAcceptTerms},
    {"WEARING_MASK", PrefsDefines::SetWearingMask, PrefsDefines::getWearingMask},
    {"ACCEPT_LANGUAGE", PrefsDefines::setAcceptLanguage, PrefsDefines::getAcceptLanguage},
};

// Reading accepts exactly "TRUE": other case, a trailing space or "1" read as false, like a
// missing key.
TEST(PrefsDefines, BooleanOptionsStoreTrueFalseAndReadOnlyExactTrue) {
  for (const BoolOption& option : kBoolOptions) {
    SCOPED_TRACE(option.key);
    // A new store per option starts the save count at zero, and it has to outlive the host that
    // uses it.
    MemoryPreferenceStore store;
    HeadlessHost host(&store);
    EXPECT_FALSE(option.get());              // missing
    EXPECT_FALSE(store.HasKey(option.key));  // a read stores nothing

    EXPECT_TRUE(option.set(true));
    EXPECT_EQ(store.GetString(option.key), "TRUE");
    EXPECT_EQ(store.SaveCount(), 1);  // saved at once
    EXPECT_TRUE(option.get());
    EXPECT_TRUE(option.set(false));
    EXPECT_EQ(store.GetString(option.key), "FALSE");
    EXPECT_FALSE(option.get());

    for (const char* other : {"", "true", "True", "1", "TRUE "}) {
      store.SetString(option.key, other);
      EXPECT_FALSE(option.get()) << '"' << other << '"';
    }
  }
}

// The two defaults behave differently: reading a missing language gives an empty text and stores
// nothing, while reading a missing mode writes the default back.
TEST(PrefsDefines, AppModeAndLanguageDefaults) {
  MemoryPreferenceStore store;
  HeadlessHost host(&store);
  EXPECT_EQ(PrefsDefines::getPrefsLanguageCode(), "");
  EXPECT_FALSE(store.HasKey("LANGUAGE_CODE"));
  EXPECT_FALSE(PrefsDefines::IsArabicLanguage());

  // A missing or empty mode reads as jig mode, and the read stores it.
  EXPECT_EQ(PrefsDefines::getSettingsAppMode(), "JIG_APP_MODE");
  EXPECT_EQ(store.GetString("SETTINGS_APP_MODE"), "JIG_APP_MODE");
  store.SetString("SETTINGS_APP_MODE", "");
  EXPECT_EQ(PrefsDefines::getSettingsAppMode(), "JIG_APP_MODE");
  EXPECT_EQ(store.GetString("SETTINGS_APP_MODE"), "JIG_APP_MODE");
  EXPECT_TRUE(PrefsDefines::setSettingsAppMode("IRIS_APP_MODE"));
  EXPECT_EQ(PrefsDefines::getSettingsAppMode(), "IRIS_APP_MODE");

  EXPECT_TRUE(PrefsDefines::setPrefsLanguageCode("ARABIC"));
  EXPECT_TRUE(PrefsDefines::IsArabicLanguage());
  // Arabic is recognised by its full code; a code that merely ends in AR does not count.
  EXPECT_TRUE(PrefsDefines::setPrefsLanguageCode("MA_AR"));
  EXPECT_FALSE(PrefsDefines::IsArabicLanguage());
}

// With the key missing, this general reader says true where the option's own getter says false. An
// empty stored value is false here.
TEST(PrefsDefines, GetBoolPrefsValueReadsAMissingKeyAsTrue) {
  MemoryPreferenceStore store;
  HeadlessHost host(&store);
  EXPECT_TRUE(PrefsDefines::getBoolPrefsValue("ACCEPT_TERMS"));
  EXPECT_FALSE(PrefsDefines::getAcceptTerms());
  store.SetString("ACCEPT_TERMS", "");
  EXPECT_FALSE(PrefsDefines::getBoolPrefsValue("ACCEPT_TERMS"));
}

// A failed save returns false and logs a warning, yet the new value stays in the store's memory
// and is read back.
TEST(PrefsDefines, AFailedSaveIsReportedAndTheValueKeptForThisRun) {
  MemoryPreferenceStore store;
  HeadlessHost host(&store);
  platform::MemoryLogSink log;
  store.SetSaveFails(true);
  EXPECT_FALSE(PrefsDefines::setAutoCaptureMode(true));
  EXPECT_FALSE(PrefsDefines::setPrefsValue("LANGUAGE_CODE", "DE"));
  EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "AUTO_CAPTURE_MODE"));
  EXPECT_TRUE(PrefsDefines::getAutoCaptureMode());
  store.SetSaveFails(false);
  EXPECT_TRUE(PrefsDefines::setAcceptTerms(true));  // the next save makes both durable
  // The two failed attempts are not counted.
  EXPECT_EQ(store.SaveCount(), 1);
}

// Two separate blocks play two runs of the app over the same file. The process id in the folder
// name keeps test runs side by side from sharing it.
TEST(PrefsDefines, OptionsSurviveARestartThroughTheFileStore) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kestralon-prefs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / platform::FilePreferenceStore::kDefaultFileName;
  {
    // Store and host end with this block, so the second one reads what reached the file.
    platform::FilePreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    HeadlessHost host(&store);
    EXPECT_TRUE(PrefsDefines::setSettingsAppMode("IRIS_APP_MODE"));
    EXPECT_TRUE(PrefsDefines::setAutoCaptureMode(true));
    EXPECT_TRUE(PrefsDefines::SetWearingMask(false));
    EXPECT_TRUE(PrefsDefines::setAcceptTerms(true));
    EXPECT_TRUE(PrefsDefines::setPrefsLanguageCode("CA_FR"));
  }
  {
    platform::FilePreferenceStore store;
    ASSERT_TRUE(store.Open(file));
    HeadlessHost host(&store);
    EXPECT_EQ(PrefsDefines::getSettingsAppMode(), "IRIS_APP_MODE");
    EXPECT_TRUE(PrefsDefines::getAutoCaptureMode());
    EXPECT_FALSE(PrefsDefines::getWearingMask());
    // Tells a stored false from a missing key, which the getter alone cannot do; the option
    // checked two lines below was not set at all.
    EXPECT_EQ(store.GetString("WEARING_MASK"), "FALSE");
    EXPECT_TRUE(PrefsDefines::getAcceptTerms());
    EXPECT_FALSE(PrefsDefines::getAcceptLanguage());
    EXPECT_EQ(PrefsDefines::getPrefsLanguageCode(), "CA_FR");
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
