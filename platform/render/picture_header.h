// The size a PNG, JPEG or BMP file declares, read from its header alone, so that a small file
// declaring a huge picture is refused before anything is decoded (the decoder would allocate the
// whole picture, and its colour conversions twice more, for a few bytes of input).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class PictureFormat { Unknown, Png, Jpeg, Bmp };

struct PictureHeader {
  PictureFormat format = PictureFormat::Unknown;
  int64_t width = 0;   // pixels; 0 when the header does not say
  int64_t height = 0;  // pixels
};

// Largest picture the app decodes: a 50-megapixel photograph.
inline constexpr int64_t kMaxPicturePixels = 50'000'000;

// The format and size from the first bytes of a file; Unknown for anything else or a header
// cut short.
PictureHeader ReadPictureHeader(const uint8_t* data, size_t size);

// True when the bytes are a PNG or JPEG (and BMP when allowBmp) whose declared size is at least
// 1 x 1 and at most kMaxPicturePixels; otherwise false with the reason in `why` (when given).
bool IsDecodablePicture(const uint8_t* data, size_t size, bool allowBmp, std::string* why = nullptr);

}  // namespace platform
