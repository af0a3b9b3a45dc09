/*
 * Turns an RGBA frame into verified sets of ruler marks. Search checks the frame, MakeGrey samples
 * the search rectangle into a scaled grey image, the scan scores an 11 x 11 kernel on it, and
 * candidates are converted to frame pixels, clustered, and passed to the verifier. Init, or
 * ChangeSide after it, must have set a usable rectangle first, since Remove leaves one that makes
 * every search return 0. The stages share the detection scale, the kernel index and the offset
 * tables, which depend on the grey image's pitch and the pattern multiple.
 */
#include "engine/precise_detection.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

#include <opencv2/core/hal/intrin.hpp>

#include "engine/mark_kernels.h"

namespace {

// Shortest text that reads back as the same double.
std::string Num(double v) {
  // The shortest round-trip text of a double takes at most 24 characters, so the conversion cannot
  // run out of room. to_chars writes no terminator, hence the length comes from res.ptr.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof(buf), v);
  return std::string(buf, res.ptr);
}

}  // namespace

PreciseDetection::PreciseDetection()
    : m_objRulerOrg(Definition::detectionTypeDistance),
      m_objRulerProcess(Definition::detectionTypeDistance),
      m_objVerifier(JigVerifyLimits::Precise()) {
  // The verifier is given the addresses of this object's own lists, which ties it to this
  // instance; a member-wise copy would leave its verifier pointing at the lists of the source
  // object.
  m_objVerifier.SetCopyTargets(&m_objRulerOrg, &m_objRulerProcess);
  m_nSlope = 0;
  InitPatternMask();
  Remove();
  // Remove has just set the sizes to -1. With zeros, the ChangeSide call below makes an empty
  // rectangle at the origin, which AreaUsable refuses, so a search before Init returns 0.
  m_nPreviewWidth = 0;
  m_nPreviewHeight = 0;
  m_nPreviewPitch = 0;
  m_emDetectionMode = Definition::detectionTypeDistance;
  m_nPatternMultipleValue = 2;
  ChangeSide(Definition::detectionTypeDistance, nullptr);
}

PreciseDetection::~PreciseDetection() {
  Remove();
}

// Drops what belongs to one set-up and its latest search. The kernels, the pattern multiple, the
// log sink and the verifier's copy targets stay, so Init can call this first without rebuilding
// them.
void PreciseDetection::Remove() {
  m_imgGrayScale.reset();
  m_dbDetectionScale = 0;
  m_nSlope = 0;
  m_nSearchPoint = 0;
  m_nPreviewWidth = -1;
  m_nPreviewHeight = -1;
  m_nPreviewPitch = -1;
  m_emDetectionMode = Definition::detectionTypeDistance;
  m_objRulerOrg.Remove();
  m_objRulerProcess.Remove();
  m_rtSearchArea.SetRect(-1, -1, -1, -1);
}

bool PreciseDetection::Init(int nWidth, int nHeight, int nPitch, Definition::DetectionType emMode,
                            const MERect* rtSearchArea, int nPatternMultiple) {
  Remove();
  if (nWidth <= 0 || nHeight <= 0) return false;
  // The frame size has to be stored before ChangeSide runs, because the rectangle is clamped
  // against it.
  m_nPreviewWidth = nWidth;
  m_nPreviewHeight = nHeight;
  m_nPreviewPitch = nPitch > 0 ? nPitch : nWidth;
  m_emDetectionMode = emMode;
  m_nPatternMultipleValue = std::clamp(nPatternMultiple, 1, 4);
  return ChangeSide(emMode, rtSearchArea);
}

bool PreciseDetection::ChangeSide(Definition::DetectionType emMode, const MERect* rtSearchArea) {
  if (emMode != Definition::detectionTypeDistance && emMode != Definition::detectionTypeNear &&
      emMode != Definition::detectionTypeSide) {
    return false;
  }
  m_emDetectionMode = emMode;
  // The side ruler has three marks and uses kernel 1; the other two modes have five marks and use
  // kernel 0.
  m_nSearchPoint = emMode == Definition::detectionTypeSide ? 3 : 5;
  m_nSlope = emMode == Definition::detectionTypeSide ? 1 : 0;
  if (rtSearchArea == nullptr) {
    m_rtSearchArea.SetRect(0, 0, m_nPreviewWidth, m_nPreviewHeight);
    return true;
  }
  // Works on a copy, so the caller's rectangle keeps its values when clamping changes the edges.
  MERect area;
  area.CopyRect(*rtSearchArea);
  bool usable = area.Width() > 0 && area.Height() > 0;
  if (usable) {
    if (area.left < 0) area.left = 0;
    if (area.right > m_nPreviewWidth - 1) area.right = m_nPreviewWidth - 1;
    if (area.top < 0) area.top = 0;
    if (area.bottom > m_nPreviewHeight - 1) area.bottom = m_nPreviewHeight - 1;
    // The size is tested again because clamping can empty a rectangle that had a positive size: in
    // a frame 4000 wide, left 5000 and right 5200 become 5000 and 3999.
    usable = area.Width() >= 2 && area.Height() >= 2;
  }
  if (!usable) {
    m_rtSearchArea.SetRect(-1, -1, -1, -1);
    Log("[Ruler Detection] search rectangle refused");
    return false;
  }
  m_rtSearchArea.CopyRect(area);
  return true;
}

