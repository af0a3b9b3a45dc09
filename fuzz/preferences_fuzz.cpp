// The preference file: any bytes either decode or leave the store as it was, and what decodes
// encodes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/prefs/preference_store_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::FilePreferenceStore store;
  store.SetString("kept", "value");
  if (!store.Decode(bytes)) {
    if (store.Keys().size() != 1 || store.GetString("kept") != "value") std::abort();
    return 0;
  }
  const std::string encoded = store.Encode();
  if (encoded != bytes) {
    // A repeated key decodes to its last value, so only re-decoding is exact.
    platform::FilePreferenceStore again;
    if (!again.Decode(encoded) || again.Encode() != encoded) std::abort();
  }
  return 0;
}
