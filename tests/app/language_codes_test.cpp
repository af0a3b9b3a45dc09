// The shipped localization table against the app's language list: a column for every code the
// lists offer, a language name for each, an English text for every key and no key twice (a
// repeated row would be ignored); every key written out in every language, with the English
// text's placeholders and line breaks.
#include "app/language_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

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

// Keys whose text is deliberately the same in every language: each language's own name, as the
// language lists show it whatever language is selected. Their other cells stay empty or repeat
// the English cell.
bool SameInEveryLanguage(const std::string& key) {
  return key.rfind("LANGUAGE_", 0) == 0;
}

// Placeholders ("{0}", "%s", "%d"...) and line breaks of a text, in order.
std::vector<std::string> Placeholders(const std::string& text) {
  static const std::regex pattern(R"(\{[0-9]+\}|%[0-9.]*[sdfi]|\n)");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) found.push_back(it->str());
  return found;
}

TEST(LanguageCodes, EveryKeyIsWrittenInEveryLanguageWithTheEnglishPlaceholders) {
  platform::LocalizationTable table;
  ASSERT_GT(table.LoadFile(std::string(KESTRALON_SOURCE_DIR) + "/assets/localization/strings.tsv"), 0);
  table.SetFallbackLanguage("");
  for (const auto& key : table.Keys()) {
    table.SetLanguage("EN");
    const std::string* english = table.Find(key);
    if (english == nullptr) continue;  // reported by the test above
    const std::string en = *english;
    for (const char* code : kLanguageCodes) {
      table.SetLanguage(code);
      const std::string* cell = table.Find(key);
      if (SameInEveryLanguage(key)) {
        if (cell != nullptr) {
          EXPECT_EQ(*cell, en) << key << " in " << code;
        }
        continue;
      }
      if (cell == nullptr) {
        ADD_FAILURE() << key << " has no text in " << code;
        continue;
      }
      EXPECT_EQ(Placeholders(*cell), Placeholders(en)) << key << " in " << code << ": " << *cell;
    }
  }
}

}  // namespace
