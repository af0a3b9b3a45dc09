/*
 * Checks the data set of one month: building rows, counting per day, writing and reading the XML
 * report, and moving to another month. Most tests start from Sample, change some counters and
 * compare either the encoded text or a second set loaded from the shared memory store. Days are
 * zero-based indexes throughout, and a set has to be made ready by NewData, Decode or GetData
 * before it can be encoded. ChangeDate ties these parts together, as it saves the old month before
 * it loads or creates the next.
 */
#include "backoffice/tracking_data_set.h"

#include <gtest/gtest.h>

#include "platform/prefs/preference_store_memory.h"

namespace {

const std::string kApp = "Mesurio";
const std::string kId = "shop&co";
const std::string kLicense = "1234567890123456789";

// "v0,v1,...": the given leading values, then zeros up to n days.
std::string Days(int n, std::vector<int> lead = {}) {
  // Days(4, {0, 3}) gives "0,3,0,0"; leading values beyond n are dropped, and n = 0 gives an empty
  // text.
  std::string out;
  for (int i = 0; i < n; ++i) {
    if (i) out += ",";
    out += std::to_string(i < static_cast<int>(lead.size()) ? lead[i] : 0);
  }
  return out;
}

class TrackingDataSetTest : public ::testing::Test {
 protected:
  platform::MemoryPreferenceStore prefs;

