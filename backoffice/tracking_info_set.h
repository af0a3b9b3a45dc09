#pragma once
// One entry of the month register: a month of one app and account for which a report is stored,
// with the month key under which it is stored. Only a ready entry (every value valid) is ever
// found, written or uploaded.

#include <string>

class TrackingInfoSet {
 public:
  // Length of a valid account number, characters.
  static constexpr std::size_t kLicenseLength = 19;

  TrackingInfoSet() = default;
  // An entry with these values; not ready when they break the readiness rule.
  TrackingInfoSet(const std::string& keyCode, const std::string& appName, const std::string& id,
                  const std::string& licneseNo, int year, int month);
  TrackingInfoSet(const TrackingInfoSet& info) {
    Set(info.keyCode(), info.appName(), info.id(), info.licenseNo(), info.year(), info.month());
  }
  TrackingInfoSet& operator=(const TrackingInfoSet& info) {
    Init();
    Set(info.keyCode(), info.appName(), info.id(), info.licenseNo(), info.year(), info.month());
    return *this;
  }

  // Not ready, texts "", year and month 0.
  void Init();
  // Stores the values when key, app and identifier are non-empty, the month is 1..12, the
  // year 2015..2050 and the account number has exactly 19 characters; otherwise false and
  // nothing changes.
  bool Set(const std::string& keyCode, const std::string& appName, const std::string& id, const std::string& licneseNo,
           int year, int month);

  // Each accessor answers "" or 0 while the entry is not ready.
  const std::string& keyCode() const { return m_isReady ? m_strKeyCode : Empty(); }
  const std::string& appName() const { return m_isReady ? m_strAppName : Empty(); }
  const std::string& id() const { return m_isReady ? m_strID : Empty(); }
  const std::string& licenseNo() const { return m_isReady ? m_strLicense : Empty(); }
  int year() const { return m_isReady ? m_nYear : 0; }
  int month() const { return m_isReady ? m_nMonth : 0; }
  bool isReady() const { return m_isReady; }

  // Ready and all five values equal.
  bool Equals(const std::string& appName, const std::string& id, const std::string& licenseNo, int year,
              int month) const;
  // Equally ready and the same app, account and month (the month key is not compared).
  bool Equals(const TrackingInfoSet& infoSet) const;

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }

  bool m_isReady = false;
  std::string m_strKeyCode;  // month key
  std::string m_strAppName;
  std::string m_strID;       // account identifier
  std::string m_strLicense;  // account number, 19 characters
  int m_nYear = 0;           // 2015..2050
  int m_nMonth = 0;          // 1..12
};
