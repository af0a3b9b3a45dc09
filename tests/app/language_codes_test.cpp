// The shipped localization table against the app's language list: a column for every code the
// lists offer, a language name for each, an English text for every key and no key twice (a
// repeated row would be ignored).
#include "app/language_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/l10n/localization_table.h"
#include "platform/log/log.h"

namespace {

TEST(LanguageCodes, TheShippedTableHasAColumnAndANameForEveryCodeAndEachKeyOnce) {
  platform::MemoryLogSink log;
  platform::LocalizationTable table;
  ASSERT_GT(table.LoadFile(std::string(KESTRALON_SOURCE_DIR) + "/assets/localization/strings.tsv"), 0);
  EXPECT_FALSE(log.Contains("repeated")) << "a key has two rows";
  const auto& columns = table.Languages();
  for (const char* code : kLanguageCodes) {
    EXPECT_NE(std::find(columns.begin(), columns.end(), code), columns.end()) << code;
    EXPECT_TRUE(table.HasKey(std::string("LANGUAGE_") + code)) << code;
  }
  table.SetFallbackLanguage("");
  table.SetLanguage("EN");
  for (const auto& key : table.Keys()) EXPECT_NE(table.Find(key), nullptr) << key << " has no English text";
}

}  // namespace
