// The picture reader on any bytes: a picture within the limits comes out as 8-bit RGBA of the
// size its header declares, anything else is refused with a reason, and no input crashes it or
// leaks.
#include <cstddef>
#include <cstdint>
#include <string>

#include <opencv2/core.hpp>

#include "platform/image/picture_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  cv::Mat rgba;
  std::string error;
  if (platform::DecodePicture(data, size, rgba, error)) {
    const int side = platform::PictureLimits::kMaxSide;
    if (rgba.type() != CV_8UC4 || rgba.empty() || rgba.cols > side || rgba.rows > side || !error.empty()) {
      __builtin_trap();
    }
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
