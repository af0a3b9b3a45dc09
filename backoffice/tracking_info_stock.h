#pragma once
// The month register: every month of one app for which a report is stored, in the order of
// registration, kept as a small XML text under the preference key "TrackingInfoStockList".
// The tracking driver registers months and removes accepted ones; the uploader reads it to find
// the finished months.

#include <optional>
#include <string>
#include <vector>

#include "backoffice/tracking_info_set.h"

namespace platform {
class PreferenceStore;
}

class TrackingInfoStock {
 public:
  static constexpr bool DEBUG_LOG = false;
  static constexpr const char* SaveListKey = "TrackingInfoStockList";
  static constexpr const char* DefaultTrackingInfoStockName = "TrackingInfoStock";
  // Refusals: the stored register cannot be read; the store could not be saved.
  static constexpr int kUnreadable = -1;
  static constexpr int kSaveFailed = -2;

  // An empty register (no list) that stores through `prefs` (not owned; outlives it).
  explicit TrackingInfoStock(platform::PreferenceStore& prefs);

  // Unchanged, app name "", no list.
  void Init();
  // Loads the stored register of appName: the number of entries, 0 when none is stored,
  // kUnreadable when the stored text cannot be read (it is left as it is; no list).
  int GetStockList(const std::string& appName);
  // Reads a register text: the number of entries appended, 0 for a text under 10 characters
  // or a register of another app, kUnreadable (nothing appended) for a broken text.
  int Decode(const std::string& listXml);
  // The register text with the ready entries; "" without app name or list.
  std::string Encode() const;
  // Stores the register and makes the store durable: the number of entries (not-ready ones
  // counted), -1 without a list, 0 when the app name is empty (nothing stored), kSaveFailed
  // when the store could not be saved (the register stays marked changed).
  int SaveStockList();
  std::string ExportStockListXml() const;
  // Empties the register and deletes the stored one.
  void ClearStockList();

  // Entries in the list, -1 without a list.
  int Count() const;
  // The entry at a position, or null.
  const TrackingInfoSet* operator[](int index) const;
  // Position of the first ready entry for this month, -1 when none.
  int SearchStock(const std::string& appName, const std::string& id, const std::string& licenseNo, int year,
                  int month) const;
  // Position of the first entry with this month key, -1 when none.
  int SearchStock(const std::string& keyCode) const;
  // Appends the month (also when the entry turns out not ready); false when it is already
  // registered.
  bool AddStock(const std::string& appName, const std::string& id, const std::string& licenseNo, int year, int month);
  const TrackingInfoSet* GetStock(const std::string& appName, const std::string& id, const std::string& licenseNo,
                                  int year, int month) const;
  const TrackingInfoSet* GetStock(int nIndex) const;
  std::optional<TrackingInfoSet> CopyStock(const std::string& appName, const std::string& id,
                                           const std::string& licenseNo, int year, int month) const;
  std::optional<TrackingInfoSet> CopyStock(int nIndex) const;
  bool RemoveStock(const std::string& appName, const std::string& id, const std::string& licenseNo, int year,
                   int month);
  // Removes the entry at a position; false outside the list.
  bool RemoveStock(int nIndex);

  bool isChanged() const { return m_bChanged; }
  const std::string& appName() const { return m_strAppName; }

 private:
  platform::PreferenceStore* m_prefs;
  bool m_bChanged = false;                                     // differs from what was last stored
  std::string m_strAppName;                                    // the app whose months this register holds
  std::optional<std::vector<TrackingInfoSet>> m_trackingList;  // in order of registration
};