void PreciseDetection::InitPatternMask() {
  for (int k = 0; k < 3; ++k) {
    for (int r = 0; r < ND_MASK_SIZE; ++r) {
      for (int c = 0; c < ND_MASK_SIZE; ++c) m_nPattern[k][ND_MASK_SIZE * r + c] = kMarkKernels[k][r][c];
    }
    // Filled from the last row upwards, so entry r holds the absolute weights of rows r to 10. The
    // entry past the last row is 0, which makes the score bounds exact once the whole kernel is
    // scored.
    m_nRowRemain[k][ND_MASK_SIZE] = 0;
    for (int r = ND_MASK_SIZE - 1; r >= 0; --r) {
      int row = 0;
      for (int c = 0; c < ND_MASK_SIZE; ++c) row += std::abs(kMarkKernels[k][r][c]);
      m_nRowRemain[k][r] = m_nRowRemain[k][r + 1] + row;
      for (int c = 0; c < ND_MASK_SIZE; ++c) {
        m_nRowWeight[k][r][c] = static_cast<std::int8_t>(kMarkKernels[k][r][c]);
        // Zero weights get 0 here like the negative ones. That is harmless, as a zero weight adds
        // nothing whichever threshold its cell is compared with.
        m_nRowLight[k][r][c] = kMarkKernels[k][r][c] > 0 ? 0xFF : 0;
      }
    }
    int sum = 0;
    for (int r = 0; r < ND_MASK_SIZE; ++r) {
      for (int c = 0; c < ND_MASK_SIZE; ++c) sum += kMarkKernels[k][r][c];
      // This sum is signed and runs from the top down, unlike m_nRowRemain. The vector scorers
      // subtract it to turn the weights of the lit cells into a score.
      m_nRowWeightSum[k][r] = sum;
    }
  }
}

void PreciseDetection::InitSearchMask(int nPitch) {
  const int p = nPitch;
  const int m = m_nPatternMultipleValue;
  const int subOffset[5] = {0, -p, 1, p, -1};
  const int subX[5] = {0, 0, 1, 0, -1};
  const int subY[5] = {0, -1, 0, 1, 0};
  for (int k = 0; k < 5; ++k) {
    m_nSubOffset[k] = subOffset[k];
    m_nSubPitchX[k] = subX[k];
    m_nSubPitchY[k] = subY[k];
  }
  // Offset of column 0 in kernel row i, five cells left of and up to five cells above the scored
  // pixel. With m = 2 and p = 1024, row 0 starts at -10 - 10240 = -10250, and column 5 of row 5
  // gives -10 + 10 = 0, the pixel itself.
  for (int i = 0; i < ND_MASK_SIZE; ++i) m_nSearchOffset[i] = -5 * m + p * (-5 * m + i * m);
  // The weighted cells of each kernel with their byte offsets, row by row.
  for (int k = 0; k < 3; ++k) {
    int n = 0;
    for (int r = 0; r < ND_MASK_SIZE; ++r) {
      for (int c = 0; c < ND_MASK_SIZE; ++c) {
        const int w = m_nPattern[k][ND_MASK_SIZE * r + c];
        if (w != 0) m_cells[k][n++] = {m_nSearchOffset[r] + c * m, w};
      }
      // The cell count runs on through the rows, so a row's cells start where the previous row
      // ended. A row without weights simply repeats the earlier end.
      m_nRowEnd[k][r] = n;
    }
  }
  // Remembers what the tables were built for; ScanCandidates rebuilds them when either value
  // differs from the image or setting it works with.
  m_nSearchPitch = p;
  m_nSearchMultiple = m;
}

// Affects scans called directly. MakePatternPointVT, and with it Detection, sets the index again
// from the mode.
bool PreciseDetection::SetSlope(int nSlope) {
  if (nSlope < 0 || nSlope > 2) return false;
  m_nSlope = nSlope;
  return true;
}

bool PreciseDetection::AreaUsable() const {
  const MERect& a = m_rtSearchArea;
  return a.Width() >= 2 && a.Height() >= 2 && a.left >= 0 && a.top >= 0 && a.left + a.Width() - 1 <= m_nPreviewWidth &&
         a.top + a.Height() - 1 <= m_nPreviewHeight;
}

