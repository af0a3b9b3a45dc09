/*
 * Tests the catalog manager from request to stored copy: a download is checked, parsed, saved if
 * newer and reported to a listener, and a refused reply falls back on the copy in the preferences.
 * A local server supplies the replies, and frames are pumped until the listener has an outcome and
 * the manager is idle. The listener and the preferences keep their contents through a test, so
 * later steps rely on earlier ones. The last test opens a preference file twice to stand for a
 * restart.
 */
#include "backoffice/catalog/product_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/prefs/preference_store_file.h"
#include "tests/backoffice/catalog_rig.h"

namespace {

using catalogrig::Catalog;
using catalogrig::kApp;
using catalogrig::kKey;
using R = productManagerResult;

// Records the outcome calls of a manager.
class RecordingListener : public ProductManagerListener {
 public:
  // The lists grow over the whole test, so checks use back() or compare with an earlier count.
  int starts = 0;
  std::vector<bool> successes;
  std::vector<productManagerResult> failures;
  void OnStartDownload() override { ++starts; }
  void OnResponseSuccess(bool changed) override { successes.push_back(changed); }
  void OnResponseFail(productManagerResult result) override { failures.push_back(result); }
  // Counts finished downloads only. Starts are left out, so a change means that an outcome has
  // arrived.
  int Calls() const { return static_cast<int>(successes.size() + failures.size()); }
};

class ProductManagerTest : public ::testing::Test {
 protected:
  catalogrig::CatalogRig rig;
  ProductManager* manager = nullptr;
  RecordingListener* listener = nullptr;

  void SetUp() override {
    ASSERT_TRUE(rig.server.ok());
    manager = ProductManager::CreateInstance(rig.rt());
    // The listener is a component because the manager holds it through a Ref to a runtime
    // component.
    listener = rig.rt().CreateObject("Listener")->AddComponent<RecordingListener>();
    manager->listener = platform::Ref<ProductManagerListener>(listener);
  }
  // Downloads the KR catalog with the server answering (status, body); false on timeout.
  bool Download(int status, const std::string& body) {
    // The reply is set first, so the request can't meet an earlier one.
    rig.server.SetReply(status, body);
    const int before = listener->Calls();
    // False here means that the manager refused to start, not that the download failed. A failed
    // download still makes Download return true, and tests read the outcome from the listener.
    if (!manager->ProductDownload(kApp, "KR")) return false;
    // Both conditions are needed: the new outcome belongs to this download, and an idle manager
    // will accept the next call.
    return rig.Pump([&] { return listener->Calls() > before && !manager->isManagerBusy(); });
  }
};

TEST_F(ProductManagerTest, DownloadsStoresAndParsesTheCatalog) {
  ASSERT_TRUE(Download(200, Catalog(12).dump()));
  const auto requests = rig.server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, "/api/product");
  EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(requests[0].app, "Kestralon");
  // The server is asked by user key, which the manager builds from the nation: KR becomes
  // QUELMAR_KR.
  EXPECT_EQ(requests[0].user, "QUELMAR_KR");

  EXPECT_EQ(listener->starts, 1);
  EXPECT_EQ(listener->successes, (std::vector<bool>{true}));
  EXPECT_EQ(manager->lastestStatus(), R::success);
  EXPECT_TRUE(manager->isDataReady());
  // The stored text equals the reply exactly and isn't written anew from the parsed records.
  EXPECT_EQ(rig.prefs().GetString(kKey), Catalog(12).dump());
  EXPECT_EQ(manager->appName(), "Kestralon");
  EXPECT_EQ(manager->nationAlpha2(), "KR");
  EXPECT_EQ(manager->categoryVersion(), 3);
  EXPECT_EQ(manager->productVersion(), 12);
  EXPECT_EQ(manager->categoryCount(), 2);
  // Categories and products are kept in one list: LENS and CASE plus L1 and L2 make 4.
  EXPECT_EQ(manager->productList()->size(), 4u);

  const ProductItem* l2 = (*manager)["L2"];
  ASSERT_NE(l2, nullptr);
  EXPECT_FALSE(l2->active());
  EXPECT_EQ(l2->parentKey().value_or(""), "LENS");
  EXPECT_EQ((*manager)["NOPE"], nullptr);

  const ProductItem* found = nullptr;
  // Returns 1 for a hit and hands the record back through the second argument.
  EXPECT_EQ(manager->FindItem("CASE", found), 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->editName(), "Cases");
  platform::MemoryLogSink log;
  EXPECT_EQ(manager->FindItem(nullptr, found), -1);
  // A null key also clears the pointer left from the CASE lookup, so a caller can't go on using
  // the old hit.
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(manager->Item(nullptr), nullptr);
  EXPECT_TRUE(log.Contains(platform::LogLevel::Error, "null key"));

