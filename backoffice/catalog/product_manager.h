#pragma once
// The product-catalog manager: downloads the catalog of one app and one nation from the
// back-office server (through HttpProductDownloader), checks it in full, keeps the newest good
// copy in the preference store under "PRODUCT_<APP>_<USER>", parses it into ProductItem records
// and reports the outcome to one listener. It can reload the stored copy without the network and
// copy another manager's catalog. Started only by the catalog facade and the catalog test
// screen. Main thread only.

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "backoffice/catalog/http_product_downloader.h"
#include "backoffice/catalog/product_item.h"

enum class productManagerResult {
  none = 0,
  success = 1,
  start_downloading = 2,
  download_fail = 3,
  network_error = 4,
  response_fail = 5,
  invalid_nation = 6,
  invalid_appName = 7,
  invalid_responseData = 8,
  out_of_categoryVersion = 9,
  productData_empty = 10,
  unknown_error = 99,
};

// The enumerator's name ("network_error"); "unknown_error" for a value outside the list.
const char* productManagerResultName(productManagerResult result);

// Receiver of a manager's outcome; each default writes one developer log line.
class ProductManagerListener : public platform::Component {
 public:
  // A download has started.
  virtual void OnStartDownload();
  // A good catalog is loaded; bChangeProduct is true when it replaced the stored copy.
  virtual void OnResponseSuccess(bool bChangeProduct);
  // The download failed with `result`; the stored copy (if any) is loaded.
  virtual void OnResponseFail(productManagerResult result);
};

class ProductManager : public HttpProductDownloaderListener {
 public:
  static constexpr bool DEBUG_LOG = true;
  static constexpr const char* DefaultProductManagerName = "ProductManager";
  using ProductList = std::map<std::string, ProductItem>;

  ProductManager();
  ~ProductManager() override;

  // A new object `name` under `parent` (a root of the active scene when null) carrying a new
  // manager; null when the object cannot be made.
  static ProductManager* CreateInstance(platform::Runtime& runtime, const std::string& name = DefaultProductManagerName,
                                        platform::SceneObject* parent = nullptr);

  // "QUELMAR_" followed by the nation code.
  static std::string makeQuelmarID(const std::string& nationAlpha2);
  // The text from its ninth character on when longer than 9 characters, else unchanged.
  static std::string convertQuelmarIDtoNationAlpha2(const std::string& quelmarId);
  // The stored-copy key: "PRODUCT_" + app name + "_" + user id, upper-cased.
  static std::string makeKey(const std::string& appName, const std::string& quelmarId);

  // Not ready, app and user "", counts and versions 0, dictionary emptied; busy flag,
  // status, range and downloader stay.
  void Init();
  // Starts a download for the app and nation; false (nothing done) while busy, false with
  // status download_fail when the request could not be sent.
  bool ProductDownload(const std::string& appName, const std::string& nationAlpha2);
  // Loads the stored copy for the app and nation; false while busy, without a stored copy
  // (productData_empty) or when it does not read as a catalog (invalid_responseData).
  bool ProductReload(const std::string& appName, const std::string& nationAlpha2);
  // Copies another manager's catalog; false while busy.
  bool SetProductData(const ProductManager& manager);

  // The record of `key`, or null when no record has it or no catalog is loaded.
  const ProductItem* operator[](const std::string& key) const;
  // As the indexer, for callers that may hold no key: 1 found (item set), 0 none, -1 a null
  // key argument (rejected, logged as an error: parameter "key", "null key").
  int FindItem(const char* key, const ProductItem*& item) const;
  // The record of `key`; null for none and for a rejected null key.
  const ProductItem* Item(const char* key) const;

  int categoryRangeLow() const { return m_nCategoryRangeLow; }
  void categoryRangeLow(int value) { m_nCategoryRangeLow = value; }
  int categoryRangeHigh() const { return m_nCategoryRangeHigh; }
  void categoryRangeHigh(int value) { m_nCategoryRangeHigh = value; }
  productManagerResult lastestStatus() const { return m_emLastStatus; }
  bool isDataReady() const { return m_isDataReady; }
  bool isManagerBusy() const { return m_bManagerBusy; }
  const std::string& appName() const { return m_strAppName; }
  std::string nationAlpha2() const { return convertQuelmarIDtoNationAlpha2(m_strUser); }
  int categoryVersion() const { return m_nCategoryVersion; }
  int productVersion() const { return m_nProductVersion; }
  int categoryCount() const { return m_nCategoryCount; }
  int activeCategoryCount() const { return m_nActiveCategoryCount; }
  int totalProductCount() const { return m_nTotalProductCount; }
  int activeTotalProductCount() const { return m_nActiveTotalProductCount; }
  // Every category and product by key code; null when no catalog has been parsed.
  const ProductList* productList() const { return m_productList ? &*m_productList : nullptr; }

  // From the downloader.
  void OnStartDownload() override;
  void OnResponseSuccess(std::string strResponseJson) override;
  void OnResponseFail(std::string strResponseFail) override;

  // Receives the outcome; absent once destroyed.
  platform::Ref<ProductManagerListener> listener;

 private:
  // Checks a reply and stores it when it is newer: 1 stored, 0 not newer (still usable),
  // -1 not a catalog document, -2 unknown app (negative category version), -3 category
  // version outside the range, -4 a catalog that does not read in full or answers another
  // request. Nothing is stored on a refusal.
  int UpdateProduct(const std::string& json);
  // Decodes the text into the current document; false (logged) when it does not decode or
  // lacks "user", "app" or "version".
  bool HashProductData(const std::string& json);
  // Reads the current document into the counts and the dictionary; false when a field is
  // missing or mistyped or "data" does not match "categoryCount".
  bool ParseProductInfo();
  // Fills the dictionary from the "data" array; the number of records kept.
  int ParseCategoryData(const nlohmann::json& array);
  // The duplicate rule: an inactive newcomer of greater or equal priority keeps the present
  // record (false); otherwise the newcomer replaces it (true).
  bool ItemAdd(const std::string& keyCode, const ProductItem& item);
  // The stored copy for the downloader's last request, loaded after a refused reply.
  void ReloadAfterRefusal();
  void Fail(productManagerResult status);

  int m_nCategoryRangeLow = -1;                          // lowest accepted category version; active when >= 1
  int m_nCategoryRangeHigh = -1;                         // highest accepted category version; active when >= 1
  platform::Ref<HttpProductDownloader> m_objDownloader;  // made on the first download
  std::unique_ptr<nlohmann::json> m_hashProduct;         // the last decoded document
  bool m_bManagerBusy = false;                           // a download is running
  productManagerResult m_emLastStatus = productManagerResult::none;
  bool m_isDataReady = false;  // a catalog was parsed
  std::string m_strAppName;    // the document's "app"
  std::string m_strUser;       // the document's "user"
  int m_nCategoryVersion = 0;
  int m_nProductVersion = 0;
  int m_nCategoryCount = 0;
  int m_nActiveCategoryCount = 0;
  int m_nTotalProductCount = 0;
  int m_nActiveTotalProductCount = 0;
  std::optional<ProductList> m_productList;
};
