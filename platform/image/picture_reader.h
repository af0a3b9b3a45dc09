// The one reader of picture files for every command and the camera folder source: PNG and JPEG,
// 8- or 16-bit, grey, grey with alpha, RGB or RGBA, all read to 8-bit RGBA. The file's signature
// picks the decoder (other formats are refused, never handed to a guessing decoder), and the file
// size and the size the header declares are checked before any pixel is decoded, so a small
// file cannot make the reader take gigabytes. Decoder warnings are dropped; errors become the
// `error` text. Needs OpenCV core, libpng and libjpeg only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

namespace platform {

struct PictureLimits {
  static constexpr int kMaxSide = 8192;                          // pixels, either side
  static constexpr std::uintmax_t kMaxFileBytes = 128ull << 20;  // bytes of the file
};

// Reads the picture file at `path` into `rgba` (CV_8UC4, reallocated only when its size
// changes); false with `error` set ("not a PNG or JPEG file", "declares 20000 x 20000 pixels,
// more than 8192 x 8192", "damaged PNG file: ...") when refused. A refused header leaves `rgba`
// untouched; a file damaged within its pixels may leave part of it overwritten.
// `bytes`, when given, holds the file's bytes and is reused from call to call.
bool ReadPicture(const std::string& path, cv::Mat& rgba, std::string& error,
                 std::vector<unsigned char>* bytes = nullptr);

// The same from bytes already in memory; `bytes` is only read.
bool DecodePicture(const unsigned char* bytes, std::size_t size, cv::Mat& rgba, std::string& error);

// True when a frame of width x height pixels is within the limits; else false with `error` set
// in the words the reader uses. For frames of other sources (videos).
bool CheckPictureSize(int width, int height, std::string& error);

}  // namespace platform