bool PreciseDetection::FrameFits(const cv::Mat& rgbaMat) const {
  // The size must match exactly because the rectangle and the cluster radius are expressed in
  // pixels of the initialised frame.
  return !rgbaMat.empty() && rgbaMat.type() == CV_8UC4 && rgbaMat.dims == 2 && rgbaMat.cols == m_nPreviewWidth &&
         rgbaMat.rows == m_nPreviewHeight && AreaUsable();
}

void PreciseDetection::Log(const std::string& line) const {
  if (m_logSink) m_logSink(line);
}

// Also sets m_dbDetectionScale, which later scans use to convert their hits, so a scan should
// follow the grey image it belongs to.
bool PreciseDetection::MakeGrayscaleImage(const cv::Mat& rgbaMat, MyImageEx& imgGrayOutput) {
  return MakeGrey(rgbaMat, nullptr, imgGrayOutput);
}

bool PreciseDetection::MakeGrey(const cv::Mat& rgbaMat, const cv::Matx23d* levelledToTaken, MyImageEx& imgGrayOutput) {
  if (!FrameFits(rgbaMat)) return false;
  const MERect& a = m_rtSearchArea;
  // One factor serves both axes, so the marks keep their shape. A front rectangle of 2048 x 1000
  // gets 0.5 and becomes 1024 x 500; side mode fixes the height at 512 and near mode the width at
  // 512.
  double scale = 1024.0 / a.Width();
  if (m_emDetectionMode == Definition::detectionTypeSide) scale = 512.0 / a.Height();
  if (m_emDetectionMode == Definition::detectionTypeNear) scale = 512.0 / a.Width();
  const double scaledWidth = scale * a.Width();
  const double scaledHeight = scale * a.Height();
  // Only one side is fixed by the scale, so a very long or very flat rectangle could make the
  // other side huge or less than a pixel.
  if (scaledWidth < 1 || scaledHeight < 1 || scaledWidth > ND_MAX_SCALED_SIDE || scaledHeight > ND_MAX_SCALED_SIDE) {
    return false;
  }
  const int width = static_cast<int>(scaledWidth);
  const int height = static_cast<int>(scaledHeight);
  // The grey image is overwritten whole: keep its buffer when the size holds.
  const bool sized = imgGrayOutput.width() == width && imgGrayOutput.height() == height && imgGrayOutput.depth() == 8;
  if (!sized && imgGrayOutput.create(width, height, 8) != 1) return false;
  m_dbDetectionScale = scale;
  // Grey pixel (u, v) -> levelled picture: the crop of the rectangle (one pixel short of its
  // right and bottom edges) stretched over the grey image, pixel centres on pixel centres.
  const double rx = static_cast<double>(a.Width() - 1) / width;
  const double ry = static_cast<double>(a.Height() - 1) / height;
  // The half-pixel terms align pixel centres rather than corners. With left = 100 and rx = 2, u =
  // 0 reads at 100.5, midway between frame pixels 100 and 101, and u = 1 reads at 102.5.
  cv::Matx23d map(rx, 0, a.left + 0.5 * rx - 0.5, 0, ry, a.top + 0.5 * ry - 0.5);
  if (levelledToTaken != nullptr) {
    const cv::Matx23d& l = *levelledToTaken;
    // Both maps get the row 0, 0, 1 so that they can be multiplied as full matrices; the composed
    // map drops it again.
    const cv::Matx33d toLevelled(map(0, 0), map(0, 1), map(0, 2), map(1, 0), map(1, 1), map(1, 2), 0, 0, 1);
    const cv::Matx33d toTaken(l(0, 0), l(0, 1), l(0, 2), l(1, 0), l(1, 1), l(1, 2), 0, 0, 1);
    // The right-hand factor applies first: grey to levelled, then levelled to taken. Swapping them
    // would apply the rotation to grey coordinates.
    const cv::Matx33d both = toTaken * toLevelled;
    map = cv::Matx23d(both(0, 0), both(0, 1), both(0, 2), both(1, 0), both(1, 1), both(1, 2));
  }
  // This matrix is only a header over the image's own buffer, so the sampler writes straight into
  // imgGrayOutput and nothing has to be copied back.
  cv::Mat grey(height, width, CV_8UC1, imgGrayOutput.bits(), static_cast<size_t>(imgGrayOutput.pitch()));
  if (!m_sampler.Sample(rgbaMat, map, grey)) {
    Log("[Ruler Detection] grey image failed");
    // Leaves no half-written or earlier picture behind; a null image makes MakePatternPointVT
    // return 0.
    imgGrayOutput.reset();
    return false;
  }
  return true;
}

