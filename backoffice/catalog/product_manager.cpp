/*
 * Turns a server reply into an in-memory catalog and keeps a durable copy of it. A download first
 * empties the manager and then waits for a callback. The reply is decoded, checked against the
 * version range and the request, parsed into records, and written to the preference store if its
 * product version beats the stored one. Any refusal leads back to the stored copy, so a failed
 * download can still end with a usable catalog. The busy flag ties these steps together:
 * downloads, reloads and copies are refused while it is set, so the callbacks clear it before they
 * do anything else with the catalog.
 */
#include "backoffice/catalog/product_manager.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "backoffice/catalog/json_number.h"

#include "platform/log/log.h"
#include "platform/prefs/preference_store.h"
#include "platform/runtime/runtime.h"

namespace {

using nlohmann::json;

// The test is made at compile time, but callers still build their message text when DEBUG_LOG is
// false.
void DebugLog(const std::string& line) {
  if constexpr (ProductManager::DEBUG_LOG) platform::LogDebug(line);
}

// Works byte by byte. The cast to unsigned char is needed because std::toupper is undefined for
// negative char values, which bytes above 127 can be.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A 32-bit integer member (a JSON number without a fraction); false when missing or mistyped.
bool GetInt(const json& object, const char* name, int& out) {
  if (!object.is_object()) return false;
  const auto it = object.find(name);
  if (it == object.end()) return false;
  return JsonToInt32(*it, out);
}

// A text member; false when it is missing or not a string, and then `out` keeps its old value.
bool GetText(const json& object, const char* name, std::string& out) {
  if (!object.is_object()) return false;
  const auto it = object.find(name);
  if (it == object.end() || !it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

// A version member of "version"; false when the document has none of that type.
bool GetVersion(const json& document, const char* name, int& out) {
  const auto version = document.find("version");
  return version != document.end() && GetInt(*version, name, out);
}

const char* ActiveText(bool active) {
  return active ? "True" : "False";
}

}  // namespace

// The switch has no default, so a compiler can warn when a new enumerator has no case here. Values
// outside the enum fall through to the last return.
const char* productManagerResultName(productManagerResult result) {
  switch (result) {
    case productManagerResult::none:
      return "none";
    case productManagerResult::success:
      return "success";
    case productManagerResult::start_downloading:
      return "start_downloading";
    case productManagerResult::download_fail:
      return "download_fail";
    case productManagerResult::network_error:
      return "network_error";
    case productManagerResult::response_fail:
      return "response_fail";
    case productManagerResult::invalid_nation:
      return "invalid_nation";
    case productManagerResult::invalid_appName:
      return "invalid_appName";
    case productManagerResult::invalid_responseData:
      return "invalid_responseData";
    case productManagerResult::out_of_categoryVersion:
      return "out_of_categoryVersion";
    case productManagerResult::productData_empty:
      return "productData_empty";
    case productManagerResult::unknown_error:
      return "unknown_error";
  }
  return "unknown_error";
}

void ProductManagerListener::OnStartDownload() {
  platform::LogDebug("Product Downloader Listener : Start...");
}
void ProductManagerListener::OnResponseSuccess(bool) {
  platform::LogDebug("Product Downloader Listener : Success...");
}
void ProductManagerListener::OnResponseFail(productManagerResult result) {
  platform::LogDebug(std::string("Product Downloader Listener : Fail... --> ") + productManagerResultName(result));
}

// Constructor and destructor are defined here because the header only forward-declares the JSON
// type, and the unique_ptr to it needs the complete type to delete it.
ProductManager::ProductManager() = default;
ProductManager::~ProductManager() = default;

ProductManager* ProductManager::CreateInstance(platform::Runtime& runtime, const std::string& name,
                                               platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<ProductManager>();
}

std::string ProductManager::makeQuelmarID(const std::string& nationAlpha2) {
  return "QUELMAR_" + nationAlpha2;
}

// The prefix "QUELMAR_" has 8 characters, so "QUELMAR_US" (10 characters) gives "US". A text of 9
// characters or fewer comes back whole, which also lets an empty user id pass through as "".
std::string ProductManager::convertQuelmarIDtoNationAlpha2(const std::string& quelmarId) {
  return quelmarId.size() > 9 ? quelmarId.substr(8) : quelmarId;
}

// App "shop" and user "QUELMAR_us" give "PRODUCT_SHOP_QUELMAR_US". Upper-casing makes keys that
// differ only in letter case equal, both for storage and when a reply is matched to its request.
// Changing this format would orphan the copies already stored.
std::string ProductManager::makeKey(const std::string& appName, const std::string& quelmarId) {
  return "PRODUCT_" + Upper(appName) + "_" + Upper(quelmarId);
}

void ProductManager::Init() {
  m_isDataReady = false;
  m_strAppName.clear();
  m_strUser.clear();
  m_nCategoryVersion = 0;
  m_nProductVersion = 0;
  m_nCategoryCount = 0;
  m_nActiveCategoryCount = 0;
  m_nTotalProductCount = 0;
  m_nActiveTotalProductCount = 0;
  // Only emptied, not reset: once a catalog has been parsed, productList() returns an empty
  // dictionary here rather than null. The decoded document is untouched, so callers that must drop
  // it reset m_hashProduct themselves.
  if (m_productList) m_productList->clear();
}

bool ProductManager::ProductDownload(const std::string& appName, const std::string& nationAlpha2) {
  if (m_bManagerBusy) return false;
  // Set before the request goes out, because the reply may arrive inside getProductSetting and its
  // handler has to be able to clear the flag again.
  m_bManagerBusy = true;
  Init();
  // The downloader is made once under this manager's own scene object and reused. If it cannot be
  // made, the null check below ends the call as download_fail.
  if (!m_objDownloader) {
    m_objDownloader = HttpProductDownloader::CreateInstance(
        runtime(), HttpProductDownloader::DefaultProductDownloaderName, &sceneObject());
    if (HttpProductDownloader* d = m_objDownloader.get()) {
      d->listener = platform::Ref<HttpProductDownloaderListener>(this);
    }
  }
  HttpProductDownloader* downloader = m_objDownloader.get();
  if (downloader == nullptr || !downloader->getProductSetting(appName, makeQuelmarID(nationAlpha2))) {
    m_bManagerBusy = false;
    m_emLastStatus = productManagerResult::download_fail;
    return false;
  }
  // A reply may already have been handled (a request that could not start answers at once).
  if (m_bManagerBusy) m_emLastStatus = productManagerResult::start_downloading;
  return true;
}

void ProductManager::OnStartDownload() {
  DebugLog("[ProductManager] Downlaoding...");
  if (ProductManagerListener* l = listener.get()) l->OnStartDownload();
}

void ProductManager::OnResponseFail(std::string strResponseFail) {
  platform::LogWarning("[ProductManager] Fail!!!!! - " + strResponseFail);
  // Must come before the reload, since ProductReload refuses to run while the manager is busy.
  m_bManagerBusy = false;
  ReloadAfterRefusal();
  // Must follow the reload: a successful ProductReload sets the status to success, and Fail puts
  // the real outcome back before the listener hears of it.
  Fail(productManagerResult::network_error);
}

void ProductManager::OnResponseSuccess(std::string strResponseJson) {
  DebugLog("[ProductManager] Success!! - " + std::to_string(strResponseJson.size()) + " bytes");
  m_bManagerBusy = false;
  if (strResponseJson.size() <= 1) {
    platform::LogWarning("[ProductManager] Response Error : Invalid Nation or Empty Response");
    ReloadAfterRefusal();
    Fail(productManagerResult::invalid_nation);
    return;
  }
  // A negative result is a refusal. 0 and 1 both mean a usable reply, and in both cases
  // m_hashProduct now holds that reply, which is what gets parsed below.
  const int r = UpdateProduct(strResponseJson);
  if (r < 0) {
    // The stored copy stays as it was and the manager holds it (when there is one).
    ReloadAfterRefusal();
    productManagerResult status = productManagerResult::unknown_error;
    switch (r) {
      case -4:
        status = productManagerResult::invalid_responseData;
        platform::LogWarning("[ProductManager] Parsing Error : Invalid Product Information.");
        break;
      case -3:
        status = productManagerResult::out_of_categoryVersion;
        platform::LogWarning("[ProductManager] Out of Category Version.");
        break;
      case -2:
        status = productManagerResult::invalid_appName;
        platform::LogWarning("[ProductManager] Invalid App Name.");
        break;
      case -1:
        status = productManagerResult::response_fail;
        platform::LogWarning("[ProductManager] Hash FAIL : Invalid Product JSON.");
        break;
      default:
        platform::LogWarning("[ProductManager] Unknown Error.");
        break;
    }
    Fail(status);
    return;
  }
  if (!ParseProductInfo()) {
    platform::LogWarning("[ProductManager] Parsing Error : Invalid Product Information.");
    ReloadAfterRefusal();
    Fail(productManagerResult::invalid_responseData);
    return;
  }
  DebugLog("[ProductManager] Update Completed!!");
  m_emLastStatus = productManagerResult::success;
  m_isDataReady = true;
  // The listener is called last, when status, readiness and records are final and the busy flag is
  // clear, so it can read the catalog or start another download from the callback.
  if (ProductManagerListener* l = listener.get()) l->OnResponseSuccess(r > 0);
}

void ProductManager::Fail(productManagerResult status) {
  m_emLastStatus = status;
  if (ProductManagerListener* l = listener.get()) l->OnResponseFail(status);
}

// A refused reply may already have overwritten the counts, versions and dictionary, so the state
// is rebuilt from the store. Without a downloader there is no request to look up, and the manager
// is left empty.
void ProductManager::ReloadAfterRefusal() {
  const HttpProductDownloader* downloader = m_objDownloader.get();
  if (downloader == nullptr) {
    Init();
    m_hashProduct.reset();
    return;
  }
  // The prefix is stripped because ProductReload adds it again: "QUELMAR_US" becomes "US" and then
  // "QUELMAR_US". The result is ignored; having no stored copy simply leaves the manager empty.
  ProductReload(downloader->appName(), convertQuelmarIDtoNationAlpha2(downloader->userKey()));
}

// Works on members as it goes: after a refusal the document and parsed fields may belong to the
// rejected reply, so the caller must reload. The parameter `json` hides the alias of that name,
// hence the fully qualified type names.
int ProductManager::UpdateProduct(const std::string& json) {
  if (!HashProductData(json)) return -1;
  const nlohmann::json& document = *m_hashProduct;
  std::string app, user;
  int categoryVersion = 0, productVersion = 0;
  if (!GetText(document, "app", app) || !GetText(document, "user", user) ||
      !GetVersion(document, "category", categoryVersion) || !GetVersion(document, "product", productVersion)) {
    return -1;
  }
  const std::string key = makeKey(app, user);
  // Tested before the range, so a version of -5 gives -2 even when a lower bound is set.
  if (categoryVersion < 0) return -2;
  // Both bounds are inclusive, and each is ignored below 1. With low 3 and high 5, versions 3 to 5
  // pass while 2 and 6 give -3; with the defaults of -1 every non-negative version passes.
  if ((m_nCategoryRangeLow >= 1 && categoryVersion < m_nCategoryRangeLow) ||
      (m_nCategoryRangeHigh >= 1 && categoryVersion > m_nCategoryRangeHigh)) {
    return -3;
  }
  // Only a catalog that reads in full, for the app and user that were asked for, is kept.
  if (!ParseProductInfo()) return -4;
  if (const HttpProductDownloader* downloader = m_objDownloader.get()) {
    // Compares the app and user named in the reply with those of the request, so a catalog for
    // another nation is never stored under that nation's key.
    if (key != makeKey(downloader->appName(), downloader->userKey())) {
      platform::LogWarning("[ProductManager] Invalid Product Data : the reply is for another catalog");
      return -4;
    }
  }
  platform::PreferenceStore& prefs = runtime().preferences();
  if (prefs.HasKey(key)) {
    int storedVersion = -1;
    // Parsed with exceptions off: a damaged stored copy yields a discarded value instead of
    // throwing. It then counts as version -1, so any reply with product version 0 or higher
    // replaces it.
    const nlohmann::json stored = nlohmann::json::parse(prefs.GetString(key), nullptr, false);
    if (stored.is_discarded() || !stored.is_object() || !GetVersion(stored, "product", storedVersion)) {
      storedVersion = -1;
    }
    // With version 12 stored, a reply of 12 or 11 returns 0 and leaves the store alone; 13 goes on
    // to be written.
    if (storedVersion >= productVersion) {
      DebugLog("[ProductManager] not cnahged!!");
      return 0;
    }
  }
  DebugLog("[ProductManager] Update Product...");
  prefs.SetString(key, json);
  // Saved at once so the new copy survives a restart; on failure the old durable copy stays.
  if (!prefs.Save()) platform::LogWarning("[ProductManager] The catalog copy could not be saved");
  // Also returned when the save failed, which is only logged.
  return 1;
}

// The member is cleared first and set only after all checks, so a failure leaves no document and
// ParseProductInfo then returns false. Only the presence of the three members is checked here;
// their types are tested when they are read.
bool ProductManager::HashProductData(const std::string& json) {
  m_hashProduct.reset();
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(json);
  } catch (const nlohmann::json::exception& e) {
    platform::LogWarning(std::string("[ProductManager] \tProduct Json Decoding Error : ") + e.what());
    return false;
  }
  const bool object = document.is_object();
  if (!object || !document.contains("user")) {
    platform::LogWarning("[ProductManager] Invalid Product Data(user)!!");
    return false;
  }
  if (!document.contains("app")) {
    platform::LogWarning("[ProductManager] Invalid Product Data(app)!!");
    return false;
  }
  if (!document.contains("version")) {
    platform::LogWarning("[ProductManager] Invalid Product Data(version)!!");
    return false;
  }
  m_hashProduct = std::make_unique<nlohmann::json>(std::move(document));
  return true;
}

// Writes straight into the members, so a false return can leave some fields from the new document
// and others from before. Callers must reload or call Init afterwards.
bool ProductManager::ParseProductInfo() {
  if (!m_hashProduct) return false;
  const nlohmann::json& document = *m_hashProduct;
  if (!GetText(document, "app", m_strAppName) || !GetText(document, "user", m_strUser) ||
      !GetVersion(document, "category", m_nCategoryVersion) || !GetVersion(document, "product", m_nProductVersion) ||
      !GetInt(document, "categoryCount", m_nCategoryCount) ||
      !GetInt(document, "activeCategoryCount", m_nActiveCategoryCount) ||
      !GetInt(document, "totalProductCount", m_nTotalProductCount) ||
      !GetInt(document, "activeTotalProductCount", m_nActiveTotalProductCount)) {
    return false;
  }
  m_productList.emplace();
  const auto data = document.find("data");
  const std::size_t found = (data != document.end() && data->is_array()) ? data->size() : 0;
  // The array length must equal "categoryCount" exactly; a missing "data" fails even for a count
  // of 0. A count of -1 is clamped to 0 and would match an empty array, so the separate test for
  // negative counts is what refuses it.
  if (data == document.end() || !data->is_array() || found != static_cast<std::size_t>(std::max(m_nCategoryCount, 0)) ||
      m_nCategoryCount < 0) {
    platform::LogWarning("[ProductManager] Parsing Error : mismatch Category count.. " +
                         std::to_string(m_nCategoryCount) + " != " + std::to_string(found));
    return false;
  }
  const int n = ParseCategoryData(*data);
  if (n < 0) {
    m_productList->clear();
    return false;
  }
  DebugLog("[ProductManager] Parsing Success : " + std::to_string(n) + " items");
  // A catalog without records is still a successful parse: count 0 with an empty array logs a
  // warning and returns true.
  if (n > 0) {
    m_isDataReady = true;
  } else {
    platform::LogWarning("[ProductManager] Product Empty data.");
  }
  return true;
}

// One unreadable record rejects the whole catalog with -1. The returned number is the dictionary
// size, so records sharing a key code count once.
int ProductManager::ParseCategoryData(const nlohmann::json& array) {
  if (!m_productList) m_productList.emplace();
  m_productList->clear();
  for (const nlohmann::json& category : array) {
    const ProductItem item(&category);
    if (!item.isReady() || !item.isCategory()) {
      platform::LogWarning("[ProductManager] Parsing Error : unreadable category record");
      return -1;
    }
    // The result is only logged. Products of a skipped category are still read below, with that
    // category's key code as their parent.
    const bool added = ItemAdd(item.keyCode(), item);
    DebugLog(std::string("[ProductManager] ") + (added ? "Add" : "Skip") +
             " Category >> Active : " + ActiveText(item.active()));
    if (item.subProductCount() < 1) continue;
    for (const nlohmann::json& product : category.at("product")) {
      const ProductItem sub(&product, item.keyCode());
      if (!sub.isReady() || !sub.isProduct()) {
        platform::LogWarning("[ProductManager] Parsing Error : unreadable product record");
        return -1;
      }
      // Products share the dictionary with categories, so a product whose key code is already
      // taken by either kind goes through the same duplicate rule.
      const bool kept = ItemAdd(sub.keyCode(), sub);
      DebugLog(std::string("[ProductManager] ") + (kept ? "Add" : "Skip") +
               " Product >> Active : " + ActiveText(sub.active()));
    }
  }
  return static_cast<int>(m_productList->size());
}

// Against a present record of priority 5, an inactive newcomer of priority 5 or 7 is skipped and
// one of priority 3 replaces it; an active newcomer replaces it at any priority. Among active
// duplicates the last one in the document therefore wins. The dictionary must already exist.
bool ProductManager::ItemAdd(const std::string& keyCode, const ProductItem& item) {
  auto present = m_productList->find(keyCode);
  if (present != m_productList->end()) {
    if (!item.active() && item.priority() >= present->second.priority()) return false;
    // Needed because emplace does not overwrite an existing key.
    m_productList->erase(present);
  }
  m_productList->emplace(keyCode, item);
  return true;
}

// The current catalog is dropped before the store is consulted, so a failed reload leaves no
// records behind.
bool ProductManager::ProductReload(const std::string& appName, const std::string& nationAlpha2) {
  if (m_bManagerBusy) return false;
  Init();
  m_hashProduct.reset();
  const std::string key = makeKey(appName, makeQuelmarID(nationAlpha2));
  platform::PreferenceStore& prefs = runtime().preferences();
  if (!prefs.HasKey(key)) {
    m_emLastStatus = productManagerResult::productData_empty;
    return false;
  }
  if (!HashProductData(prefs.GetString(key))) return false;
  if (!ParseProductInfo()) {
    platform::LogWarning("[ProductManager] Reload Error : Invalid Product Information.");
    Init();
    m_hashProduct.reset();
    m_emLastStatus = productManagerResult::invalid_responseData;
    return false;
  }
  m_isDataReady = true;
  m_emLastStatus = productManagerResult::success;
  return true;
}

bool ProductManager::SetProductData(const ProductManager& manager) {
  if (m_bManagerBusy) return false;
  Init();
  m_nCategoryRangeLow = manager.m_nCategoryRangeLow;
  m_nCategoryRangeHigh = manager.m_nCategoryRangeHigh;
  m_isDataReady = manager.m_isDataReady;
  m_strAppName = manager.m_strAppName;
  // Rebuilt from the nation code, so "QUELMAR_US" stays "QUELMAR_US". The source's listener,
  // downloader and decoded document are not taken over.
  m_strUser = makeQuelmarID(manager.nationAlpha2());
  m_nCategoryVersion = manager.m_nCategoryVersion;
  m_nProductVersion = manager.m_nProductVersion;
  m_nCategoryCount = manager.m_nCategoryCount;
  m_nActiveCategoryCount = manager.m_nActiveCategoryCount;
  m_nTotalProductCount = manager.m_nTotalProductCount;
  m_nActiveTotalProductCount = manager.m_nActiveTotalProductCount;
  m_emLastStatus = productManagerResult::success;
  // Created even when the source has no dictionary, so productList() is not null after a copy.
  m_productList.emplace();
  if (manager.m_productList) {
    for (const auto& [key, item] : *manager.m_productList) m_productList->emplace(key, item);
  }
  return true;
}

// The pointer refers into the dictionary and dangles once the catalog is cleared or replaced, as
// by a download, reload or copy. Look records up again after each of these.
const ProductItem* ProductManager::operator[](const std::string& key) const {
  if (!m_productList) return nullptr;
  const auto it = m_productList->find(key);
  return it == m_productList->end() ? nullptr : &it->second;
}

int ProductManager::FindItem(const char* key, const ProductItem*& item) const {
  // Cleared first, so the caller never keeps an older pointer when the result is 0 or -1.
  item = nullptr;
  // Must precede the lookup, because building a std::string from a null pointer is undefined.
  if (key == nullptr) {
    platform::LogError("[ProductManager] Argument error (key) : null key");
    return -1;
  }
  item = (*this)[std::string(key)];
  return item != nullptr ? 1 : 0;
}

// The return code is dropped, so a null key and an unknown key look the same to the caller; only
// the log tells them apart.
const ProductItem* ProductManager::Item(const char* key) const {
  const ProductItem* item = nullptr;
  FindItem(key, item);
  return item;
}
