// FastCode: double-precision plane geometry on separate x and y values, shared by the mark
// detectors, the candidate list and the hypothesis verification. Static and pure.
// The short conversion constants (57.29578049, 3.1415926) are part of the results.
#pragma once

class FastCode {
 public:
  FastCode() = delete;

  static constexpr double EPSILON = 0.0001;  // the engine's near-equality tolerance

  // True when |x - y| < EPSILON (strictly).
  static bool IsEpslionEqual(double x, double y);
  // 180 - radian x 57.29578049: degrees measured from the opposite direction (0 rad gives 180).
  static double __Radian2Angle(double radian);
  // Euclidean distance of two plane points.
  static double __GetDistance(double x1, double y1, double x2, double y2);
  // Euclidean distance of two points in space.
  static double __GetDistance(double x1, double y1, double z1, double x2, double y2, double z2);
  // T rotated about C by dbAngle degrees (clockwise on a y-down picture), into (dbOX, dbOY).
  static void __RotatePoint(double dbCX, double dbCY, double dbTX, double dbTY, double dbAngle, double& dbOX,
                            double& dbOY);
  // Distance of P from the infinite line through L1 and L2 (NaN when L1 equals L2).
  static double __DistancePoint2Line(double dbLX1, double dbLY1, double dbLX2, double dbLY2, double dbPX, double dbPY);
  // Distance of P from the segment L1-L2 into dbDist: true with the perpendicular distance
  // when the foot falls on the segment, false with the distance to the nearer end otherwise
  // (and for a segment of length 0).
  static bool __DistancePoint2LineLimit(double& dbDist, double dbLX1, double dbLY1, double dbLX2, double dbLY2,
                                        double dbPX, double dbPY);
  // True when bx <= x <= bx + width and by <= y <= by + height.
  static bool __CheckPosition(int x, int y, int bx, int by, int width, int height);
};
