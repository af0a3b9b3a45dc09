#include "engine/correction_front.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int kN = CorrectionCommon::CC_FRA_CORRECT_MAX;

// S1, measured: the centre mark's offset ratio rx by turn at 40 cm (its FRA row 1; row 0, 30 cm,
// is S1 x 1.1). Entry e is the turn 2 (e - 10) degrees.
constexpr double kSeriesS1[kN] = {-0.1018, -0.0905, -0.0806, -0.0701, -0.0594, -0.0497, -0.0394,
                                  -0.0296, -0.0195, -0.0101, 0,       0.0101,  0.0195,  0.0296,
                                  0.0394,  0.0497,  0.0594,  0.0701,  0.0806,  0.0905,  0.1018};

// End values (entry 20) of the FRA series S2..S5 at 50, 60, 70 and 80 cm, and of the FIA series S6.
constexpr double kFraEnds[4] = {0.0958, 0.093, 0.0912, 0.0892};
constexpr double kFiaEnd = 0.0751;
// Peaks (entry 10, no turn) of the size series S7..S11 at 80, 70, 60, 50 and 40 cm: the outer
// marks' span over the picture width.
constexpr double kSizePeaks[5] = {0.3523, 0.4007, 0.4651, 0.5524, 0.6812};
// Distances (mm) of the PD divisor rows S17..S20, and the pupils' depth behind the bar (mm).
constexpr double kPdRowDistanceMm[4] = {500, 600, 700, 800};
constexpr double kPupilBehindBarMm = 23;

double TurnRadians(int e) {
  return 2.0 * (e - 10) * M_PI / 180.0;
}

// A + B sin a + C (cos a - 1) through the three quoted values at -20, 0 and +20 degrees: the
// smallest smooth form that holds an asymmetric end pair exactly.
void ThreePoint(double first, double middle, double last, double* out) {
  const double s = std::sin(TurnRadians(20)), c = std::cos(TurnRadians(20));
  const double b = (last - first) / (2 * s);
  const double k = ((first + last) / 2 - middle) / (c - 1);
  for (int e = 0; e < kN; ++e) {
    const double a = TurnRadians(e);
    out[e] = middle + b * std::sin(a) + k * (std::cos(a) - 1);
  }
}

// The built-in series S2..S20, from the form the tables fix (21 entries, entry 10 at no turn,
// the quoted ends and middles):
// - S2..S5 and S6: the measured shape of S1 scaled to each series' end value, so every FRA and
//   FIA series is odd, zero at entry 10 and strictly increasing, as the reverse lookup needs.
// - S7..S11: peak x cos(turn), the span of a bar of fixed length turned by that angle.
// - S12 (box B factor by FIA): 1 / cos(FIA), the box height foreshortened by the inclination.
// - S13 (split value), S14 (split correction), S15 (PD factor by FIA) and S16 (PD divisor at 40
//   cm): ThreePoint through their quoted first, middle and last entries.
// - S17..S20: S16 x g(D) / g(400 mm) with g(D) = D / (D + 23), the pupils' scale 23 mm behind the
//   bar; the same rule gives 0.982 for 30 cm, the 0.98 the table applies to its 30 cm row.
void BuiltInSeries(int n, double* out) {
  if (n == 1) {
    std::copy(std::begin(kSeriesS1), std::end(kSeriesS1), out);
  } else if (n >= 2 && n <= 6) {
    const double end = n == 6 ? kFiaEnd : kFraEnds[n - 2];
    for (int e = 0; e < kN; ++e) out[e] = kSeriesS1[e] * end / kSeriesS1[kN - 1];
  } else if (n >= 7 && n <= 11) {
    for (int e = 0; e < kN; ++e) out[e] = kSizePeaks[n - 7] * std::cos(TurnRadians(e));
  } else if (n == 12) {
    for (int e = 0; e < kN; ++e) out[e] = 1 / std::cos(TurnRadians(e));
  } else if (n == 13) {
    ThreePoint(0.4079, 0.5, 0.5929, out);
  } else if (n == 14) {
    ThreePoint(-4.4473, 0, 4.4473, out);
  } else if (n == 15) {
    ThreePoint(1.0173, 1, 0.9857, out);
  } else if (n == 16) {
    ThreePoint(1.0441, 0.9429, 0.8609, out);
  } else if (n >= 17 && n <= 20) {
    auto g = [](double d) { return d / (d + kPupilBehindBarMm); };
    ThreePoint(1.0441, 0.9429, 0.8609, out);
    const double f = g(kPdRowDistanceMm[n - 17]) / g(400);
    for (int e = 0; e < kN; ++e) out[e] *= f;
  }
}

