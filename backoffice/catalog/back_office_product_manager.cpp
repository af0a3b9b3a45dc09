/*
 * Offers one nation's product catalog to the app. Setting the nation starts a download through a
 * product manager created on a child object, which reports back through the listener methods;
 * success and failure both end in Complete, so the app moves on even without data. The getters
 * read the manager's current items and fall back to a default while there is no manager or no such
 * key.
 */
#include "backoffice/catalog/back_office_product_manager.h"

#include <array>
#include <string_view>

#include "app/singleton_settings.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace {

// With DEBUG_LOG off the body is dropped, though callers still build the line they pass.
void DebugLog(const std::string& line) {
  if constexpr (BackOfficeProductManager::DEBUG_LOG) platform::LogDebug(line);
}

// Reads catalog names from the facade on the same object for the localized labels.
class FacadeNameSource : public ProductNameSource {
 public:
  platform::Ref<BackOfficeProductManager> facade;
  // The facade is held by a Ref, so once it is destroyed a label gets an empty name instead of a
  // stale pointer.
  std::string GetProductName(const std::string& KEY) override {
    const BackOfficeProductManager* f = facade.get();
    return f == nullptr ? std::string() : f->GetProductName(KEY);
  }
};

constexpr std::array<std::string_view, 29> kNations = {
    "AT", "BE_FR", "BE_NL", "BG", "CH_DE", "CH_FR", "CH_IT", "CZ", "DE", "DK", "ES", "ES_CT", "FI", "FR", "HR",
    "HU", "IE",    "IT",    "NG", "NL",    "NO",    "PL",    "PT", "RO", "RS", "SE", "SI",    "SK", "US"};

}  // namespace

BackOfficeProductManager* BackOfficeProductManager::CreateInstance(platform::Runtime& runtime, const std::string& name,
                                                                   platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<BackOfficeProductManager>();
}

// Maps a language code to a nation code by exact match: "UK" becomes "GB", a listed code such as
// "BE_FR" returns unchanged, and an unlisted one, "de" in lower case for example, gives an empty
// string, for which NATION starts no download.
std::string BackOfficeProductManager::ConvertNationCode(const std::string& langCode) {
  if (langCode == "UK") return "GB";
  for (std::string_view nation : kNations) {
    if (langCode == nation) return langCode;
  }
  return "";
}

void BackOfficeProductManager::NATION(const std::string& nation) {
  m_strNation = nation;
  // Dropped before the empty check, so clearing the nation also marks the catalog as not complete.
  m_bComplete = false;
  if (nation.empty()) return;
  if (!m_productManager) {
    m_productManager =
        ProductManager::CreateInstance(runtime(), ProductManager::DefaultProductManagerName, &sceneObject());
  }
  ProductManager* manager = m_productManager.get();
  if (manager == nullptr) return;
  // Set before the download starts, so that its callbacks reach this object.
  manager->listener = platform::Ref<ProductManagerListener>(this);
  // A running download is left alone and no second one is started.
  if (manager->isManagerBusy()) return;
  DebugLog("[BackOfficeSystem::ProductManager] AppName = " + m_strAppName + ", Nation = " + nation);
  manager->ProductDownload(m_strAppName, nation);
}

// Shared lookup behind the product getters: null stands for an empty key, no manager or an unknown
// key, and each getter turns it into its own default.
const ProductItem* BackOfficeProductManager::Find(const std::string& KEY) const {
  if (KEY.empty()) return nullptr;
  const ProductManager* manager = m_productManager.get();
  return manager == nullptr ? nullptr : (*manager)[KEY];
}

bool BackOfficeProductManager::isExistProductKey(const std::string& KEY) const {
  return Find(KEY) != nullptr;
}

// An unknown product takes the caller's default, so the caller decides how products count before a
// catalog is there.
bool BackOfficeProductManager::GetProductEnableState(const std::string& KEY, bool bDefault) const {
  const ProductItem* item = Find(KEY);
  return item == nullptr ? bDefault : item->active();
}

std::string BackOfficeProductManager::GetProductName(const std::string& KEY) const {
  const ProductItem* item = Find(KEY);
  return item == nullptr ? std::string() : item->editName();
}

std::string BackOfficeProductManager::GetProductNote(const std::string& KEY) const {
  const ProductItem* item = Find(KEY);
  return item == nullptr ? std::string() : item->note().value_or("");
}

int BackOfficeProductManager::GetCategoryVerison() const {
  const ProductManager* manager = m_productManager.get();
  return manager == nullptr ? 0 : manager->categoryVersion();
}

int BackOfficeProductManager::GetProductVersion() const {
  const ProductManager* manager = m_productManager.get();
  return manager == nullptr ? 0 : manager->productVersion();
}

// Creates the adapter component on this object at the first call and returns the same one
// afterwards. The adapter gets its facade before the reference is handed out.
platform::Ref<ProductNameSource> BackOfficeProductManager::nameSource() {
  if (!m_nameSource) {
    FacadeNameSource* source = sceneObject().AddComponent<FacadeNameSource>();
    if (source != nullptr) source->facade = platform::Ref<BackOfficeProductManager>(this);
    m_nameSource = platform::Ref<ProductNameSource>(source);
  }
  return m_nameSource;
}

void BackOfficeProductManager::OnStartDownload() {
  DebugLog("[BackOfficeSystem::ProductManager] Downloading...");
}

void BackOfficeProductManager::OnResponseSuccess(bool bChangeProduct) {
  DebugLog(bChangeProduct ? "[BackOfficeSystem::ProductManager] Success!!!"
                          : "[BackOfficeSystem::ProductManager] Success!!");
  Complete();
}

// Falls back to ProductReload for the same app and nation. Completion follows even when that
// yields nothing, so the target object still gets its messages.
void BackOfficeProductManager::OnResponseFail(productManagerResult result) {
  DebugLog(std::string("[BackOfficeSystem::ProductManager] Fail!!!!! : ") + productManagerResultName(result));
  ProductManager* manager = m_productManager.get();
  if (manager == nullptr || !manager->ProductReload(m_strAppName, m_strNation)) {
    DebugLog("[BackOfficeSystem::ProductManager] None Data");
  }
  Complete();
}

void BackOfficeProductManager::Complete() {
  // Set before the refresh and the messages, so code they run already sees the catalog as
  // complete. The close message goes last, after the settings and language ones.
  m_bComplete = true;
  SingletonSettings::getInstance().RefreshTextLanguage();
  if (platform::SceneObject* target = _gameobject_sendmessage_target.get()) {
    target->SendMessage("OnMessage_UpdateSettings", {}, platform::MessageMode::NotRequired);
    target->SendMessage("OnMessage_ChangeLanguage", {}, platform::MessageMode::NotRequired);
    target->SendMessage("OnMessage_CloseSettings", {}, platform::MessageMode::NotRequired);
  }
}
