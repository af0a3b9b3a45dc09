#include "engine/grey_sampler.h"

#include <opencv2/core/hal/intrin.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int kFraction = 16;  // fixed-point positions: 1/65536 pixel
constexpr double kOne = 1 << kFraction;
constexpr int kMargin = 2;  // pixels of the buffer beyond the outermost sample positions

// Interpolation in 1/128 pixel steps: a row pair's weighted sum stays within 16 bits, the
// vertical one within 32.
constexpr int kWeightBits = 7;
constexpr int kWeightOne = 1 << kWeightBits;
constexpr int kWeightShift = kFraction - kWeightBits;
constexpr int kWeightMask = kWeightOne - 1;
constexpr int kWeightRound = 1 << (kWeightShift - 1);
constexpr int kHalf = 1 << (2 * kWeightBits - 1);

// The four neighbours of a fixed-point position, interpolated.
inline std::uint8_t SampleAt(const std::uint8_t* src, std::size_t step, std::int32_t px, std::int32_t py) {
  const int fx = (px >> kWeightShift) & kWeightMask;
  const int fy = (py >> kWeightShift) & kWeightMask;
  const std::uint8_t* p = src + static_cast<std::size_t>(py >> kFraction) * step + (px >> kFraction);
  const int top = (p[0] << kWeightBits) + (p[1] - p[0]) * fx;
  const int bottom = (p[step] << kWeightBits) + (p[step + 1] - p[step]) * fx;
  return static_cast<std::uint8_t>((top * (kWeightOne - fy) + bottom * fy + kHalf) >> (2 * kWeightBits));
}

// Two neighbouring bytes of a row as one 16-bit value, left byte low.
inline std::uint16_t PairAt(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// One grey row: pixel x samples the position (dx[x] + rowX, dy[x] + rowY). Eight pixels at a time
// with 16-byte vectors where there are any, the same sums as SampleAt.
void SampleRow(const std::uint8_t* src, std::size_t step, const std::int32_t* dx, const std::int32_t* dy,
               std::int32_t rowX, std::int32_t rowY, int width, std::uint8_t* out) {
  int x = 0;
#if CV_SIMD128
  const cv::v_int32x4 vRowX = cv::v_setall_s32(rowX);
  const cv::v_int32x4 vRowY = cv::v_setall_s32(rowY);
  const cv::v_int32x4 vMask = cv::v_setall_s32(kWeightMask);
  const cv::v_int16x8 vOne = cv::v_setall_s16(kWeightOne);
  const cv::v_uint16x8 vLowByte = cv::v_setall_u16(0x00FF);
  const cv::v_int32x4 vHalf = cv::v_setall_s32(kHalf);
  const cv::v_int16x8 vStep = cv::v_reinterpret_as_s16(cv::v_setall_s32(static_cast<std::int32_t>(step)));
  for (; x + 8 <= width; x += 8) {
    const cv::v_int32x4 px0 = cv::v_load(dx + x) + vRowX, px1 = cv::v_load(dx + x + 4) + vRowX;
    const cv::v_int32x4 py0 = cv::v_load(dy + x) + vRowY, py1 = cv::v_load(dy + x + 4) + vRowY;
    // Byte offsets row x step + column: rows and step are below 2^15, so one 16-bit product each.
    alignas(16) std::int32_t offset[8];
    cv::v_store_aligned(offset, cv::v_dotprod(cv::v_reinterpret_as_s16(py0 >> kFraction), vStep) + (px0 >> kFraction));
    cv::v_store_aligned(offset + 4,
                        cv::v_dotprod(cv::v_reinterpret_as_s16(py1 >> kFraction), vStep) + (px1 >> kFraction));
    const std::uint8_t* p[8];
    for (int k = 0; k < 8; ++k) p[k] = src + offset[k];
    const cv::v_uint16x8 up(PairAt(p[0]), PairAt(p[1]), PairAt(p[2]), PairAt(p[3]), PairAt(p[4]), PairAt(p[5]),
                            PairAt(p[6]), PairAt(p[7]));
    const cv::v_uint16x8 down(PairAt(p[0] + step), PairAt(p[1] + step), PairAt(p[2] + step), PairAt(p[3] + step),
                              PairAt(p[4] + step), PairAt(p[5] + step), PairAt(p[6] + step), PairAt(p[7] + step));
    const cv::v_int16x8 fx = cv::v_pack((px0 >> kWeightShift) & vMask, (px1 >> kWeightShift) & vMask);
    const cv::v_int16x8 fy = cv::v_pack((py0 >> kWeightShift) & vMask, (py1 >> kWeightShift) & vMask);
    // Left and right neighbours: (left << 7) + (right - left) fx, within 0 .. 255 << 7.
    const cv::v_int16x8 upLeft = cv::v_reinterpret_as_s16(up & vLowByte);
    const cv::v_int16x8 upRight = cv::v_reinterpret_as_s16(up >> 8);
    const cv::v_int16x8 downLeft = cv::v_reinterpret_as_s16(down & vLowByte);
    const cv::v_int16x8 downRight = cv::v_reinterpret_as_s16(down >> 8);
    const cv::v_int16x8 top = (upLeft << kWeightBits) + cv::v_mul_wrap(upRight - upLeft, fx);
    const cv::v_int16x8 bottom = (downLeft << kWeightBits) + cv::v_mul_wrap(downRight - downLeft, fx);
    // top (1 - fy) + bottom fy, pixel by pixel, as 32-bit pair sums.
    cv::v_int16x8 rows0, rows1, weights0, weights1;
    cv::v_zip(top, bottom, rows0, rows1);
    cv::v_zip(vOne - fy, fy, weights0, weights1);
    const cv::v_int32x4 sum0 = (cv::v_dotprod(rows0, weights0) + vHalf) >> (2 * kWeightBits);
    const cv::v_int32x4 sum1 = (cv::v_dotprod(rows1, weights1) + vHalf) >> (2 * kWeightBits);
    cv::v_pack_u_store(out + x, cv::v_pack(sum0, sum1));
  }
#endif
  for (; x < width; ++x) out[x] = SampleAt(src, step, dx[x] + rowX, dy[x] + rowY);
}

}  // namespace

