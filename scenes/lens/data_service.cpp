#include "scenes/lens/data_service.h"

#include <sqlite3.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/fs/atomic_file.h"
#include "platform/fs/resources.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace fs = std::filesystem;

namespace {

// Every SQLite database file starts with this header (16 bytes, the terminating zero included).
constexpr char kSqliteHeader[] = "SQLite format 3";

// Result of the package read, shared with the worker so that a read that outlives the wait
// finishes into a state nobody reads any more.
struct PackageRead {
  std::mutex mutex;
  std::condition_variable done_cv;
  bool done = false;
  bool ok = false;
  std::string bytes;
};

// Runs `read` on a worker thread and waits at most `bound`; false when it failed or timed out.
bool ReadWithBound(const std::function<bool(std::string&)>& read, std::chrono::milliseconds bound, std::string& bytes,
                   std::string& error) {
  auto state = std::make_shared<PackageRead>();
  try {
    std::thread([state, read] {
      std::string data;
      bool ok = false;
      try {
        ok = read(data);
      } catch (...) {
        ok = false;
      }
      std::lock_guard<std::mutex> lock(state->mutex);
      state->ok = ok;
      state->bytes = std::move(data);
      state->done = true;
      state->done_cv.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    error = std::string("cannot start the package read: ") + e.what();
    return false;
  }
  std::unique_lock<std::mutex> lock(state->mutex);
  if (!state->done_cv.wait_for(lock, bound, [&] { return state->done; })) {
    error = "the package read did not finish within " + std::to_string(bound.count()) + " ms";
    return false;
  }
  if (!state->ok) {
    error = "the packaged database cannot be read";
    return false;
  }
  bytes = std::move(state->bytes);
  return true;
}

std::string ColumnText(sqlite3_stmt* stmt, int i) {
  const unsigned char* text = sqlite3_column_text(stmt, i);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
              : std::string();
}

// Maps one result row to the record by column name; columns it does not know are skipped.
LensInfo ReadLens(sqlite3_stmt* stmt) {
  LensInfo lens;
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const std::string_view name = sqlite3_column_name(stmt, i);
    if (name == "Id")
      lens.Id = sqlite3_column_int(stmt, i);
    else if (name == "Name")
      lens.Name = ColumnText(stmt, i);
    else if (name == "ImagePath")
      lens.ImagePath = ColumnText(stmt, i);
    else if (name == "Brand")
      lens.Brand = ColumnText(stmt, i);
    else if (name == "Color")
      lens.Color = ColumnText(stmt, i);
    else if (name == "Price")
      lens.Price = sqlite3_column_int(stmt, i);
    else if (name == "LensLine")
      lens.LensLine = ColumnText(stmt, i);
  }
  return lens;
}

Country ReadCountry(sqlite3_stmt* stmt) {
  Country country;
  const int columns = sqlite3_column_count(stmt);
  for (int i = 0; i < columns; ++i) {
    const std::string_view name = sqlite3_column_name(stmt, i);
    if (name == "Id")
      country.Id = sqlite3_column_int(stmt, i);
    else if (name == "Name")
      country.Name = ColumnText(stmt, i);
  }
  return country;
}

// Prepares exactly one read-only statement and binds `values` in order; nullptr with `error`
// set when it cannot.
sqlite3_stmt* PrepareBound(sqlite3* db, std::string_view query, const std::vector<LensQueryValue>& values,
                           std::string& error) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, query.data(), static_cast<int>(query.size()), &stmt, &tail) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return nullptr;
  }
  if (!stmt) {
    error = "empty query";
    return nullptr;
  }
  const std::string_view rest(tail, static_cast<size_t>(query.data() + query.size() - tail));
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos || !sqlite3_stmt_readonly(stmt)) {
    error = "only one read-only statement is run";
    sqlite3_finalize(stmt);
    return nullptr;
  }
  if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(values.size())) {
    error = "the query has " + std::to_string(sqlite3_bind_parameter_count(stmt)) + " placeholders for " +
            std::to_string(values.size()) + " values";
    sqlite3_finalize(stmt);
    return nullptr;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    int rc = SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&values[i])) {
      rc = sqlite3_bind_text(stmt, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else {
      rc = sqlite3_bind_int64(stmt, index, std::get<int64_t>(values[i]));
    }
    if (rc != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      sqlite3_finalize(stmt);
      return nullptr;
    }
  }
  return stmt;
}

// Steps a prepared statement to its end, handing each row to `row`; false on an error.
template <class Row>
bool StepAll(sqlite3* db, sqlite3_stmt* stmt, Row&& row, std::string& error) {
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      row(stmt);
      continue;
    }
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
  }
}

DataServiceSource RuntimeSource(std::string_view name) {
  DataServiceSource source;
  if (const platform::Runtime* runtime = platform::Runtime::Current()) {
    source.dataFolder = runtime->folders().data;
    // A copy of the resources: the read may outlive the wait and must not reach back into
    // the runtime.
    source.readPackage = [resources = runtime->resources(), file = std::string(name)](std::string& bytes) {
      return resources.ReadBytes(file, bytes);
    };
  }
  return source;
}

}  // namespace

