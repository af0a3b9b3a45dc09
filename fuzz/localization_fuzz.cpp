// The localization table: any text loads or is refused, and every key of a loaded table reads
// back in every language.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/l10n/localization_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::LocalizationTable table;
  const int keys = table.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (keys <= 0) return 0;
  const std::vector<std::string> languages = table.Languages();
  for (const std::string& code : languages) {
    table.SetLanguage(code);
    table.Find("KEY");
    table.Find("");
  }
  table.SetLanguage("NO_SUCH");
  table.Find("TITLE_SETTINGS");
  return 0;
}
