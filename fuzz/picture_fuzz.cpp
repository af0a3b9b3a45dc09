// Picture decoding as the app loads a picture file: any bytes decode to an RGBA texture or are
// refused, without an exception escaping.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/log/log.h"
#include "platform/render/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (platform::SetStderrLogLevel(platform::LogLevel::Off), true);
  (void)quiet;
  platform::Texture texture(1, 1, platform::TextureFormat::RGBA32, false);
  texture.LoadImage(std::vector<std::uint8_t>(data, data + size));
  return 0;
}
