// The picture reader on files written by another encoder: every PNG and JPEG layout reads to the
// same RGBA pixels, and what it refuses it refuses at the signature or the header, in its words.
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "platform/image/picture_reader.h"

namespace {

namespace fs = std::filesystem;

class PictureReader : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kestralon_picture_reader_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // Distinct red, green, blue and alpha ramps, so a swapped or dropped channel shows.
    rgba_.create(48, 64, CV_8UC4);
    for (int y = 0; y < rgba_.rows; ++y) {
      for (int x = 0; x < rgba_.cols; ++x) {
        rgba_.at<cv::Vec4b>(y, x) = {static_cast<uchar>(x * 4), static_cast<uchar>(y * 5),
                                     static_cast<uchar>(255 - x * 2), static_cast<uchar>(100 + y)};
      }
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  static std::vector<unsigned char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // `png` with a chunk put after its header: `declared` as its length field, `data` as its
  // bytes, and a correct checksum.
  static std::vector<unsigned char> WithChunk(std::vector<unsigned char> png, const char* type, const std::string& data,
                                              std::uint32_t declared) {
    std::vector<unsigned char> chunk(4);
    for (int k = 0; k < 4; ++k) chunk[k] = static_cast<unsigned char>(declared >> (24 - 8 * k));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, &chunk[4], static_cast<uInt>(4 + data.size()));
    for (int k = 0; k < 4; ++k) chunk.push_back(static_cast<unsigned char>(crc >> (24 - 8 * k)));
    const std::size_t afterHeader = 8 + 25;  // signature, then IHDR's length, type, 13 bytes, CRC
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(afterHeader), chunk.begin(), chunk.end());
    return png;
  }

  static long PeakMemoryKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
  }

  fs::path dir_;
  cv::Mat rgba_;
};

TEST_F(PictureReader, ReadsEveryPngAndJpegLayoutToTheSameRgba) {
  cv::Mat bgr, bgra, grey, rgbOpaque, greyRgba;
  cv::cvtColor(rgba_, bgra, cv::COLOR_RGBA2BGRA);
  cv::cvtColor(rgba_, bgr, cv::COLOR_RGBA2BGR);
  cv::cvtColor(rgba_, grey, cv::COLOR_RGBA2GRAY);
  cv::cvtColor(bgr, rgbOpaque, cv::COLOR_BGR2RGBA);
  cv::cvtColor(grey, greyRgba, cv::COLOR_GRAY2RGBA);
  auto wide = [](const cv::Mat& m) {
    cv::Mat out;
    m.convertTo(out, CV_16U, 257.0);
    return out;
  };
  const struct {
    const char* name;
    cv::Mat written;      // as OpenCV writes it (BGR order)
    const cv::Mat* want;  // RGBA
    int tolerance;        // largest difference of a channel: 0 for the lossless files
  } cases[] = {
      {"rgba8.png", bgra, &rgba_, 0},    {"rgba16.png", wide(bgra), &rgba_, 0},
      {"rgb8.png", bgr, &rgbOpaque, 0},  {"rgb16.png", wide(bgr), &rgbOpaque, 0},
      {"grey8.png", grey, &greyRgba, 0}, {"grey16.png", wide(grey), &greyRgba, 0},
      {"rgb.jpg", bgr, &rgbOpaque, 4},   {"grey.jpg", grey, &greyRgba, 1},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(cv::imwrite(Path(c.name), c.written)) << c.name;
    cv::Mat got;
    std::string error;
    ASSERT_TRUE(platform::ReadPicture(Path(c.name), got, error)) << c.name << ": " << error;
    ASSERT_EQ(got.type(), CV_8UC4) << c.name;
    ASSERT_EQ(got.size(), rgba_.size()) << c.name;
    EXPECT_LE(cv::norm(got, *c.want, cv::NORM_INF), c.tolerance) << c.name;
  }
}

