#include <gtest/gtest.h>
#include <malloc.h>

#include <string>

#include "platform/l10n/arabic_shaper.h"
#include "platform/l10n/localization_table.h"

namespace {

using platform::ArabicShaper;
using platform::LocalizationTable;

// A table with a byte-order mark, CRLF line ends, a comment, escapes, an empty cell, a short
// row, an empty key and a repeated key.
const char kTable[] =
    "\xEF\xBB\xBF# comment line\r\n"
    "KEY\tEN\tFR\tARABIC\r\n"
    "\r\n"
    "GREETING\tHello\\nthere\tBonjour\t\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7\r\n"
    "ONLY_EN\tEnglish only\t\t\r\n"
    "SHORT\tShort row\r\n"
    "PATH\tC:\\\\data\\tx\tfr\tar\r\n"
    "\tno key\tpas de clé\r\n"
    "GREETING\tHi again\tSalut\tx\r\n";

TEST(LocalizationTable, LoadsCellsUnescapedAndReportsMissingKeysAbsent) {
  LocalizationTable table;
  ASSERT_EQ(table.LoadText(kTable), 4);
  EXPECT_EQ(table.Languages(), (std::vector<std::string>{"EN", "FR", "ARABIC"}));
  ASSERT_NE(table.Find("GREETING"), nullptr);
  EXPECT_EQ(*table.Find("GREETING"), "Hello\nthere") << "first row of a repeated key, unescaped";
  EXPECT_EQ(*table.Find("PATH"), "C:\\data\tx");
  EXPECT_EQ(table.Find("MISSING"), nullptr);
  EXPECT_FALSE(table.HasKey(""));

  EXPECT_TRUE(table.SetLanguage("fr"));
  EXPECT_EQ(*table.Find("GREETING"), "Bonjour");
  EXPECT_EQ(*table.Find("ONLY_EN"), "English only") << "an empty cell shows the fallback";
  EXPECT_EQ(*table.Find("SHORT"), "Short row") << "cells missing at the end of a row";

  EXPECT_FALSE(table.SetLanguage("KR")) << "no such column";
  EXPECT_EQ(table.Language(), "KR");
  EXPECT_EQ(*table.Find("GREETING"), "Hello\nthere");

  table.SetFallbackLanguage("");
  table.SetLanguage("ARABIC");
  EXPECT_EQ(*table.Find("GREETING"), "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7");
  EXPECT_EQ(table.Find("ONLY_EN"), nullptr) << "without a fallback an empty cell is absent";
}

TEST(LocalizationTable, RefusesBadInputAndKeepsThePreviousTable) {
  LocalizationTable table;
  ASSERT_EQ(table.LoadText("KEY\tEN\nA\tone\n"), 1);
  EXPECT_EQ(table.LoadText("KEY\tEN\nB\t\xC3\x28\n"), LocalizationTable::kBadEncoding);
  EXPECT_EQ(table.LoadText("# only a comment\n"), LocalizationTable::kNoLanguages);
  EXPECT_EQ(table.LoadText("KEY\n"), LocalizationTable::kNoLanguages);
  EXPECT_EQ(table.LoadFile("/nonexistent/strings.tsv"), LocalizationTable::kUnreadable);
  EXPECT_EQ(table.LoadText(std::string(LocalizationTable::kMaxBytes + 1, 'A')), LocalizationTable::kTooLarge);
  ASSERT_NE(table.Find("A"), nullptr);
  EXPECT_EQ(*table.Find("A"), "one");
  EXPECT_EQ(table.LoadText("KEY\tEN\n"), 0);
}

// A small table with a very wide header holds what its rows hold, not rows x languages.
TEST(LocalizationTable, AWideHeaderCostsNoMoreMemoryThanTheTextHolds) {
  std::string text = "KEY";
  for (int c = 0; c < 20000; ++c) text += "\tL" + std::to_string(c);
  text += "\n";
  for (int r = 0; r < 2000; ++r) text += "K" + std::to_string(r) + "\tword " + std::to_string(r) + "\n";
  const std::size_t before = mallinfo2().uordblks;
  LocalizationTable table;
  ASSERT_EQ(table.LoadText(text), 2000);
  EXPECT_LT(mallinfo2().uordblks - before, std::size_t{8} << 20);  // rows x languages would be 1.3 GB
  ASSERT_TRUE(table.SetLanguage("L0"));
  ASSERT_NE(table.Find("K7"), nullptr);
  EXPECT_EQ(*table.Find("K7"), "word 7");
  ASSERT_TRUE(table.SetLanguage("L19999"));
  EXPECT_EQ(table.Find("K7"), nullptr);  // no cell, no fallback set
}

TEST(LocalizationTable, ShippedTableHoldsTheKeysUsedFromCodeInEveryLanguage) {
  LocalizationTable table;
  ASSERT_GT(table.LoadFile(std::string(KESTRALON_SOURCE_DIR) + "/assets/localization/strings.tsv"), 0);
  table.SetFallbackLanguage("");
  for (const char* code : {"EN", "ARABIC", "BE_FR", "BE_NL", "CA_EN", "CA_FR", "CH_DE", "CH_FR", "CH_IT", "ES_CT",
                           "MA_AR", "MA_EN", "MA_FR", "UK"}) {
    EXPECT_TRUE(table.SetLanguage(code)) << code;
    for (const char* key :
         {"DESC_SCREENSHOT_SAVED", "DESC_PREVIEW_MOVE_FAR", "DESC_PREVIEW_MOVE_CLOSER", "DESC_PREVIEW_GOOD"}) {
      EXPECT_NE(table.Find(key), nullptr) << code << " " << key;
    }
  }
  table.SetLanguage("EN");
  EXPECT_EQ(*table.Find("DESC_PREVIEW_MOVE_CLOSER"), "Move a little closer");
}

std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    out.push_back(code);
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

std::string Encode(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// What the labels hand the shaper: the logical text reversed character by character.
std::u32string Reversed(const std::u32string& logical) {
  return std::u32string(logical.rbegin(), logical.rend());
}

TEST(ArabicShaper, GivesTheDrawnOrderWithJoinedLettersAndReadableDigitsAndLatin) {
  const std::u32string salam = U"\u0627\u0644\u0633\u0644\u0627\u0645";  // السلام
  const std::u32string alaykum = U"\u0639\u0644\u064A\u0643\u0645";      // عليكم
  struct Case {
    std::u32string logical;
    std::u32string drawn;  // left to right as drawn
  };
  const Case cases[] = {
      // Meem final, kaf medial, yeh medial, lam medial, ain initial; meem isolated, lam-alef
      // final ligature, seen medial, lam initial, alef isolated. "PD 45" keeps its own order at
      // the left end, where a right-to-left reader comes to it last.
      {salam + U" " + alaykum + U" PD 45", U"PD 45 \uFEE2\uFEDC\uFEF4\uFEE0\uFECB \uFEE1\uFEFC\uFEB4\uFEDF\uFE8D"},
      {U"\u0628 12.5", U"12.5 \uFE8F"},                    // beh isolated; the number reads 12.5
      {U"Move closer 40-45 cm", U"Move closer 40-45 cm"},  // a Latin line stays as it reads
      // Lam-alef isolated ligature on the first line, beh on the second: the lines come back
      // in reading order and a letter never joins across the break.
      {U"\u0644\u0627\n\u0628", U"\uFEFB\n\uFE8F"},
      {U"\u0628 (\u0628)", U"(\uFE8F) \uFE8F"},  // brackets mirrored around a right-to-left run
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(ArabicShaper::Shape(Encode(Reversed(c.logical)))), c.drawn) << Encode(c.logical);
  }
}

TEST(ArabicShaper, LeavesEmptyAndInvalidTextAlone) {
  EXPECT_EQ(ArabicShaper::Shape(""), "");
  EXPECT_EQ(ArabicShaper::Shape("bad \xC3\x28 utf8"), "bad \xC3\x28 utf8");
  EXPECT_EQ(ArabicShaper::Shape("\n"), "\n");
}

}  // namespace
