/*
 * Turns an RGBA camera frame into a small grey crop, looks for X-corner marks in it and keeps the
 * current ruler in grey pixels until it is asked for in frame pixels. Init must come first: it
 * stores the frame size and then relies on ChangeSide, which derives scale, kernels, offsets and
 * buffers from the rectangle. Detection runs on these in a fixed order: grey image, threshold, raw
 * candidates, clusters, verification, then a fresh ruler or the held one. GetRuler undoes scale
 * and crop. The buffers and lists are members that later calls overwrite, so calls on one object
 * must not overlap.
 */
#include "engine/preview_detection.h"

#include <cstring>

#include <opencv2/imgproc.hpp>

#include "engine/mark_kernels.h"

namespace {

constexpr double kClusterRadius = 3.0;  // raw candidates within this many grey pixels make one mark

// Distance and near share the five-mark layout, the scale rule and kernel 0; they differ in the
// sign of the kernel and in the score limit.
bool IsFrontMode(Definition::DetectionType mode) {
  return mode == Definition::detectionTypeDistance || mode == Definition::detectionTypeNear;
}

}  // namespace

PreviewDetection::PreviewDetection()
    : m_objRuler(Definition::detectionTypeDistance), m_objVerifier(JigVerifyLimits::Preview()) {
  m_stSearchRuler.Init();
  Remove();
}

PreviewDetection::~PreviewDetection() {
  Remove();
}

// The frame size of -1 and the emptied images are what make Detection and MakeGrayscaleImage
// refuse work afterwards. The last search status is not touched here; Init zeroes it itself.
void PreviewDetection::Remove() {
  m_imgRgbResize.reset();
  m_imgGrayScale.reset();
  m_nSlope = 0;
  m_nSearchPoint = 0;
  m_dbDetectionScale = 0;
  m_nPreviewWidth = -1;
  m_nPreviewHeight = -1;
  m_nPreviewPitch = -1;
  m_emDetectionMode = Definition::detectionTypeDistance;
  m_objRuler.Remove();
  m_stSearchRuler.Init();
  m_rtSearchArea.SetRect(-1, -1, -1, -1);
  m_objTimeLimitValue.Init();
  m_objVariableThreshold.Remove();
}

bool PreviewDetection::Init(int nWidth, int nHeight, int nPitch, Definition::DetectionType emMode,
                            const MERect& rtArea) {
  Remove();
  m_nLastSearchStatus = 0;
  if (nWidth <= 0 || nHeight <= 0) return false;
  // The size must be stored before ChangeSide runs, because the rectangle is tested against it and
  // would fail against the -1 that Remove leaves.
  m_nPreviewWidth = nWidth;
  m_nPreviewHeight = nHeight;
  m_nPreviewPitch = nPitch > 0 ? nPitch : nWidth;
  m_emDetectionMode = emMode;
  const bool changed = ChangeSide(emMode, rtArea);
  m_objTimeLimitValue.Init();
  // ChangeSide drops the held ruler but leaves the threshold cycler alone, so the cycler is
  // restarted here.
  m_objVariableThreshold.Init();
  return changed;
}

