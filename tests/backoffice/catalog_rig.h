/*
 * Catalog tests build a CatalogRig, give its server a reply and then run frames through Pump until
 * the code under test has finished. The constructor starts the host on a preference store first
 * and then points the static settings of TrackingManagerSender at the loopback server; the
 * destructor sets them again. As those settings are static, two rigs alive at the same time would
 * overwrite each other's server address.
 */
#pragma once
// Test rig of the catalog tests: a headless runtime over a preference store, a loopback catalog
// server configured as the back-office server, and a builder of catalog documents.

#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "backoffice/tracking_manager_sender.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"
#include "tests/support/test_catalog_server.h"

namespace catalogrig {

inline const std::string kApp = "Kestralon";
inline const std::string kKey = "PRODUCT_KESTRALON_QUELMAR_KR";

// A catalog for the nation KR: category "LENS" (active, products "L1" active and "L2"
// inactive) and category "CASE" (inactive, no products); names carry `tag`.
inline nlohmann::ordered_json Catalog(int productVersion, const std::string& tag = "",
                                      const std::string& user = "QUELMAR_KR", int categoryVersion = 3) {
  // ordered_json keeps keys in insertion order, so the dumped text follows the order of the
  // assignments below.
  nlohmann::ordered_json doc;
  doc["app"] = kApp;
  doc["user"] = user;
  doc["version"] = {{"category", categoryVersion}, {"product", productVersion}};
  // The four counts are written by hand and must agree with the entries pushed below: LENS and
  // CASE make 2 with 1 active, L1 and L2 make 2 with 1 active.
  doc["categoryCount"] = 2;
  doc["activeCategoryCount"] = 1;
  doc["totalProductCount"] = 2;
  doc["activeTotalProductCount"] = 1;
  doc["data"] = nlohmann::ordered_json::array();
  doc["data"].push_back({{"keyCode", "LENS"},
                         {"active", "Y"},
                         {"priority", 1},
                         {"originalCategory", "Lenses"},
                         {"categoryName", "Lenses" + tag},
                         {"productCount", 2},
                         {"activeProductCount", 1},
                         {"product",
                          {{{"keyCode", "L1"},
                            {"active", "Y"},
                            {"priority", 1},
                            {"originalProduct", "Day"},
                            {"productName", "Day lens" + tag},
                            {"note", "30 pack"}},
                           {{"keyCode", "L2"},
                            {"active", "N"},
                            {"priority", 2},
                            {"originalProduct", "Night"},
                            {"productName", "Night lens" + tag},
                            {"note", ""}}}}});
  // This entry has neither "priority" nor "product", unlike LENS, so whatever reads the catalog
  // meets both keys as absent.
  doc["data"].push_back({{"keyCode", "CASE"},
                         {"active", "N"},
                         {"originalCategory", "Cases"},
                         {"categoryName", "Cases" + tag},
                         {"productCount", 0},
                         {"activeProductCount", 0}});
  return doc;
}

struct CatalogRig {
  // Declared before host, which may hold a pointer to it: members are destroyed in reverse order,
  // so the store goes last.
  platform::MemoryPreferenceStore memoryPrefs;
  std::unique_ptr<platform::HeadlessHost> host;
  testsupport::TestCatalogServer server;

  explicit CatalogRig(platform::PreferenceStore* prefs = nullptr) {
    // A null argument selects the rig's own store; a store passed in leaves memoryPrefs unused.
    host = std::make_unique<platform::HeadlessHost>(prefs != nullptr ? prefs : &memoryPrefs);
    host->RunFrames(1);
    TrackingManagerSender::SetServerAddress(server.baseUrl());
    TrackingManagerSender::SetRequestTimeLimit(3.0f);
  }
  ~CatalogRig() {
    // The destructor body runs before the members are destroyed, so the static address is cleared
    // while the server still exists.
    TrackingManagerSender::SetServerAddress("");
    TrackingManagerSender::SetRequestTimeLimit(5.0f);
  }
  platform::Runtime& rt() { return host->runtime(); }
  platform::PreferenceStore& prefs() { return host->preferences(); }

  // Runs frames until cond holds; false after `timeout` of real time.
  bool Pump(const std::function<bool()>& cond, std::chrono::milliseconds timeout = std::chrono::milliseconds(8000)) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running a frame, even with a timeout of zero.
    while (!cond()) {
      if (std::chrono::steady_clock::now() > until) return false;
      rt().RunFrame();
      // Frames alone would spin; the pause lets real time pass for the loopback exchange.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
};

}  // namespace catalogrig
