// GreySampler: makes a grey image by sampling an RGBA picture through an affine map, bilinearly,
// in one pass: the precise detection's grey image of the levelled capture area, taken straight
// from the picture as taken, so the capture neither rotates nor scales the colour picture.
// Only the part of the picture the samples read is greyed, into a buffer the object keeps
// between calls (no allocation once warm unless that part grows).
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

class GreySampler {
 public:
  // Largest side of the part of the picture one call reads, pixels (keeps the fixed-point
  // positions within range).
  static constexpr int MAX_SOURCE_SIDE = 16384;

  // Fills every pixel (x, y) of grey (CV_8UC1; its size and buffer are kept) with the grey
  // (0.299 R + 0.587 G + 0.114 B, as cv::COLOR_RGBA2GRAY) of rgba (CV_8UC4) at dstToSrc * (x, y, 1),
  // interpolated between the four nearest pixels in 1/128 pixel steps; a neighbour outside the
  // picture counts as 0. False, with grey untouched, for an empty or non-RGBA picture, a grey
  // image that is empty or not CV_8UC1, or a map that is not finite or reads a part of the
  // picture's plane wider or higher than MAX_SOURCE_SIDE.
  bool Sample(const cv::Mat& rgba, const cv::Matx23d& dstToSrc, cv::Mat& grey);

 private:
  cv::Mat m_source;                // grey of the part read, with a zero margin; reused
  std::vector<std::int32_t> m_dx;  // per grey column: its share of the source x, 1/65536 pixel
  std::vector<std::int32_t> m_dy;  // per grey column: its share of the source y
};