bool PreviewDetection::ChangeSide(Definition::DetectionType emMode, const MERect& rtArea) {
  if (!IsFrontMode(emMode) && emMode != Definition::detectionTypeSide) return false;

  // The crop is the rectangle without its last column and row; it must hold a pixel and lie
  // inside the frame.
  const bool inside = rtArea.Width() >= 2 && rtArea.Height() >= 2 && rtArea.left >= 0 && rtArea.top >= 0 &&
                      rtArea.right <= m_nPreviewWidth && rtArea.bottom <= m_nPreviewHeight;
  double scale = 0;
  // One side is scaled to a fixed length so that the 9 x 9 kernel and the grey-pixel distance
  // limits fit whatever the size of the rectangle. A 600 x 400 rectangle gives 0.5 in either mode,
  // from 300 / 600 in front and 200 / 400 in side.
  if (inside) scale = IsFrontMode(emMode) ? 300.0 / rtArea.Width() : 200.0 / rtArea.Height();
  const double scaledWidth = scale * rtArea.Width();
  const double scaledHeight = scale * rtArea.Height();
  // The other side is free and can end up too small or too large: in front mode a 4000 x 10
  // rectangle scales to a height of 0.75 and a 100 x 1500 one to 4500, and both are refused.
  if (!inside || scaledWidth < 1 || scaledHeight < 1 || scaledWidth > PD_MAX_SCALED_SIDE ||
      scaledHeight > PD_MAX_SCALED_SIDE) {
    m_imgRgbResize.reset();
    m_imgGrayScale.reset();
    m_dbDetectionScale = 0;
    m_rtSearchArea.SetRect(-1, -1, -1, -1);
    Log("[PreviewDetection] detection rectangle refused");
    return false;
  }

  m_emDetectionMode = emMode;
  m_nSlope = IsFrontMode(emMode) ? 0 : 1;
  m_nSearchPoint = IsFrontMode(emMode) ? 5 : 3;
  m_dbDetectionScale = scale;
  m_rtSearchArea.CopyRect(rtArea);
  InitPatternMask(emMode == Definition::detectionTypeNear);
  // A held ruler is in grey pixels of the former rectangle, so it must not outlive a change of
  // scale or origin.
  m_objTimeLimitValue.Init();

  const int width = static_cast<int>(scaledWidth);
  const int height = static_cast<int>(scaledHeight);
  if (m_imgRgbResize.create(width, height, 32) != 1 || m_imgGrayScale.create(width, height, 8) != 1) {
    m_imgRgbResize.reset();
    m_imgGrayScale.reset();
    return false;
  }
  // The offsets depend on the row pitch, which is known only once the grey image has been created.
  InitSearchMask(0, 0, m_imgGrayScale.pitch());
  m_lit.assign(m_imgGrayScale.byteCount(), 0);
  const int capacity = m_nSearchPoint == 5 ? PD_POINT_MAX : RS_POINT_MAX;
  if (m_objRaw.GetMax() != capacity) m_objRaw.Alloc(capacity);
  if (m_objCluster.GetMax() != capacity) m_objCluster.Alloc(capacity);
  return true;
}

// Negating the weights makes a corner with light and dark swapped score as the plain one did. The
// sum is stored with the same sign because SearchPattern subtracts it in its single-threshold
// formula.
void PreviewDetection::InitPatternMask(bool reflect) {
  for (int k = 0; k < 3; ++k) {
    int sum = 0;
    for (int r = 0; r < PD_MASK_SIZE; ++r) {
      for (int c = 0; c < PD_MASK_SIZE; ++c) {
        // Rows 1..9 and columns 0..8 of the 11 x 11 kernel: the X-corner sits one column
        // right of the block centre.
        const int w = kMarkKernels[k][r + 1][c];
        m_nPattern[k][PD_MASK_SIZE * r + c] = reflect ? -w : w;
        sum += reflect ? -w : w;
      }
    }
    m_nPatternSum[k] = sum;
  }
  m_nLastSearchStatus = 0;
}

// Turns pixel steps into byte steps for one row pitch. The sub-positions are centre, up, left,
// right and down; the byte and x/y tables must keep the same order, since SearchPattern scores
// with one and reports with the other. With a pitch of 300 the kernel rows start at -1204, -904
// and so on up to 1196 bytes from the centre pixel.
void PreviewDetection::InitSearchMask(int /*nWidth*/, int /*nHeight*/, int nPitch) {
  const int p = nPitch;
  const int subOffset[5] = {0, -p, -1, 1, p};
  const int subX[5] = {0, 0, -1, 1, 0};
  const int subY[5] = {0, -1, 0, 0, 1};
  for (int k = 0; k < 5; ++k) {
    m_nSubOffset[k] = subOffset[k];
    m_nSubPitchX[k] = subX[k];
    m_nSubPitchY[k] = subY[k];
  }
  for (int i = 0; i < PD_MASK_SIZE; ++i) m_nSearchOffset[i] = -4 * p - 4 + i * p;
  m_nSearchPitch = p;
}

bool PreviewDetection::FrameFits(const cv::Mat& rgbaMat) const {
  // OpenCV sets rows and cols to -1 for a matrix of more than two dimensions, which would equal
  // the size held before Init; the dims test rules that out.
  return !rgbaMat.empty() && rgbaMat.type() == CV_8UC4 && rgbaMat.dims == 2 && rgbaMat.cols == m_nPreviewWidth &&
         rgbaMat.rows == m_nPreviewHeight;
}

