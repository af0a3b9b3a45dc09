/*
 * Holds one month's values behind a single readiness flag. Set checks everything before it stores
 * anything, and the accessors answer with empty values until it has succeeded, so copying a
 * not-ready entry through Set gives another not-ready one.
 */
#include "backoffice/tracking_info_set.h"

TrackingInfoSet::TrackingInfoSet(const std::string& keyCode, const std::string& appName, const std::string& id,
                                 const std::string& licneseNo, int year, int month) {
  Set(keyCode, appName, id, licneseNo, year, month);
}

void TrackingInfoSet::Init() {
  m_isReady = false;
  m_strKeyCode.clear();
  m_strAppName.clear();
  m_strID.clear();
  m_strLicense.clear();
  m_nYear = m_nMonth = 0;
}

bool TrackingInfoSet::Set(const std::string& keyCode, const std::string& appName, const std::string& id,
                          const std::string& licneseNo, int year, int month) {
  // The test comes before the first assignment, so a refused call leaves a ready entry ready with
  // its old values; 2024/13 is refused, 2024/12 passes the month test.
  if (keyCode.empty() || appName.empty() || id.empty() || month < 1 || month > 12 || year < 2015 || year > 2050 ||
      licneseNo.size() != kLicenseLength) {
    return false;
  }
  m_strKeyCode = keyCode;
  m_strAppName = appName;
  m_strID = id;
  m_strLicense = licneseNo;
  m_nYear = year;
  m_nMonth = month;
  m_isReady = true;
  return true;
}

bool TrackingInfoSet::Equals(const std::string& appName, const std::string& id, const std::string& licenseNo, int year,
                             int month) const {
  return m_isReady && m_strAppName == appName && m_strID == id && m_strLicense == licenseNo && m_nYear == year &&
         m_nMonth == month;
}

bool TrackingInfoSet::Equals(const TrackingInfoSet& infoSet) const {
  // Goes through the accessors, so two not-ready entries compare equal.
  return m_isReady == infoSet.isReady() && appName() == infoSet.appName() && id() == infoSet.id() &&
         licenseNo() == infoSet.licenseNo() && year() == infoSet.year() && month() == infoSet.month();
}
