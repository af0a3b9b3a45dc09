/*
 * Finds two points by sliding a weighted bar pattern over a thresholded grey area placed relative
 * to the jig marks. SearchFfa copies the marks, then derives the area, the pattern and the grey
 * range in that order, since the range check needs the other two. SubSearch then scans, clusters
 * the matches and splits them at mid height; it runs with a high threshold and, if that fails,
 * with a lower one. The stages pass their results through members, so one object handles one
 * search at a time.
 */
#include "engine/ffa_detection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/fast_code.h"
#include "engine/numeric_cast.h"

FfaDetection::FfaDetection() {
  Remove();
}

FfaDetection::~FfaDetection() {
  Remove();
}

void FfaDetection::Init() {
  Remove();
}

// The value -1 in a point means unset, which is what the getters test. The log sink is kept, so a
// search that resets the object can still report.
void FfaDetection::Remove() {
  m_stRulerEx.Reset();
  m_rtSearchArea.SetRectEmpty();
  m_byMinValue = 0;
  m_byMaxValue = 255;
  m_pPattern.clear();
  m_pPtnOffset.clear();
  m_nPtnWidth = -1;
  m_nPtnHeight = -1;
  m_nPtnCenterX = -1;
  m_sptPattern.Remove();
  m_sptMerge.Remove();
  m_sptTop.Remove();
  m_dbTopFfaX = m_dbTopFfaY = -1;
  m_dbBottomFfaX = m_dbBottomFfaY = -1;
  m_nTopIndex = -1;
  m_nBottomIndex = -1;
}

bool FfaDetection::GetFfaTop(double& x, double& y) const {
  // On false the caller's variables stay untouched.
  if (m_dbTopFfaX < 0 || m_dbTopFfaY < 0) return false;
  x = m_dbTopFfaX;
  y = m_dbTopFfaY;
  return true;
}

bool FfaDetection::GetFfaBottom(double& x, double& y) const {
  if (m_dbBottomFfaX < 0 || m_dbBottomFfaY < 0) return false;
  x = m_dbBottomFfaX;
  y = m_dbBottomFfaY;
  return true;
}

// Places the area left of and above mark 1, scaled by the distance d between marks 0 and 1. With
// mark 1 at (500, 500), d = 360 and mark 2 midway between marks 1 and 3, it spans columns 338 to
// 438 and rows 345 to 420.
bool FfaDetection::MakeSearchArea() {
  const double* x = m_stRulerEx.dbX;
  const double* y = m_stRulerEx.dbY;
  const double d = FastCode::__GetDistance(x[0], y[0], x[1], y[1]);
  // Written as a negation so that a NaN distance is refused too.
  if (!(d >= 50)) return false;
  // A fraction of how far the proud centre mark stands off the line of marks 1 and 3.
  const double dx = (x[2] - (x[1] + x[3]) / 2) * 3 / 10;
  const double dy = (y[2] - (y[1] + y[3]) / 2) * 3 / 10;
  m_rtSearchArea.SetRect(TruncToInt(dx + x[1] - 0.45 * d), TruncToInt(dy + y[1] - 0.43 * d),
                         TruncToInt(dx + x[1] - 0.17 * d), TruncToInt(dy + y[1] - 0.22 * d));
  return true;
}

// Builds identical rows of a dark band, a bright field and a heavily weighted dark line within
// that field. For d = 360, k is 10: 55 x 22 cells, columns 0 to 14 weigh -1, columns 33 to 37
// weigh -5 and the rest 1. The anchor column 35 lies in the line, so a match's x is the line's
// position.
bool FfaDetection::MakePattern() {
  const double d =
      FastCode::__GetDistance(m_stRulerEx.dbX[0], m_stRulerEx.dbY[0], m_stRulerEx.dbX[1], m_stRulerEx.dbY[1]);
  if (!(d >= 50)) return false;
  const double k = d / 36.0;
  int w = TruncToInt(0.5 + 5.5 * k);
  // An odd width gives w / 2 the same number of columns on both sides of a middle one.
  if (w % 2 == 0) ++w;
  const int h = TruncToInt(0.5 + 2.2 * k);
  const int cx = TruncToInt(0.5 + 3.5 * k);
  // Bounds the memory and the cost per position; the limit is reached at d of roughly 10 300 px.
  if (w < 1 || h < 1 || static_cast<long long>(w) * h > 1'000'000) return false;
  const int dark = TruncToInt(0.5 + 1.5 * k);
  const int lineFrom = TruncToInt(0.5 + 3.25 * k);
  const int lineTo = TruncToInt(0.5 + 3.75 * k);
  const int lineWeight = TruncToInt(-0.5 * k);
  m_pPattern.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 1);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      int v = 1;
      if (c < dark)
        v = -1;
      else if (c >= lineFrom && c < lineTo)
        v = lineWeight;
      m_pPattern[static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c)] = v;
    }
  m_nPtnWidth = w;
  m_nPtnHeight = h;
  m_nPtnCenterX = cx;
  return true;
}

