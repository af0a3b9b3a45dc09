/*
 * Shows a small developer screen that fetches a catalog and prints it as text. Awake adds a
 * separate GUI component, which calls back into the screen's OnGUI on each draw. A press on the
 * button creates the manager or reuses it, makes this screen its listener and starts the download.
 * The listener callbacks then write their outcome into one message string, which the next draw
 * displays. After a success the message also gets a category listing and a double lookup in a
 * second manager that holds a copy of the data.
 */
#include "backoffice/catalog/ex_product_manager.h"

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/immediate_gui.h"

namespace {

// Draws the screen's GUI (the screen itself is a catalog listener, not a GUI component).
class ExProductManagerGui : public platform::ImmediateGui {
 public:
  // Held as a Ref and tested on each draw, so the component draws nothing once the screen is gone.
  platform::Ref<ExProductManager> screen;
  void OnGUI(platform::Gui& gui) override {
    if (ExProductManager* s = screen.get()) s->OnGUI(gui);
  }
};

// The caller's lead supplies the opening bracket and any indent, and this function closes the
// bracket. With lead "\t[", key "L1", an active item and the name "Tea" the result is a tab, then
// "[L1 :: True] ", a tab, "Tea" and a line break.
std::string Line(const std::string& lead, const ProductItem& item) {
  return lead + item.keyCode() + " :: " + (item.active() ? "True" : "False") + "] \t" + item.editName() + "\n";
}

}  // namespace

ExProductManager* ExProductManager::CreateInstance(platform::Runtime& runtime, const std::string& name,
                                                   platform::SceneObject* parent) {
  platform::SceneObject* object = runtime.CreateObject(name, parent);
  return object == nullptr ? nullptr : object->AddComponent<ExProductManager>();
}

void ExProductManager::Awake() {
  if (auto* gui = sceneObject().AddComponent<ExProductManagerGui>()) {
    gui->screen = platform::Ref<ExProductManager>(this);
  }
}

void ExProductManager::Update() {
  ++m_nCounter;
}

void ExProductManager::OnGUI(platform::Gui& gui) {
  if (gui.LayoutButton("Downlaod", 200, 80)) OnClickDownload();
  gui.LayoutLabel("[" + std::to_string(m_nCounter) + "] " + m_strViewMessage);
}

void ExProductManager::OnClickDownload() {
  if (!m_productManager) {
    m_productManager =
        ProductManager::CreateInstance(runtime(), ProductManager::DefaultProductManagerName, &sceneObject());
  }
  // Read again after the creation step, because CreateInstance may have returned null.
  ProductManager* manager = m_productManager.get();
  if (manager == nullptr) return;
  // Set on each press and before the busy test, so a download that is already running also reports
  // to this screen.
  manager->listener = platform::Ref<ProductManagerListener>(this);
  if (manager->isManagerBusy()) {
    m_strViewMessage = "Product Manager Busy!!";
    return;
  }
  manager->ProductDownload(m_strAppName, m_strNation);
}

void ExProductManager::OnStartDownload() {
  platform::LogDebug("[ExProductManager] Downlaoding...");
  m_strViewMessage = "Downloading...";
}

// The first assignment replaces the "Downloading..." text; the two reports are then appended to
// it.
void ExProductManager::OnResponseSuccess(bool bChangeProduct) {
  platform::LogDebug("[ExProductManager] Success!!");
  m_strViewMessage = bChangeProduct ? "Update Success" : "Success. but, same.";
  m_strViewMessage += testMakeMessage();
  m_strViewMessage += testMakeMessage2();
}

void ExProductManager::OnResponseFail(productManagerResult result) {
  const std::string name = productManagerResultName(result);
  platform::LogDebug("[ExProductManager] Fail!!!!! : " + name);
  m_strViewMessage = "Fail : " + name;
}

std::string ExProductManager::testMakeMessage() const {
  std::string text = "\n\n[Product]\n";
  const ProductManager* manager = m_productManager.get();
  const ProductManager::ProductList* list = manager ? manager->productList() : nullptr;
  if (list == nullptr) return text;
  // The list mixes categories and products. Products are skipped here and printed under the
  // category that names them, so a product named by no category does not appear. A sub-key without
  // a record in the manager is passed over.
  for (const auto& [key, item] : *list) {
    if (!item.isCategory()) continue;
    text += Line("[", item);
    if (const std::vector<std::string>* subKeys = item.subKeys()) {
      for (const std::string& subKey : *subKeys) {
        if (const ProductItem* product = (*manager)[subKey]) text += Line("\t[", *product);
      }
    }
  }
  return text;
}

std::string ExProductManager::testMakeMessage2() {
  const ProductManager* manager = m_productManager.get();
  if (manager == nullptr) return "";
  // The backup manager is made once and filled again after each successful download.
  if (!m_productBackup) {
    m_productBackup = ProductManager::CreateInstance(runtime(), "ProductBackup", &sceneObject());
  }
  ProductManager* backup = m_productBackup.get();
  if (backup == nullptr) return "";
  backup->SetProductData(*manager);
  std::string text = "\n[Test]\n";
  const ProductItem* byIndexer = backup->Item(TestProductKey);
  if (byIndexer == nullptr) {
    platform::LogWarning(std::string("[ExProductManager] Exception Error : no record \"") + TestProductKey +
                         "\" in the catalog");
    return text;
  }
  text += Line("Type 1 : [", *byIndexer);
  const ProductManager::ProductList* list = backup->productList();
  // A null list gives a value-initialized iterator that must not be compared, so the next
  // condition tests the list first and relies on short-circuit evaluation.
  const auto direct = list == nullptr ? decltype(list->end()){} : list->find(TestProductKey);
  if (list == nullptr || direct == list->end()) {
    platform::LogWarning(std::string("[ExProductManager] Exception Error : no record \"") + TestProductKey +
                         "\" in the product list");
    return text;
  }
  // Type 1 comes from the manager's Item lookup and Type 2 from a direct search of its list, so
  // the two lines can be compared.
  text += Line("Type 2 : [", direct->second);
  return text;
}
