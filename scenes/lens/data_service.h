// The contact-lens catalog of the try-on: a SQLite file ("LensList.db", table `LensInfo`) that
// ships in the package's assets and is copied into the app's data folder on first use. The
// catalog browser owns one DataService for its lifetime and reads its rows through it.
// Main thread only; the first-use copy blocks the caller until the package read is done or its
// bound is reached.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "scenes/lens/lens_info.h"

struct sqlite3;

// One value bound to a positional placeholder ("?") of a catalog query: text or integer.
using LensQueryValue = std::variant<std::string, int64_t>;

// Where the service finds its files; the default is the current runtime's data folder and
// package resources.
struct DataServiceSource {
  std::filesystem::path dataFolder;  // the app's persistent data folder; created when missing
  // Reads the packaged copy of the database into `bytes`; false when it cannot. Runs on a
  // worker thread; it may still be running (and is then ignored) after the wait gave up.
  std::function<bool(std::string& bytes)> readPackage;
  std::chrono::milliseconds packageWait{5000};  // bound of the wait for readPackage
};

class DataService {
 public:
  // Copies the packaged database into the current runtime's data folder when it is not there
  // yet, then opens it read-write with create. On a failed copy nothing is left behind and no
  // connection is opened (IsReady() false; the failure is logged).
  explicit DataService(std::string_view DatabaseName);
  // The same with the files given explicitly (tests, other hosts).
  DataService(std::string_view DatabaseName, DataServiceSource source);
  ~DataService();
  DataService(const DataService&) = delete;
  DataService& operator=(const DataService&) = delete;

  // True when the connection is open and table `LensInfo` can be read.
  bool IsReady() const { return _connection != nullptr && ready_; }
  // data folder + "/" + DatabaseName; empty when the name was refused.
  const std::string& databasePath() const { return databasePath_; }
  // What went wrong last (copy, open or query); empty after a successful query.
  const std::string& lastError() const { return lastError_; }

  // Runs one SELECT statement on `LensInfo` with `values` bound to its "?" placeholders in
  // order, mapping columns to the record by name; rows in SQLite's order go to `rows`.
  // Returns the number of rows, -1 when no database is open, -2 on an SQL error (also a text
  // that is not exactly one read-only statement or a placeholder count that does not match).
  int ExcuteQuery(std::string_view query, const std::vector<LensQueryValue>& values, std::vector<LensInfo>& rows);
  // The same returning the rows; empty on an error (see lastError()).
  std::vector<LensInfo> ExcuteQuery(std::string_view query, const std::vector<LensQueryValue>& values = {});

  // Every row of table `LensInfo`, respectively `Country`; empty on an error.
  std::vector<LensInfo> GetTableLensInfo();
  std::vector<Country> GetTableCountry();
  // The rows of `LensInfo` whose `Price` is at most 15000.
  std::vector<LensInfo> testQuery();

 private:
  bool PrepareFile(const DataServiceSource& source);
  void Open();
  bool Fail(std::string message);

  sqlite3* _connection = nullptr;  // the open catalog; nullptr when none
  std::string databasePath_;
  std::string lastError_;
  bool ready_ = false;
};
