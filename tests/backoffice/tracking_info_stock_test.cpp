/*
 * Checks the register of months that are still to be sent, along with the month keys and the
 * entries it is made of. An entry is either complete and valid or blank; blank ones may sit in the
 * list but are left out of the stored text. GetStockList gives the register its application name
 * and loads what is stored, changes raise a flag, and SaveStockList writes the text and clears the
 * flag if the store accepts it.
 */
#include "backoffice/tracking_info_stock.h"

#include <gtest/gtest.h>

#include "backoffice/tracking_manager_common.h"
#include "platform/prefs/preference_store_memory.h"

namespace {

const std::string kApp = "Mesurio";
const std::string kId = "shop-7";
const std::string kLicense = "1234567890123456789";

TEST(TrackingManagerCommon, MonthKeyJoinsTheValuesWithoutSeparators) {
  // The month is not padded with a zero, so July gives "20167" and November "201611"; stored keys
  // depend on this exact form.
  EXPECT_EQ(TrackingManagerCommon::ConvertInfoToKey("A", "I", "L", 2016, 7).value(), "AIL20167");
  EXPECT_EQ(TrackingManagerCommon::ConvertInfoToKey("A", "I", "L", 2016, 11).value(), "AIL201611");
  EXPECT_EQ(TrackingManagerCommon::ConvertInfoToKey(kApp, kId, kLicense, 2016, 1).value(),
            kApp + kId + kLicense + "20161");
  // An empty application, id or account number gives no key at all.
  EXPECT_FALSE(TrackingManagerCommon::ConvertInfoToKey("", "I", "L", 2016, 7));
  EXPECT_FALSE(TrackingManagerCommon::ConvertInfoToKey("A", "", "L", 2016, 7));
  EXPECT_FALSE(TrackingManagerCommon::ConvertInfoToKey("A", "I", "", 2016, 7));
}

TEST(TrackingInfoSet, ReadinessRule) {
  // An entry is ready only if its key, application and id are filled, the account number has
  // exactly 19 characters, the year is from 2015 to 2050 and the month from 1 to 12. Each refused
  // case breaks one of these rules.
  struct Case {
    std::string key, app, id, license;
    int year, month;
    bool ready;
  } cases[] = {
      {"k", kApp, kId, kLicense, 2016, 7, true},
      {"k", kApp, kId, kLicense, 2015, 1, true},
      {"k", kApp, kId, kLicense, 2050, 12, true},
      {"k", kApp, kId, kLicense.substr(1), 2016, 7, false},  // 18 characters
      {"k", kApp, kId, kLicense + "0", 2016, 7, false},      // 20 characters
      {"k", kApp, kId, kLicense, 2014, 7, false},
      {"k", kApp, kId, kLicense, 2051, 7, false},
      {"k", kApp, kId, kLicense, 2016, 0, false},
      {"k", kApp, kId, kLicense, 2016, 13, false},
      {"", kApp, kId, kLicense, 2016, 7, false},
      {"k", "", kId, kLicense, 2016, 7, false},
      {"k", kApp, "", kLicense, 2016, 7, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.license + " " + std::to_string(c.year) + "/" + std::to_string(c.month));
    TrackingInfoSet info(c.key, c.app, c.id, c.license, c.year, c.month);
    EXPECT_EQ(info.isReady(), c.ready);
    // An entry that fails the rule keeps none of its values: the year reads 0 and the account
    // number is empty.
    EXPECT_EQ(info.year(), c.ready ? c.year : 0);
    EXPECT_EQ(info.licenseNo(), c.ready ? c.license : "");
    TrackingInfoSet copy(info);
    EXPECT_EQ(copy.isReady(), c.ready);
    EXPECT_TRUE(copy.Equals(info));
    // A refused entry is therefore not equal to the values it was given, though it does equal its
    // own copy above.
    EXPECT_EQ(info.Equals(c.app, c.id, c.license, c.year, c.month), c.ready);
  }
}

class TrackingInfoStockTest : public ::testing::Test {
 protected:
  platform::MemoryPreferenceStore prefs;
};

TEST_F(TrackingInfoStockTest, AddSearchAndRemove) {
  TrackingInfoStock stock(prefs);
  // -1 means that there is no list yet; an empty list would give 0.
  EXPECT_EQ(stock.Count(), -1);
  EXPECT_EQ(stock.SearchStock(kApp, kId, kLicense, 2016, 7), -1);
  EXPECT_TRUE(stock.AddStock(kApp, kId, kLicense, 2016, 7));
  // The same account and month can be registered only once, so a month is not queued twice.
  EXPECT_FALSE(stock.AddStock(kApp, kId, kLicense, 2016, 7));
  EXPECT_EQ(stock.Count(), 1);
  EXPECT_TRUE(stock.isChanged());
  EXPECT_TRUE(stock.AddStock(kApp, "", kLicense, 2016, 8));         // appended, not ready
  EXPECT_TRUE(stock.AddStock(kApp, kId, kLicense + "0", 2016, 9));  // appended, not ready
  EXPECT_EQ(stock.Count(), 3);
  EXPECT_FALSE(stock[1]->isReady());
  // An entry that is not ready takes up a position, but a search by its values does not find it.
  EXPECT_EQ(stock.SearchStock(kApp, kId, kLicense + "0", 2016, 9), -1);
  EXPECT_TRUE(stock.AddStock(kApp, kId, kLicense, 2016, 11));
  // The entry gets index 3 because the two unready ones before it count.
  EXPECT_EQ(stock.SearchStock(kApp + kId + kLicense + "201611"), 3);
  EXPECT_EQ(stock.GetStock(kApp, kId, kLicense, 2016, 11)->month(), 11);
  EXPECT_EQ(stock.CopyStock(0)->keyCode(), kApp + kId + kLicense + "20167");
  EXPECT_FALSE(stock.RemoveStock(-1));
  // With four entries, 4 is the first index past the end.
  EXPECT_FALSE(stock.RemoveStock(4));
  EXPECT_EQ(stock.GetStock(4), nullptr);
  EXPECT_TRUE(stock.RemoveStock(0));
  // Removing index 0 moves later entries down by one, so an index found earlier is no longer
  // valid.
  EXPECT_EQ(stock.SearchStock(kApp, kId, kLicense, 2016, 11), 2);

  // A removal after a save marks the register changed again (else the removal is never saved
  // and an accepted month would be sent again).
  TrackingInfoStock saved(prefs);
  // This call gives the register its application name, without which the save below would store
  // nothing.
  saved.GetStockList(kApp);
  for (int month : {5, 6, 7}) ASSERT_TRUE(saved.AddStock(kApp, kId, kLicense, 2016, month));
  ASSERT_EQ(saved.SaveStockList(), 3);
  ASSERT_FALSE(saved.isChanged());
  // A refused removal must leave the flag alone, as there is nothing new to save.
  EXPECT_FALSE(saved.RemoveStock(7));
  EXPECT_FALSE(saved.isChanged());
  EXPECT_TRUE(saved.RemoveStock(kApp, kId, kLicense, 2016, 6));
  EXPECT_TRUE(saved.isChanged());
  ASSERT_EQ(saved.SaveStockList(), 2);
  EXPECT_TRUE(saved.RemoveStock(0));
  EXPECT_TRUE(saved.isChanged());
}

TEST_F(TrackingInfoStockTest, StoredRegisterFormatAndRoundTrip) {
  TrackingInfoStock stock(prefs);
  ASSERT_EQ(stock.GetStockList(kApp), 0);
  // Loading found no register, so there is still no list and the save reports -1.
  EXPECT_EQ(stock.SaveStockList(), -1);  // no list yet
  stock.AddStock(kApp, kId, kLicense, 2016, 12);
  // Its account number has 18 characters, so the entry is not ready.
  stock.AddStock(kApp, kId, kLicense.substr(1), 2017, 1);  // left out of the text
  stock.AddStock(kApp, "o&1", kLicense, 2017, 2);
  EXPECT_EQ(stock.Encode(), "<TrackingDataStock app=\"Mesurio\"><Data id=\"shop-7\" license=\"" + kLicense +
                                "\" year=\"2016\" month=\"12\">" + kApp + kId + kLicense +
                                "201612</Data>"
                                "<Data id=\"o&amp;1\" license=\"" +
                                kLicense + "\" year=\"2017\" month=\"2\">" + kApp + "o&amp;1" + kLicense +
                                "20172</Data></TrackingDataStock>");
  // The result counts the entries in the list, including the unready one, while the text holds
  // only two.
  EXPECT_EQ(stock.SaveStockList(), 3);
  EXPECT_FALSE(stock.isChanged());
  EXPECT_EQ(prefs.GetString("TrackingInfoStockList"), stock.Encode());

  TrackingInfoStock back(prefs);
  EXPECT_EQ(back.GetStockList(kApp), 2);
  // A freshly loaded list already counts as changed.
  EXPECT_TRUE(back.isChanged());
  EXPECT_EQ(back[0]->keyCode(), stock[0]->keyCode());
  // The unready entry at index 1 was not stored, so the third entry comes back as the second.
  EXPECT_EQ(back[1]->keyCode(), stock[2]->keyCode());
  EXPECT_EQ(back[1]->id(), "o&1");

  TrackingInfoStock other(prefs);
  // The stored register belongs to Mesurio, so another application name finds no entries in it.
  EXPECT_EQ(other.GetStockList("OtherApp"), 0);
}

TEST_F(TrackingInfoStockTest, EmptyListIsStoredAsAnEmptyRegister) {
  TrackingInfoStock stock(prefs);
  stock.GetStockList(kApp);
  stock.AddStock(kApp, kId, kLicense, 2016, 12);
  stock.RemoveStock(0);
  EXPECT_EQ(stock.Encode(), "<TrackingDataStock app=\"Mesurio\"/>");
  // A list whose last entry was removed is still a list: it is written as an empty element, which
  // replaces older text, and the result is its count of 0.
  EXPECT_EQ(stock.SaveStockList(), 0);
  EXPECT_EQ(prefs.GetString("TrackingInfoStockList"), "<TrackingDataStock app=\"Mesurio\"/>");
  TrackingInfoStock unnamed(prefs);
  unnamed.AddStock(kApp, kId, kLicense, 2016, 12);
  EXPECT_EQ(unnamed.SaveStockList(), 0);  // no app name: nothing stored
  EXPECT_EQ(prefs.GetString("TrackingInfoStockList"), "<TrackingDataStock app=\"Mesurio\"/>");
}

TEST_F(TrackingInfoStockTest, BrokenStoredRegisterFailsAndIsKept) {
  // The texts fail for different reasons: one is cut off, one lacks the license attribute and one
  // has a year that is not a number.
  const std::string broken[] = {
      "<TrackingDataStock app=\"Mesurio\"><Data id=\"a\"",
      "<TrackingDataStock app=\"Mesurio\"><Data id=\"a\" year=\"2016\" month=\"1\">k</Data>"
      "</TrackingDataStock>",
      "<TrackingDataStock app=\"Mesurio\"><Data id=\"a\" license=\"l\" year=\"y\" month=\"1\">"
      "k</Data></TrackingDataStock>",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    prefs.SetString("TrackingInfoStockList", text);
    TrackingInfoStock stock(prefs);
    EXPECT_EQ(stock.GetStockList(kApp), TrackingInfoStock::kUnreadable);
    // No list exists after the failure, so the entry that could be parsed in part is not offered
    // to callers.
    EXPECT_EQ(stock.Count(), -1);
    EXPECT_EQ(prefs.GetString("TrackingInfoStockList"), text);
  }
}

TEST_F(TrackingInfoStockTest, FailedSaveKeepsTheRegisterChanged) {
  TrackingInfoStock stock(prefs);
  stock.GetStockList(kApp);
  stock.AddStock(kApp, kId, kLicense, 2016, 12);
  prefs.SetSaveFails(true);
  EXPECT_EQ(stock.SaveStockList(), TrackingInfoStock::kSaveFailed);
  // The flag stays set after a failed write, so the later call still has the entry to save.
  EXPECT_TRUE(stock.isChanged());
  prefs.SetSaveFails(false);
  EXPECT_EQ(stock.SaveStockList(), 1);
  EXPECT_FALSE(stock.isChanged());
}

}  // namespace
