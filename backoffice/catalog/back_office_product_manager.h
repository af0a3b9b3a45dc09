#pragma once
// The product catalog as the screens see it: setting a nation starts a catalog download for the
// app, and the lookups give an entry's display name, note and active flag by key code. When a
// download ends, well or badly (a failure loads the stored copy), it re-applies every localized
// label and sends three notices to one scene object. Nothing in the app creates it yet; a screen
// that does registers nameSource() in SingletonSettings::backofficeProductManager.

#include <string>

#include "app/product_name_source.h"
#include "backoffice/catalog/product_manager.h"

class BackOfficeProductManager : public ProductManagerListener {
 public:
  static constexpr bool DEBUG_LOG = true;
  static constexpr const char* DefaultProductManagerName = "BackOfficeProductManager";

  // A new object `name` under `parent` (a root of the active scene when null) carrying a new
  // facade; null when the object cannot be made.
  static BackOfficeProductManager* CreateInstance(platform::Runtime& runtime,
                                                  const std::string& name = DefaultProductManagerName,
                                                  platform::SceneObject* parent = nullptr);

  // Catalog nation code for a language code: the catalog's nations unchanged, "UK" as "GB",
  // "" for anything else.
  static std::string ConvertNationCode(const std::string& langCode);

  // Stores the nation and clears the complete flag; a non-empty nation starts a download
  // unless one is running (the nation is then stored but not fetched).
  void NATION(const std::string& nation);
  const std::string& NATION() const { return m_strNation; }
  // True once the last download has ended.
  bool isComplete() const { return m_bComplete; }
  platform::SceneObject* gameobject_sendmessage_target() const { return _gameobject_sendmessage_target.get(); }
  void gameobject_sendmessage_target(platform::SceneObject* target) { _gameobject_sendmessage_target = target; }
  // App name sent to the server; "Kestralon".
  const std::string& appName() const { return m_strAppName; }
  // The catalog manager; null before the first nation.
  ProductManager* productManager() const { return m_productManager.get(); }

  // True when KEY is not "" and the loaded catalog holds it.
  bool isExistProductKey(const std::string& KEY) const;
  // The entry's active flag, or bDefault when the catalog lacks it.
  bool GetProductEnableState(const std::string& KEY, bool bDefault) const;
  // The entry's display name; "" when the catalog lacks it.
  std::string GetProductName(const std::string& KEY) const;
  // A product's note; "" for a category and when the catalog lacks the key.
  std::string GetProductNote(const std::string& KEY) const;
  // Category and product versions of the loaded catalog; 0 without a manager.
  int GetCategoryVerison() const;
  int GetProductVersion() const;

  // The facade as the localized labels read it (a component beside the facade).
  platform::Ref<ProductNameSource> nameSource();

  void OnStartDownload() override;
  void OnResponseSuccess(bool bChangeProduct) override;
  void OnResponseFail(productManagerResult result) override;

 private:
  const ProductItem* Find(const std::string& KEY) const;
  void Complete();

  platform::Ref<platform::SceneObject> _gameobject_sendmessage_target;
  platform::Ref<ProductManager> m_productManager;
  std::string m_strAppName = "Kestralon";
  std::string m_strNation;
  bool m_bComplete = false;
  platform::Ref<ProductNameSource> m_nameSource;
};
