#include "scenes/face/face_box_refiner.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cmath>

#include "scenes/face/dlib_grey_view.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KESTRALON_SHUFFLED_GATHER 1
#define KESTRALON_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define KESTRALON_WIDE_VECTORS
#endif

using grey_view::GreyView;

namespace {

// HOG features of a window depend on the pixels up to 13 px around it (the gradient, the
// bilinear votes into neighbouring cells and the block normalisation); a window is scored only
// where all of them lie inside the computed area (whose edges lie on the cell grid), or where
// the area meets the edge of the level.
constexpr int kContextPx = 16;

using Pyramid = dlib::pyramid_down<6>;

// The two bytes of a two-byte load, in memory order.
inline int PairFirst(uint16_t pair) {
  if constexpr (std::endian::native == std::endian::little) return pair & 0xff;
  return pair >> 8;
}
inline int PairSecond(uint16_t pair) {
  if constexpr (std::endian::native == std::endian::little) return pair >> 8;
  return pair & 0xff;
}

// One source row read at the left and right source columns of `n` output columns: each
// column's two pixels as the two bytes of one pair (they are adjacent in the vector lanes).
void GatherPairs(const uchar* s, const int* left, int n, uint16_t* pairs) {
  for (int c = 0; c < n; ++c) std::memcpy(pairs + c, s + left[c], 2);
}

#ifdef KESTRALON_SHUFFLED_GATHER
// The same, eight columns per byte shuffle of the sixteen source pixels from the first one's
// left column on; `masks` holds each column's shuffle of the eight columns from it on. The
// source is read only up to column `end`.
__attribute__((target("ssse3"))) void GatherPairsShuffled(const uchar* s, const int* left, const uint8_t* masks, int n,
                                                          int end, uint16_t* pairs) {
  int c = 0;
  for (; c + 8 <= n && left[c] + 16 <= end; c += 8) {
    const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + left[c]));
    const __m128i mask = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + 16 * static_cast<size_t>(c)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pairs + c), _mm_shuffle_epi8(source, mask));
  }
  GatherPairs(s, left + c, n - c, pairs + c);
}

bool HasByteShuffle() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif

// The vector lanes of one output row: weights as products, summed left to right, rounded half
// up (the fraction left by the truncation is exact). Wider vectors where the processor has them.
KESTRALON_WIDE_VECTORS void BlendPairs(const uint16_t* top, const uint16_t* bottom, const float* inverse,
                                       const float* frac, float ti, float tf, int n, uchar* dst) {
  for (int c = 0; c < n; ++c) {
    const float tl = PairFirst(top[c]), tr = PairSecond(top[c]);
    const float bl = PairFirst(bottom[c]), br = PairSecond(bottom[c]);
    const float value = (ti * inverse[c]) * tl + (ti * frac[c]) * tr + (tf * inverse[c]) * bl + (tf * frac[c]) * br;
    const int whole = static_cast<int>(value);
    dst[c] = static_cast<uchar>(whole + (value - static_cast<float>(whole) >= 0.5f ? 1 : 0));
  }
}

}  // namespace

FaceBoxRefiner::FaceBoxRefiner(const dlib::frontal_face_detector& detector) : detector_(detector) {}