int PreciseDetection::SearchPatternVariable(const MyImageEx* pIn, CSearchPoint* pPattern, std::uint8_t bLowLimit,
                                            std::uint8_t bHighLimit) {
  if (pIn == nullptr || pIn->isNull() || pPattern == nullptr || pIn->depth() != 8 || m_dbDetectionScale <= 0) {
    return -1;
  }
  const int p = pIn->pitch();
  // The probes lie diagonally, 3 cells away in x and in y: 6 grey pixels at the default multiple
  // of 2.
  const int probe = ND_VARIABLE_DISTANCE * m_nPatternMultipleValue;
  // The probes, the truncated mean of a pixel and its four neighbours, made once for every pixel
  // the scan can probe rather than four times per scanned pixel.
  const int q = 6 * m_nPatternMultipleValue + 2;
  // Scanned rows run from q to height - q - 1 and probes reach probe rows further each way. For
  // height 500 and multiple 2 that is rows 8 to 491, with 492 as the exclusive end.
  MakeProbeImage(*pIn, q - probe, pIn->height() - q + probe);
  const std::uint8_t* probes = m_probe.data();
  auto probeAt = [&](int index) { return static_cast<int>(probes[index]); };
  // One local threshold from the light pair (upper right, lower left) and the dark pair.
  return ScanCandidates(pIn, pPattern, [&](int index, int& low, int& high) {
    const int l1 = probeAt(index - probe * p + probe);
    const int l2 = probeAt(index + probe * p - probe);
    const int d1 = probeAt(index - probe * p - probe);
    const int d2 = probeAt(index + probe * p + probe);
    const int lightMin = std::min(l1, l2);
    const int darkMax = std::max(d1, d2);
    // Each pair must agree within itself, and the darker light probe must still stand clear of the
    // lighter dark probe. This drops flat areas and plain edges before any kernel is scored.
    if (std::abs(l1 - l2) > ND_VARIABLE_WHITE_DEVIATION || std::abs(d1 - d2) > ND_VARIABLE_BLACK_DEVIATION ||
        lightMin < bLowLimit || darkMax > bHighLimit || lightMin - darkMax < ND_VARIABLE_DEVIATION) {
      return false;
    }
    // Light probes 180 and 170 with dark probes 60 and 80 give (170 + 80) / 2 = 125. Setting low
    // and high to the same value also lets the scan take its one-threshold path.
    low = high = std::clamp((lightMin + darkMax) / 2, static_cast<int>(bLowLimit), static_cast<int>(bHighLimit));
    return true;
  });
}

void PreciseDetection::MakeProbeImage(const MyImageEx& in, int firstRow, int endRow) {
  const int width = in.width();
  const int p = in.pitch();
  // The buffer is reused between scans. Rows outside the requested range may hold values of an
  // earlier image, so the range passed in has to cover each probe the scan reads.
  m_probe.resize(static_cast<std::size_t>(p) * in.height());
  firstRow = std::max(firstRow, 1);
  endRow = std::min(endRow, in.height() - 1);
  for (int y = firstRow; y < endRow; ++y) {
    const std::uint8_t* c = in.bits() + static_cast<std::size_t>(y) * p;
    std::uint8_t* out = m_probe.data() + static_cast<std::size_t>(y) * p;
    int x = 1;
#if CV_SIMD128
    // sum / 5 as (sum x 52429) >> 18, exact for every sum up to 5 x 255.
    const cv::v_uint16x8 fifth = cv::v_setall_u16(52429);
    // The limit keeps the load at c + x + 1 within the row: its last byte is x + 16, at most width
    // - 1. The scalar loop below finishes the columns left over.
    for (; x + 16 <= width - 1; x += 16) {
      cv::v_uint16x8 sumLo, sumHi, lo, hi;
      cv::v_expand(cv::v_load(c + x), sumLo, sumHi);
      for (const std::uint8_t* n : {c + x - p, c + x + p, c + x - 1, c + x + 1}) {
        cv::v_expand(cv::v_load(n), lo, hi);
        sumLo += lo;
        sumHi += hi;
      }
      // v_mul_hi keeps the upper 16 bits of the product, a shift by 16, and the shift by 2
      // completes the 18. The largest sum, 1275, gives 255, so packing to bytes does not clip.
      cv::v_store(out + x, cv::v_pack(cv::v_mul_hi(sumLo, fifth) >> 2, cv::v_mul_hi(sumHi, fifth) >> 2));
    }
#endif
    for (; x < width - 1; ++x)
      out[x] = static_cast<std::uint8_t>((c[x] + c[x - p] + c[x + 1] + c[x + p] + c[x - 1]) / 5);
  }
}

// With bLow below bHigh, a grey value between them counts against the score in light and dark
// cells alike. Equal values behave as a single threshold.
int PreciseDetection::SearchPattern(const MyImageEx* pIn, CSearchPoint* pPattern, std::uint8_t bLow,
                                    std::uint8_t bHigh) {
  if (pIn == nullptr || pIn->isNull() || pPattern == nullptr || pIn->depth() != 8 || m_dbDetectionScale <= 0) {
    return -1;
  }
  return ScanCandidates(pIn, pPattern, [&](int, int& low, int& high) {
    low = bLow;
    high = bHigh;
    return true;
  });
}

