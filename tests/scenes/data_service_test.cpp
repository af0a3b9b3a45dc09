// The lens catalog database: first-use copy from the package, queries with bound values on a
// real SQLite file, refused and failed queries, and the packaged catalog with its pictures.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include "platform/fs/resources.h"
#include "platform/log/log.h"
#include "platform/runtime/headless_host.h"
#include "scenes/lens/data_service.h"

namespace fs = std::filesystem;

namespace {

// Each test points a DataService at a temporary folder and a package read that can count, fail or
// hang, then judges it by the files on disk, the log and the query results. The path is decided in
// the constructor: a catalog already in the data folder is opened as it stands, otherwise the
// package is read and stored first. So a test that needs known rows must write its database before
// it builds the service. A log sink likewise has to exist before the calls whose messages it
// should hold.
const fs::path kAssets = fs::path(KESTRALON_SOURCE_DIR) / "assets";

// A fresh data folder per test, removed afterwards.
class DataServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart, and the test name keeps
    // the tests of one process apart.
    root_ = fs::temp_directory_path() / ("lensdb-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    // The folder is only named here, not created. Tests of a first start therefore also cover the
    // case where the data folder does not exist yet.
    data_ = root_ / "data";
  }
  void TearDown() override { fs::remove_all(root_); }

  // The package read of the shipped catalog, counting its calls.
  DataServiceSource PackagedSource() {
    DataServiceSource source;
    source.dataFolder = data_;
    // The lambda counts into the fixture, so several services built in one test share one counter.
    // Tests look at the count only after a constructor has returned.
    source.readPackage = [this](std::string& bytes) {
      ++packageReads_;
      return platform::Resources(kAssets).ReadBytes("LensList.db", bytes);
    };
    return source;
  }

  // Writes a small catalog of known rows into the data folder. The columns are declared in
  // another order than the record's, and two brands look like SQL.
  void WriteFixtureDatabase() {
    // SQLite creates a missing database file but not a missing folder, so the folder has to come
    // first.
    fs::create_directories(data_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data_ / "LensList.db").c_str(), &db), SQLITE_OK);
    // The ids follow the insert order in the new table: A1 is 1, A2 is 2, B1 is 3, Q1 is 4 and I1
    // is 5. The expected id sets in the tests rest on this. A doubled quote inside an SQL string
    // stores one quote, so the last brand reads x' OR '1'='1.
    const char* sql =
        "CREATE TABLE LensInfo (LensLine varchar, Price integer, Color varchar, Brand varchar,"
        " ImagePath varchar, Name varchar, Id integer PRIMARY KEY AUTOINCREMENT NOT NULL);"
        "INSERT INTO LensInfo (Name, ImagePath, Brand, Color, Price, LensLine) VALUES"
        " ('A1', 'Acme/a1', 'Acme', 'Brown', 10000, 'Daily'),"
        " ('A2', 'Acme/a2', 'Acme', 'Blue', 20000, 'Monthly'),"
        " ('B1', 'Bex/b1', 'Bex', 'Blue', 15000, 'Daily'),"
        " ('Q1', 'Q/q1', 'O''Neil', 'Gray', 12000, 'Line \"x\"'),"
        " ('I1', 'I/i1', 'x'' OR ''1''=''1', 'Green', 1, 'Daily');";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // The queries name no sort order, so ids are compared as a set. A set would hide repeated rows,
  // which is why callers check the row count as well.
  static std::set<int> Ids(const std::vector<LensInfo>& rows) {
    std::set<int> ids;
    for (const LensInfo& row : rows) ids.insert(row.Id);
    return ids;
  }

  fs::path root_;
  fs::path data_;
  // Starts at zero for each test, because the test framework builds a new fixture object every
  // time.
  int packageReads_ = 0;
};

