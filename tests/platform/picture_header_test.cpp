#include "platform/render/picture_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/texture.h"

namespace {

using platform::PictureFormat;

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  return std::vector<uint8_t>(values.begin(), values.end());
}

// A PNG signature and IHDR chunk declaring width x height (nothing after it).
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> b = Bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
  }
  return b;
}

// A small file declaring a huge picture would have the decoder allocate the whole of it (found
// by fuzzing: 47 bytes asked for several gigabytes).
TEST(PictureHeader, RefusesFilesThatDeclareHugePicturesBeforeDecoding) {
  const std::vector<uint8_t> fuzzFound =
      Bytes({0x2f, 0x4f, 0xff, 0x3f, 0x0d, 0x8c, 0x8c, 0x8c, 0x8c, 0x8c, 0x8c, 0x8c, 0x8c, 0x8c, 0x8c, 0x8c});
  // SOI, an APP0 segment of length 4, then SOF0: precision 8, height 20000, width 30000.
  const std::vector<uint8_t> jpeg =
      Bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11, 0x08, 0x4E, 0x20, 0x75, 0x30});
  std::vector<uint8_t> bmp(26, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[18] = 64;                                        // width 64
  bmp[22] = 0xC0, bmp[23] = bmp[24] = bmp[25] = 0xFF;  // height -64: rows top-down
  const struct {
    std::vector<uint8_t> bytes;
    bool allowBmp;
    PictureFormat format;
    int64_t width, height;
    bool decodable;
  } cases[] = {
      {fuzzFound, true, PictureFormat::Unknown, 0, 0, false},
      {PngHeader(100000, 100000), false, PictureFormat::Png, 100000, 100000, false},
      {PngHeader(0xFFFFFFFF, 1), false, PictureFormat::Png, 0xFFFFFFFF, 1, false},
      {PngHeader(7072, 7072), false, PictureFormat::Png, 7072, 7072, false},  // just over 50 MP
      {PngHeader(7071, 7071), false, PictureFormat::Png, 7071, 7071, true},
      {PngHeader(0, 10), false, PictureFormat::Png, 0, 10, false},
      {jpeg, false, PictureFormat::Jpeg, 30000, 20000, false},
      {bmp, true, PictureFormat::Bmp, 64, 64, true},
      {bmp, false, PictureFormat::Bmp, 64, 64, false},
      {Bytes({0xFF, 0xD8, 0xFF, 0xC0, 0x00}), false, PictureFormat::Unknown, 0, 0, false},  // cut short
  };
  for (const auto& c : cases) {
    const platform::PictureHeader h = platform::ReadPictureHeader(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(h.format, c.format) << c.width;
    EXPECT_EQ(h.width, c.width);
    EXPECT_EQ(h.height, c.height);
    std::string why;
    EXPECT_EQ(platform::IsDecodablePicture(c.bytes.data(), c.bytes.size(), c.allowBmp, &why), c.decodable) << why;
  }
  auto texture = platform::Texture::Create(2, 2);
  EXPECT_FALSE(texture->LoadImage(fuzzFound));
  EXPECT_FALSE(texture->LoadImage(PngHeader(100000, 100000)));
  EXPECT_EQ(texture->width(), 2);
}

}  // namespace
