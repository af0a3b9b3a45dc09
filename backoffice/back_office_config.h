#pragma once
// The back-office settings: the server address and the account that reports to it. They are
// read from a configuration file in the app's data folder and from the environment, never
// compiled in, and never written to the log.

#include <filesystem>
#include <string>

struct BackOfficeConfig {
  // Name of the configuration file in the app's data folder.
  static constexpr const char* kFileName = "backoffice.conf";

  std::string serverAddress;      // scheme, host and port ("https://host:8443"); "" when unset
  std::string accountId;          // account identifier; "" when unset
  std::string accountNumber;      // account number (19 characters for tracking to run); ""
  float requestTimeLimit = 5.0f;  // time limit of each upload request, seconds
  std::string proxy;              // proxy of the requests ("http://host:3128"); "" connects directly

  // Reads `file` (lines "key = value"; keys server_url, account_id, account_number,
  // request_timeout in seconds and proxy; "#" starts a comment; a missing file is no error),
  // then lets the environment variables KESTRALON_BACKOFFICE_URL, KESTRALON_BACKOFFICE_ACCOUNT_ID,
  // KESTRALON_BACKOFFICE_ACCOUNT_NUMBER and KESTRALON_BACKOFFICE_PROXY override each value they
  // set. The usual proxy variables (http_proxy, ALL_PROXY...) are not read. An empty path reads
  // the environment only.
  static BackOfficeConfig Load(const std::filesystem::path& file);
};
