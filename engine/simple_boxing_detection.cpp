/*
 * Looks for one lens edge by summing edge strength along whole rows or columns. Alloc derives the
 * search rectangle from the jig marks and copies that part of the edge picture with a one-pixel
 * border. SearchLine grades the copy line by line and clusters the graded lines, and
 * GetSearchBoxing hands out the clusters. Run SearchLine once per Alloc, because a scan grows the
 * stored search area that its positions are computed from.
 */
#include "engine/simple_boxing_detection.h"

#include <algorithm>
#include <cstring>

#include "engine/fast_code.h"
#include "engine/numeric_cast.h"

namespace {

int Round(double v) {
  return TruncToInt(v + 0.5);
}

// Grade of one line of pixels: each run of strong pixels longer than the limit adds its length
// times the sum of the medians of (previous, pixel, next) along the line.
double GradeLine(const std::uint8_t* p, int step, int count, int limit) {
  // The sum is multiplied by the run length, so one long edge outweighs several short ones: with
  // medians of 20, 6 pixels give 6 * 120 = 720 and 12 give 12 * 240 = 2880. A run of exactly limit
  // pixels gives nothing.
  double grade = 0;
  double sum = 0;
  int n = 0;
  for (int i = 1; i < count - 1; ++i) {
    const std::uint8_t v = p[i * step];
    if (v > SimpleBoxingDetection::SBD_LINE_THRESHOLD) {
      // The median damps a lone spike: 0, 200, 0 adds 0, although the pixel still counts in n.
      sum += SimpleBoxingDetection::MedianValue(p[(i - 1) * step], v, p[(i + 1) * step]);
      ++n;
    } else {
      if (n > limit) grade += n * sum;
      sum = 0;
      n = 0;
    }
  }
  // A run that reaches the end of the line meets no weak pixel to close it, so it is added here.
  if (n > limit) grade += n * sum;
  return grade;
}

}  // namespace

SimpleBoxingDetection::SimpleBoxingDetection() {
  Init();
}

SimpleBoxingDetection::~SimpleBoxingDetection() {
  Remove();
}

void SimpleBoxingDetection::Init() {
  Remove();
  m_bSearchLeft = false;
  m_nSearchLine = 0;
  m_stRulerEx.Reset();
}

void SimpleBoxingDetection::Remove() {
  m_imgEdge.reset();
  m_pOriginalRGB = nullptr;
  m_objShape.Remove();
  m_bReady = false;
}

