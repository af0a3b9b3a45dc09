/*
 * Stores an image as one gap-free byte buffer whose length equals pitch times height. Sizes are
 * checked before anything is allocated, and a new buffer is filled in or converted on the side and
 * swapped in with its matching dimensions. The copy functions then rely on the buffer's own
 * length.
 */
#include "engine/my_image_ex.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Packed row bytes for a depth, or 0 when the depth is not supported.
int packedPitch(int width, int depth) {
  if (depth == 8) return width;
  // The width is compared before multiplying, so 4 * width cannot overflow int.
  if (depth == 32 && width <= std::numeric_limits<int>::max() / 4) return 4 * width;
  return 0;
}

bool sizeFits(int pitch, int height) {
  // The product is formed in 64 bits and held to the ptrdiff_t range, which pointer offsets into
  // the buffer must fit.
  return static_cast<unsigned long long>(pitch) * static_cast<unsigned long long>(height) <=
         static_cast<unsigned long long>(std::numeric_limits<std::ptrdiff_t>::max());
}

}  // namespace

MyImageEx::MyImageEx(const std::uint8_t* pixels, int width, int height, int depth, int pitch) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  const int rowBytes = packedPitch(width, depth);
  if (rowBytes <= 0 || pitch < rowBytes || !sizeFits(rowBytes, height)) return;
  if (create(width, height, depth) != 1) return;
  for (int r = 0; r < height; ++r) {
    // Only the packed part of each source row is copied. A 10-pixel 8-bit row with pitch 16 moves
    // 10 bytes and skips 6.
    std::memcpy(myPixels.data() + static_cast<std::size_t>(r) * rowBytes,
                pixels + static_cast<std::size_t>(r) * static_cast<std::size_t>(pitch),
                static_cast<std::size_t>(rowBytes));
  }
}

void MyImageEx::reset() {
  myPixels.clear();
  myPixels.shrink_to_fit();
  myWidth = -1;
  myHeight = -1;
  myPitch = -1;
  myDepth = 0;
}

int MyImageEx::create(int width, int height, int depth) {
  if (width <= 0 || height <= 0) return 0;
  const int rowBytes = packedPitch(width, depth);
  if (rowBytes <= 0 || !sizeFits(rowBytes, height)) return 0;
  // Allocating into a local first means that if the allocation throws, the old image stays intact.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height), 0);
  myPixels.swap(buffer);
  myDepth = depth;
  myPitch = rowBytes;
  myWidth = width;
  myHeight = height;
  return 1;
}

int MyImageEx::create(const std::uint8_t* pixels, int width, int height, int depth, int /*pitch*/) {
  if (pixels == nullptr) return 0;
  if (create(width, height, depth) != 1) return 0;
  // The source is read as one packed block, so its rows must have no padding.
  std::memcpy(myPixels.data(), pixels, myPixels.size());
  return 1;
}

void MyImageEx::setPixels(const std::uint8_t* pixels) {
  if (pixels == nullptr || isNull()) return;
  std::memcpy(myPixels.data(), pixels, myPixels.size());
}

bool MyImageEx::setPixels(const std::uint8_t* pixels, std::size_t available) {
  if (pixels == nullptr || isNull() || available < myPixels.size()) return false;
  std::memcpy(myPixels.data(), pixels, myPixels.size());
  return true;
}

bool MyImageEx::convertDepth(int depth) {
  if (isNull() || myWidth <= 0 || myHeight <= 0) return false;
  if (depth != 8 && depth != 32) return false;
  // A matching depth counts as success and leaves the buffer, and pointers into it, untouched.
  if (depth == myDepth) return true;
  if (myDepth != 8 && myDepth != 32) return false;
  const int newPitch = packedPitch(myWidth, depth);
  if (newPitch <= 0 || !sizeFits(newPitch, myHeight)) return false;

  const std::size_t pixelCount = static_cast<std::size_t>(myWidth) * static_cast<std::size_t>(myHeight);
  std::vector<std::uint8_t> converted(static_cast<std::size_t>(newPitch) * static_cast<std::size_t>(myHeight));
  if (depth == 8) {
    for (std::size_t i = 0; i < pixelCount; ++i) {
      const std::uint8_t* src = &myPixels[4 * i];
      // The weights sum to 1048575, one below 2^20, so the shift rounds down and white (255, 255,
      // 255) becomes 254. The fourth byte plays no part.
      const unsigned int grey = (src[0] * 115343u + src[1] * 618660u + src[2] * 314572u) >> 20;
      converted[i] = static_cast<std::uint8_t>(std::min(grey, 255u));
    }
  } else {
    for (std::size_t i = 0; i < pixelCount; ++i) {
      const std::uint8_t g = myPixels[i];
      converted[4 * i] = g;
      converted[4 * i + 1] = g;
      converted[4 * i + 2] = g;
      converted[4 * i + 3] = 255;
    }
  }
  // The pitch and depth change together with the buffer, since row addressing depends on all three
  // agreeing.
  myPixels.swap(converted);
  myPitch = newPitch;
  myDepth = depth;
  return true;
}
