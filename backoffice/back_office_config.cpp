/*
 * Builds the settings in layers: the struct's defaults, then the file's lines, then the
 * environment, a later layer replacing the values it sets. Lines are cut at the comment sign,
 * split at the first equals sign and matched against the known keys; unknown ones are skipped with
 * a warning.
 */
#include "backoffice/back_office_config.h"

#include <cstdlib>
#include <fstream>

#include "platform/log/log.h"

namespace {

std::string Trim(const std::string& text) {
  const char* space = " \t\r\n";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Seconds > 0 written as a plain decimal ("2.5"); 0 for anything else.
float ParseSeconds(const std::string& text) {
  char* end = nullptr;
  const float seconds = std::strtof(text.c_str(), &end);
  // The whole text must be consumed, so "2.5" gives 2.5 while "2.5s", "0" and "3600" give 0, which
  // the caller takes as no value.
  return (end != text.c_str() && *end == '\0' && seconds > 0.0f && seconds < 3600.0f) ? seconds : 0.0f;
}

void TakeEnvironment(const char* name, std::string& value) {
  // A variable that is set but empty leaves the file's value in place.
  if (const char* set = std::getenv(name); set != nullptr && set[0] != '\0') value = Trim(set);
}

}  // namespace

BackOfficeConfig BackOfficeConfig::Load(const std::filesystem::path& file) {
  BackOfficeConfig config;
  if (!file.empty()) {
    std::ifstream in(file);
    std::string line;
    int lineNumber = 0;
    while (in && std::getline(in, line)) {
      ++lineNumber;
      // Without a "#" find returns npos, which keeps the whole line; a value therefore cannot
      // contain that sign.
      const std::string text = Trim(line.substr(0, line.find('#')));
      if (text.empty()) continue;
      // Only the first "=" splits, so "proxy = a=b" gives the value "a=b".
      const std::size_t eq = text.find('=');
      const std::string key = eq == std::string::npos ? text : Trim(text.substr(0, eq));
      const std::string value = eq == std::string::npos ? "" : Trim(text.substr(eq + 1));
      const bool known =
          eq != std::string::npos && (key == "server_url" || key == "account_id" || key == "account_number" ||
                                      key == "request_timeout" || key == "proxy");
      if (known && key == "server_url") config.serverAddress = value;
      if (known && key == "account_id") config.accountId = value;
      if (known && key == "account_number") config.accountNumber = value;
      if (known && key == "proxy") config.proxy = value;
      // An unusable time keeps the earlier one, 5 seconds unless a previous line changed it.
      if (known && key == "request_timeout" && ParseSeconds(value) > 0.0f) {
        config.requestTimeLimit = ParseSeconds(value);
      }
      if (!known) {
        // The line itself may hold a secret: only its number is logged.
        platform::LogWarning("[BackOfficeConfig] Ignored line " + std::to_string(lineNumber) +
                             " of the back-office settings");
      }
    }
  }
  TakeEnvironment("KESTRALON_BACKOFFICE_URL", config.serverAddress);
  TakeEnvironment("KESTRALON_BACKOFFICE_ACCOUNT_ID", config.accountId);
  TakeEnvironment("KESTRALON_BACKOFFICE_ACCOUNT_NUMBER", config.accountNumber);
  TakeEnvironment("KESTRALON_BACKOFFICE_PROXY", config.proxy);
  return config;
}
