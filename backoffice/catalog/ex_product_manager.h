#pragma once
// Developer test screen of the catalog client: one "Downlaod" button fetches the catalog of a
// test app for the nation "KR" and the screen prints what it received (every category with its
// products, and one fixed product looked up in a copy of the catalog). Nothing in the app
// creates it; a developer places it in a scene with CreateInstance.

#include <string>

#include "backoffice/catalog/product_manager.h"

namespace platform {
class Gui;
}

class ExProductManager : public ProductManagerListener {
 public:
  static constexpr const char* DefaultProductManagerName = "ExProductManager";
  // The product shown by the lookup lines of the success message.
  static constexpr const char* TestProductKey = "L1";

  // A new object `name` under `parent` (a root of the active scene when null) carrying the
  // screen; null when the object cannot be made.
  static ExProductManager* CreateInstance(platform::Runtime& runtime,
                                          const std::string& name = DefaultProductManagerName,
                                          platform::SceneObject* parent = nullptr);

  // The "Downlaod" button: makes the catalog manager (a child) when there is none and starts a
  // download, or shows "Product Manager Busy!!" while one runs.
  void OnClickDownload();
  // Draws the button and the message line.
  void OnGUI(platform::Gui& gui);

  // Every category, then its products, one line each.
  std::string testMakeMessage() const;
  // Copies the catalog into the child "ProductBackup" and looks the test product up in it.
  std::string testMakeMessage2();

  const std::string& viewMessage() const { return m_strViewMessage; }
  int counter() const { return m_nCounter; }
  ProductManager* productManager() const { return m_productManager.get(); }

  void OnStartDownload() override;
  void OnResponseSuccess(bool bChangeProduct) override;
  void OnResponseFail(productManagerResult result) override;

 protected:
  void Awake() override;   // adds the component that draws OnGUI
  void Update() override;  // counts rendered frames

 private:
  std::string m_strAppName = "Kestralon";  // test app name
  std::string m_strNation = "KR";
  platform::Ref<ProductManager> m_productManager;
  platform::Ref<ProductManager> m_productBackup;
  std::string m_strViewMessage;
  int m_nCounter = 0;  // rendered frames
};