void FaceBoxRefiner::PrepareLevels(int cols, int rows) {
  if (cols == pictureCols_ && rows == pictureRows_) return;
  pictureCols_ = cols;
  pictureRows_ = rows;
  const auto& scanner = detector_.get_scanner();
  // The number of levels the detector builds for this picture size.
  Pyramid pyr;
  dlib::rectangle rect(0, 0, cols - 1, rows - 1);
  unsigned long count = 0;
  do {
    rect = pyr.rect_down(rect);
    ++count;
  } while (rect.width() >= scanner.get_min_pyramid_layer_width() &&
           rect.height() >= scanner.get_min_pyramid_layer_height() && count < scanner.get_max_pyramid_levels());
  levelCount_ = static_cast<int>(count);
  levels_.assign(levelCount_, Level());
  levels_[0].cols = cols;
  levels_[0].rows = rows;
  for (int l = 1; l < levelCount_; ++l) {
    const Level& in = levels_[l - 1];
    Level& out = levels_[l];
    out.cols = static_cast<int>((5L * in.cols) / 6);
    out.rows = static_cast<int>((5L * in.rows) / 6);
    out.left.assign(out.cols, 0);
    out.right.assign(out.cols, 0);
    out.frac.assign(out.cols, 0.f);
    out.inverse.assign(out.cols, 0.f);
    // Columns: four lanes in single precision stepped by 4 x scale until the fourth lane's right
    // neighbour leaves the picture, then a scalar loop in double precision.
    const double xScale = (in.cols - 1) / static_cast<double>(std::max(out.cols - 1, 1));
    const double x = -4 * xScale;
    const float step = static_cast<float>(4 * xScale);
    float lane[4] = {static_cast<float>(x), static_cast<float>(x + xScale), static_cast<float>(x + 2 * xScale),
                     static_cast<float>(x + 3 * xScale)};
    int c = 0;
    for (;; c += 4) {
      int left[4];
      for (int i = 0; i < 4; ++i) {
        lane[i] += step;
        left[i] = static_cast<int>(lane[i]);  // truncation, as the vector conversion
      }
      if (left[3] + 1 >= in.cols) break;
      for (int i = 0; i < 4 && c + i < out.cols; ++i) {
        out.left[c + i] = left[i];
        out.right[c + i] = left[i] + 1;
        out.frac[c + i] = lane[i] - static_cast<float>(left[i]);
        out.inverse[c + i] = 1 - out.frac[c + i];
      }
    }
    out.tailFrom = std::min(c, out.cols);
    // Each vector column's shuffle of the eight columns from it on (within sixteen pixels).
    out.masks.assign(16 * static_cast<size_t>(out.cols), 0);
    for (int k = 0; k + 8 <= out.tailFrom; ++k) {
      for (int i = 0; i < 8; ++i) {
        out.masks[16 * static_cast<size_t>(k) + 2 * i] = static_cast<uint8_t>(out.left[k + i] - out.left[k]);
        out.masks[16 * static_cast<size_t>(k) + 2 * i + 1] = static_cast<uint8_t>(out.left[k + i] + 1 - out.left[k]);
      }
    }
    double xs = -xScale + c * xScale;
    for (; c < out.cols; ++c) {
      xs += xScale;
      out.left[c] = static_cast<int>(std::floor(xs));
      out.right[c] = std::min(out.left[c] + 1, in.cols - 1);
      out.frac[c] = static_cast<float>(xs - out.left[c]);
    }
    const double yScale = (in.rows - 1) / static_cast<double>(std::max(out.rows - 1, 1));
    out.top.assign(out.rows, 0);
    out.bottom.assign(out.rows, 0);
    out.rowFrac.assign(out.rows, 0.0);
    out.rowFracF.assign(out.rows, 0.f);
    out.rowInverseF.assign(out.rows, 0.f);
    double y = -yScale;
    for (int r = 0; r < out.rows; ++r) {
      y += yScale;
      out.top[r] = static_cast<int>(std::floor(y));
      out.bottom[r] = std::min(out.top[r] + 1, in.rows - 1);
      out.rowFrac[r] = y - out.top[r];
      out.rowFracF[r] = static_cast<float>(out.rowFrac[r]);
      out.rowInverseF[r] = static_cast<float>(1 - out.rowFrac[r]);
    }
  }
}

cv::Rect FaceBoxRefiner::SourceOf(int l, cv::Rect need) const {
  if (need.empty()) return {};
  const Level& level = levels_[l];
  const int left = level.left[need.x];
  const int right = level.right[need.x + need.width - 1];
  const int top = level.top[need.y];
  const int bottom = level.bottom[need.y + need.height - 1];
  return cv::Rect(left, top, right - left + 1, bottom - top + 1);
}