TEST_F(PictureReader, RefusesOtherFormatsAndOversizedPicturesBeforeDecoding) {
  ASSERT_TRUE(cv::imwrite(Path("small.png"), rgba_));
  ASSERT_TRUE(cv::imwrite(Path("small.jpg"), rgba_(cv::Rect(0, 0, 64, 48)).clone()));
  ASSERT_TRUE(cv::imwrite(Path("small.bmp"), rgba_));
  std::ofstream(Path("text.png")) << "this is text, not a picture\n";

  // A PNG header declaring 20000 x 20000 pixels, its checksum mended so only the size is wrong.
  std::vector<unsigned char> png = Bytes(Path("small.png"));
  ASSERT_GT(png.size(), 33u);
  const unsigned char side[4] = {0x00, 0x00, 0x4E, 0x20};  // 20000, big-endian
  std::memcpy(&png[16], side, 4);
  std::memcpy(&png[20], side, 4);
  const uLong crc = crc32(0L, &png[12], 17);
  for (int k = 0; k < 4; ++k) png[29 + k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
  Write(Path("huge.png"), png);

  // A JPEG whose frame header declares 9000 x 100 pixels.
  std::vector<unsigned char> jpg = Bytes(Path("small.jpg"));
  size_t sof = 2;
  while (sof + 9 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] == 0xC0)) ++sof;
  ASSERT_LT(sof + 9, jpg.size());
  jpg[sof + 5] = 0x00;
  jpg[sof + 6] = 0x64;  // height 100
  jpg[sof + 7] = 0x23;
  jpg[sof + 8] = 0x28;  // width 9000
  Write(Path("wide.jpg"), jpg);

  std::vector<unsigned char> cut = Bytes(Path("small.png"));
  cut.resize(cut.size() / 2);
  Write(Path("cut.png"), cut);

  // A JPEG cut within its scan data, and one whose scan data is cut short by a marker: libjpeg
  // would fill the rest with grey and call it a picture.
  std::vector<unsigned char> jpgCut = Bytes(Path("small.jpg"));
  size_t sos = 2;
  while (sos + 1 < jpgCut.size() && !(jpgCut[sos] == 0xFF && jpgCut[sos + 1] == 0xDA)) ++sos;
  ASSERT_LT(sos + 40, jpgCut.size());
  std::vector<unsigned char> jpgMarker = jpgCut;
  jpgCut.resize(sos + 30);
  Write(Path("cut.jpg"), jpgCut);
  jpgMarker[sos + 30] = 0xFF;
  jpgMarker[sos + 31] = 0xD9;  // the end-of-picture marker, early
  jpgMarker.resize(sos + 32);
  Write(Path("short_scan.jpg"), jpgMarker);

  // Past the file limit: a sparse file that starts like a PNG.
  std::vector<unsigned char> signature(png.begin(), png.begin() + 8);
  Write(Path("big.png"), signature);
  fs::resize_file(Path("big.png"), platform::PictureLimits::kMaxFileBytes + 1);

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"missing.png", "cannot open the file"},
      {"text.png", "not a PNG or JPEG file"},
      {"small.bmp", "not a PNG or JPEG file"},
      {"huge.png", "declares 20000 x 20000 pixels, more than 8192 x 8192"},
      {"wide.jpg", "declares 9000 x 100 pixels, more than 8192 x 8192"},
      {"cut.png", "damaged PNG file"},
      {"cut.jpg", "damaged JPEG file: Premature end of JPEG file"},
      {"short_scan.jpg", "damaged JPEG file: Corrupt JPEG data: premature end of data segment"},
      {"big.png", "more than 128 MB"},
  };
  for (const auto& c : cases) {
    cv::Mat got(2, 3, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    std::string error;
    EXPECT_FALSE(platform::ReadPicture(Path(c.name), got, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    if (std::string(c.reason).find("damaged") == std::string::npos) {
      EXPECT_EQ(got.size(), cv::Size(3, 2)) << c.name << ": the frame was touched";
    }
  }
}

// Text, profile and other ancillary chunks are skipped: well-formed ones change nothing, and one
// declaring 1.7 GB in a file of a hundred bytes is not allocated (libpng allocates a chunk's
// declared length before reading it).
TEST_F(PictureReader, AncillaryChunksAreSkippedWhateverTheyDeclare) {
  ASSERT_TRUE(cv::imwrite(Path("small.png"), rgba_));
  const std::vector<unsigned char> png = Bytes(Path("small.png"));
  cv::Mat plain;
  std::string error;
  ASSERT_TRUE(platform::DecodePicture(png.data(), png.size(), plain, error)) << error;

  const std::string text = std::string("Comment") + '\0' + "taken at the shop";
  const std::vector<unsigned char> withText = WithChunk(png, "tEXt", text, static_cast<std::uint32_t>(text.size()));
  const std::string profile = std::string("bad") + '\0' + '\0' + "not a zlib stream";
  const std::vector<unsigned char> withProfile =
      WithChunk(withText, "iCCP", profile, static_cast<std::uint32_t>(profile.size()));
  cv::Mat got;
  ASSERT_TRUE(platform::DecodePicture(withProfile.data(), withProfile.size(), got, error)) << error;
  EXPECT_EQ(cv::norm(got, plain, cv::NORM_INF), 0);

  const long before = PeakMemoryKb();
  const std::vector<unsigned char> bomb = WithChunk(png, "tEXt", "abc", 0x6A000002u);
  EXPECT_FALSE(platform::DecodePicture(bomb.data(), bomb.size(), got, error));
  EXPECT_NE(error.find("damaged PNG file"), std::string::npos) << error;
  EXPECT_LT(PeakMemoryKb() - before, 64 * 1024) << "KB taken by a chunk that is not there";
}

// The chunks' CRC-32s guard the compressed pixels: a byte changed in them refuses the file, while
// zlib's own checksum of the inflated pixels is not recomputed (a wrong one alone changes no
// pixel).
TEST_F(PictureReader, PixelChunksAreCheckedByTheirCrc) {
  ASSERT_TRUE(cv::imwrite(Path("small.png"), rgba_));
  const std::vector<unsigned char> png = Bytes(Path("small.png"));
  // The one IDAT chunk of this small file: its data, then its CRC.
  std::size_t at = 8, length = 0;
  while (at + 8 <= png.size()) {
    length = (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (std::memcmp(&png[at + 4], "IDAT", 4) == 0) break;
    at += 12 + length;
  }
  ASSERT_LT(at + 12 + length, png.size());
  cv::Mat plain, got;
  std::string error;
  ASSERT_TRUE(platform::DecodePicture(png.data(), png.size(), plain, error)) << error;

  // The zlib stream's last byte, part of its checksum: with the chunk's CRC left as it was the
  // file is refused, with a CRC to match it reads as the intact file.
  std::vector<unsigned char> damaged = png;
  damaged[at + 8 + length - 1] ^= 0x55;
  EXPECT_FALSE(platform::DecodePicture(damaged.data(), damaged.size(), got, error));
  EXPECT_NE(error.find("damaged PNG file: IDAT: CRC error"), std::string::npos) << error;

  std::vector<unsigned char> wrongAdler = damaged;
  const uLong crc = crc32(0L, &wrongAdler[at + 4], static_cast<uInt>(4 + length));
  for (int k = 0; k < 4; ++k) wrongAdler[at + 8 + length + k] = static_cast<unsigned char>(crc >> (24 - 8 * k));
  ASSERT_TRUE(platform::DecodePicture(wrongAdler.data(), wrongAdler.size(), got, error)) << error;
  EXPECT_EQ(cv::norm(got, plain, cv::NORM_INF), 0);
}

}  // namespace