// Visits a staggered grid, asks thresholdsAt for each pixel's thresholds, and scores the pixel and
// up to three neighbours. Hits above 180 go to the lattice filter in frame pixels, and its Flush
// fills pPattern at the end.
template <typename Thresholds>
int PreciseDetection::ScanCandidates(const MyImageEx* pIn, CSearchPoint* pPattern, Thresholds thresholdsAt) {
  const int width = pIn->width();
  const int height = pIn->height();
  const int p = pIn->pitch();
  // The public scans can be called with an image of another pitch than the last search used; stale
  // offsets would read the wrong cells.
  if (p != m_nSearchPitch || m_nPatternMultipleValue != m_nSearchMultiple) InitSearchMask(p);
  const int m = m_nPatternMultipleValue;
  // The margin covers the kernel's reach of 5 cells plus one sub-position step, and the probes
  // with their neighbours. With m = 2 it is 14 against a reach of 11. It also leaves rows below
  // the last kernel row, so vector loads running past a row's end stay inside the image buffer.
  const int q = 6 * m + 2;
  const std::uint8_t* pixels = pIn->bits();
  const double scale = m_dbDetectionScale;
  m_nKernelScores = 0;

  // The vector scorers pick alternate bytes of a row, which are the kernel's cells only when these
  // lie 2 pixels apart.
  const bool rows2 = CV_SIMD128 && m == 2;
  m_lattice.Begin();
  int n = 0;
  for (int y = q; y < height - q; y += 2, ++n) {
    // Odd scan rows start one pixel further right. With the sub-positions above, right and below,
    // this covers the interior without scoring a pixel twice: after (14, 14) and (15, 16), pixel
    // (14, 15) comes from the first and (15, 15) from the second. A left sub-position would only
    // repeat work.
    for (int x = q + (n % 2); x < width - q; x += 2) {
      const int index = y * p + x;
      int low = 0;
      int high = 0;
      if (!thresholdsAt(index, low, high)) continue;
      if (rows2 && low == high) {
        int sc[4];
        const int scored = ScorePixelRows2(pixels, index, low, sc);
        m_nKernelScores += scored;
        for (int j = 0; j < scored; ++j) {
          // Scores at or below 180 may be bounds rather than exact values, so they serve for this
          // comparison and are not stored.
          if (sc[j] > ND_SCORE_LIMIT) {
            // Dividing by the scale and adding the rectangle's corner gives frame pixels: at scale
            // 0.5 and left 300, grey x = 100 becomes 500.
            m_lattice.Offer((x + m_nSubPitchX[j]) / scale + m_rtSearchArea.left,
                            (y + m_nSubPitchY[j]) / scale + m_rtSearchArea.top, sc[j] - ND_GRADE_OFFSET);
          }
        }
        continue;
      }
      for (int j = 0; j < 4; ++j) {
        ++m_nKernelScores;
        const int base = index + m_nSubOffset[j];
        int sc;
        if (!rows2)
          sc = ScoreKernel(pixels, base, low, high, j == 0);
        else if (low == high)
          sc = ScoreKernelRows2<false>(pixels, base, low, high, j == 0);
        else
          sc = ScoreKernelRows2<true>(pixels, base, low, high, j == 0);
        if (sc > ND_SCORE_LIMIT) {
          const int gx = x + m_nSubPitchX[j];
          const int gy = y + m_nSubPitchY[j];
          m_lattice.Offer(gx / scale + m_rtSearchArea.left, gy / scale + m_rtSearchArea.top, sc - ND_GRADE_OFFSET);
        } else if (j == 0 && sc < ND_SCORE_SKIP) {
          // Only a poor centre ends the pixel. A centre from 140 to 180 is no candidate itself,
          // but a neighbour one pixel away may still pass 180.
          break;
        }
      }
    }
  }
  // The lattice radius follows the verifier's smallest pair distance, so changing that limit also
  // changes which neighbouring corners the filter considers.
  const double latticeRadius = m_objVerifier.limits().pairDistanceMin * LatticeFilter::PAIR_SHARE;
  return m_lattice.Flush(*pPattern, m_nPreviewWidth * 0.5 / 100, latticeRadius);
}