void FaceBoxRefiner::Reduce(const cv::Mat& grey, int l) {
  Level& out = levels_[l];
  if (out.need.empty()) return;
  const cv::Mat& src = l == 1 ? grey : levels_[l - 1].pixels;
  const cv::Point origin = l == 1 ? cv::Point(0, 0) : levels_[l - 1].need.tl();
  out.pixels.create(out.need.size(), CV_8UC1);
  const int x0 = out.need.x, width = out.need.width;
  const int body = std::clamp(out.tailFrom - x0, 0, width);  // columns of the vector lanes
  const int* left = &out.left[x0];
  const int* right = &out.right[x0];
  const float* frac = &out.frac[x0];
  const float* inverse = &out.inverse[x0];
  for (GatheredRow& g : gathered_) {
    g.row = -1;
    g.pairs.resize(width);
  }
  // Each source row is read once at the columns' left and right neighbours (adjacent in the
  // vector lanes: one two-byte load); output rows walk down the source, so two rows in hand
  // serve every output row.
  const auto gatheredRow = [&](int row, int keep) -> const GatheredRow& {
    for (const GatheredRow& g : gathered_) {
      if (g.row == row) return g;
    }
    GatheredRow& g = gathered_[0].row == keep ? gathered_[1] : gathered_[0];
    const uchar* s = src.ptr<uchar>(row - origin.y) - origin.x;
#ifdef KESTRALON_SHUFFLED_GATHER
    if (HasByteShuffle()) {
      GatherPairsShuffled(s, left, &out.masks[16 * static_cast<size_t>(x0)], body, origin.x + src.cols, g.pairs.data());
    } else {
      GatherPairs(s, left, body, g.pairs.data());
    }
#else
    GatherPairs(s, left, body, g.pairs.data());
#endif
    g.row = row;
    return g;
  };
  for (int r = 0; r < out.need.height; ++r) {
    const int y = out.need.y + r;
    const GatheredRow& topRow = gatheredRow(out.top[y], -1);
    const GatheredRow& bottomRow = gatheredRow(out.bottom[y], topRow.row);
    const uint16_t* top = topRow.pairs.data();
    const uint16_t* bottom = bottomRow.pairs.data();
    const float ti = out.rowInverseF[y], tf = out.rowFracF[y];
    uchar* dst = out.pixels.ptr<uchar>(r);
    BlendPairs(top, bottom, inverse, frac, ti, tf, body, dst);
    // The scalar loop: mixed precision, truncated.
    const uchar* sTop = src.ptr<uchar>(out.top[y] - origin.y) - origin.x;
    const uchar* sBottom = src.ptr<uchar>(out.bottom[y] - origin.y) - origin.x;
    const double rowFrac = out.rowFrac[y];
    for (int c = body; c < width; ++c) {
      const float lr = frac[c];
      const float a = sTop[left[c]], b = sTop[right[c]], d = sBottom[left[c]], e = sBottom[right[c]];
      const float value = (1 - rowFrac) * ((1 - lr) * a + lr * b) + rowFrac * ((1 - lr) * d + lr * e);
      dst[c] = value >= 255.f ? 255 : value <= 0.f ? 0 : static_cast<uchar>(value);
    }
  }
}

cv::Mat FaceBoxRefiner::LevelPixels(const cv::Mat& grey, int level, cv::Rect area) {
  if (grey.empty() || grey.type() != CV_8UC1) return {};
  PrepareLevels(grey.cols, grey.rows);
  if (level < 1 || level >= levelCount_) return {};
  if ((area & cv::Rect(0, 0, levels_[level].cols, levels_[level].rows)) != area || area.empty()) return {};
  for (Level& l : levels_) l.need = cv::Rect();
  levels_[level].need = area;
  for (int l = level; l > 1; --l) levels_[l - 1].need = SourceOf(l, levels_[l].need);
  for (int l = 1; l <= level; ++l) Reduce(grey, l);
  return levels_[level].pixels.clone();
}

dlib::rectangle FaceBoxRefiner::WindowOnLevel() const {
  const auto& scanner = detector_.get_scanner();
  const long filterRows = static_cast<long>(scanner.get_fhog_window_height());
  const long filterCols = static_cast<long>(scanner.get_fhog_window_width());
  const long boxRows = filterRows - 2 * static_cast<long>(scanner.get_padding());
  const long boxCols = filterCols - 2 * static_cast<long>(scanner.get_padding());
  // A window away from the origin: the mapping of negative cells differs.
  return scanner.get_feature_extractor().feats_to_image(
      dlib::centered_rect(dlib::point(filterCols, filterRows), boxCols, boxRows),
      static_cast<int>(scanner.get_cell_size()), filterRows, filterCols);
}

