#pragma once
// The month key: the preference key under which one month of one app and account is stored,
// and the name by which the register, the driver and the uploader refer to that month.

#include <optional>
#include <string>

class TrackingManagerCommon {
 public:
  // App name, account identifier, account number, year and month written one after the
  // other in decimal without separators or leading zeros ("...20167" for July 2016); none
  // when any of the three texts is empty.
  static std::optional<std::string> ConvertInfoToKey(const std::string& appName, const std::string& id,
                                                     const std::string& licenseNo, int year, int month);
};
