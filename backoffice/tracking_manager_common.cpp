/*
 * Builds the key that names one stored month; four-digit years keep the undivided date tail
 * unambiguous, as 20161 and 201611 show.
 */
#include "backoffice/tracking_manager_common.h"

std::optional<std::string> TrackingManagerCommon::ConvertInfoToKey(const std::string& appName, const std::string& id,
                                                                   const std::string& licenseNo, int year, int month) {
  if (appName.empty() || id.empty() || licenseNo.empty()) return std::nullopt;
  return appName + id + licenseNo + std::to_string(year) + std::to_string(month);
}