// +w for a cell on its side of the threshold (high for light cells, low for dark ones), -w
// otherwise. Scoring stops once the rest of the kernel can no longer lift the score above 180
// and its side of 140 is known; the value returned then is a bound on that same side of both
// limits, so the scan's decisions are those of the full score.
int PreciseDetection::ScoreKernel(const std::uint8_t* pixels, int base, int low, int high, bool needLow) {
  const KernelCell* cells = m_cells[m_nSlope];
  const int* rowEnd = m_nRowEnd[m_nSlope];
  const int* remain = m_nRowRemain[m_nSlope];
  const std::uint8_t* at = pixels + base;
  int s = 0;
  int i = 0;
  for (int r = 0; r < ND_MASK_SIZE; ++r) {
    const int end = rowEnd[r];
    // With equal thresholds the sign of the weight no longer matters for the comparison, which
    // saves a choice per cell.
    if (low == high) {
      for (; i < end; ++i) s += at[cells[i].offset] >= low ? cells[i].weight : -cells[i].weight;
    } else {
      for (; i < end; ++i) {
        const int w = cells[i].weight;
        s += at[cells[i].offset] >= (w > 0 ? high : low) ? w : -w;
      }
    }
    // The best case is that every remaining cell matches. At s = 150 with 8 left, the score lies
    // between 142 and 158: not a candidate, yet not below 140, so 140 is returned. At s = 50 with
    // 100 left it could still end on either side of 140, so a centre goes on.
    const int upper = s + remain[r + 1];
    if (upper <= ND_SCORE_LIMIT) {
      if (!needLow || upper < ND_SCORE_SKIP) return upper;
      if (s - remain[r + 1] >= ND_SCORE_SKIP) return ND_SCORE_SKIP;
    }
  }
  return s;
}

template <bool kTwoThresholds>
int PreciseDetection::ScoreKernelRows2(const std::uint8_t* pixels, int base, int low, int high, bool needLow) {
#if CV_SIMD128
  // The score is twice the weights of the lit cells (at or above their threshold) less the sum
  // of all the weights scored so far.
  const int* remain = m_nRowRemain[m_nSlope];
  const int* weightSum = m_nRowWeightSum[m_nSlope];
  const cv::v_uint8x16 vLow = cv::v_setall_u8(static_cast<std::uint8_t>(low));
  const cv::v_uint8x16 vHigh = cv::v_setall_u8(static_cast<std::uint8_t>(high));
  const cv::v_uint16x8 evenBytes = cv::v_setall_u16(0x00FF);
  const std::uint8_t* at = pixels + base;
  // Per column a signed byte, |w| <= 4: eleven rows add up to at most 44 in any lane.
  cv::v_int8x16 lit = cv::v_setzero_s8();
  // The bounds are tested after a few rows only: a row's sums cost far less than the test, most
  // pixels of a cluttered picture score all eleven rows, and a test left out changes none of the
  // scan's decisions (the bounds only tighten from row to row). Rows 4, 6 and 8 take most of the
  // early stops on clutter and noise.
  constexpr unsigned kTestedRows = (1u << 4) | (1u << 6) | (1u << 8);
  for (int r = 0; r < ND_MASK_SIZE; ++r) {
    // The row's cells are the even bytes of the 32 from its first cell.
    const std::uint8_t* row = at + m_nSearchOffset[r];
    // Masking each 16-bit lane to its low byte keeps bytes 0, 2, 4 and so on, the kernel's columns
    // at a spacing of 2. The lanes past column 10 hold unrelated pixels, but their weights are
    // zero.
    const cv::v_int16x8 lo = cv::v_reinterpret_as_s16(cv::v_reinterpret_as_u16(cv::v_load(row)) & evenBytes);
    const cv::v_int16x8 hi = cv::v_reinterpret_as_s16(cv::v_reinterpret_as_u16(cv::v_load(row + 16)) & evenBytes);
    const cv::v_uint8x16 cellsRow = cv::v_pack_u(lo, hi);
    // The maximum equals the cell exactly when the cell is at or above the threshold, which gives
    // an unsigned comparison that includes equality.
    cv::v_uint8x16 mask = cv::v_max(cellsRow, vLow) == cellsRow;  // 0xFF at or above low
    if constexpr (kTwoThresholds) {
      const cv::v_uint8x16 maskHigh = cv::v_max(cellsRow, vHigh) == cellsRow;
      // Columns with a positive weight take the result for the high threshold and the rest keep
      // the one for low, matching the choice in ScoreKernel.
      mask = cv::v_select(cv::v_load(m_nRowLight[m_nSlope][r]), maskHigh, mask);
    }
    lit = lit + (cv::v_load(m_nRowWeight[m_nSlope][r]) & cv::v_reinterpret_as_s8(mask));
    if (!((kTestedRows >> r) & 1u)) continue;
    // Unlit cells count with their sign reversed, hence twice the lit weights less all weights.
    // For weights 3 and -2 with only the first lit, 2 x 3 - 1 = 5, the same as 3 + 2.
    const int s = 2 * cv::v_reduce_sum(lit) - weightSum[r];
    const int upper = s + remain[r + 1];
    if (upper <= ND_SCORE_LIMIT) {
      if (!needLow || upper < ND_SCORE_SKIP) return upper;
      if (s - remain[r + 1] >= ND_SCORE_SKIP) return ND_SCORE_SKIP;
    }
  }
  return 2 * cv::v_reduce_sum(lit) - weightSum[ND_MASK_SIZE - 1];
#else
  return ScoreKernel(pixels, base, low, high, needLow);
#endif
}