  const auto* downloader = rig.rt().FindComponent<HttpProductDownloader>();
  ASSERT_NE(downloader, nullptr);
  EXPECT_EQ(downloader->appName(), "Kestralon");
  EXPECT_EQ(downloader->userKey(), "QUELMAR_KR");
}

TEST_F(ProductManagerTest, OnlyANewerProductVersionReplacesTheStoredCopy) {
  ASSERT_TRUE(Download(200, Catalog(12).dump()));
  // Same version 12 but different names, which makes it visible which text is stored and which one
  // is in use.
  ASSERT_TRUE(Download(200, Catalog(12, " v2").dump()));
  // The flag tells whether the stored copy was replaced. The download itself still counts as a
  // success.
  EXPECT_EQ(listener->successes.back(), false);
  EXPECT_EQ(rig.prefs().GetString(kKey), Catalog(12).dump());
  EXPECT_EQ((*manager)["L1"]->editName(), "Day lens v2");  // the reply is still used

  ASSERT_TRUE(Download(200, Catalog(13, " v3").dump()));
  EXPECT_EQ(listener->successes.back(), true);
  EXPECT_EQ(rig.prefs().GetString(kKey), Catalog(13, " v3").dump());
}

TEST_F(ProductManagerTest, ABadReplyKeepsAndLoadsTheStoredCopy) {
  ASSERT_TRUE(Download(200, Catalog(12).dump()));
  const std::string stored = rig.prefs().GetString(kKey);

  // Starts from version 20, newer than the stored 12. If a check let the reply through, it would
  // replace the stored copy and the test would notice.
  auto mutate = [](std::function<void(nlohmann::ordered_json&)> change) {
    nlohmann::ordered_json doc = Catalog(20, " bad");
    change(doc);
    return doc.dump();
  };
  // The result depends on how far a reply gets. Bodies of zero or one character mean an invalid
  // nation. Text that doesn't parse, isn't an object or has no version is a failed response. A
  // wrong count, type or nation is invalid data, such as a categoryCount of 3 over two categories.
  // HTTP errors and the body padded with 1100000 characters end as network errors.
  struct Case {
    const char* what;
    int status;
    std::string body;
    productManagerResult result;
  } cases[] = {
      {"empty", 200, "", R::invalid_nation},
      {"one character", 200, "0", R::invalid_nation},
      {"not JSON", 200, "<html>busy</html>", R::response_fail},
      {"truncated JSON", 200, Catalog(20).dump().substr(0, 80), R::response_fail},
      {"JSON array", 200, "[1,2,3]", R::response_fail},
      {"no version", 200, mutate([](auto& d) { d.erase("version"); }), R::response_fail},
      {"unknown app", 200, mutate([](auto& d) { d["version"]["category"] = -1; }), R::invalid_appName},
      {"count mismatch", 200, mutate([](auto& d) { d["categoryCount"] = 3; }), R::invalid_responseData},
      {"mistyped product", 200, mutate([](auto& d) { d["data"][0]["product"][0]["note"] = 5; }),
       R::invalid_responseData},
      {"mistyped count", 200, mutate([](auto& d) { d["totalProductCount"] = "2"; }), R::invalid_responseData},
      {"another nation", 200, Catalog(20, " bad", "QUELMAR_DE").dump(), R::invalid_responseData},
      {"server error", 500, Catalog(20, " bad").dump(), R::network_error},
      {"oversize", 200, mutate([](auto& d) { d["data"][1]["note"] = std::string(1100000, 'x'); }), R::network_error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sink for each case, so the warning counted below comes from this reply and not from an
    // earlier one.
    platform::MemoryLogSink log;
    const int before = listener->Calls();
    ASSERT_TRUE(Download(c.status, c.body));
    // Exactly one call: falling back on the stored copy must not report a second outcome.
    EXPECT_EQ(listener->Calls(), before + 1);
    ASSERT_FALSE(listener->failures.empty());
    EXPECT_EQ(listener->failures.back(), c.result);
    // The status keeps the reason for the refusal even though the stored catalog has been loaded
    // since.
    EXPECT_EQ(manager->lastestStatus(), c.result);
    EXPECT_GT(log.Count(platform::LogLevel::Warning), 0u);
    EXPECT_EQ(rig.prefs().GetString(kKey), stored);
    // No second key may appear, for example one for the other nation in the reply.
    EXPECT_EQ(rig.prefs().Keys().size(), 1u);
    // The manager holds the last good catalog, nothing of the refused reply.
    EXPECT_TRUE(manager->isDataReady());
    EXPECT_EQ(manager->productVersion(), 12);
    ASSERT_NE((*manager)["L1"], nullptr);
    EXPECT_EQ((*manager)["L1"]->editName(), "Day lens");
  }
}

TEST_F(ProductManagerTest, CategoryVersionRange) {
  // Category version 4 lies below the lower limit of 5.
  manager->categoryRangeLow(5);
  ASSERT_TRUE(Download(200, Catalog(1, "", "QUELMAR_KR", 4).dump()));
  EXPECT_EQ(listener->failures.back(), R::out_of_categoryVersion);
  // A refused catalog isn't stored, even when there is nothing else to fall back on.
  EXPECT_FALSE(rig.prefs().HasKey(kKey));
  EXPECT_FALSE(manager->isDataReady());  // nothing stored to fall back on

  // -1 switches a limit off. Now only the upper limit of 3 applies, and version 4 is above it.
  manager->categoryRangeLow(-1);
  manager->categoryRangeHigh(3);
  ASSERT_TRUE(Download(200, Catalog(1, "", "QUELMAR_KR", 4).dump()));
  EXPECT_EQ(listener->failures.back(), R::out_of_categoryVersion);

  manager->categoryRangeHigh(-1);
  // With both limits off, even version 0 passes. It is the only success in this test, so the list
  // holds a single entry.
  ASSERT_TRUE(Download(200, Catalog(1, "", "QUELMAR_KR", 0).dump()));
  EXPECT_EQ(listener->successes, (std::vector<bool>{true}));
}

TEST_F(ProductManagerTest, DuplicateKeysFollowActivityAndPriority) {
  // The first product is active with priority 3 in each case. Only the second one varies, and it
  // meets the first already in the list.
  struct Case {
    const char* active;
    int priority;
    std::string name;  // the name the key ends with
  } cases[] = {
      {"Y", 9, "second"},  // an active newcomer always replaces
      {"N", 2, "second"},  // an inactive newcomer of lower priority replaces
      {"N", 3, "first"},   // not one of equal priority
      {"N", 4, "first"},
  };
  // Each case gets a higher product version, 1 to 4, so its catalog is also newer than the stored
  // one.
  int version = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.priority);
    nlohmann::ordered_json doc = Catalog(version++);
    auto& products = doc["data"][0]["product"];
    // Both existing products are overwritten, not added to, so the counts in the catalog stay as
    // they were.
    products[0] = {
        {"keyCode", "DUP"}, {"active", "Y"}, {"priority", 3}, {"originalProduct", "a"}, {"productName", "first"}};
    products[1] = {{"keyCode", "DUP"},
                   {"active", c.active},
                   {"priority", c.priority},
                   {"originalProduct", "b"},
                   {"productName", "second"}};
    ASSERT_TRUE(Download(200, doc.dump()));
    ASSERT_EQ(manager->lastestStatus(), R::success);
    ASSERT_NE((*manager)["DUP"], nullptr);
    // For inactive newcomers the number must be strictly lower: 2 beats 3, while 3 and 4 leave the
    // first one in place.
    EXPECT_EQ((*manager)["DUP"]->editName(), c.name);
  }
}

