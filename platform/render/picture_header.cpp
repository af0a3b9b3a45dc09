/*
 * Reads the declared size of a picture from a few header bytes and decides whether it may be
 * decoded. ReadPictureHeader picks the format by signature and hands JPEG data to a segment walk.
 * IsDecodablePicture then applies the format and size limits to the result.
 */
#include "platform/render/picture_header.h"

#include <cstring>

namespace platform {
namespace {

uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t Big16(const uint8_t* p) {
  // Bytes 0x04 0x38 give 4 * 256 + 56 = 1080.
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
int32_t Little32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24));
}

// The frame size of the first start-of-frame segment.
PictureHeader ReadJpeg(const uint8_t* data, size_t size) {
  PictureHeader header;
  // The caller has already matched the two-byte start marker.
  size_t pos = 2;
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF) return header;
    const uint8_t marker = data[pos + 1];
    if (marker == 0xFF) {  // fill byte
      ++pos;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      pos += 2;
      continue;
    }
    // The length counts its own two bytes, so a value below 2 is malformed.
    const size_t length = Big16(data + pos + 2);
    if (length < 2) return header;
    // C4, C8 and CC lie within the frame range but are not frame headers.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (pos + 9 > size || length < 7) return header;
      header.format = PictureFormat::Jpeg;
      header.height = Big16(data + pos + 5);
      header.width = Big16(data + pos + 7);
      return header;
    }
    // The two marker bytes are outside the length: length 16 moves on by 18.
    pos += 2 + length;
  }
  return header;
}

}  // namespace

PictureHeader ReadPictureHeader(const uint8_t* data, size_t size) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PictureHeader header;
  if (data == nullptr) return header;
  if (size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    header.format = PictureFormat::Png;
    header.width = Big32(data + 16);
    header.height = Big32(data + 20);
  } else if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8) {
    header = ReadJpeg(data, size);
  } else if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
    header.format = PictureFormat::Bmp;
    header.width = Little32(data + 18);
    // Widening to 64 bits first keeps the negation of the smallest 32-bit value from overflowing.
    const int64_t height = Little32(data + 22);  // negative: rows top-down
    header.height = height < 0 ? -height : height;
  }
  return header;
}

bool IsDecodablePicture(const uint8_t* data, size_t size, bool allowBmp, std::string* why) {
  const PictureHeader header = ReadPictureHeader(data, size);
  const auto refuse = [why](const char* reason) {
    if (why) *why = reason;
    return false;
  };
  if (header.format == PictureFormat::Unknown || (header.format == PictureFormat::Bmp && !allowBmp)) {
    return refuse(allowBmp ? "not a PNG, JPEG or BMP picture" : "not a PNG or JPEG picture");
  }
  if (header.width < 1 || header.height < 1) return refuse("the picture declares no size");
  // Each side is checked before the product, which then stays within 2.5e15 and cannot overflow.
  if (header.width > kMaxPicturePixels || header.height > kMaxPicturePixels ||
      header.width * header.height > kMaxPicturePixels) {
    return refuse("the picture is larger than 50 megapixels");
  }
  return true;
}

}  // namespace platform