bool FaceBoxRefiner::Refine(const cv::Mat& grey, const dlib::rectangle& approx, dlib::rectangle& box,
                            double& confidence) {
  if (grey.empty() || grey.type() != CV_8UC1 || approx.is_empty()) return false;
  PrepareLevels(grey.cols, grey.rows);
  const int cell = static_cast<int>(detector_.get_scanner().get_cell_size());
  Pyramid pyr;
  // The level whose window, brought up to the picture, is as wide as the approximate box.
  const double levelOfBox =
      std::log(approx.width() / static_cast<double>(WindowOnLevel().width())) / std::log(6.0 / 5.0);
  if (!(levelOfBox > -1.0)) return false;
  const int middle = static_cast<int>(std::lround(levelOfBox));
  const int first = std::max(0, middle - kLevelsAside);
  const int last = std::min(levelCount_ - 1, middle + kLevelsAside);
  if (first > last) return false;
  // Windows whose centre lies within kSearchCells of the box centre.
  const dlib::dpoint centre0 = dlib::center(dlib::drectangle(approx));
  centres_.assign(levelCount_, Centres());
  for (int l = first; l <= last; ++l) {
    centres_[l].centre = pyr.point_down(centre0, l);
    centres_[l].halfWidth = centres_[l].halfHeight = kSearchCells * cell;
  }
  return Search(grey, first, last, box, confidence);
}

bool FaceBoxRefiner::Find(const cv::Mat& grey, cv::Rect area, double minWidth, double maxWidth, dlib::rectangle& box,
                          double& confidence) {
  if (grey.empty() || grey.type() != CV_8UC1) return false;
  area &= cv::Rect(0, 0, grey.cols, grey.rows);
  if (area.empty() || !(minWidth > 0) || !(maxWidth >= minWidth)) return false;
  PrepareLevels(grey.cols, grey.rows);
  Pyramid pyr;
  const double window = WindowOnLevel().width();
  const double step = std::log(6.0 / 5.0);
  const int first = std::max(0, static_cast<int>(std::ceil(std::log(minWidth / window) / step)));
  const int last = std::min(levelCount_ - 1, static_cast<int>(std::floor(std::log(maxWidth / window) / step)));
  if (first > last) return false;
  // Windows whose centre lies inside the area.
  const dlib::drectangle picture(area.x, area.y, area.x + area.width - 1, area.y + area.height - 1);
  centres_.assign(levelCount_, Centres());
  for (int l = first; l <= last; ++l) {
    const dlib::drectangle onLevel = pyr.rect_down(picture, l);
    centres_[l].centre = dlib::center(onLevel);
    centres_[l].halfWidth = onLevel.width() / 2;
    centres_[l].halfHeight = onLevel.height() / 2;
  }
  return Search(grey, first, last, box, confidence);
}