TEST_F(DataServiceTest, FirstStartCopiesThePackagedCatalogAndLaterStartsKeepTheCopy) {
  // The copy is made and logged inside the constructor, so the sink has to stand before the first
  // service.
  platform::MemoryLogSink log;
  {
    // The inner block ends this service before the test edits the same file through its own
    // connection.
    DataService first("LensList.db", PackagedSource());
    ASSERT_TRUE(first.IsReady()) << first.lastError();
    EXPECT_EQ(first.databasePath(), (data_ / "LensList.db").string());
    EXPECT_TRUE(log.Contains("Database not in Persistent path"));
    EXPECT_TRUE(log.Contains("Database written"));
    EXPECT_TRUE(log.Contains("Final PATH: " + first.databasePath()));
    EXPECT_EQ(packageReads_, 1);
    EXPECT_FALSE(first.GetTableLensInfo().empty());
    EXPECT_FALSE(fs::exists(first.databasePath() + ".part"));
  }
  // Mark the copy so that a second copy would show.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data_ / "LensList.db").c_str(), &db), SQLITE_OK);
  // One row stays. The shipped catalog has at least 20, so a second copy over this file would show
  // up as a row count other than 1.
  ASSERT_EQ(sqlite3_exec(db, "DELETE FROM LensInfo WHERE Id > 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  // The sink still holds the messages of the first start. Without clearing it, the two checks for
  // absent messages below would fail.
  log.Clear();
  DataService second("LensList.db", PackagedSource());
  ASSERT_TRUE(second.IsReady());
  EXPECT_EQ(packageReads_, 1) << "the package is not read again";
  EXPECT_FALSE(log.Contains("Database not in Persistent path"));
  EXPECT_FALSE(log.Contains("Database written"));
  EXPECT_TRUE(log.Contains("Final PATH: "));
  EXPECT_EQ(second.GetTableLensInfo().size(), 1u) << "the existing copy is kept";
}

TEST_F(DataServiceTest, TheRuntimeConstructorUsesTheAppDataFolderAndThePackageAssets) {
  // The one-argument constructor takes its folder and its assets from the running host, so the
  // host must exist and know the assets before the service is built. The fixture's own data folder
  // plays no part here.
  platform::HeadlessHost host;
  host.UseAssets(kAssets);
  DataService service("LensList.db");
  ASSERT_TRUE(service.IsReady()) << service.lastError();
  EXPECT_EQ(service.databasePath(), (host.runtime().folders().data / "LensList.db").string());
  EXPECT_TRUE(fs::exists(service.databasePath()));
  EXPECT_FALSE(service.GetTableLensInfo().empty());
}

TEST_F(DataServiceTest, APackageReadThatNeverFinishesIsGivenUpAfterTheBoundAndLeavesNoFile) {
  // The read is still blocked when the constructor gives up, so it runs on beyond that call. What
  // it needs is held by shared ownership and copied into the lambda, not referenced on the stack.
  auto release = std::make_shared<std::promise<void>>();
  std::shared_future<void> released = release->get_future().share();
  // Atomic because the late read sets it while the test thread polls it.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  DataServiceSource source;
  source.dataFolder = data_;
  // A short bound keeps the test quick. The read cannot finish within it, since it waits for a
  // release that comes only after the checks on the constructor.
  source.packageWait = std::chrono::milliseconds(50);
  source.readPackage = [released, finished](std::string& bytes) {
    released.wait();
    const bool ok = platform::Resources(kAssets).ReadBytes("LensList.db", bytes);
    finished->store(true);
    return ok;
  };

  platform::MemoryLogSink log;
  const auto start = std::chrono::steady_clock::now();
  DataService service("LensList.db", source);
  // The limit is far above the 50 ms bound so that a slow machine still passes, yet a constructor
  // that waited for the read itself would never get here.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_FALSE(service.IsReady());
  EXPECT_NE(service.lastError().find("did not finish"), std::string::npos) << service.lastError();
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "did not finish"));
  std::vector<LensInfo> rows;
  // No database was opened, and that gives -1. A refused query, or one on a corrupt file, gives -2
  // in the tests below.
  EXPECT_EQ(service.ExcuteQuery("select * from LensInfo", {}, rows), -1);

  // The late read completes into nothing: no catalog appears that a later start would trust.
  release->set_value();
  while (!finished->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The flag is set just before the read returns, so a little more time is left for whatever
  // handles its result before the folder is inspected.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(fs::exists(data_ / "LensList.db"));
  EXPECT_FALSE(fs::exists(data_ / "LensList.db.part"));

  // Works only because the abandoned read left no file: a stored catalog, even a bad one, would be
  // opened instead of being copied again.
  DataService retry("LensList.db", PackagedSource());
  EXPECT_TRUE(retry.IsReady()) << "the next start copies the catalog";
}

TEST_F(DataServiceTest, AMissingOrForeignPackagedCopyIsReportedAndNotStored) {
  struct Case {
    const char* what;
    bool readOk;
    std::string bytes;
  };
  // The cases fail in different ways: the read reports failure, the read succeeds with no bytes,
  // and the read delivers bytes that lack the header every SQLite file begins with.
  const Case cases[] = {
      {"missing asset", false, ""},
      {"empty file", true, ""},
      {"not a database", true, "this is no database, only text that is long enough"},
  };
  // All cases use the same data folder, so a case that stored its bytes would also disturb the
  // next one, which would find an existing catalog.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataServiceSource source;
    source.dataFolder = data_;
    source.readPackage = [&c](std::string& bytes) {
      bytes = c.bytes;
      return c.readOk;
    };
    platform::MemoryLogSink log;
    DataService service("LensList.db", source);
    EXPECT_FALSE(service.IsReady());
    EXPECT_FALSE(service.lastError().empty());
    // Exactly one error for each failed start; the sink is new in each round, so the counts do not
    // add up. The query below comes after the count and cannot change it.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
    EXPECT_FALSE(fs::exists(data_ / "LensList.db"));
    EXPECT_TRUE(service.GetTableLensInfo().empty());
  }
}

