/*
 * Reads calibration tables in both directions, from position to value and from value back to
 * position, and turns points in the plane. The lookups hold the end entries outside the table's
 * range and report unusable input through one error value, which callers have to test before
 * calculating further.
 */
#include "engine/correction_common.h"

#include <cmath>

namespace {

// Reads entry i + 1, so pos must be at least 0 and below the last index; the callers handle the
// ends first.
double Interpolate(const double* t, double pos) {
  const int i = static_cast<int>(pos);
  const double f = pos - i;
  return t[i] + (t[i + 1] - t[i]) * f;
}

}  // namespace

double CorrectionCommon::GetRateValueRA(const double (*t)[CC_FRA_CORRECT_MAX], int nRows, int nTableIndex,
                                        double dbInValue) {
  if (t == nullptr || nTableIndex < 0 || nTableIndex >= nRows) return CC_DOUBLE_ERROR_VALUE;
  return GetRateValueRA(t[nTableIndex], dbInValue);
}

double CorrectionCommon::GetRateValueRA(const double* t, double v) {
  if (t == nullptr || std::isnan(v)) return CC_DOUBLE_ERROR_VALUE;
  if (v <= -10) return t[0];
  if (v >= 10) return t[CC_FRA_CORRECT_MAX - 1];
  // Adding 10 moves -10..10 onto entries 0..20: a half-angle of 2.5 becomes position 12.5, midway
  // between entries 12 and 13.
  return Interpolate(t, v + 10);
}

double CorrectionCommon::GetRateValue(const double* t, int nTableMax, double v) {
  if (t == nullptr || nTableMax < 1 || std::isnan(v)) return CC_DOUBLE_ERROR_VALUE;
  if (v <= 0) return t[0];
  if (v >= nTableMax - 1) return t[nTableMax - 1];
  return Interpolate(t, v);
}

double CorrectionCommon::GetReverseValue(const double* t, int nTableMax, double v, double dbPitch) {
  if (t == nullptr || nTableMax < 2 || std::isnan(v)) return CC_DOUBLE_ERROR_VALUE;
  if (v <= t[0]) return dbPitch;
  if (v >= t[nTableMax - 1]) return nTableMax - 1 + dbPitch;
  // The first entry to reach v follows one below v, so the divisor is positive. In {0, 2, 6} the
  // value 3 gives 1 + 1 / 4 = 1.25, and a pitch of -10 makes that -8.75.
  for (int i = 1; i < nTableMax; ++i)
    if (t[i] >= v) return i - 1 + (v - t[i - 1]) / (t[i] - t[i - 1]) + dbPitch;
  return CC_DOUBLE_ERROR_VALUE;  // not increasing
}

double CorrectionCommon::GetReverseValue(const double (*t)[CC_FRA_CORRECT_MAX], int nRows, int nTableIndex,
                                         int nTableMax, double v, double dbPitch) {
  if (t == nullptr || nTableIndex < 0 || nTableIndex >= nRows || nTableMax > CC_FRA_CORRECT_MAX)
    return CC_DOUBLE_ERROR_VALUE;
  return GetReverseValue(t[nTableIndex], nTableMax, v, dbPitch);
}

bool CorrectionCommon::RotationPoint(double dbCX, double dbCY, double dbAngle, cv::Point2d& p) {
  const double r = GetDistance(dbCX, dbCY, p.x, p.y);
  // The angle is a bearing from straight up, growing clockwise on the screen: (0, -1) about the
  // origin has bearing 0, and turning it by 90 gives about (1, 0).
  const double t = (180 - std::atan2(p.x - dbCX, p.y - dbCY) * 57.29578049 + dbAngle) * 3.1415926 / 180;
  p = {dbCX + r * std::sin(t), dbCY - r * std::cos(t)};
  return true;
}

double CorrectionCommon::GetDistance(double x1, double y1, double x2, double y2) {
  return std::sqrt((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2));
}

double CorrectionCommon::Radian2Angle(double dbRadian) {
  return 180 - dbRadian * 57.29578049;
}