constexpr double kFiaRowFactor[6] = {1.06, 1.0346, 1.0079, 0.9973, 0.9827, 0.98};
constexpr double kPdFraRowFactor[6] = {1.0159, 1.0159, 1.0119, 1.0069, 1.0039, 1.0009};

std::string Text(double v) {
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

CorrectionFront::CorrectionFront() {
  for (int n = 1; n <= SERIES_COUNT; ++n) {
    BuiltInSeries(n, m_dbSeries[n - 1]);
    m_bSeries[n - 1] = true;
  }
  Init(65537);
}

void CorrectionFront::Init() {
  Init(65537);
}

void CorrectionFront::Init(int) {
  m_nImageWidth = -1;
  m_nImageHeight = -1;
  SetLookupTable();
  ResetResults();
}

bool CorrectionFront::SetSeries(int nSeries, const double* values, int nCount) {
  if (nSeries < 1 || nSeries > SERIES_COUNT || values == nullptr || nCount != kN) return false;
  for (int i = 0; i < kN; ++i)
    if (!std::isfinite(values[i])) return false;
  std::copy(values, values + kN, m_dbSeries[nSeries - 1]);
  m_bSeries[nSeries - 1] = true;
  SetLookupTable();
  return true;
}

bool CorrectionFront::HasSeries(int nSeries) const {
  return nSeries >= 1 && nSeries <= SERIES_COUNT && m_bSeries[nSeries - 1];
}

void CorrectionFront::SetLookupTable() {
  auto has = [&](int s) { return m_bSeries[s - 1]; };
  auto series = [&](int s) { return m_dbSeries[s - 1]; };
  auto fill = [](double* dst, const double* src, double factor) {
    for (int i = 0; i < kN; ++i) dst[i] = src[i] * factor;
  };
  // FRA: row 0 = S1 x 1.1, row 1 = S1, rows 2..5 = S2..S5.
  m_bFraRow[0] = m_bFraRow[1] = has(1);
  if (has(1)) fill(m_dbFraTable[0], series(1), 1.1), fill(m_dbFraTable[1], series(1), 1.0);
  for (int r = 2; r < 6; ++r) {
    m_bFraRow[r] = has(r);
    if (has(r)) fill(m_dbFraTable[r], series(r), 1.0);
  }
  // FIA: row j = S6 x factor j.
  for (int j = 0; j < 6; ++j) {
    m_bFiaRow[j] = has(6);
    if (has(6)) fill(m_dbFiaTable[j], series(6), kFiaRowFactor[j]);
  }
  // Sizes: rows 0..4 = S7..S11, row 5 = S11 x 1.42.
  for (int i = 0; i < 5; ++i) {
    m_bDisRow[i] = has(7 + i);
    if (has(7 + i)) fill(m_dbDisTable[i], series(7 + i), 1.0);
  }
  m_bDisRow[5] = has(11);
  if (has(11)) fill(m_dbDisTable[5], series(11), 1.42);
  m_bBoxBTable = has(12);
  if (has(12)) fill(m_dbBoxBTable, series(12), 1.0);
  m_bCenterTable = has(13);
  if (has(13)) fill(m_dbCenterTable, series(13), 1.0);
  m_bDblCorrection = has(14);
  if (has(14)) fill(m_dbDblCorrection, series(14), 1.0);
  m_bPdFiaTable = has(15);
  if (has(15)) fill(m_dbPdFiaTable, series(15), 1.0);
  // PD divisor: row 0 = S16 x 0.98, row 1 = S16, rows 2..5 = S17..S20, each row then scaled.
  m_bPdFraRow[0] = m_bPdFraRow[1] = has(16);
  if (has(16)) fill(m_dbPdFraTable[0], series(16), 0.98), fill(m_dbPdFraTable[1], series(16), 1.0);
  for (int r = 2; r < 6; ++r) {
    m_bPdFraRow[r] = has(15 + r);
    if (has(15 + r)) fill(m_dbPdFraTable[r], series(15 + r), 1.0);
  }
  for (int r = 0; r < 6; ++r)
    if (m_bPdFraRow[r]) fill(m_dbPdFraTable[r], m_dbPdFraTable[r], kPdFraRowFactor[r]);
}

void CorrectionFront::ResetResults() {
  m_dbDistance = -1;
  m_dbShapeFFA = -1;
  m_dbLBoxA = m_dbRBoxA = m_dbLBoxB = m_dbRBoxB = -1;
  m_dbBoxA = m_dbBoxB = m_dbBoxED = m_dbDBL = -1;
  m_dbREP = m_dbLEP = -1;
  m_dbRPD = m_dbLPD = m_dbPD = -1;
  m_dbFRA = 0;
  m_dbFIA = 0;
  m_bRulerReady = false;
  m_bShapeReady = false;
  m_bFfaReady = false;
}

bool CorrectionFront::Valid(double v) {
  return std::isfinite(v) && v != CC_DOUBLE_ERROR_VALUE;
}

double CorrectionFront::DistanceToIndex(double d, double dbMinDist, double dbMaxDist, double dbMaxIndex) {
  if (std::fabs(dbMaxDist - dbMinDist) < 0.0001) return dbMaxIndex;
  if (dbMinDist > dbMaxDist) return CC_DOUBLE_ERROR_VALUE;
  return (d - dbMinDist) * dbMaxIndex / (dbMaxDist - dbMinDist);
}

double CorrectionFront::DistanceIndex(double d) const {
  return DistanceToIndex(d, m_dbDistanceStep[5], m_dbDistanceStep[0], 5);
}

bool CorrectionFront::SetRulerData(const std::vector<cv::Point2d>& arRulerEx, int nImgWidth, int nImgHeight) {
  ResetResults();
  if (arRulerEx.size() < 5 || nImgWidth <= 0 || nImgHeight <= 0) return false;
  for (int i = 0; i < 5; ++i) {
    if (!std::isfinite(arRulerEx[i].x) || !std::isfinite(arRulerEx[i].y)) return false;
    m_ptRulerEx[i] = arRulerEx[i];
  }
  m_db1mmToPixel =
      GetDistance(m_ptRulerEx[0].x, m_ptRulerEx[0].y, m_ptRulerEx[4].x, m_ptRulerEx[4].y) / CF_JIG_FULL_SIZE;
  m_nImageWidth = nImgWidth;
  m_nImageHeight = nImgHeight;
  // Both turn ratios divide by the outer marks' horizontal span.
  if (std::fabs(m_ptRulerEx[4].x - m_ptRulerEx[0].x) < 0.0001 || !(m_db1mmToPixel > 0)) return false;
  if (!ComputeFRA() || !ComputeFIA(m_dbDistance)) {
    ResetResults();
    return false;
  }
  Log("[Correct Front] FRA : " + Text(m_dbFRA) + ", FIA : " + Text(m_dbFIA) + ", Distance : " + Text(m_dbDistance));
  m_bRulerReady = true;
  return true;
}

bool CorrectionFront::ComputeFRA() {
  const cv::Point2d* m = m_ptRulerEx;
  const double rx = ((m[0].x + m[4].x) / 2 - m[2].x) / (m[4].x - m[0].x);
  double f[6], s[6];
  for (int r = 0; r < 6; ++r) {
    f[5 - r] = GetReverseValue(Row(m_dbFraTable, m_bFraRow, r), kN, rx, -10);
    if (!Valid(f[5 - r])) return false;
  }
  for (int i = 0; i < 6; ++i) {
    s[i] = GetRateValueRA(Row(m_dbDisTable, m_bDisRow, i), f[i]);
    if (!Valid(s[i])) return false;
  }
  const double k = GetReverseValue(s, 6, m_db1mmToPixel * CF_JIG_FULL_SIZE / m_nImageWidth, 0);
  if (!Valid(k)) return false;
  m_dbDistance = GetRateValue(m_dbDistanceStep, 6, k);
  m_dbFRA = 2 * GetRateValue(f, 6, k);
  return Valid(m_dbDistance) && Valid(m_dbFRA);
}

bool CorrectionFront::ComputeFIA(double dbDistance) {
  const double t = DistanceIndex(dbDistance);
  if (!Valid(t)) return false;
  double c[kN];
  for (int i = 0; i < kN; ++i) {
    double col[6];
    for (int j = 0; j < 6; ++j) {
      if (!m_bFiaRow[j]) return false;
      col[j] = m_dbFiaTable[j][i];
    }
    c[i] = GetRateValue(col, 6, t);
  }
  const cv::Point2d* m = m_ptRulerEx;
  const double ry = (m[2].y - (m[0].y + m[4].y) / 2) / (m[4].x - m[0].x);
  const double v = GetReverseValue(c, kN, ry, -10);
  if (!Valid(v)) return false;
  m_dbFIA = 2 * v;
  return true;
}

bool CorrectionFront::ComputeDistance() {
  if (!m_bRulerReady) return false;
  const cv::Point2d* m = m_ptRulerEx;
  const double h = m_dbFRA / 2;
  double s[6];
  for (int i = 0; i < 6; ++i) {
    s[i] = GetRateValueRA(Row(m_dbDisTable, m_bDisRow, i), h);
    if (!Valid(s[i])) return false;
  }
  const double k = GetReverseValue(s, 6, GetDistance(m[0].x, m[0].y, m[4].x, m[4].y) / m_nImageWidth, 0);
  if (!Valid(k)) return false;
  m_dbDistance = GetRateValue(m_dbDistanceStep, 6, k);
  return true;
}

bool CorrectionFront::SetFfaData(cv::Point2d top, cv::Point2d bottom) {
  m_dbShapeFFA = -1;
  m_bFfaReady = false;
  if (!m_bRulerReady) return false;
  m_ptFfaTop = top;
  m_ptFfaBottom = bottom;
  const cv::Point2d* m = m_ptRulerEx;
  const double a = GetDistance(m[3].x, m[3].y, m[1].x, m[1].y);
  double angle = std::atan2(bottom.x - top.x, a / 3) * 180 / M_PI;
  if (!std::isfinite(angle)) return false;
  angle = std::clamp(angle, 0.0, 40.0);
  m_dbShapeFFA = angle;
  m_bFfaReady = true;
  Log("[Correct Front] FFA Compute : " + Text(angle));
  return true;
}

double CorrectionFront::MakeBoxARate(double dbRealDist, double dbDefShape, double dbAngle) {
  const double a = dbAngle * M_PI / 180;
  return (dbRealDist + dbDefShape * std::sin(a)) / (dbRealDist * std::cos(a));
}

bool CorrectionFront::ComputeBoxA() {
  if (!m_bRulerReady) return false;
  const double r = 12 + 10 * m_dbDistance;
  const double g = m_bFfaReady && m_dbShapeFFA >= 0 ? m_dbShapeFFA : 5;
  m_dbRBoxA = m_rtRightBoxing.width / m_db1mmToPixel * MakeBoxARate(r, 47, g + m_dbFRA) * 1.0292;
  m_dbLBoxA = m_rtLeftBoxing.width / m_db1mmToPixel * MakeBoxARate(r, 47, g - m_dbFRA) * 1.0292;
  m_dbBoxA = (m_dbRBoxA + m_dbLBoxA) / 2;
  return true;
}

bool CorrectionFront::ComputeBoxB() {
  if (!m_bRulerReady) return false;
  const double factor = GetRateValue(m_bBoxBTable ? m_dbBoxBTable : nullptr, kN, (m_dbFIA + 20) / 2);
  if (!Valid(factor)) return false;
  m_dbRBoxB = m_rtRightBoxing.height / m_db1mmToPixel * factor;
  m_dbLBoxB = m_rtLeftBoxing.height / m_db1mmToPixel * factor;
  m_dbBoxB = (m_dbRBoxB + m_dbLBoxB) / 2;
  return true;
}

void CorrectionFront::ComputeED() {
  m_dbBoxED = std::sqrt(m_dbBoxA * m_dbBoxA + m_dbBoxB * m_dbBoxB);
}

void CorrectionFront::ComputeDBL() {
  const double r = 12 + 10 * m_dbDistance;
  const double half = (m_rtLeftBoxing.x - (m_rtRightBoxing.x + m_rtRightBoxing.width)) / m_db1mmToPixel * 0.5;
  m_dbDBL = half * MakeBoxARate(r, 9, -m_dbFRA) + half * MakeBoxARate(r, 9, m_dbFRA);
}

void CorrectionFront::ComputeEP() {
  const double k = 850.5 / (35 + 10 * m_dbDistance);
  const cv::Rect2d& rb = m_rtRightBoxing;
  const cv::Rect2d& lb = m_rtLeftBoxing;
  m_dbREP = m_dbRBoxB * (rb.y + rb.height - m_ptRightEye.y) / rb.height - k;
  m_dbLEP = m_dbLBoxB * (lb.y + lb.height - m_ptLeftEye.y) / lb.height - k;
}

bool CorrectionFront::StretchPD(double& dbRPD, double& dbLPD) const {
  if (!m_bRulerReady) return false;
  const double sum = dbRPD + dbLPD;
  const double s = (sum - 20) * 0.02 / 50;
  if (s > 0) {
    const double grow = sum * std::min(s, 0.02) / 2;
    dbRPD += grow;
    dbLPD += grow;
  }
  return true;
}

double CorrectionFront::GetDiffrentWeight(double dbPD, double dbDiffSidePD) {
  if (dbPD == 0) return 0;
  return std::max(0.0, (dbPD - dbDiffSidePD) * 0.15 / dbPD);
}

double CorrectionFront::correctionFIA(double dbFIA) {
  return dbFIA >= -1 && dbFIA < 0 ? 0 : dbFIA;
}

double CorrectionFront::GetMoveEyePoint(double dbDiffDistance, bool bRight) const {
  if (!m_bShapeReady) return 0;
  if (bRight) return m_ptRightEye.y + m_rtRightBoxing.height / m_dbRBoxB * dbDiffDistance;
  return m_ptLeftEye.y + m_rtLeftBoxing.height / m_dbLBoxB * dbDiffDistance;
}

bool CorrectionFront::ComputePD(double dbFRA, double dbFIA, double dbDistance) {
  if (!m_bRulerReady) return false;
  const cv::Point2d* m = m_ptRulerEx;
  const cv::Point2d re = m_ptRightEye;
  const cv::Point2d le = m_ptLeftEye;
  const double h = dbFRA / 2;
  const double c0 = GetRateValueRA(m_bCenterTable ? m_dbCenterTable : nullptr, h);
  const double corr = GetRateValueRA(m_bDblCorrection ? m_dbDblCorrection : nullptr, h);
  const double f = GetRateValueRA(m_bPdFiaTable ? m_dbPdFiaTable : nullptr, dbFIA / 2);
  const double t = DistanceIndex(dbDistance);
  if (!Valid(c0) || !Valid(corr) || !Valid(f) || !Valid(t)) return false;
  double b = (c0 + 0.5) / 2;
  const double c = re.x + b * (le.x - re.x);

  double wr[6], wl[6];
  for (int j = 0; j < 6; ++j) {
    const double* row = Row(m_dbPdFraTable, m_bPdFraRow, j);
    wr[j] = GetRateValueRA(row, h);
    wl[j] = GetRateValueRA(row, -h);
    if (!Valid(wr[j]) || !Valid(wl[j])) return false;
  }
  const double fraR = GetRateValue(wr, 6, t);
  const double fraL = GetRateValue(wl, 6, t);
  const double barY = (m[0].y + m[4].y) / 2;
  const double fiaR = 1 + (f - 1) * ((re.y - barY) / m_db1mmToPixel / 27);
  const double fiaL = 1 + (f - 1) * ((le.y - barY) / m_db1mmToPixel / 27);
  if (fraR == 0 || fraL == 0 || fiaR == 0 || fiaL == 0) return false;
  double right = (c - re.x) / m_db1mmToPixel / fraR / fiaR;
  double left = (le.x - c) / m_db1mmToPixel / fraL / fiaL;

  StretchPD(right, left);
  double pd = right + left;

  const double g = (m_rtRightBoxing.x + m_rtRightBoxing.width + m_rtLeftBoxing.x) / 2;
  if (c < g)
    b = b + (1 - b) * (g - c) / (le.x - c);
  else
    b = b * (g - re.x) / (c - re.x);
  right = b * pd + corr / 2;
  left = pd - right;

  const double d = left - right;
  if (d != 0 && right + left != 0) {
    const double w = std::max(0.0, (right + left - std::fabs(d)) * 0.15 / (right + left));
    const double move = std::fabs(d) * w;
    if (d > 0)
      left -= move, right += move;
    else
      right -= move, left += move;
  }
  m_dbRPD = right;
  m_dbLPD = left;
  m_dbPD = right + left;
  Log("Process : " + Text(right) + "/" + Text(left));
  return Valid(m_dbPD);
}

bool CorrectionFront::SetShapeData(const cv::Rect2d& rtRightBoxing, const cv::Rect2d& rtLeftBoxing,
                                   cv::Point2d ptRightEye, cv::Point2d ptLeftEye) {
  m_bShapeReady = false;
  if (!m_bRulerReady) return false;
  // Box sizes are divisors of the fitting heights; the split between the eyes divides by the
  // eyes' horizontal separation.
  if (!(rtRightBoxing.width > 0 && rtRightBoxing.height > 0 && rtLeftBoxing.width > 0 && rtLeftBoxing.height > 0))
    return false;
  if (!std::isfinite(rtRightBoxing.x + rtRightBoxing.y + rtLeftBoxing.x + rtLeftBoxing.y + rtRightBoxing.width +
                     rtRightBoxing.height + rtLeftBoxing.width + rtLeftBoxing.height + ptRightEye.x + ptRightEye.y +
                     ptLeftEye.x + ptLeftEye.y))
    return false;
  if (std::fabs(ptLeftEye.x - ptRightEye.x) < 0.0001) return false;
  m_rtRightBoxing = rtRightBoxing;
  m_rtLeftBoxing = rtLeftBoxing;
  m_ptRightEye = ptRightEye;
  m_ptLeftEye = ptLeftEye;
  if (!ComputeBoxA() || !ComputeBoxB()) return false;
  ComputeED();
  ComputeDBL();
  ComputeEP();
  if (!ComputePD(m_dbFRA, m_dbFIA, m_dbDistance)) return false;
  Log("[Correct Front] Boxing System -> A : " + Text(m_dbBoxA) + ", B : " + Text(m_dbBoxB) +
      " (ED : " + Text(m_dbBoxED) + ")");
  Log("[Correct Front] EP -> Right : " + Text(m_dbREP) + ",  Left : " + Text(m_dbLEP));
  Log("[Correct Front] PD -> Right : " + Text(m_dbRPD) + ", + Left : " + Text(m_dbLPD) + " = " + Text(m_dbPD));
  m_bShapeReady = true;
  return true;
}