  // February 2016 (29 days) with a group of two sub-items and a top-level item.
  TrackingDataSet Sample() {
    TrackingDataSet set(prefs);
    // EXPECT is used because a gtest ASSERT does a plain return, which does not compile in a
    // function that returns a set. The first argument is the key under which SaveData stores the
    // month.
    EXPECT_TRUE(set.NewData("month-key", kApp, kId, kLicense, 2016, 2));
    EXPECT_TRUE(set.AddGroup("GROUP_PHOTO_TAKING", "1_Photo taking", false));
    EXPECT_TRUE(set.AddSubItem("GROUP_PHOTO_TAKING", "PHOTO_TAKING_AUTO", "- Auto "));
    // Added before the second sub-item, yet the report and Rows() list PHOTO_TAKING_MANUAL ahead
    // of it, since sub-items stay with their group.
    EXPECT_TRUE(set.AddItem("EXTRA", "Extra <1>"));
    EXPECT_TRUE(set.AddSubItem("GROUP_PHOTO_TAKING", "PHOTO_TAKING_MANUAL", "- Manual "));
    return set;
  }
};

TEST_F(TrackingDataSetTest, NewDataChecksTheMonthAndAccount) {
  // The accepted years run from 2015 to 2050 and the months from 1 to 12, with both ends tested;
  // an empty account number is refused as well. The day count comes from the calendar, so February
  // has 28 days in 2015 and 29 in 2016.
  struct Case {
    int year, month;
    std::string license;
    bool ok;
    int days;
  } cases[] = {
      {2014, 6, kLicense, false, 0},  {2051, 6, kLicense, false, 0},  {2020, 0, kLicense, false, 0},
      {2020, 13, kLicense, false, 0}, {2020, 6, "", false, 0},        {2015, 2, kLicense, true, 28},
      {2016, 2, kLicense, true, 29},  {2050, 12, kLicense, true, 31}, {2016, 4, kLicense, true, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    TrackingDataSet set(prefs);
    EXPECT_EQ(set.NewData("k", kApp, kId, c.license, c.year, c.month), c.ok);
    EXPECT_EQ(set.isReady(), c.ok);
    EXPECT_EQ(set.maxData(), c.days);
    // A new month counts as changed at once because nothing of it has been stored; a refused one
    // has nothing to save.
    EXPECT_EQ(set.isChanged(), c.ok);
  }
}

TEST_F(TrackingDataSetTest, EncodesTheReportFormat) {
  TrackingDataSet set = Sample();
  ASSERT_TRUE(set.IncreaseUsageCount(0));
  ASSERT_TRUE(set.IncreaseUsageCount(0));
  ASSERT_TRUE(set.IncreaseUsageTime(0, 61));
  // The usage row can be reached by its key like an ordinary row, and the cap still applies: 90000
  // becomes 86400.
  ASSERT_TRUE(set.IncreaseValue("KEY_USAGE_TIME", 28, 90000));  // capped at one day
  ASSERT_TRUE(set.IncreaseValue("PHOTO_TAKING_MANUAL", 1, 3));
  ASSERT_TRUE(set.IncreaseValue("EXTRA", 0, 1));
  const std::string head =
      "<Tracking><Info><App>Mesurio</App><ID>shop&amp;co</ID>"
      "<License_No>1234567890123456789</License_No><Date Year=\"2016\" Month=\"2\"/></Info>"
      "<Data Number=\"29\"><Usage_Count unit=\"Count\">" +
      Days(29, {2}) + "</Usage_Count>";
  // The sub-items come out inside their group, and EXTRA follows at the top level. In attribute
  // values "<" is escaped while ">" stays as it is.
  const std::string product =
      "<Product unit=\"Count\"><Group key=\"GROUP_PHOTO_TAKING\" name=\"1_Photo taking\">"
      "<Item key=\"PHOTO_TAKING_AUTO\" name=\"- Auto \">" +
      Days(29) +
      "</Item>"
      "<Item key=\"PHOTO_TAKING_MANUAL\" name=\"- Manual \">" +
      Days(29, {0, 3}) +
      "</Item>"
      "</Group><Item key=\"EXTRA\" name=\"Extra &lt;1>\">" +
      Days(29, {1}) +
      "</Item>"
      "</Product></Data></Tracking>";
  std::vector<int> seconds(29, 0), minutes(29, 0);
  // Minutes are rounded up, so 61 seconds become 2, and the capped day of 86400 seconds becomes
  // 1440.
  seconds[0] = 61, seconds[28] = 86400, minutes[0] = 2, minutes[28] = 1440;
  // The two texts differ only in the Usage_Time element: Encode(true) writes seconds and
  // ExportXml(false) writes minutes.
  EXPECT_EQ(set.Encode(true).value(),
            head + "<Usage_Time unit=\"Second\">" + Days(29, seconds) + "</Usage_Time>" + product);
  EXPECT_EQ(set.ExportXml(false).value(),
            head + "<Usage_Time unit=\"Minute\">" + Days(29, minutes) + "</Usage_Time>" + product);

  TrackingDataSet empty(prefs);
  // A set that is not ready has no report, whereas a ready one without rows has a report with an
  // empty Product element.
  EXPECT_FALSE(empty.Encode(true).has_value());
  ASSERT_TRUE(empty.NewData("k", kApp, kId, kLicense, 2016, 2));
  EXPECT_NE(empty.Encode(true)->find("<Product unit=\"Count\"/>"), std::string::npos);
}

TEST_F(TrackingDataSetTest, DecodeGivesBackWhatEncodeWrote) {
  TrackingDataSet set = Sample();
  // This group has counters of its own, unlike GROUP_PHOTO_TAKING, so the round trip covers both
  // kinds.
  ASSERT_TRUE(set.AddGroup("GROUP_VALUES", "With values", true));
  set.IncreaseUsageCount(3);
  set.IncreaseUsageTime(3, 4000);
  set.IncreaseValue("PHOTO_TAKING_AUTO", 5, 2);
  set.IncreaseValue("GROUP_VALUES", 6, 4);
  const std::string xml = set.Encode(true).value();

  TrackingDataSet back(prefs);
  // The result counts two groups, two sub-items and one item; the usage count and usage time rows
  // are not included.
  EXPECT_EQ(back.Decode(xml), 5);
  EXPECT_TRUE(back.isReady());
  // Unlike a set from NewData, a decoded one starts as unchanged.
  EXPECT_FALSE(back.isChanged());
  // Encoding again must give the identical text, so nothing may be lost or reordered on the way.
  EXPECT_EQ(back.Encode(true).value(), xml);
  EXPECT_EQ(back.userID(), kId);
  EXPECT_EQ(back.license(), kLicense);
  EXPECT_EQ(back.year(), 2016);
  EXPECT_EQ(back.month(), 2);
  std::vector<std::string> order;
  for (const TrackingData* row : back.Rows()) order.push_back(row->keyCode());
  EXPECT_EQ(order, (std::vector<std::string>{"GROUP_PHOTO_TAKING", "PHOTO_TAKING_AUTO", "PHOTO_TAKING_MANUAL", "EXTRA",
                                             "GROUP_VALUES"}));
  EXPECT_FALSE(back.GetItem("GROUP_PHOTO_TAKING")->useValues());
  EXPECT_EQ((*back.GetItem("GROUP_VALUES"))[6], 4);
  EXPECT_EQ((*back.usageTime())[3], 4000);
  EXPECT_EQ((*back.usageCount())[3], 1);
}

TEST_F(TrackingDataSetTest, DecodeReadsMinutesMissingStartsAndEmptyGroupValues) {
  const std::string xml =
      "<Tracking><Info><App>A</App><ID>I</ID><License_No>a&amp;b&lt;c</License_No>"
      "<Date Year=\"2016\" Month=\"7\"/></Info><Data Number=\"31\">"
      "<Usage_Time unit=\"Minute\">1,2</Usage_Time><Product unit=\"Count\">"
      "<Group key=\"G\" name=\"g\" values=\"\"><Other key=\"S\" name=\"s\">5</Other></Group>"
      "<Note/><Item key=\"I\" name=\"i\">1,1</Item></Product></Data></Tracking>";
  TrackingDataSet set(prefs);
  ASSERT_EQ(set.Decode(xml), 3);
  // The unit attribute decides the scale: 1 and 2 minutes are kept as 60 and 120 seconds.
  EXPECT_EQ((*set.usageTime())[0], 60);
  EXPECT_EQ((*set.usageTime())[1], 120);
  // The report has no Usage_Count element, which reads as zero for each of the 31 days.
  EXPECT_EQ(set.usageCount()->GetValues(1), Days(31));
  // An empty values attribute means a group without counters, not a faulty list.
  EXPECT_FALSE(set.GetItem("G")->useValues());
  EXPECT_EQ(set.GetItem("S")->parentKey(), "G");  // any child of a group is its sub-item
  EXPECT_EQ((*set.GetItem("S"))[0], 5);
  // The account number is read as text: entities are resolved, not kept as markup.
  EXPECT_EQ(set.license(), "a&b<c");
}

TEST_F(TrackingDataSetTest, UnreadableReportsFailAsAWhole) {
  TrackingDataSet good = Sample();
  const std::string xml = good.Encode(true).value();
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = xml;
    // The text in `from` must occur in the report: otherwise find returns npos and replace throws
    // std::out_of_range. Only the first occurrence is changed.
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Apart from the last, each text is the valid report spoiled in one place, so a refusal can be
  // traced to that place. The entry that takes the first 0 from EXTRA leaves a list starting with
  // a comma, which is an empty first part. The last text is well-formed but lacks the account, the
  // date and the data.
  const std::string broken[] = {
      xml.substr(0, xml.size() - 3),               // not well-formed
      replaced("<Data Number=\"29\">", "<Data>"),  // no day count
      replaced("<Data Number=\"29\">", "<Data Number=\"0\">"),
      replaced("Month=\"2\"", "Month=\"two\""),
      replaced("<Usage_Time unit=\"Second\">0", "<Usage_Time unit=\"Second\">x"),
      replaced(" name=\"Extra &lt;1>\"", ""),                  // a row without a name
      replaced("key=\"EXTRA\"", "key=\"PHOTO_TAKING_AUTO\""),  // a key twice
      replaced("<Item key=\"EXTRA\" name=\"Extra &lt;1>\">0", "<Item key=\"EXTRA\" name=\"e\">"),
      "<Tracking><Info/></Tracking>",
  };
  for (const std::string& text : broken) {
    SCOPED_TRACE(text);
    TrackingDataSet set(prefs);
    EXPECT_EQ(set.Decode(text), TrackingDataSet::kUnreadable);
    // No part of a refused report is kept, even where the fault comes after rows that could be
    // read.
    EXPECT_FALSE(set.isReady());
  }
  TrackingDataSet set(prefs);
  // These nine-character texts give 0, the same result as an absent key, and not kUnreadable.
  EXPECT_EQ(set.Decode("<Tracking"), 0);
  prefs.SetString("short", "123456789");
  EXPECT_EQ(set.GetData("short"), 0);
  EXPECT_FALSE(set.isReady());
  EXPECT_EQ(set.GetData("absent"), 0);
}

TEST_F(TrackingDataSetTest, RowEditsAndTheirRefusals) {
  TrackingDataSet set = Sample();
  // Keys are unique within the set, so a second EXTRA is refused whatever its name.
  EXPECT_FALSE(set.AddItem("EXTRA", "again"));
  EXPECT_FALSE(set.AddSubItem("NO_GROUP", "S", "s"));
  EXPECT_FALSE(set.IncreaseValue("EXTRA", 29, 1));  // day 30 of a 29-day month
  // The valid indexes of this month are 0 to 28, so both neighbours of the range are tried.
  EXPECT_FALSE(set.IncreaseValue("EXTRA", -1, 1));
  EXPECT_FALSE(set.IncreaseValue("ABSENT", 0, 1));
  EXPECT_FALSE(set.IncreaseValue("GROUP_PHOTO_TAKING", 0, 1));  // a group without values
  EXPECT_FALSE(set.RemoveItem("ABSENT"));
  EXPECT_FALSE(set.ChangeName("ABSENT", "x"));
  EXPECT_TRUE(set.ChangeName("EXTRA", "Renamed"));
  EXPECT_EQ(set.GetItem("EXTRA")->name(), "Renamed");
  // Removing a group takes its sub-items along, which leaves 1 of the 4 rows.
  EXPECT_TRUE(set.RemoveItem("GROUP_PHOTO_TAKING"));
  EXPECT_FALSE(set.ContainsKey("PHOTO_TAKING_AUTO"));
  EXPECT_FALSE(set.ContainsKey("PHOTO_TAKING_MANUAL"));
  EXPECT_TRUE(set.ContainsKey("EXTRA"));
  EXPECT_EQ(set.Rows().size(), 1u);
}

TEST_F(TrackingDataSetTest, NewMonthFromADefaultSetCopiesTheStructureNotTheCounts) {
  TrackingDataSet def = Sample();
  def.IncreaseValue("EXTRA", 0, 5);
  TrackingDataSet month(prefs);
  ASSERT_TRUE(month.NewData("m", kApp, kId, kLicense, 2016, 3, def));
  // This has to stop the test on failure, because the loop below uses one index for both lists.
  ASSERT_EQ(month.Rows().size(), def.Rows().size());
  for (std::size_t i = 0; i < def.Rows().size(); ++i) {
    const TrackingData* a = def.Rows()[i];
    const TrackingData* b = month.Rows()[i];
    EXPECT_EQ(a->keyCode(), b->keyCode());
    EXPECT_EQ(a->name(), b->name());
    EXPECT_EQ(a->mode(), b->mode());
    EXPECT_EQ(a->parentKey(), b->parentKey());
    // The counters follow the new month: March gets 31 per row although the source set has 29. A
    // group without values stays at 0.
    EXPECT_EQ(b->maxCount(), b->useValues() ? 31 : 0);
    EXPECT_EQ(b->GetValues(1), b->useValues() ? Days(31) : "");
  }
  TrackingDataSet notReady(prefs);
  // The source set is checked before anything is replaced, so a refusal leaves March in place.
  EXPECT_FALSE(month.NewData("m", kApp, kId, kLicense, 2016, 4, notReady));
  EXPECT_TRUE(month.isReady());  // untouched
  EXPECT_EQ(month.month(), 3);
}

TEST_F(TrackingDataSetTest, SaveDataReportsAFailedSaveAndKeepsTheChange) {
  TrackingDataSet set = Sample();
  prefs.SetSaveFails(true);
  EXPECT_FALSE(set.SaveData());
  // The flag must survive a failed save; if it were cleared, the unsaved counts would pass for
  // stored ones.
  EXPECT_TRUE(set.isChanged());
  prefs.SetSaveFails(false);
  EXPECT_TRUE(set.SaveData());
  EXPECT_FALSE(set.isChanged());
  // The stored text is the report in seconds, so no precision is lost to rounding.
  EXPECT_EQ(prefs.GetString("month-key"), set.Encode(true).value());
  TrackingDataSet loaded(prefs);
  EXPECT_EQ(loaded.GetData("month-key"), 4);
  EXPECT_EQ(loaded.keyCode(), "month-key");
}

TEST_F(TrackingDataSetTest, ChangeDateLoadsAStoredMonthInsteadOfZeroingIt) {
  TrackingDataSet def = Sample();
  TrackingDataSet month(prefs);
  ASSERT_TRUE(month.NewData("march", kApp, kId, kLicense, 2016, 3, def));
  month.IncreaseValue("EXTRA", 4, 7);
  // Nothing is stored under "april" yet, so the month is created from def with 30 days and zero
  // counters.
  ASSERT_TRUE(month.ChangeDate("april", 2016, 4, &def));  // saves March first
  EXPECT_EQ(month.maxData(), 30);
  EXPECT_EQ((*month.GetItem("EXTRA"))[4], 0);
  month.IncreaseValue("EXTRA", 1, 1);
  // Back into March (a clock set back): March's counts come back, not zeros.
  ASSERT_TRUE(month.ChangeDate("march", 2016, 3, &def));
  EXPECT_EQ(month.keyCode(), "march");
  EXPECT_EQ((*month.GetItem("EXTRA"))[4], 7);
  // Going back to March saved April too, so its count of 1 is loaded here.
  ASSERT_TRUE(month.ChangeDate("april", 2016, 4, &def));
  EXPECT_EQ((*month.GetItem("EXTRA"))[1], 1);

  // A stored month that cannot be read is left as stored and the change fails.
  prefs.SetString("may", "<Tracking>broken</Trac");
  EXPECT_FALSE(month.ChangeDate("may", 2016, 5, &def));
  EXPECT_EQ(prefs.GetString("may"), "<Tracking>broken</Trac");
  EXPECT_EQ(month.keyCode(), "april");
  EXPECT_TRUE(month.isReady());
  // Nothing is stored for June and there is no default set to build it from, so the change is
  // refused and April stays.
  EXPECT_FALSE(month.ChangeDate("june", 2016, 6, nullptr));
  EXPECT_EQ(month.keyCode(), "april");
}

TEST_F(TrackingDataSetTest, ChangeDateInPlaceZeroesEveryCounter) {
  TrackingDataSet set = Sample();
  set.IncreaseValue("EXTRA", 0, 3);
  set.IncreaseUsageTime(0, 30);
  // Without the default set argument the existing rows are kept, resized from 29 to 30 days and
  // set to zero.
  ASSERT_TRUE(set.ChangeDate("april", 2016, 4));
  EXPECT_EQ(set.maxData(), 30);
  EXPECT_EQ(set.GetItem("EXTRA")->GetValues(1), Days(30));
  EXPECT_EQ(set.usageTime()->GetValues(1), Days(30));
  EXPECT_TRUE(set.isChanged());
  EXPECT_TRUE(prefs.HasKey("month-key"));  // the old month was saved first
}

}  // namespace