TEST_F(DataServiceTest, ACorruptStoredCatalogIsReportedWithoutACrash) {
  fs::create_directories(data_);
  // One repeated byte cannot form SQLite's header. SQLite reads a file lazily, so opening it can
  // succeed and the damage shows only at the first real read. An empty file would not do, as
  // SQLite takes that for a new database.
  std::ofstream(data_ / "LensList.db", std::ios::binary) << std::string(4096, '\x5a');
  platform::MemoryLogSink log;
  DataService service("LensList.db", PackagedSource());
  EXPECT_FALSE(service.IsReady());
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "unusable"));
  std::vector<LensInfo> rows;
  EXPECT_EQ(service.ExcuteQuery("select * from LensInfo where Brand = ?", {std::string("Korva")}, rows), -2);
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(packageReads_, 0) << "an existing file is never replaced";
}

TEST_F(DataServiceTest, FiltersMatchTheirValuesLiterallyAsBoundParameters) {
  WriteFixtureDatabase();
  DataService service("LensList.db", PackagedSource());
  ASSERT_TRUE(service.IsReady()) << service.lastError();
  using V = std::vector<LensQueryValue>;
  struct Case {
    const char* query;
    V values;
    std::set<int> ids;
  };
  // The price case shows that the limit is inclusive: 12000 admits row 1 at 10000, row 4 at
  // exactly 12000 and row 5 at 1. Pasted into the query text, x' OR '1'='1 would match all five
  // rows; bound as a value it matches only row 5, whose brand is that very text.
  const Case cases[] = {
      {"select * from LensInfo", {}, {1, 2, 3, 4, 5}},
      {"select * from LensInfo WHERE Brand = ?", {std::string("Acme")}, {1, 2}},
      {"select * from LensInfo WHERE Color = ?", {std::string("Blue")}, {2, 3}},
      {"select * from LensInfo WHERE LensLine = ?", {std::string("Daily")}, {1, 3, 5}},
      {"select * from LensInfo WHERE Brand = ? AND LensLine = ?", {std::string("Acme"), std::string("Daily")}, {1}},
      {"select * from LensInfo WHERE Brand = ? AND Color = ? AND LensLine = ?",
       {std::string("Bex"), std::string("Blue"), std::string("Daily")},
       {3}},
      {"select * from LensInfo WHERE Price <= ?", {int64_t{12000}}, {1, 4, 5}},
      // Quotes and SQL text in a value are data.
      {"select * from LensInfo WHERE Brand = ?", {std::string("O'Neil")}, {4}},
      {"select * from LensInfo WHERE LensLine = ?", {std::string("Line \"x\"")}, {4}},
      {"select * from LensInfo WHERE Brand = ?", {std::string("x' OR '1'='1")}, {5}},
      {"select * from LensInfo WHERE Brand = ?", {std::string("' OR 1=1 --")}, {}},
      {"select * from LensInfo WHERE Brand = ?", {std::string("Acme'; DROP TABLE LensInfo; --")}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    std::vector<LensInfo> rows;
    // The return value is the number of rows. Ids are unique in the table, so the size of the
    // expected set is also the expected count.
    EXPECT_EQ(service.ExcuteQuery(c.query, c.values, rows), static_cast<int>(c.ids.size()));
    EXPECT_EQ(Ids(rows), c.ids);
  }
  EXPECT_EQ(service.GetTableLensInfo().size(), 5u) << "the table is still whole";

  // Columns are mapped by name, whatever their order in the table.
  const std::vector<LensInfo> quoted =
      service.ExcuteQuery("select * from LensInfo WHERE Brand = ?", {std::string("O'Neil")});
  // Stops the test here if the row is missing, since the lines below index it.
  ASSERT_EQ(quoted.size(), 1u);
  EXPECT_EQ(quoted[0].Id, 4);
  EXPECT_EQ(quoted[0].Name, "Q1");
  EXPECT_EQ(quoted[0].ImagePath, "Q/q1");
  EXPECT_EQ(quoted[0].Color, "Gray");
  EXPECT_EQ(quoted[0].Price, 12000);
  EXPECT_EQ(quoted[0].LensLine, "Line \"x\"");

  // The result fits a price limit of 15000, inclusive: row 3 costs exactly that and is in, while
  // row 2 at 20000 is the one left out.
  EXPECT_EQ(Ids(service.testQuery()), (std::set<int>{1, 3, 4, 5}));
}

TEST_F(DataServiceTest, QueriesThatAreNotOneReadOfTheCatalogAreRefused) {
  WriteFixtureDatabase();
  DataService service("LensList.db", PackagedSource());
  ASSERT_TRUE(service.IsReady());
  struct Case {
    const char* query;
    std::vector<LensQueryValue> values;
  };
  // In order: an unknown table, too few values, too many values, a second statement, a statement
  // that writes, and no statement at all.
  const Case cases[] = {
      {"select * from NoSuchTable", {}},
      {"select * from LensInfo WHERE Brand = ?", {}},
      {"select * from LensInfo", {std::string("Acme")}},
      {"select * from LensInfo; DELETE FROM LensInfo", {}},
      {"DELETE FROM LensInfo", {}},
      {"", {}},
  };
  platform::MemoryLogSink log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // Starts with one row, so the check for an empty list proves that a refused query clears what
    // the caller passed in.
    std::vector<LensInfo> rows{LensInfo{}};
    EXPECT_EQ(service.ExcuteQuery(c.query, c.values, rows), -2);
    EXPECT_TRUE(rows.empty());
    EXPECT_FALSE(service.lastError().empty());
  }
  EXPECT_EQ(log.Count(platform::LogLevel::Error), std::size(cases));
  // This is also the good query that the next check relies on. The country query must stay last,
  // because it asks for a table this file does not have.
  EXPECT_EQ(service.GetTableLensInfo().size(), 5u) << "nothing was deleted";
  EXPECT_TRUE(service.lastError().empty()) << "a good query clears the error";
  EXPECT_TRUE(service.GetTableCountry().empty()) << "this catalog has no country table";
}