void PreviewDetection::Log(const std::string& line) const {
  if (m_logSink) m_logSink(line);
}

bool PreviewDetection::MakeGrayscaleImage(const cv::Mat& rgbaMat) {
  if (m_imgRgbResize.isNull() || m_imgGrayScale.isNull()) return false;
  if (!FrameFits(rgbaMat)) return false;
  try {
    // Views over the frame and over our own buffers: nothing is copied or allocated here
    // beyond what OpenCV needs inside resize.
    const cv::Mat crop = rgbaMat(
        cv::Rect(m_rtSearchArea.left, m_rtSearchArea.top, m_rtSearchArea.Width() - 1, m_rtSearchArea.Height() - 1));
    cv::Mat rgb(m_imgRgbResize.height(), m_imgRgbResize.width(), CV_8UC4, m_imgRgbResize.bits(),
                static_cast<size_t>(m_imgRgbResize.pitch()));
    cv::resize(crop, rgb, rgb.size(), 0, 0, cv::INTER_LINEAR);
    cv::Mat grey(m_imgGrayScale.height(), m_imgGrayScale.width(), CV_8UC1, m_imgGrayScale.bits(),
                 static_cast<size_t>(m_imgGrayScale.pitch()));
    cv::cvtColor(rgb, grey, cv::COLOR_RGBA2GRAY);
    // OpenCV allocates a new buffer when a target does not match in size or type. The result would
    // then miss the working images and the search would run on old pixels, so the pointers are
    // compared.
    if (rgb.data != m_imgRgbResize.bits() || grey.data != m_imgGrayScale.bits()) return false;
  } catch (const cv::Exception& e) {
    Log(std::string("[PreviewDetection] grey image failed: ") + e.what());
    return false;
  }
  return true;
}

int PreviewDetection::SearchPattern(const MyImageEx* pGrayImage, CSearchPoint* pPattern, std::uint8_t bLow,
                                    std::uint8_t bHigh, int nScoreThreshold) {
  if (pGrayImage == nullptr || pGrayImage->isNull() || pGrayImage->depth() != 8 || pPattern == nullptr) return -1;
  pPattern->ClearAll();
  const int width = pGrayImage->width();
  const int height = pGrayImage->height();
  const int pitch = pGrayImage->pitch();
  // The image may be the caller's own with another pitch; offsets made for a different pitch would
  // read the wrong rows.
  if (pitch != m_nSearchPitch) InitSearchMask(0, 0, pitch);
  const std::uint8_t* pixels = pGrayImage->bits();
  const int* pattern = m_nPattern[m_nSlope];
  const int patternSum = m_nPatternSum[m_nSlope];

  // With one threshold the score is the sum of weight x (+1 light, -1 dark), that is twice the
  // weights on light pixels less the sum of all weights: score a 0/1 picture once per frame.
  const bool single = bLow == bHigh;
  if (single) {
    const std::size_t bytes = pGrayImage->byteCount();
    if (m_lit.size() < bytes) m_lit.resize(bytes);
    // Row padding is converted too, so one byte index serves both this picture and the grey image.
    for (std::size_t i = 0; i < bytes; ++i) m_lit[i] = pixels[i] >= bHigh ? 1 : 0;
  }
  const std::uint8_t* lit = m_lit.data();

  auto score = [&](int index) {
    int s = 0;
    if (single) {
      for (int i = 0; i < PD_MASK_SIZE; ++i) {
        const std::uint8_t* row = lit + index + m_nSearchOffset[i];
        const int* w = pattern + PD_MASK_SIZE * i;
        for (int c = 0; c < PD_MASK_SIZE; ++c) s += w[c] * row[c];
      }
      // With weights 3 on a light pixel and -2 on a dark one, s is 3 and the sum is 1, giving 2 *
      // 3 - 1 = 5, the same as 3 + 2 cell by cell.
      return 2 * s - patternSum;
    }
    for (int i = 0; i < PD_MASK_SIZE; ++i) {
      const std::uint8_t* row = pixels + index + m_nSearchOffset[i];
      const int* w = pattern + PD_MASK_SIZE * i;
      for (int c = 0; c < PD_MASK_SIZE; ++c) {
        // Positive cells want a pixel at or above bHigh, negative cells one below bLow. When bLow
        // is under bHigh, a pixel between them counts against the corner in both cases; cells of
        // weight 0 have no say.
        if (w[c] > 0) {
          s += row[c] >= bHigh ? w[c] : -w[c];
        } else if (w[c] < 0) {
          s += row[c] >= bLow ? w[c] : -w[c];
        }
      }
    }
    return s;
  };

  m_nKernelScores = 0;
  m_lattice.Begin();
  int n = 0;
  // The kernel reaches 4 pixels and a sub-position adds 1, so the margin of 11 keeps reads inside
  // the image. Alternate rows are shifted by one column so that the crosses of five interlock: the
  // skipped row 12 is filled by odd columns from row 11 and even ones from row 13.
  for (int y = 11; y < height - 11; y += 2, ++n) {
    for (int x = 11 + (n % 2); x < width - 11; x += 2) {
      const int base = y * pitch + x;
      for (int k = 0; k < 5; ++k) {
        const int sc = score(base + m_nSubOffset[k]);
        ++m_nKernelScores;
        if (sc > nScoreThreshold) {
          const int gx = x + m_nSubPitchX[k];
          const int gy = y + m_nSubPitchY[k];
          // The strength grows with the excess over the limit: a score of 160 against 150 gives 9
          // * 10 + 15 = 105.
          m_lattice.Offer(gx, gy, 9.0 * (sc - nScoreThreshold) + 15);
        }
        // A centre far below the limit saves scoring its four neighbours. With a limit of 150, a
        // centre of 129 stops here while 130 goes on.
        if (k == 0 && sc < nScoreThreshold - 20) break;
      }
    }
  }
  // Candidates gather in m_lattice during the scan and reach pPattern only here.
  return m_lattice.Flush(*pPattern, kClusterRadius, m_objVerifier.limits().pairDistanceMin * LatticeFilter::PAIR_SHARE);
}