DataService::DataService(std::string_view DatabaseName) : DataService(DatabaseName, RuntimeSource(DatabaseName)) {}

DataService::DataService(std::string_view DatabaseName, DataServiceSource source) {
  // The name is a file of the data folder and of the package: no folders, nothing absolute.
  if (!platform::Resources::IsSafePath(DatabaseName) || DatabaseName.find('/') != std::string_view::npos ||
      source.dataFolder.empty()) {
    Fail("Lens database: refused name \"" + std::string(DatabaseName) + "\" or no data folder");
    return;
  }
  databasePath_ = source.dataFolder.string() + "/" + std::string(DatabaseName);
  if (!PrepareFile(source)) return;
  Open();
}

DataService::~DataService() {
  if (_connection) sqlite3_close_v2(_connection);
}

bool DataService::Fail(std::string message) {
  lastError_ = std::move(message);
  platform::LogError(lastError_);
  return false;
}

bool DataService::PrepareFile(const DataServiceSource& source) {
  std::error_code ec;
  if (fs::exists(databasePath_, ec)) return true;
  platform::LogInfo("Database not in Persistent path");
  if (!source.readPackage) return Fail("Lens database: no package to copy it from");
  std::string bytes;
  std::string error;
  if (!ReadWithBound(source.readPackage, source.packageWait, bytes, error)) {
    return Fail("Lens database not copied: " + error);
  }
  // An empty or foreign file would be taken for the catalog by every later start.
  if (bytes.size() < sizeof kSqliteHeader || std::memcmp(bytes.data(), kSqliteHeader, sizeof kSqliteHeader) != 0) {
    return Fail("Lens database not copied: the packaged copy is not a SQLite database");
  }
  fs::create_directories(source.dataFolder, ec);
  if (!platform::WriteFileAtomically(databasePath_, bytes, ".part", &error))
    return Fail("Lens database not copied: " + error);
  platform::LogInfo("Database written");
  return true;
}

void DataService::Open() {
  // The catalog is only read: opened read-only and defensive (no writes to the schema, no
  // attached databases), so a crafted file or query cannot change or reach other files.
  const int rc =
      sqlite3_open_v2(databasePath_.c_str(), &_connection, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_db_config(_connection, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(_connection, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(_connection, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_limit(_connection, SQLITE_LIMIT_ATTACHED, 0);
  }
  if (rc != SQLITE_OK) {
    Fail("Lens database cannot be opened: " +
         std::string(_connection ? sqlite3_errmsg(_connection) : sqlite3_errstr(rc)));
    sqlite3_close_v2(_connection);
    _connection = nullptr;
    return;
  }
  platform::LogInfo("Final PATH: " + databasePath_);
  // A damaged file or one without the catalog table opens fine; say so now rather than at the
  // first query.
  std::string error;
  sqlite3_stmt* probe = PrepareBound(_connection, "select * from LensInfo limit 0", {}, error);
  ready_ = probe && StepAll(
                        _connection, probe, [](sqlite3_stmt*) {}, error);
  if (!ready_) Fail("Lens database unusable: " + error);
}

int DataService::ExcuteQuery(std::string_view query, const std::vector<LensQueryValue>& values,
                             std::vector<LensInfo>& rows) {
  rows.clear();
  if (!_connection) {
    Fail("Lens database query refused: no database is open");
    return -1;
  }
  std::string error;
  sqlite3_stmt* stmt = PrepareBound(_connection, query, values, error);
  if (!stmt || !StepAll(
                   _connection, stmt, [&](sqlite3_stmt* s) { rows.push_back(ReadLens(s)); }, error)) {
    rows.clear();
    Fail("Lens database query failed: " + error);
    return -2;
  }
  lastError_.clear();
  return static_cast<int>(rows.size());
}

std::vector<LensInfo> DataService::ExcuteQuery(std::string_view query, const std::vector<LensQueryValue>& values) {
  std::vector<LensInfo> rows;
  ExcuteQuery(query, values, rows);
  return rows;
}

std::vector<LensInfo> DataService::GetTableLensInfo() {
  return ExcuteQuery("select * from LensInfo");
}

std::vector<Country> DataService::GetTableCountry() {
  std::vector<Country> rows;
  if (!_connection) {
    Fail("Lens database query refused: no database is open");
    return rows;
  }
  std::string error;
  sqlite3_stmt* stmt = PrepareBound(_connection, "select * from Country", {}, error);
  if (!stmt || !StepAll(
                   _connection, stmt, [&](sqlite3_stmt* s) { rows.push_back(ReadCountry(s)); }, error)) {
    rows.clear();
    Fail("Lens database query failed: " + error);
    return rows;
  }
  lastError_.clear();
  return rows;
}

std::vector<LensInfo> DataService::testQuery() {
  return ExcuteQuery("select * from LensInfo where Price <= ?", {int64_t{15000}});
}