int PreciseDetection::ScorePixelRows2(const std::uint8_t* pixels, int index, int threshold, int sc[4]) {
#if CV_SIMD128
  // Sub-positions 0 (x, y) and 2 (x + 1, y) read the same kernel rows, 0 in the even bytes of
  // the 32 from a row's first cell, 2 in the odd ones; 1 (x, y - 1) and 3 (x, y + 1) share all
  // but one of the twelve rows between those, 1 taking rows 0 .. 10 and 3 rows 1 .. 11. So the
  // four kernels cost 23 row loads instead of 44. Each lit sum is as in ScoreKernelRows2.
  const int* weightSum = m_nRowWeightSum[m_nSlope];
  const int* remain = m_nRowRemain[m_nSlope];
  const cv::v_uint8x16 vThreshold = cv::v_setall_u8(static_cast<std::uint8_t>(threshold));
  const cv::v_uint16x8 evenBytes = cv::v_setall_u16(0x00FF);
  const int p = m_nSearchPitch;
  auto cells = [&](const std::uint8_t* row, bool odd) {
    cv::v_uint16x8 lo = cv::v_reinterpret_as_u16(cv::v_load(row));
    cv::v_uint16x8 hi = cv::v_reinterpret_as_u16(cv::v_load(row + 16));
    // The odd bytes are the same kernel columns moved one pixel right, so sub-position 2 needs no
    // loads of its own.
    lo = odd ? lo >> 8 : lo & evenBytes;
    hi = odd ? hi >> 8 : hi & evenBytes;
    return cv::v_pack_u(cv::v_reinterpret_as_s16(lo), cv::v_reinterpret_as_s16(hi));
  };
  auto litMask = [&](const cv::v_uint8x16& c) { return cv::v_reinterpret_as_s8(cv::v_max(c, vThreshold) == c); };
  auto score = [&](const cv::v_int8x16& lit) { return 2 * cv::v_reduce_sum(lit) - weightSum[ND_MASK_SIZE - 1]; };

  // Sub-position 0 first: when it falls below 140 the pixel is done (bounds after rows 4, 6, 8).
  constexpr unsigned kTestedRows = (1u << 4) | (1u << 6) | (1u << 8);
  const std::uint8_t* at = pixels + index;
  cv::v_int8x16 lit0 = cv::v_setzero_s8(), lit2 = cv::v_setzero_s8();
  for (int r = 0; r < ND_MASK_SIZE; ++r) {
    const std::uint8_t* row = at + m_nSearchOffset[r];
    const cv::v_int8x16 weight = cv::v_load(m_nRowWeight[m_nSlope][r]);
    lit0 = lit0 + (weight & litMask(cells(row, false)));
    lit2 = lit2 + (weight & litMask(cells(row, true)));
    if ((kTestedRows >> r) & 1u) {
      // Tests against 140 and not 180, because a centre between the two still needs its neighbours
      // scored. The value stored, 139, is just a number below the limit that tells the scan to
      // leave the pixel.
      if (2 * cv::v_reduce_sum(lit0) - weightSum[r] + remain[r + 1] < ND_SCORE_SKIP) {
        sc[0] = ND_SCORE_SKIP - 1;
        return 1;
      }
    }
  }
  sc[0] = score(lit0);
  if (sc[0] < ND_SCORE_SKIP) return 1;
  sc[2] = score(lit2);
  cv::v_int8x16 lit1 = cv::v_setzero_s8(), lit3 = cv::v_setzero_s8();
  const std::uint8_t* above = at - p;  // sub-position 1's pixel; row k lies k grey rows of 2 below
  for (int k = 0; k <= ND_MASK_SIZE; ++k) {
    // Kernel rows are two grey rows apart, so row k of the upper sub-position is row k - 1 of the
    // lower one. For k = 1 both lie at y - 9: y - 1 - 10 + 2 and y + 1 - 10.
    const cv::v_int8x16 lit = litMask(cells(above + m_nSearchOffset[0] + 2 * k * p, false));
    if (k < ND_MASK_SIZE) lit1 = lit1 + (cv::v_load(m_nRowWeight[m_nSlope][k]) & lit);
    if (k > 0) lit3 = lit3 + (cv::v_load(m_nRowWeight[m_nSlope][k - 1]) & lit);
  }
  sc[1] = score(lit1);
  sc[3] = score(lit3);
  return 4;
#else
  for (int j = 0; j < 4; ++j) {
    // Passing needLow only for the centre keeps its side of 140 reliable; the other three need to
    // be right about 180 alone.
    sc[j] = ScoreKernel(pixels, index + m_nSubOffset[j], threshold, threshold, j == 0);
    if (j == 0 && sc[0] < ND_SCORE_SKIP) return 1;
  }
  return 4;
#endif
}