TEST_F(DataServiceTest, RefusesADatabaseNameThatIsNotAFileName) {
  // The backslash name is refused too, although a backslash is an ordinary character in a POSIX
  // file name.
  for (const char* name : {"", "../LensList.db", "/tmp/LensList.db", "sub/LensList.db", "a\\b.db"}) {
    SCOPED_TRACE(name);
    DataService service(name, PackagedSource());
    EXPECT_FALSE(service.IsReady());
    EXPECT_TRUE(service.databasePath().empty());
  }
  // Each name was turned down before the package was touched, so nothing was read for a catalog
  // that could not be stored.
  EXPECT_EQ(packageReads_, 0);
}

// The shipped catalog: the table's columns, several brands, colours and line-ups, and every
// picture a row names present in the package resources.
TEST_F(DataServiceTest, ThePackagedCatalogNamesPicturesThatExist) {
  DataService service("LensList.db", PackagedSource());
  ASSERT_TRUE(service.IsReady()) << service.lastError();
  const std::vector<LensInfo> rows = service.GetTableLensInfo();
  ASSERT_GE(rows.size(), 20u);
  std::set<std::string> brands, colors, lines;
  const platform::Resources resources(kAssets);
  for (const LensInfo& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_GT(row.Id, 0);
    EXPECT_GT(row.Price, 0);
    brands.insert(row.Brand);
    colors.insert(row.Color);
    // Brand and line-up are joined because two brands may use the same line-up name, and these
    // count as two.
    lines.insert(row.Brand + "/" + row.LensLine);
    const size_t slash = row.ImagePath.find('/');
    // Must stop the test: without a slash the folder below would be the whole path, and npos + 1
    // would wrap to 0.
    ASSERT_NE(slash, std::string::npos);
    EXPECT_EQ(row.ImagePath.find('/', slash + 1), std::string::npos) << "one folder, one file";
    const std::string folder = row.ImagePath.substr(0, slash);
    const std::string file = row.ImagePath.substr(slash + 1);
    EXPECT_TRUE(resources.Exists("Textures/ContactLens/" + row.ImagePath));
    // A path such as Acme/a1 leads to a thumbnail at Textures/ContactLens/Acme/Thumb/Thumb_a1,
    // next to the full picture at Textures/ContactLens/Acme/a1.
    EXPECT_TRUE(resources.Exists("Textures/ContactLens/" + folder + "/Thumb/Thumb_" + file));
    EXPECT_TRUE(resources.Exists("Textures/BrandLogo/" + row.Brand));
  }
  EXPECT_GE(brands.size(), 3u);
  EXPECT_TRUE(brands.count("Lindova")) << "the line-up buttons filter this brand";
  // An exact set, unlike the lower bounds around it: a catalog with a new colour, or without one
  // of these, needs this line changed too.
  EXPECT_EQ(colors, (std::set<std::string>{"Brown", "Blue", "Gray", "Green", "Violet", "Hazel"}));
  EXPECT_GE(lines.size(), 6u);
  const std::vector<LensInfo> cheap = service.testQuery();
  EXPECT_FALSE(cheap.empty());
  // Fewer rows than the whole table shows that the filter removed something, and the check above
  // keeps the loop below from passing on an empty list.
  EXPECT_LT(cheap.size(), rows.size());
  for (const LensInfo& row : cheap) EXPECT_LE(row.Price, 15000);

  const std::vector<Country> countries = service.GetTableCountry();
  ASSERT_FALSE(countries.empty());
  EXPECT_EQ(countries[0].ToString(), "Id=1, Name=Korea");
  EXPECT_EQ((TableLensInfo{7, "x"}).ToString(), "Id=7, Name=x");
}

}  // namespace