// Needs the area and the pattern size already set. Its bounds checks are what allow ScanPattern to
// read pixels without testing each one.
bool FfaDetection::MakeMinMax(const MyImageEx& img) {
  if (img.isNull()) return false;
  const MERect& a = m_rtSearchArea;
  const int w = m_nPtnWidth, h = m_nPtnHeight, cx = m_nPtnCenterX;
  const long long width = img.width(), height = img.height();
  // Right and bottom: the window around the area and the pattern's reach from its last anchor.
  if (width < static_cast<long long>(a.left) - w / 2 + a.Width() + w) return false;
  if (height < static_cast<long long>(a.top) - h / 2 + a.Height() + h) return false;
  // Left and top likewise: the pattern reaches cx columns left of and h / 2 rows above its anchor.
  if (static_cast<long long>(a.left) - std::max(cx, w / 2) < 0) return false;
  if (static_cast<long long>(a.top) - h / 2 < 0) return false;
  if (a.Width() < 1 || a.Height() < 1) return false;
  const std::uint8_t* p = img.bits();
  const long long pitch = img.pitch();
  std::uint8_t lo = 255, hi = 0;
  for (int y = a.top - h / 2; y <= a.bottom + h / 2; ++y)
    for (int x = a.left - w / 2; x <= a.right + w / 2; ++x) {
      const std::uint8_t v = p[y * pitch + x];
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  m_byMinValue = lo;
  m_byMaxValue = hi;
  // The offsets contain this picture's pitch, so they hold only for the picture passed here and
  // are rebuilt for each search.
  m_pPtnOffset.resize(m_pPattern.size());
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c)
      m_pPtnOffset[static_cast<size_t>(r) * static_cast<size_t>(w) + static_cast<size_t>(c)] =
          static_cast<long long>(r - h / 2) * pitch + (c - cx);
  return true;
}

// Scores each anchor in rect, right and bottom edges excluded, and lists those above the required
// score. rect must stay within m_rtSearchArea, the only region MakeMinMax has checked.
void FfaDetection::ScanPattern(const MyImageEx& img, const MERect& rect, std::uint8_t t, CSearchPoint& list) const {
  long long full = 0;
  for (int v : m_pPattern) full += std::abs(v);
  // For the 55 x 22 pattern a row's absolute weights sum to 75, so full is 1650 and a match needs
  // more than 660. A uniformly dark patch scores only 110 and a uniformly bright one -110, so
  // neither matches.
  const long long need = static_cast<long long>(full / FFA_MASK_THRESHOLD);
  const std::uint8_t* p = img.bits();
  const long long pitch = img.pitch();
  const size_t cells = m_pPattern.size();
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) {
      const std::uint8_t* anchor = p + y * pitch + x;
      long long total = 0;
      // A cell adds its weight's size when the pixel agrees with it, bright for positive and dark
      // for negative, and subtracts it otherwise.
      for (size_t i = 0; i < cells; ++i) total += anchor[m_pPtnOffset[i]] > t ? m_pPattern[i] : -m_pPattern[i];
      if (total <= need) continue;
      // One match per row: a later passing position replaces the stored one.
      const int at = list.SearchPointHorizontal(y, 0);
      if (at >= 0) {
        if (list.GetDoubleGrade(at) < static_cast<double>(total)) {
          list.RemovePoint(at);
          list.InsertPoint(static_cast<double>(x), static_cast<double>(y), total / 10.0, 1);
        }
      } else {
        list.InsertPoint(static_cast<double>(x), static_cast<double>(y), total / 10.0, 1);
      }
    }
}

// Looks for the top point again, using the bottom point SubSearch has just stored, in the part of
// the area above it and not far to its right. The limits can only shrink the area, so the offsets
// stay within the picture; an empty rest yields no matches and false.
bool FfaDetection::SearchTopAgain(const MyImageEx& img, std::uint8_t t) {
  const int h = m_nPtnHeight;
  MERect rect = m_rtSearchArea;
  // h / 2.2 is about k again, so the right limit is half a pattern unit beyond the bottom point.
  rect.right = std::min(rect.right, TruncToInt(TruncToInt(m_dbBottomFfaX) + 0.5 * h / 2.2));
  rect.bottom = std::min(rect.bottom, TruncToInt(TruncToInt(m_dbBottomFfaY) - 0.5 * h));
  m_sptTop.Alloc(30);
  ScanPattern(img, rect, t, m_sptTop);
  const int n = m_sptTop.GetPointNumber();
  if (n <= 1) return false;
  double largest = m_sptTop.GetDoubleY(0);
  for (int i = 1; i < n; ++i) largest = std::max(largest, m_sptTop.GetDoubleY(i));
  CSearchPoint merged(20);
  if (merged.WeightPoint(m_sptTop, h * 0.5) <= 0) return false;
  // Halfway between the lowest new match and the bottom point, so an accepted cluster lies nearer
  // the new matches.
  const double mid = (largest + m_dbBottomFfaY) / 2;
  for (int i = 0; i < merged.GetPointNumber(); ++i)
    if (merged.GetDoubleY(i) < mid) {
      m_dbTopFfaX = merged.GetDoubleX(i);
      m_dbTopFfaY = merged.GetDoubleY(i);
      return true;
    }
  return false;
}

