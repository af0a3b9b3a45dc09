/*
 * Checks a single row of a month: its kind, its counters per day and the conversion to and from
 * comma-separated text. The constructor chosen fixes the kind, which then decides whether values
 * are accepted, whether they are capped and which changes are refused. Refusals are told apart by
 * their result codes, and those depend on the order in which row and index are checked.
 */
#include "backoffice/tracking_data.h"

#include <gtest/gtest.h>

namespace {

TEST(TrackingData, ConstructorsGiveTheKindsCountersAndValueFlags) {
  struct Case {
    TrackingData row;
    emTrackingDataMode mode;
    bool useValues;
    int counters;
  };
  // The arguments select the kind: key, name and count make an item, an added flag makes a group,
  // a parent key in front makes a sub-item and a count alone makes the usage row. With no counters
  // only the item keeps its value flag.
  const Case cases[] = {
      {TrackingData("K", "Item", 31), _tdItem, true, 31},
      {TrackingData("K", "Item", 0), _tdItem, true, 0},  // keeps its flag without counters
      {TrackingData("G", "Group", true, 30), _tdGroup, true, 30},
      {TrackingData("G", "Group", false, 30), _tdGroup, false, 0},
      {TrackingData("G", "K", "Sub", 28), _tdSubItem, true, 28},
      {TrackingData("G", "K", "Sub", -1), _tdSubItem, false, 0},
      {TrackingData(29), _tdUsageTime, true, 29},
      {TrackingData(0), _tdUsageTime, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row.keyCode() + " " + std::to_string(c.counters));
    EXPECT_EQ(c.row.mode(), c.mode);
    EXPECT_EQ(c.row.useValues(), c.useValues);
    EXPECT_EQ(c.row.maxCount(), c.counters);
    EXPECT_EQ(static_cast<int>(c.row.counts().size()), c.counters);
    // -1 stands for no index written so far.
    EXPECT_EQ(c.row.lastCount(), -1);
  }
  EXPECT_EQ(TrackingData(30).keyCode(), "KEY_USAGE_TIME");
  EXPECT_EQ(TrackingData(30).name(), "Usage_Time");
  EXPECT_EQ(TrackingData("G", "K", "Sub", 28).parentKey(), "G");
}

TEST(TrackingData, IncreaseChecksRowThenIndex) {
  TrackingData item("K", "Item", 31);
  // The result is the new count of that day, not the amount added.
  EXPECT_EQ(item.Increase(30, 1), 1);
  EXPECT_EQ(item.Increase(30, 2), 3);
  EXPECT_EQ(item.Increase(31, 1), -2);
  EXPECT_EQ(item.Increase(-1, 1), -2);
  TrackingData group("G", "Group", false, 31);
  EXPECT_EQ(group.Increase(0, 1), -1);
  // Index 99 is outside too, but the row is checked first, so the result is -1 and not -2.
  EXPECT_EQ(group.Increase(99, 1), -1);
  EXPECT_EQ(group.GetValues(1), "");
  TrackingData empty("K", "Item", 0);
  // The value flag alone is not enough: an item with zero counters is refused like a group without
  // values.
  EXPECT_EQ(empty.Increase(0, 1), -1);
  EXPECT_EQ(empty.GetValues(1), "");
  EXPECT_EQ(item.lastCount(), -1);  // increases do not touch the last written index
}

TEST(TrackingData, UsageRowIsCappedAtOneDay) {
  TrackingData usage(30);
  ASSERT_EQ(usage.SetValue(3, 86390), 86390);
  // 86390 + 20 would be 86410; the capped value is both stored and returned.
  EXPECT_EQ(usage.Increase(3, 20), 86400);
  EXPECT_EQ(usage.SetValue(3, 90000), 86400);
  EXPECT_EQ(usage.SetValue(3, 86400), 86400);
  EXPECT_EQ(usage.SetValue(3, 86399), 86399);
  TrackingData item("K", "Item", 30);  // other rows are not capped
  EXPECT_EQ(item.SetValue(0, 90000), 90000);
}

TEST(TrackingData, SetValuesScalesAndStopsAtTheListOrTheMonth) {
  TrackingData row("K", "Item", 30);
  for (int i = 0; i < 30; ++i) row.SetValue(i, 7);
  // The second argument multiplies each part, and the result is the number of days written. Days
  // beyond the list keep their old value, here 7.
  EXPECT_EQ(row.SetValues("1,2,3", 60), 3);
  EXPECT_EQ(row[0], 60);
  EXPECT_EQ(row[1], 120);
  EXPECT_EQ(row[2], 180);
  EXPECT_EQ(row[3], 7);
  EXPECT_EQ(row[29], 7);

  std::string forty;
  for (int i = 0; i < 40; ++i) forty += (i ? "," : "") + std::to_string(i);
  // Only 30 of the 40 parts fit the month, so the last day holds 29 and the rest is ignored.
  EXPECT_EQ(row.SetValues(forty, 1), 30);
  EXPECT_EQ(row[29], 29);
  EXPECT_EQ(row.SetValues("-4,+5", 1), 2);
  EXPECT_EQ(row[0], -4);
  EXPECT_EQ(row[1], 5);
}

TEST(TrackingData, SetValuesRefusesBadPartsAndRowsWithoutCounters) {
  // A part has to be an integer with at most one sign, without spaces, that fits a counter.
  const char* bad[] = {"", "1,,3", "1,x", "1.5", " 1", "1 ", "99999999999", "+-1", "--1"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    TrackingData row("K", "Item", 5);
    EXPECT_EQ(row.SetValues(text, 1), TrackingData::kValuesNotInteger);
  }
  TrackingData row("K", "Item", 5);
  // The list is not checked in advance: parts are stored one by one until the bad one.
  EXPECT_EQ(row.SetValues("9,8,oops,6", 1), TrackingData::kValuesNotInteger);
  EXPECT_EQ(row[0], 9);  // parts before the bad one keep their values
  EXPECT_EQ(row[1], 8);
  EXPECT_EQ(row[2], 0);
  // A value whose minutes do not fit a counter in seconds is refused, not wrapped.
  EXPECT_EQ(row.SetValues("40000000", 60), TrackingData::kValuesNotInteger);
  TrackingData group("G", "Group", false, 5);
  // A row without counters has its own code, so it is not mistaken for bad text.
  EXPECT_EQ(group.SetValues("1", 1), TrackingData::kValuesNoCounters);
}

TEST(TrackingData, GetValuesRoundsUpPerDay) {
  TrackingData row("K", "Item", 5);
  const int v[] = {0, 59, 60, 61, 3600};
  for (int i = 0; i < 5; ++i) row.SetValue(i, v[i]);
  // Each day is rounded up by itself: 59 and 60 seconds give 1 minute, 61 give 2.
  EXPECT_EQ(row.GetValues(60), "0,1,1,2,60");
  EXPECT_EQ(row.GetValues(1), "0,59,60,61,3600");
  // A divisor of 0 acts like 1 and does not divide by zero.
  EXPECT_EQ(row.GetValues(0), "0,59,60,61,3600");
}

TEST(TrackingData, CopyChangeAndIndexer) {
  TrackingData sub("G", "K", "Sub", 3);
  sub.SetAt(2, 5);
  EXPECT_EQ(sub.lastCount(), 2);
  sub.SetAt(3, 9);  // outside: nothing
  EXPECT_EQ(sub[3], 0);
  EXPECT_EQ(sub[-1], 0);
  TrackingData copy(sub);
  EXPECT_EQ(copy.mode(), _tdSubItem);
  EXPECT_EQ(copy.GetValues(1), "0,0,5");
  EXPECT_EQ(copy.lastCount(), 2);
  EXPECT_TRUE(sub.ChangeMaxValue(2));
  EXPECT_EQ(sub.GetValues(1), "0,0");
  // Resizing also forgets the last written index, which may no longer exist: index 2 is outside a
  // row of two.
  EXPECT_EQ(sub.lastCount(), -1);

  TrackingData group("G", "Group", false, 3);
  // The size decides the value flag here: 4 counters switch it on for a group built without
  // values, and 0 switches it off again.
  EXPECT_TRUE(group.ChangeMaxValue(4));  // a group gains values too
  EXPECT_TRUE(group.useValues());
  EXPECT_TRUE(group.ChangeMaxValue(0));
  EXPECT_FALSE(group.useValues());
  TrackingData groupCopy(group);
  EXPECT_EQ(groupCopy.lastCount(), -1);

  // The usage row has a fixed name, so renaming is refused.
  EXPECT_FALSE(TrackingData(3).ChangeName("x"));
  EXPECT_TRUE(copy.ChangeName("New"));
  EXPECT_EQ(copy.name(), "New");
  // Groups cannot be nested under another row.
  EXPECT_FALSE(group.ChangeParent("X"));
  EXPECT_TRUE(copy.ChangeParent("H"));
  EXPECT_EQ(copy.parentKey(), "H");
  // An empty parent key turns the sub-item into a top-level item, so the kind changes along with
  // the parent.
  EXPECT_TRUE(copy.ChangeParent(""));
  EXPECT_EQ(copy.mode(), _tdItem);
  EXPECT_EQ(copy.parentKey(), "");
}

}  // namespace