TEST_F(ProductManagerTest, ANetworkFailureReachesTheDownloaderListenerAsFailureText) {
  class TextListener : public HttpProductDownloaderListener {
   public:
    std::vector<std::string> fails;
    void OnResponseFail(std::string text) override { fails.push_back(text); }
  };
  // Replaces the address of the rig's server, so the connection itself fails and no HTTP reply
  // comes back.
  TrackingManagerSender::SetServerAddress("http://127.0.0.1:1");  // nothing listens there
  auto* downloader = HttpProductDownloader::CreateInstance(rig.rt());
  auto* texts = rig.rt().CreateObject("Texts")->AddComponent<TextListener>();
  downloader->listener = platform::Ref<HttpProductDownloaderListener>(texts);
  ASSERT_TRUE(downloader->getProductSetting(kApp, "QUELMAR_KR"));
  ASSERT_TRUE(rig.Pump([&] { return !texts->fails.empty(); }));
  // The failure arrives as JSON text with a status of -1 and a message, so the listener can parse
  // it like a reply.
  const auto failure = nlohmann::json::parse(texts->fails[0]);
  EXPECT_EQ(failure["result"]["status"], -1);
  EXPECT_FALSE(failure["result"]["msg"].get<std::string>().empty());
  EXPECT_EQ(downloader->responseData, texts->fails[0]);

  // The address still points at the closed port, so the manager fails too, although the rig's
  // server has a good reply ready. Download returns true because an outcome did arrive.
  ASSERT_TRUE(Download(200, Catalog(1).dump()));
  EXPECT_EQ(listener->failures, (std::vector<R>{R::network_error}));
  EXPECT_FALSE(manager->isManagerBusy());
}

