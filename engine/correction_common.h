// Base of the table-driven correction (CorrectionFront): linear interpolation in calibration
// tables indexed by a half-angle (-10..10 for -20..20 degrees in 2-degree steps) or by a step,
// the reverse lookup of a value in an increasing table, and two plane-geometry helpers. A lookup
// that cannot answer returns CC_DOUBLE_ERROR_VALUE. Tables are rows of CC_FRA_CORRECT_MAX values.
#pragma once

#include <opencv2/core/types.hpp>

class CorrectionCommon {
 public:
  static constexpr double CC_DOUBLE_ERROR_VALUE = -999999.9;  // a lookup without an answer
  static constexpr int CC_FRA_CORRECT_MAX = 21;               // entries of an angle table
  static constexpr int CC_TABLET_IPAD3 = 1;
  static constexpr int CC_TABLET_IPAD4 = 2;
  static constexpr int CC_TABLET_IPADMINI = 4;
  static constexpr int CC_DEVICE_KIND1 = 65536;
  static constexpr int CC_DEVICE_MINI = 131072;
  static constexpr int CC_DEVICE_KIND3 = 262144;

  virtual ~CorrectionCommon() = default;

  // The device flags select nothing: true when uDeviceType is non-zero.
  static bool SetDeviceType(int uDeviceType) { return uDeviceType != 0; }
  // Row nTableIndex of an nRows x 21 table at half-angle index dbInValue (entry 0 at -10 or
  // below, entry 20 at 10 or above); the error value for a missing table, a row outside it or NaN.
  static double GetRateValueRA(const double (*dbpTable)[CC_FRA_CORRECT_MAX], int nRows, int nTableIndex,
                               double dbInValue);
  // The same on one 21-entry table.
  static double GetRateValueRA(const double* dbpTable, double dbInValue);
  // The table of nTableMax entries at fractional position dbInValue, held at both ends; the error
  // value for a missing or empty table or NaN.
  static double GetRateValue(const double* dbpTable, int nTableMax, double dbInValue);
  // Fractional position where an increasing table reaches dbInValue, plus dbPitch (dbPitch at or
  // below entry 0, nTableMax - 1 + dbPitch at or above the last); the error value for a missing
  // table, fewer than 2 entries or NaN.
  static double GetReverseValue(const double* dbpTable, int nTableMax, double dbInValue, double dbPitch);
  // The same on row nTableIndex of an nRows x 21 table.
  static double GetReverseValue(const double (*dbpTable)[CC_FRA_CORRECT_MAX], int nRows, int nTableIndex, int nTableMax,
                                double dbInValue, double dbPitch);
  // Turns pPoint about (dbCX, dbCY) by dbAngle degrees (y down); true.
  static bool RotationPoint(double dbCX, double dbCY, double dbAngle, cv::Point2d& pPoint);
  // Euclidean distance.
  static double GetDistance(double x1, double y1, double x2, double y2);
  // 180 - dbRadian x 57.29578049, degrees.
  static double Radian2Angle(double dbRadian);
};
