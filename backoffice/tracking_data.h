#pragma once
// One row of the monthly usage statistics: a tracked item, a group of items, an item inside a
// group, or a row of seconds (or starts) per day. A row with values holds one counter per day of
// its month. Owned and built by the month container (TrackingDataSet), which turns rows into and
// out of the comma-separated value lists of the month report.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Kind of a row.
enum emTrackingDataMode : std::int32_t {
  _tdItem = 0,       // a top-level tracked item
  _tdGroup = 1,      // a group that owns sub-items; carries values only when asked to
  _tdSubItem = 2,    // an item inside a group
  _tdUsageTime = 3,  // seconds of use per day (also the row of starts per day)
};

class TrackingData {
 public:
  // Key of every usage row.
  static constexpr const char* KeyUsageTime = "KEY_USAGE_TIME";
  // A day has this many seconds; a usage row never holds more for one day.
  static constexpr std::int32_t kSecondsPerDay = 86400;

  // Refusals of SetValues.
  static constexpr int kValuesNotInteger = -1;  // a part is not a decimal integer in range
  static constexpr int kValuesNoCounters = -2;  // parts given to a row without counters

  // A top-level item with `days` counters (none when days <= 0, values flag still true).
  TrackingData(std::string key, std::string name, int days);
  // A group; it carries `days` counters only when useValues is true and days >= 1. (Takes
  // exactly a bool, so a text third argument selects the sub-item constructor below.)
  template <typename Bool>
  requires std::is_same_v<Bool, bool> TrackingData(std::string groupKey, std::string groupName, Bool useValues,
                                                   int days)
      : m_emMode(_tdGroup), m_strKey(std::move(groupKey)), m_strName(std::move(groupName)) {
    if (useValues && days >= 1) Allocate(days);
  }
  // An item inside the group parentKey, with `days` counters (none when days <= 0).
  TrackingData(std::string parentKey, std::string key, std::string name, int days);
  // A usage row ("KEY_USAGE_TIME", "Usage_Time") with `days` counters.
  explicit TrackingData(int days);

  TrackingData(const TrackingData& data) { Set(data); }
  TrackingData& operator=(const TrackingData& data) {
    if (this != &data) Set(data);
    return *this;
  }

  // Copies another row; a row without values or counters becomes one without either. True.
  bool Set(const TrackingData& data);
  // Replaces the counters by n zeroed ones (none and no values when n <= 0). True.
  bool ChangeMaxValue(int n);
  // Renames the row; false for a usage row.
  bool ChangeName(std::string newName);
  // Moves a sub-item to another group; an empty key makes it a top-level item. False for
  // any other kind.
  bool ChangeParent(std::string newParentKey);

  // Reads a comma-separated list of decimal integers, each multiplied by mulScale, into the
  // counters from day 1 on; stops at the last part or the last counter. Returns the number of
  // counters written, kValuesNotInteger or kValuesNoCounters (counters written before a bad
  // part keep their new values).
  int SetValues(std::string_view values, int mulScale);
  // The counters joined by ","; with divScale >= 2 each divided and rounded up. "" for a row
  // without values or counters.
  std::string GetValues(int divScale) const;

  // Adds inc to counter index and returns its new value; -1 without values or counters, -2
  // for an index outside the month. A usage row is capped at 86400 per day.
  int Increase(int index, int inc);
  // Sets counter index; results and cap as Increase.
  int SetValue(int index, int value);

  // Counter index, or 0 outside the counters.
  int operator[](int index) const;
  // Sets counter index without a cap and records it as the last written index; nothing
  // outside the counters.
  void SetAt(int index, int value);

  emTrackingDataMode mode() const { return m_emMode; }
  const std::string& parentKey() const { return m_strParentKey; }
  const std::string& keyCode() const { return m_strKey; }
  const std::string& name() const { return m_strName; }
  bool useValues() const { return m_bUseValues; }
  // The counters; empty when the row has none.
  const std::vector<std::int32_t>& counts() const { return m_arrCount; }
  int maxCount() const { return m_nMaxCount; }
  int lastCount() const { return m_nLastCountIndex; }

 private:
  void Allocate(int days);
  int CheckIndex(int index) const;
  std::int32_t Store(int index, std::int64_t value);

  emTrackingDataMode m_emMode = _tdItem;
  std::string m_strParentKey;            // owning group's key for a sub-item, "" otherwise
  std::string m_strKey;                  // unique within the month
  std::string m_strName;                 // written into the report
  bool m_bUseValues = false;             // the row carries per-day values
  std::vector<std::int32_t> m_arrCount;  // one counter per day; index 0 is day 1
  int m_nMaxCount = 0;                   // number of counters; 0 without counters
  int m_nLastCountIndex = -1;            // index last written through SetAt; -1 when none
};