TEST_F(ProductManagerTest, ReloadAndCopyWithoutTheNetwork) {
  // With nothing stored, a reload returns false and gives its own status, which tells this case
  // from a damaged copy.
  EXPECT_FALSE(manager->ProductReload(kApp, "KR"));
  EXPECT_EQ(manager->lastestStatus(), R::productData_empty);

  rig.prefs().SetString(kKey, "{broken");
  EXPECT_FALSE(manager->ProductReload(kApp, "KR"));
  // Damaged text must not leave the manager looking ready.
  EXPECT_FALSE(manager->isDataReady());

  rig.prefs().SetString(kKey, Catalog(7).dump());
  ASSERT_TRUE(manager->ProductReload(kApp, "KR"));
  EXPECT_EQ(manager->productVersion(), 7);

  // The second manager gets its own object name and no listener. It is filled from the first one
  // without a request.
  ProductManager* backup = ProductManager::CreateInstance(rig.rt(), "ProductBackup");
  ASSERT_TRUE(backup->SetProductData(*manager));
  EXPECT_EQ(backup->nationAlpha2(), "KR");
  EXPECT_EQ(backup->productVersion(), 7);
  EXPECT_EQ(backup->lastestStatus(), R::success);
  ASSERT_NE((*backup)["L1"], nullptr);
  // Equal contents in separate records, so the backup doesn't point into the first manager's list.
  EXPECT_NE((*backup)["L1"], (*manager)["L1"]);
  EXPECT_EQ((*backup)["L1"]->note().value_or(""), "30 pack");
}

TEST_F(ProductManagerTest, BusyWhileADownloadRuns) {
  rig.server.SetReply(200, Catalog(1).dump());
  ASSERT_TRUE(manager->ProductDownload(kApp, "KR"));
  EXPECT_EQ(manager->lastestStatus(), R::start_downloading);
  // A second call is refused at once and not queued, which is why the server sees one request in
  // the end. Reloading is refused as well, since it would change the list the running download is
  // about to fill.
  EXPECT_FALSE(manager->ProductDownload(kApp, "KR"));
  EXPECT_FALSE(manager->ProductReload(kApp, "KR"));
  ASSERT_TRUE(rig.Pump([&] { return !manager->isManagerBusy(); }));
  EXPECT_EQ(rig.server.RequestCount(), 1u);
  EXPECT_EQ(listener->Calls(), 1);
}

TEST(ProductManagerNames, IdsAndKeys) {
  EXPECT_EQ(ProductManager::makeQuelmarID("KR"), "QUELMAR_KR");
  EXPECT_EQ(ProductManager::convertQuelmarIDtoNationAlpha2("QUELMAR_KR"), "KR");
  // One letter after the prefix is too short for a nation code, so the text comes back unchanged.
  // A longer part such as BE_FR is accepted.
  EXPECT_EQ(ProductManager::convertQuelmarIDtoNationAlpha2("QUELMAR_K"), "QUELMAR_K");
  EXPECT_EQ(ProductManager::convertQuelmarIDtoNationAlpha2("QUELMAR_BE_FR"), "BE_FR");
  // The key is put in upper case, so IDs that differ only in case share one stored copy.
  EXPECT_EQ(ProductManager::makeKey("Kestralon", "quelmar_kr"), "PRODUCT_KESTRALON_QUELMAR_KR");
  EXPECT_STREQ(productManagerResultName(R::invalid_appName), "invalid_appName");
}

TEST(ProductManagerRestart, ReloadsTheStoredCopyAfterARestart) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("catalog_restart_" + std::to_string(::getpid()));
  // Clears anything an earlier run with the same process ID left behind, since an old file would
  // spoil the test.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "prefs.dat";
  {
    // Declared before the rig that holds a pointer to it. Locals are destroyed in reverse order,
    // so the store outlives the rig.
    platform::FilePreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(file));
    catalogrig::CatalogRig rig(&prefs);
    rig.server.SetReply(200, Catalog(5).dump());
    ProductManager* manager = ProductManager::CreateInstance(rig.rt());
    ASSERT_TRUE(manager->ProductDownload(kApp, "KR"));
    // The catalog has to be on disk once the manager is idle, because nothing after this saves the
    // store.
    ASSERT_TRUE(rig.Pump([&] { return !manager->isManagerBusy(); }));
    ASSERT_EQ(manager->lastestStatus(), R::success);
  }  // the app ends without saving the store itself
  {
    platform::FilePreferenceStore prefs;
    ASSERT_TRUE(prefs.Open(file));
    // A new rig brings a new server with its own request count, starting at 0.
    catalogrig::CatalogRig rig(&prefs);
    ProductManager* manager = ProductManager::CreateInstance(rig.rt());
    ASSERT_TRUE(manager->ProductReload(kApp, "KR"));
    EXPECT_EQ(manager->productVersion(), 5);
    ASSERT_NE((*manager)["L1"], nullptr);
    EXPECT_EQ((*manager)["L1"]->editName(), "Day lens");
    // No request was made, so the catalog can only have come from the file.
    EXPECT_EQ(rig.server.RequestCount(), 0u);
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