unsigned char SimpleBoxingDetection::MedianValue(unsigned char a, unsigned char b, unsigned char c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

bool SimpleBoxingDetection::GetDefaultCoord(bool bLeft, double& cx, double& cy, double& side, double& rate, double& x0,
                                            double& y0) const {
  const tagRulerExInfo& r = m_stRulerEx;
  if (!r.bReady) return false;
  cx = (r.dbX[1] + r.dbX[3]) / 2;
  cy = (r.dbY[1] + r.dbY[3]) / 2;
  const int mark = bLeft ? 4 : 0;
  side =
      bLeft ? FastCode::__GetDistance(cx, cy, r.dbX[4], r.dbY[4]) : FastCode::__GetDistance(r.dbX[0], r.dbY[0], cx, cy);
  // 54 mm is half of the 108 mm jig, so a side of 270 px gives 5 px per mm.
  rate = side / 54.0;
  x0 = r.dbX[mark];
  y0 = (r.dbY[mark] + cy) / 2;
  return true;
}

bool SimpleBoxingDetection::MakeSearchArea(int nImageHeight, int nSearchX, int nSearchY) {
  double cx, cy, s, k, x0, y0;
  if (!GetDefaultCoord(m_bSearchLeft, cx, cy, s, k, x0, y0)) return false;
  // x offsets for the lens on the mark-4 side; the mark-0 side mirrors them.
  static constexpr double kX[4][2] = {{-25, -15}, {-25, -15}, {-51, -41}, {-2, 12}};
  static constexpr double kY[4][2] = {{6, 12}, {30, 60}, {15, 25}, {15, 25}};
  const int e = m_nSearchLine;
  int left, right;
  // For the top edge with x0 = 500 and k = 5, the mark-4 side searches 375 to 425. The other side
  // swaps the two offsets as well as their sign, so left stays below right: x0 = 100 gives 175 to
  // 225.
  if (m_bSearchLeft) {
    left = Round(x0 + kX[e][0] * k);
    right = Round(x0 + kX[e][1] * k);
  } else {
    left = Round(x0 - kX[e][1] * k);
    right = Round(x0 - kX[e][0] * k);
  }
  int top = Round(y0 + kY[e][0] * k);
  int bottom = Round(y0 + kY[e][1] * k);
  if (e == 1) bottom = std::min(bottom, nImageHeight - 10);
  if (e <= 1) {
    const int h = nSearchY;
    // A hint narrows the area to 15 px on either side of it, but only if that band reaches at
    // least 4 px into the area. For 330 to 360, a hint of 340 gives 330 to 355, while 310 changes
    // nothing.
    if (!(h + 15 < top + 4 || bottom - 4 < h - 15)) {
      bottom = std::min(bottom, h + 15);
      top = std::max(top, h - 15);
    }
  } else {
    const int h = nSearchX;
    if (!(h + 15 < left + 4 || right - 4 < h - 15)) {
      right = std::min(right, h + 15);
      left = std::max(left, h - 15);
    }
  }
  m_rtSearchArea.SetRect(left, top, right, bottom);
  return true;
}

bool SimpleBoxingDetection::Alloc(const MyImageEx* pRgbImage, const MyImageEx* pEdgeImage,
                                  const tagRulerExInfo* pRulerEx, bool bLeft, int nSearchX, int nSearchY,
                                  int nSearchLine) {
  // Cleared first, so that a refusal below leaves no search prepared and no old candidates.
  m_bReady = false;
  m_objShape.Remove();
  if (pRgbImage == nullptr || pRgbImage->isNull() || pRulerEx == nullptr || !pRulerEx->bReady) return false;
  if (nSearchLine < 0 || nSearchLine > 3) return false;
  // The edge picture is read inside the window only: it must be 8-bit, of the colour picture's
  // size, and hold the whole window.
  if (pEdgeImage == nullptr || pEdgeImage->isNull() || pEdgeImage->depth() != 8 ||
      pEdgeImage->width() != pRgbImage->width() || pEdgeImage->height() != pRgbImage->height())
    return false;
  m_stRulerEx.Set(*pRulerEx);
  m_bSearchLeft = bLeft;
  m_nSearchLine = nSearchLine;
  if (!MakeSearchArea(pRgbImage->height(), nSearchX, nSearchY)) return false;
  if (m_rtSearchArea.Width() < 1 || m_rtSearchArea.Height() < 1) return false;
  MERect window = m_rtSearchArea;
  // GradeLine uses the first and last pixel of a line only as neighbours, so the window takes in
  // one pixel more on each side than the area.
  window.InflateRect(1, 1);
  if (window.left < 0 || window.top < 0 || window.right >= pEdgeImage->width() || window.bottom >= pEdgeImage->height())
    return false;

  const int w = window.Width();
  const int h = window.Height();
  if (m_imgEdge.create(w, h, 8) != 1) return false;
  const std::uint8_t* src = pEdgeImage->bits();
  std::uint8_t* dst = m_imgEdge.bits();
  // The copy is packed with w bytes per row, the stride the scans use, while the source steps by
  // its pitch.
  for (int r = 0; r < h - 1; ++r)
    std::memcpy(dst + static_cast<size_t>(r) * static_cast<size_t>(w),
                src + static_cast<size_t>(window.top + r) * static_cast<size_t>(pEdgeImage->pitch()) +
                    static_cast<size_t>(window.left),
                static_cast<size_t>(w));
  m_pOriginalRGB = pRgbImage;
  m_bReady = true;
  return true;
}

bool SimpleBoxingDetection::ScanRows(CSearchPoint& list) {
  // Brings the area in line with the grown window that Alloc copied, so that row r of the copy is
  // picture row a.top + r.
  m_rtSearchArea.InflateRect(1, 1);
  const MERect& a = m_rtSearchArea;
  if (a.left < 0 || a.top < 0 || a.Height() < 3 || a.Width() < 12) return false;
  const int w = m_imgEdge.width();
  const int h = m_imgEdge.height();
  const double x = (a.left + a.right) / 2.0;
  for (int r = 0; r < h - 1; ++r) {
    const double g =
        GradeLine(m_imgEdge.bits() + static_cast<size_t>(r) * static_cast<size_t>(w), 1, w, SBD_LIMIT_HORIZONTAL);
    if (g >= 1) list.InsertPoint(x, a.top + r + 0.5, g, 1);
  }
  return list.GetPointNumber() > 0;
}

bool SimpleBoxingDetection::ScanColumns(CSearchPoint& list) {
  m_rtSearchArea.InflateRect(1, 1);
  const MERect& a = m_rtSearchArea;
  if (a.left < 0 || a.top < 0 || a.Width() < 3 || a.Height() < 12) return false;
  const int w = m_imgEdge.width();
  const int h = m_imgEdge.height();
  const double y = (a.top + a.bottom) / 2.0;
  for (int c = 0; c < w - 1; ++c) {
    // A step of w walks down column c, so GradeLine serves both directions.
    const double g = GradeLine(m_imgEdge.bits() + c, w, h, SBD_LIMIT_VERTICAL);
    if (g >= 1) list.InsertPoint(a.left + c + 0.5, y, g, 1);
  }
  return list.GetPointNumber() > 0;
}

int SimpleBoxingDetection::SearchLine() {
  if (!m_bReady) return -1;
  if (m_imgEdge.isNull()) return -2;
  m_objLines.Alloc(24);
  const bool found = m_nSearchLine <= 1 ? ScanRows(m_objLines) : ScanColumns(m_objLines);
  if (!found) return 0;
  m_objShape.Alloc(5);
  const int n = m_objShape.WeightPoint(m_objLines, 3.0);
  // A negative clustering result is reported as no candidates, which keeps -1 and -2 for the
  // refusals above.
  return std::max(n, 0);
}

bool SimpleBoxingDetection::GetSearchBoxing(int nGrade, int& nShapeX, int& nShapeY) const {
  if (!m_bReady || nGrade < 0 || nGrade >= m_objShape.GetPointNumber()) return false;
  nShapeX = m_objShape.GetX(nGrade);
  nShapeY = m_objShape.GetY(nGrade);
  return true;
}