int PreviewDetection::MakePatternPoint(const MyImageEx* pGrayImage, CSearchPoint* pPattern, std::uint8_t byThreshold,
                                       int /*nLevel*/) {
  if (pGrayImage == nullptr || pPattern == nullptr) return 0;
  const int limit = m_emDetectionMode == Definition::detectionTypeNear ? 180 : 150;
  // Passing one level as both thresholds selects the faster 0/1 scoring.
  SearchPattern(pGrayImage, pPattern, byThreshold, byThreshold, limit);
  return pPattern->GetPointNumber();
}

int PreviewDetection::Detection(const cv::Mat& rgbaMat, int nJigThreshold) {
  m_nLastSearchStatus = 0;
  if (!FrameFits(rgbaMat)) {
    Log("[PreviewDetection] frame refused: not an RGBA frame of the initialised size");
    return -1;
  }
  if (!MakeGrayscaleImage(rgbaMat)) return -1;

  m_objRuler.Remove();
  m_stSearchRuler.Init();
  // The cycler is called even when the caller supplies a threshold, and only after the frame has
  // been accepted, so refused frames do not affect it.
  const std::uint8_t level = m_objVariableThreshold.TimeProcess();
  const std::uint8_t threshold =
      (nJigThreshold >= 0 && nJigThreshold <= 255) ? static_cast<std::uint8_t>(nJigThreshold) : level;
  MakePatternPoint(&m_imgGrayScale, &m_objRaw, threshold, 0);
  // The lists are reused frame after frame: clear the clusters, which WeightPoint leaves as they
  // were when there is no raw candidate.
  m_objCluster.ClearAll();
  m_objCluster.WeightPoint(m_objRaw, kClusterRadius);

  m_objRuler.Remove();
  m_objRuler.SetMode(m_emDetectionMode);
  int found = 0;
  if (m_emDetectionMode == Definition::detectionTypeSide) {
    // The verifiers report failures as negative codes, so only a count above 0 is a find.
    found = VerifySidePoint2(m_objRuler, &m_objCluster, m_imgGrayScale.width(), m_imgGrayScale.height());
    if (found > 0) m_nLastSearchStatus = 3;
  } else {
    found = VerifyFrontPoint2(m_objRuler, &m_objCluster, m_imgGrayScale.width(), 0);
    if (found > 0) m_nLastSearchStatus = 5;
  }
  // This comes before any push, so a new snapshot first meets TimeProgress on the next call.
  m_objTimeLimitValue.TimeProgress();

  if (found > 0) {
    tagVerifySet first;
    // Several hypotheses may pass; the first one found becomes the ruler and the others stay
    // readable through Hypotheses.
    m_objRuler.GetElement(0, first);
    m_stSearchRuler.Set(first);
    m_stSearchRuler.bReady = true;
    // The snapshot is a plain copy of the record; it never leaves this object.
    m_objTimeLimitValue.PushData(&m_stSearchRuler, static_cast<int>(sizeof(tagVerifySet)), 2);
    m_objVariableThreshold.SetResult(true);
    return found;
  }

  m_objVariableThreshold.SetResult(false);
  const std::uint8_t* held = m_objTimeLimitValue.GetData();
  if (held != nullptr && m_objTimeLimitValue.GetDataSize() == static_cast<int>(sizeof(tagVerifySet))) {
    std::memcpy(static_cast<void*>(&m_stSearchRuler), held, sizeof(tagVerifySet));
    m_stSearchRuler.bReady = true;
    // A held ruler also returns 1, but the last search status stays 0, which tells it apart from a
    // fresh find.
    return 1;
  }
  m_stSearchRuler.Init();
  return 0;
}