bool FaceBoxRefiner::Search(const cv::Mat& grey, int first, int last, dlib::rectangle& box, double& confidence) {
  const auto& scanner = detector_.get_scanner();
  const auto& features = scanner.get_feature_extractor();
  const int cell = static_cast<int>(scanner.get_cell_size());
  const int filterRows = static_cast<int>(scanner.get_fhog_window_height());
  const int filterCols = static_cast<int>(scanner.get_fhog_window_width());
  const long boxRows = filterRows - 2 * static_cast<long>(scanner.get_padding());
  const long boxCols = filterCols - 2 * static_cast<long>(scanner.get_padding());
  const dlib::rectangle window = WindowOnLevel();
  Pyramid pyr;

  // The area each searched level needs: the windows of allowed centres and their context, its
  // left and top edges on the cell grid of the level.
  std::vector<cv::Rect> searched(levelCount_);
  for (Level& l : levels_) l.need = cv::Rect();
  for (int l = first; l <= last; ++l) {
    const Level& level = levels_[l];
    const Centres& allowed = centres_[l];
    const double halfX = window.width() / 2.0 + allowed.halfWidth + kContextPx;
    const double halfY = window.height() / 2.0 + allowed.halfHeight + kContextPx;
    const dlib::dpoint centre = allowed.centre;
    const int x0 = std::max(0, static_cast<int>(std::floor((centre.x() - halfX) / cell)) * cell);
    const int y0 = std::max(0, static_cast<int>(std::floor((centre.y() - halfY) / cell)) * cell);
    const int x1 = std::min(level.cols, (static_cast<int>(std::ceil(centre.x() + halfX)) / cell + 1) * cell);
    const int y1 = std::min(level.rows, (static_cast<int>(std::ceil(centre.y() + halfY)) / cell + 1) * cell);
    if (x1 - x0 < 2 * cell || y1 - y0 < 2 * cell) continue;
    searched[l] = cv::Rect(x0, y0, x1 - x0, y1 - y0);
    if (l > 0) levels_[l].need = searched[l];
  }
  for (int l = last; l > 1; --l) levels_[l - 1].need |= SourceOf(l, levels_[l].need);
  for (int l = 1; l <= last; ++l) Reduce(grey, l);

  bool found = false;
  double best = 0.0;
  for (int l = first; l <= last; ++l) {
    const cv::Rect area = searched[l];
    if (area.empty()) continue;
    const Level& level = levels_[l];
    const cv::Mat crop = l == 0 ? grey(area) : level.pixels(area - level.need.tl());
    features(GreyView{&crop}, hog_, cell, filterRows, filterCols);
    if (hog_.size() == 0) continue;
    const long cellX = area.x / cell, cellY = area.y / cell;
    // The windows worth scoring: near the box and inside the exact part of the area.
    const auto windowRect = [&](long c, long r) {
      return features.feats_to_image(dlib::centered_rect(dlib::point(c + cellX, r + cellY), boxCols, boxRows), cell,
                                     filterRows, filterCols);
    };
    const auto scored = [&](const dlib::rectangle& rect) {
      const bool insideX = (area.x == 0 || rect.left() - kContextPx >= area.x) &&
                           (area.br().x == level.cols || rect.right() + kContextPx < area.br().x);
      const bool insideY = (area.y == 0 || rect.top() - kContextPx >= area.y) &&
                           (area.br().y == level.rows || rect.bottom() + kContextPx < area.br().y);
      const dlib::dpoint middleOfWindow = dlib::center(dlib::drectangle(rect));
      return insideX && insideY && std::abs(middleOfWindow.x() - centres_[l].centre.x()) <= centres_[l].halfWidth &&
             std::abs(middleOfWindow.y() - centres_[l].centre.y()) <= centres_[l].halfHeight;
    };
    const long planeRows = hog_[0].nr(), planeCols = hog_[0].nc();
    long c0 = planeCols, c1 = -1, r0 = planeRows, r1 = -1;
    for (long r = 0; r < planeRows; ++r) {
      for (long c = 0; c < planeCols; ++c) {
        if (!scored(windowRect(c, r))) continue;
        c0 = std::min(c0, c), c1 = std::max(c1, c), r0 = std::min(r0, r), r1 = std::max(r1, r);
      }
    }
    if (c1 < 0) continue;
    // The filters run on the features around those windows only (a filter's response at a
    // position depends on the features under it alone).
    const long x0 = std::max(0L, c0 - filterCols), x1 = std::min(planeCols - 1, c1 + filterCols);
    const long y0 = std::max(0L, r0 - filterRows), y1 = std::min(planeRows - 1, r1 + filterRows);
    near_.resize(hog_.size());
    for (unsigned long k = 0; k < hog_.size(); ++k) {
      near_[k].set_size(y1 - y0 + 1, x1 - x0 + 1);
      for (long r = y0; r <= y1; ++r) std::copy(&hog_[k][r][x0], &hog_[k][r][x1] + 1, &near_[k][r - y0][0]);
    }
    for (unsigned long i = 0; i < detector_.num_detectors(); ++i) {
      const auto& weights = detector_.get_processed_w(i);
      const double threshold = weights.w(scanner.get_num_dimensions());
      const dlib::rectangle valid = dlib::impl::apply_filters_to_fhog(weights.get_detect_argument(), near_, saliency_);
      for (long r = valid.top(); r <= valid.bottom(); ++r) {
        for (long c = valid.left(); c <= valid.right(); ++c) {
          const double score = saliency_[r][c];
          if (score < threshold || (found && score - threshold <= best)) continue;
          // The same window in the coordinates of the whole level, as the full search maps it.
          dlib::rectangle rect = windowRect(c + x0, r + y0);
          if (!scored(rect)) continue;
          rect = pyr.rect_up(rect, l);
          box = rect;
          best = score - threshold;
          found = true;
        }
      }
    }
  }
  if (found) confidence = best;
  return found;
}