int PreciseDetection::MakePatternPointVT(CSearchPoint* pPattern, CSearchPoint* pFinalPattern, const MyImageEx* pGray) {
  if (pPattern == nullptr || pFinalPattern == nullptr || pGray == nullptr || pGray->isNull()) return 0;
  m_nSlope = m_emDetectionMode == Definition::detectionTypeSide ? 1 : 0;
  SearchPatternVariable(pGray, pPattern, ND_VARIABLE_MIN, ND_VARIABLE_MAX);
  // There can be no more clusters than raw candidates, so the raw count is enough room.
  pFinalPattern->Alloc(pPattern->GetPointNumber());
  // The cluster radius is half a percent of the frame width, 20 pixels for a frame 4000 wide, and
  // does not depend on the search rectangle.
  return pFinalPattern->WeightPoint(*pPattern, m_nPreviewWidth * 0.5 / 100);
}

int PreciseDetection::Detection(DetectionElements& objSearch, const cv::Mat& rgbaMat) {
  return Search(objSearch, rgbaMat, nullptr);
}

int PreciseDetection::Detection(DetectionElements& objSearch, const cv::Mat& rgbaAsTaken,
                                const cv::Matx23d& levelledToTaken) {
  return Search(objSearch, rgbaAsTaken, &levelledToTaken);
}

// Runs one complete search. The result lists are emptied before the frame is checked, so a refused
// frame cannot leave the marks of an earlier capture behind.
int PreciseDetection::Search(DetectionElements& objSearch, const cv::Mat& rgbaMat, const cv::Matx23d* levelledToTaken) {
  objSearch.Remove();
  objSearch.SetMode(m_emDetectionMode);
  m_objRulerOrg.Remove();
  m_objRulerProcess.Remove();
  if (!FrameFits(rgbaMat)) {
    Log("[Ruler Detection] frame refused: not an RGBA frame of the initialised size, or no search rectangle");
    return 0;
  }

  // A failed grey image does not end the search here. The image is null from then on,
  // MakePatternPointVT returns 0, and the normal path ends with no hypotheses.
  if (!MakeGrey(rgbaMat, levelledToTaken, m_imgGrayScale)) m_imgGrayScale.reset();
  InitSearchMask(m_imgGrayScale.pitch());

  const bool side = m_emDetectionMode == Definition::detectionTypeSide;
  CSearchPoint raw(side ? ND_RAW_POINT_MAX_SIDE : ND_RAW_POINT_MAX);
  CSearchPoint clusters(0);
  const int least = side ? 3 : 5;

  // The check avoids building the strings when nobody receives them; Log itself would discard them
  // only after they were made.
  if (m_logSink) {
    Log("[Ruler Detection] ** Start Ruler Detection (w=" + std::to_string(m_imgGrayScale.width()) +
        ", h=" + std::to_string(m_imgGrayScale.height()) + ")");
    Log("[Ruler Detection] ** Search Pattern.. (Try : " + std::to_string(1) + ")");
  }
  const int n = MakePatternPointVT(&raw, &clusters, &m_imgGrayScale);
  if (m_logSink) {
    for (int i = 0; i < clusters.GetPointNumber(); ++i) {
      Log("[Final Pattern : " + std::to_string(i) + "] " + Num(clusters.GetDoubleX(i)) + ", " +
          Num(clusters.GetDoubleY(i)) + " [" + Num(clusters.GetDoubleGrade(i)) + "]");
    }
  }

  int c = -1;
  // With fewer clusters than the ruler has marks no hypothesis can be complete, so the verifier is
  // not called and c stays -1.
  if (n >= least) {
    c = side ? VerifySidePoint2(objSearch, &clusters, m_nPreviewWidth, m_nPreviewHeight)
             : VerifyFrontPoint2(objSearch, &clusters, m_nPreviewWidth, m_nPreviewHeight);
    Log("[Ruler Detection] Try " + std::to_string(1) + " Result => SearchPattern : " + std::to_string(n) +
        ",  Verify : " + std::to_string(c));
  }
  // Callers get a plain count; the negative value for too few clusters, or one from the verifier,
  // becomes 0.
  return c < 0 ? 0 : c;
}

int PreciseDetection::VerifyFrontPoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth,
                                        int /*nHeight*/) {
  // The verifier writes its hypotheses to objSearch and also to the two lists registered in the
  // constructor, which RulerOrg and RulerProcess expose.
  return m_objVerifier.VerifyFrontPoint2(objSearch, pCheck, nWidth, 0);
}

int PreciseDetection::VerifyFrontRuler2(DetectionElements& objSearch, const tagPattern& pLeft, const tagPattern& pRight,
                                        const CSearchPoint& pCheck) {
  return m_objVerifier.VerifyFrontRuler2(objSearch, pLeft, pRight, pCheck);
}

int PreciseDetection::VerifySidePoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int /*nWidth*/,
                                       int /*nHeight*/) {
  return m_objVerifier.VerifySidePoint2(objSearch, pCheck, 0, 0);
}
