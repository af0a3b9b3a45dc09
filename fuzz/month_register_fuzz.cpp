// The month register XML: any text is read or refused, and a register that reads writes a text
// that reads back to the same register.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "backoffice/tracking_info_stock.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::SetStderrLogLevel(platform::LogLevel::Off), true);
  (void)quiet;
  platform::MemoryPreferenceStore prefs;
  TrackingInfoStock stock(prefs);
  const int entries = stock.Decode(std::string(reinterpret_cast<const char*>(data), size));
  if (entries <= 0) return 0;
  for (int i = 0; i < stock.Count(); ++i) {
    if (const TrackingInfoSet* entry = stock[i]) stock.SearchStock(entry->keyCode());
  }
  const std::string text = stock.Encode();
  TrackingInfoStock again(prefs);
  again.Decode(text);
  if (again.Encode() != text) std::abort();
  stock.RemoveStock(0);
  stock.SaveStockList();
  return 0;
}