// Runs one complete attempt at threshold t. It can store the bottom point and still return false
// when the second top search fails, so the caller must clear the points afterwards.
bool FfaDetection::SubSearch(const MyImageEx& img, std::uint8_t t) {
  ScanPattern(img, m_rtSearchArea, t, m_sptPattern);
  const int n = m_sptPattern.GetPointNumber();
  if (n <= 3) return false;
  double lo = m_sptPattern.GetDoubleY(0), hi = lo;
  for (int i = 1; i < n; ++i) {
    lo = std::min(lo, m_sptPattern.GetDoubleY(i));
    hi = std::max(hi, m_sptPattern.GetDoubleY(i));
  }
  const int h = m_nPtnHeight;
  m_sptMerge.Alloc(20);
  // Matches are merged within half a pattern height, and at least two clusters must remain to give
  // a top and a bottom.
  if (m_sptMerge.WeightPoint(m_sptPattern, h * 0.5) <= 1) return false;
  const double mid = (lo + hi) / 2;
  m_nTopIndex = m_nBottomIndex = -1;
  for (int i = 0; i < m_sptMerge.GetPointNumber(); ++i) {
    const double y = m_sptMerge.GetDoubleY(i);
    // The first cluster strictly on each side of mid wins; one exactly at mid counts for neither.
    if (m_nTopIndex < 0 && y < mid) m_nTopIndex = i;
    if (m_nBottomIndex < 0 && y > mid) m_nBottomIndex = i;
  }
  if (m_nTopIndex < 0 || m_nBottomIndex < 0) return false;
  m_dbBottomFfaX = m_sptMerge.GetDoubleX(m_nBottomIndex);
  m_dbBottomFfaY = m_sptMerge.GetDoubleY(m_nBottomIndex);
  const double topX = m_sptMerge.GetDoubleX(m_nTopIndex);
  // A bottom point clearly left of the top one makes the top cluster doubtful, so it is searched
  // again with tighter limits.
  if (m_dbBottomFfaX < topX - 0.5 * (h / 2.2)) return SearchTopAgain(img, t);
  m_dbTopFfaX = topX;
  m_dbTopFfaY = m_sptMerge.GetDoubleY(m_nTopIndex);
  return true;
}

int FfaDetection::SearchFfa(const MyImageEx* pInGray, const tagRulerExInfo* stRulerEx) {
  if (pInGray == nullptr || stRulerEx == nullptr) return -1;
  if (pInGray->isNull() || pInGray->depth() != 8) return -2;
  if (!stRulerEx->bReady) return -3;
  // Comes after the input checks, so codes -1 to -3 leave an earlier result readable, while later
  // failures clear it.
  Remove();
  m_stRulerEx.Set(*stRulerEx);
  if (!MakeSearchArea()) {
    Log("[SearchFFA] Can't make the Search Area.");
    Remove();
    return -4;
  }
  if (!MakePattern()) {
    Log("[SearchFFA] Can't make the Search Pattern.");
    Remove();
    return -5;
  }
  if (!MakeMinMax(*pInGray)) {
    Log("[SearchFFA] Can't make the Min/Max Value.");
    Remove();
    return -6;
  }
  m_sptPattern.Alloc(30);
  m_sptMerge.Alloc(6);
  const int range = m_byMaxValue - m_byMinValue;
  // With greys from 40 to 240 the first threshold is 160 and the second 120.
  if (SubSearch(*pInGray, static_cast<std::uint8_t>(TruncToInt(m_byMinValue + range * FFA_BW_THRESHOLD)))) return 1;
  // Leftovers of the first attempt must go, or its matches would be clustered with those of the
  // second.
  m_sptPattern.ClearAll();
  m_sptMerge.ClearAll();
  m_dbTopFfaX = m_dbTopFfaY = -1;
  m_dbBottomFfaX = m_dbBottomFfaY = -1;
  if (SubSearch(*pInGray, static_cast<std::uint8_t>(TruncToInt(m_byMinValue + range * FFA_BW_THRESHOLD_2)))) return 1;
  m_sptPattern.Remove();
  m_sptMerge.Remove();
  // The getters report false after a failed search, while the area and pattern stay available
  // through their accessors.
  m_dbTopFfaX = m_dbTopFfaY = -1;
  m_dbBottomFfaX = m_dbBottomFfaY = -1;
  return 0;
}
