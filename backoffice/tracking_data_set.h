#pragma once
// One month of usage for one app and one account: starts per day, seconds of use per day, and
// per-day counts of the tracked actions (top-level items, and groups with sub-items). It writes
// itself as the month report XML, which is both how a month is stored in the preference store
// (times in seconds) and how a finished month is uploaded (times in minutes), and reads such a
// report back. The tracking driver keeps the current month and the default set (the template
// of tracked rows) in two of these; the uploader uses one to turn a stored month into a report.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backoffice/tracking_data.h"

namespace platform {
class PreferenceStore;
}

class TrackingDataSet {
 public:
  static constexpr bool DEBUG_LOG = false;
  static constexpr const char* DefaultTrackingDataSetName = "TrackingDataSet";
  // Refusal of Decode and GetData: the report cannot be read (the set stays not ready).
  static constexpr int kUnreadable = -1;

  // A cleared set that stores and loads through `prefs` (not owned; outlives the set).
  explicit TrackingDataSet(platform::PreferenceStore& prefs);
  TrackingDataSet(TrackingDataSet&&) = default;
  TrackingDataSet& operator=(TrackingDataSet&&) = default;

  // Clears the set: not ready, unchanged, no rows.
  void Init();
  // A new, empty month under the month key; false (set cleared) unless every text is
  // non-empty, year is 2015..2050 and month 1..12.
  bool NewData(const std::string& key, const std::string& app, const std::string& id, const std::string& license,
               int year, int month);
  // A new month with the rows of itemList (same keys, names, kinds and order, counts 0);
  // false when itemList is not ready (set untouched) or the month is invalid (set cleared).
  bool NewData(const std::string& key, const std::string& app, const std::string& id, const std::string& license,
               int year, int month, const TrackingDataSet& itemList);
  // Moves the set to another month: saves the old one when changed, then loads the new month
  // when a report is stored under newKey, else builds it from defaultSet. False, with the old
  // month kept, when the old month cannot be saved, the stored report cannot be read (it is
  // left as it is), or there is no ready default set.
  bool ChangeDate(const std::string& newKey, int year, int month, const TrackingDataSet* defaultSet);
  // Moves the set to another month in place, all counters 0; false when not ready, newKey is
  // empty or the old month cannot be saved.
  bool ChangeDate(const std::string& newKey, int year, int month);
  // Stores the report (seconds) under the month key and makes the store durable. False when
  // not ready or the store could not be saved; the set then stays marked changed.
  bool SaveData();
  // Clears the set and loads the report stored under strKey: the number of rows, 0 when
  // nothing (or a text under 10 characters) is stored, kUnreadable for a broken report.
  int GetData(const std::string& strKey);
  // Reads a report into the set: the number of rows, 0 for a text under 10 characters (set
  // unchanged), kUnreadable (set cleared) when it is not a readable report.
  int Decode(std::string_view dataXml);
  // The report, times in seconds or in minutes rounded up per day; none when not ready.
  std::optional<std::string> Encode(bool isTimeUnitSecond) const;
  std::optional<std::string> ExportXml(bool isTimeUnitSecond) const { return Encode(isTimeUnitSecond); }

  bool ContainsKey(const std::string& key) const;
  // The row with that key, or null; valid until the row is removed or the set changes month.
  TrackingData* GetItem(const std::string& key);
  const TrackingData* GetItem(const std::string& key) const;
  TrackingData* operator[](const std::string& key) { return GetItem(key); }

  // Adds to counter `index` (day - 1) of a row; "KEY_USAGE_TIME" adds seconds of use. False
  // when not ready, the index is outside the month or the key is absent.
  bool IncreaseValue(const std::string& key, int index, int increase);
  // Adds seconds of use to a day (capped at 86400 a day); false as IncreaseValue.
  bool IncreaseUsageTime(int index, int seconds);
  // Counts one start on a day; false as IncreaseValue.
  bool IncreaseUsageCount(int index);
  // Sets a counter; "KEY_USAGE_TIME" sets the seconds of use. False as IncreaseValue.
  bool SetValue(const std::string& key, int index, int value);
  bool SetUsageTime(int index, int second);

  // Row edits; false when not ready, the key is taken (adders) or absent (the others).
  bool AddItem(const std::string& key, const std::string& name);
  bool AddGroup(const std::string& groupKey, const std::string& groupName, bool bUseValues);
  bool AddSubItem(const std::string& parentKey, const std::string& subKey, const std::string& subName);
  // Removes a row; a group goes with all its sub-items.
  bool RemoveItem(const std::string& key);
  // Renames a row (not marked changed); false for a usage row.
  bool ChangeName(const std::string& key, const std::string& newName);

  // The rows in the order in which they were added.
  std::vector<const TrackingData*> Rows() const;

  bool isChanged() const { return m_bChanged; }
  bool isReady() const { return m_isReady; }
  const std::string& keyCode() const { return m_strKey; }
  const std::string& appName() const { return m_strAppName; }
  const std::string& userID() const { return m_strID; }
  const std::string& license() const { return m_strLicense; }
  int year() const { return m_nYear; }
  int month() const { return m_nMonth; }
  int maxData() const { return m_nDataMax; }
  // Seconds of use per day; null when not ready.
  const TrackingData* usageTime() const { return m_tdUsageTime.get(); }
  // Starts per day; null when not ready.
  const TrackingData* usageCount() const { return m_tdUsageCount.get(); }

 private:
  bool CheckDay(int index) const { return m_isReady && index >= 0 && index < m_nDataMax; }
  int Find(const std::string& key) const;

  platform::PreferenceStore* m_prefs;
  bool m_bChanged = false;  // differs from what was last saved
  bool m_isReady = false;   // holds a valid month
  std::string m_strKey;     // month key: the preference key of the stored report
  std::string m_strAppName;
  std::string m_strID;       // account identifier
  std::string m_strLicense;  // account number
  int m_nYear = 0;
  int m_nMonth = 0;                                       // 1..12
  int m_nDataMax = 0;                                     // days in the month; counters of every row with values
  std::unique_ptr<TrackingData> m_tdUsageTime;            // seconds of use per day
  std::unique_ptr<TrackingData> m_tdUsageCount;           // starts per day
  std::vector<std::unique_ptr<TrackingData>> m_dataItem;  // tracked rows, in order of adding
};
