// The catalog server's reply JSON, taken as a download's reply: any text is refused or parsed
// into the catalog, and a refused reply leaves the stored copy in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "backoffice/catalog/product_manager.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::SetStderrLogLevel(platform::LogLevel::Off), true);
  (void)quiet;
  static platform::MemoryPreferenceStore prefs;
  static platform::HeadlessHost host(&prefs);
  prefs.DeleteAll();
  ProductManager* manager = ProductManager::CreateInstance(host.runtime());
  if (manager == nullptr) std::abort();
  manager->OnResponseSuccess(std::string(reinterpret_cast<const char*>(data), size));
  if (const ProductManager::ProductList* list = manager->productList()) {
    for (const auto& [key, item] : *list) {
      if ((*manager)[key] == nullptr) std::abort();
    }
  }
  if (!prefs.Keys().empty()) {
    ProductManager* reload = ProductManager::CreateInstance(host.runtime(), "Reload");
    reload->ProductReload(manager->appName(), manager->nationAlpha2());
    host.runtime().Destroy(&reload->sceneObject());
  }
  host.runtime().Destroy(&manager->sceneObject());
  host.RunFrames(1);
  return 0;
}