bool PreviewDetection::GetRuler(int /*nGrade*/, tagRulerExInfo& stRulerEx) const {
  // Cleared first, so a false return cannot leave an earlier ready flag standing.
  stRulerEx.bReady = false;
  if (!m_stSearchRuler.bReady || m_dbDetectionScale <= 0) return false;
  const tagVerifySet& r = m_stSearchRuler;
  int filled = 0;
  if (IsFrontMode(m_emDetectionMode)) {
    const double xs[5] = {r.dbLeftX, r.dbLeftSubX, r.dbCenterX, r.dbRightSubX, r.dbRightX};
    const double ys[5] = {r.dbLeftY, r.dbLeftSubY, r.dbCenterY, r.dbRightSubY, r.dbRightY};
    for (int i = 0; i < 5; ++i) {
      stRulerEx.dbX[i] = xs[i];
      stRulerEx.dbY[i] = ys[i];
    }
    filled = 5;
  } else {
    // Side marks go out as the two ends first and the sub mark last, unlike the left-to-right
    // order of the front marks.
    const double xs[3] = {r.dbLeftX, r.dbRightX, r.dbCenterX};
    const double ys[3] = {r.dbLeftY, r.dbRightY, r.dbCenterY};
    for (int i = 0; i < 3; ++i) {
      stRulerEx.dbX[i] = xs[i];
      stRulerEx.dbY[i] = ys[i];
    }
    filled = 3;
  }
  stRulerEx.bReady = true;
  for (int i = 0; i < filled; ++i) {
    // Scale is undone before the crop origin is added: with scale 0.5 and left 40, a grey x of 100
    // becomes 100 / 0.5 + 40 = 240.
    stRulerEx.dbX[i] = stRulerEx.dbX[i] / m_dbDetectionScale + m_rtSearchArea.left;
    stRulerEx.dbY[i] = stRulerEx.dbY[i] / m_dbDetectionScale + m_rtSearchArea.top;
  }
  return true;
}

int PreviewDetection::VerifyFrontPoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth,
                                        int /*nHeight*/) {
  return m_objVerifier.VerifyFrontPoint2(objSearch, pCheck, nWidth, 0);
}

int PreviewDetection::VerifyFrontRuler2(DetectionElements& objSearch, const tagPattern& pLeft, const tagPattern& pRight,
                                        const CSearchPoint& pCheck) {
  return m_objVerifier.VerifyFrontRuler2(objSearch, pLeft, pRight, pCheck);
}

// Width and height are dropped and zeros passed on; unlike the front check, this one takes no
// image width.
int PreviewDetection::VerifySidePoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int /*nWidth*/,
                                       int /*nHeight*/) {
  return m_objVerifier.VerifySidePoint2(objSearch, pCheck, 0, 0);
}