bool GreySampler::Sample(const cv::Mat& rgba, const cv::Matx23d& dstToSrc, cv::Mat& grey) {
  if (rgba.empty() || rgba.type() != CV_8UC4 || rgba.dims != 2 || grey.empty() || grey.type() != CV_8UC1 ||
      grey.dims != 2) {
    return false;
  }
  for (double v : dstToSrc.val) {
    if (!std::isfinite(v)) return false;
  }
  const int width = grey.cols;
  const int height = grey.rows;
  const cv::Matx23d& m = dstToSrc;
  // The map is affine: the sample positions lie within the box of the four corner samples.
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const double cy : {0.0, height - 1.0}) {
    for (const double cx : {0.0, width - 1.0}) {
      const double x = m(0, 0) * cx + m(0, 1) * cy + m(0, 2);
      const double y = m(1, 0) * cx + m(1, 1) * cy + m(1, 2);
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  }
  constexpr double kFar = 1e9;
  const double side = MAX_SOURCE_SIDE - 2 * kMargin - 2;
  if (!(maxX - minX <= side && maxY - minY <= side && std::abs(minX) < kFar && std::abs(maxX) < kFar &&
        std::abs(minY) < kFar && std::abs(maxY) < kFar)) {
    return false;
  }
  const int left = static_cast<int>(std::floor(minX)) - kMargin;
  const int top = static_cast<int>(std::floor(minY)) - kMargin;
  const cv::Rect source(left, top, static_cast<int>(std::ceil(maxX)) + kMargin + 1 - left,
                        static_cast<int>(std::ceil(maxY)) + kMargin + 1 - top);
  const cv::Rect inside = source & cv::Rect(0, 0, rgba.cols, rgba.rows);
  try {
    m_source.create(source.height, source.width, CV_8UC1);
    if (inside != source) m_source.setTo(0);
    if (!inside.empty()) {
      cv::Mat target = m_source(inside - source.tl());
      const std::uint8_t* at = target.data;
      cv::cvtColor(rgba(inside), target, cv::COLOR_RGBA2GRAY);
      if (target.data != at) return false;
    }
  } catch (const cv::Exception&) {
    return false;
  }

  // Positions relative to the buffer's corner, 16.16 fixed point: a column's share plus a row's.
  // Every one lies at least kMargin - 1 pixels inside the buffer, so the four neighbours of any
  // sample are read without a bounds test.
  m_dx.resize(static_cast<std::size_t>(width));
  m_dy.resize(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x) {
    m_dx[x] = static_cast<std::int32_t>(std::lround(m(0, 0) * x * kOne));
    m_dy[x] = static_cast<std::int32_t>(std::lround(m(1, 0) * x * kOne));
  }
  const std::int32_t* dx = m_dx.data();
  const std::int32_t* dy = m_dy.data();
  const std::size_t step = m_source.step[0];
  const std::uint8_t* src = m_source.data;
  for (int y = 0; y < height; ++y) {
    // Half a weight step more, so that the weights are those of the nearest 1/128 pixel.
    const std::int32_t rowX =
        static_cast<std::int32_t>(std::lround((m(0, 1) * y + m(0, 2) - source.x) * kOne)) + kWeightRound;
    const std::int32_t rowY =
        static_cast<std::int32_t>(std::lround((m(1, 1) * y + m(1, 2) - source.y) * kOne)) + kWeightRound;
    SampleRow(src, step, dx, dy, rowX, rowY, width, grey.ptr<std::uint8_t>(y));
  }
  return true;
}
