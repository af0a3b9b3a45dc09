/*
 * Computes distances, rotations and near-equality in double arithmetic without stored state; both
 * line distances divide crossTerm's doubled triangle area by the base length to get the height.
 */
#include "engine/fast_code.h"

#include <cmath>

namespace {

// Twice the signed area of the triangle L1 L2 P, in the order the distance formulas use.
double crossTerm(double lx1, double ly1, double lx2, double ly2, double px, double py) {
  return lx2 * py + lx1 * ly2 + ly1 * px - lx1 * py - ly1 * lx2 - ly2 * px;
}

}  // namespace

bool FastCode::IsEpslionEqual(double x, double y) {
  return std::abs(x - y) < EPSILON;
}

double FastCode::__Radian2Angle(double radian) {
  return 180.0 - radian * 57.29578049;
}

double FastCode::__GetDistance(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  return std::sqrt(dx * dx + dy * dy);
}

double FastCode::__GetDistance(double x1, double y1, double z1, double x2, double y2, double z2) {
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double dz = z2 - z1;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void FastCode::__RotatePoint(double dbCX, double dbCY, double dbTX, double dbTY, double dbAngle, double& dbOX,
                             double& dbOY) {
  const double d = __GetDistance(dbCX, dbCY, dbTX, dbTY);
  // b is a bearing clockwise from straight up: T directly above C has bearing 0, so dbAngle 90
  // puts the result directly right of C. The rounded constants make even dbAngle 0 return T only
  // approximately.
  const double b = (180.0 - std::atan2(dbTX - dbCX, dbTY - dbCY) * 57.29578049 + dbAngle) * 3.1415926 / 180.0;
  dbOX = dbCX + d * std::sin(b);
  dbOY = dbCY - d * std::cos(b);
}

double FastCode::__DistancePoint2Line(double dbLX1, double dbLY1, double dbLX2, double dbLY2, double dbPX,
                                      double dbPY) {
  const double k = crossTerm(dbLX1, dbLY1, dbLX2, dbLY2, dbPX, dbPY);
  return std::abs(k * 0.5 / __GetDistance(dbLX1, dbLY1, dbLX2, dbLY2) * 2.0);
}

bool FastCode::__DistancePoint2LineLimit(double& dbDist, double dbLX1, double dbLY1, double dbLX2, double dbLY2,
                                         double dbPX, double dbPY) {
  const double d1 = __GetDistance(dbPX, dbPY, dbLX1, dbLY1);
  const double d2 = __GetDistance(dbPX, dbPY, dbLX2, dbLY2);
  const double d3 = __GetDistance(dbLX1, dbLY1, dbLX2, dbLY2);
  const double m = d1 < d2 ? d1 : d2;
  const double M = d1 < d2 ? d2 : d1;
  // The angle at the nearer end is obtuse, so the foot misses the segment: for (0,0)-(10,0) and P
  // (-3,4), 25 + 100 < 185 gives 5. Length 0 needs its own test because m then equals M.
  if (m * m + d3 * d3 < M * M || d3 == 0.0) {
    dbDist = m;
    return false;
  }
  // For the same segment and P (3,4), k is 40 and the distance 4.
  const double k = crossTerm(dbLX1, dbLY1, dbLX2, dbLY2, dbPX, dbPY);
  dbDist = std::abs(k * 0.5 / d3 * 2.0);
  return true;
}

bool FastCode::__CheckPosition(int x, int y, int bx, int by, int width, int height) {
  // Widened before adding, so bx + width cannot overflow int.
  const long long right = static_cast<long long>(bx) + width;
  const long long bottom = static_cast<long long>(by) + height;
  return bx <= x && x <= right && by <= y && y <= bottom;
}
