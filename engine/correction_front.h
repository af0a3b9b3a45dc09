// Table-driven measurement of a front picture: from the five jig marks, two lens boxes and two
// eye points, the jig's turn angles FRA and FIA (degrees), the camera distance (cm), box A, B,
// the diagonal and the DBL, the fitting heights and the PD per eye (mm), through calibration
// tables indexed by angle and distance step instead of 3D geometry. Nothing in the app calls it.
//
// The tables are built from twenty calibration series of 21 values (S1..S20). S1 is measured;
// S2..S20 are built in from the form the tables fix (see BuiltInSeries in the source for how
// each is derived), so a new object computes. SetSeries replaces any of them with a device's
// own calibration. A table row whose series is missing reads as missing, and every computation
// that needs it fails instead of inventing a value.
// Call order: SetRulerData, optionally SetFfaData, then SetShapeData; read the fields.
#pragma once

#include <opencv2/core/types.hpp>

#include <string>
#include <utility>
#include <vector>

#include "engine/correction_common.h"
#include "engine/log_sink.h"

class CorrectionFront : public CorrectionCommon {
 public:
  static constexpr int CF_JIG_FULL_SIZE = 108;  // mm between marks 0 and 4
  static constexpr int CF_JIG_PTN_TO_PTN = 36;  // mm between neighbouring marks
  static constexpr int CF_FIA_CORRECT_MAX = 21;
  static constexpr int CF_DISTANCE_STEP = 6;
  static constexpr int CF_EP_CORRECT_MAX = 21;
  static constexpr bool CF_FRA_RANGE_20 = true;
  static constexpr int SERIES_COUNT = 20;  // calibration series S1..S20

  CorrectionFront();

  // Init(65537).
  void Init();
  // Picture size -1, tables rebuilt from the held series, FRA and FIA 0, every other result -1,
  // nothing ready. The device type is ignored.
  void Init(int uDeviceType);
  // Supplies calibration series nSeries (1..20) of 21 values and rebuilds the tables; false,
  // nothing changed, for another number, a missing array, a count other than 21 or a value
  // that is not finite.
  bool SetSeries(int nSeries, const double* values, int nCount);
  // True when series nSeries (1..20) is held.
  bool HasSeries(int nSeries) const;
  // Rebuilds the tables from the held series.
  void SetLookupTable();

  // Accepts the marks (the first five points, Left .. Right, px) and the picture size and
  // computes FRA, FIA and the distance. False, with every result reset, for fewer than five
  // points, a picture size that is not positive, coinciding outer marks or a missing table.
  bool SetRulerData(const std::vector<cv::Point2d>& arRulerEx, int nImgWidth, int nImgHeight);
  // Face form angle from two frame points, degrees in 0..40; false unless the ruler is ready.
  bool SetFfaData(cv::Point2d ptFfaTop, cv::Point2d ptFfaBottom);
  // Accepts the lens boxes (x, y, width, height, px) and eye points and computes the box, bridge,
  // fitting-height and PD results. False unless the ruler is ready, for a box that is not of
  // positive size, coinciding eyes or a missing table.
  bool SetShapeData(const cv::Rect2d& rtRightBoxing, const cv::Rect2d& rtLeftBoxing, cv::Point2d ptRightEye,
                    cv::Point2d ptLeftEye);

  // Perspective rate (R + dbDefShape sin a) / (R cos a) with a = dbAngle degrees.
  static double MakeBoxARate(double dbRealDist, double dbDefShape, double dbAngle);
  // (dbDistance - dbMinDist) x dbMaxIndex / (dbMaxDist - dbMinDist); dbMaxIndex for equal
  // distances, the error value when dbMinDist > dbMaxDist.
  static double DistanceToIndex(double dbDistance, double dbMinDist, double dbMaxDist, double dbMaxIndex);
  // The distance again from the size tables read at FRA / 2; false without a ready ruler.
  bool ComputeDistance();
  // The eye's y moved by dbDiffDistance mm of box B on that side; 0 without shape results.
  double GetMoveEyePoint(double dbDiffDistance, bool bRight) const;
  // The stretch step of the PD alone; false without a ready ruler.
  bool StretchPD(double& dbRPD, double& dbLPD) const;
  // max(0, (dbPD - dbDiffSidePD) x 0.15 / dbPD); 0 for a PD of 0.
  static double GetDiffrentWeight(double dbPD, double dbDiffSidePD);
  // 0 for -1 <= dbFIA < 0, else dbFIA.
  static double correctionFIA(double dbFIA);

  // Where the developer lines go; empty: none.
  void SetLogSink(LogSink sink) { m_log = std::move(sink); }

  bool m_bRulerReady = false;                             // marks accepted, angles and distance computed
  cv::Point2d m_ptRulerEx[5] = {};                        // the five marks, px
  int m_nImageWidth = -1;                                 // picture width, px; -1 until set
  int m_nImageHeight = -1;                                // picture height, px; -1 until set
  double m_db1mmToPixel = 0;                              // px per mm: marks 0..4 / 108
  bool m_bShapeReady = false;                             // boxes and eyes accepted, results computed
  cv::Rect2d m_rtRightBoxing, m_rtLeftBoxing;             // lens boxes, px
  cv::Point2d m_ptRightEye, m_ptLeftEye;                  // eye points, px
  bool m_bFfaReady = false;                               // face form angle set
  cv::Point2d m_ptFfaTop, m_ptFfaBottom;                  // face-form-angle points, px
  double m_dbFRA = 0;                                     // horizontal turn, degrees; 0 when reset
  double m_dbFIA = 0;                                     // vertical turn, degrees; 0 when reset
  double m_dbFraTable[6][21] = {};                        // FRA tables, row r for distance step 5 - r
  double m_dbFiaTable[6][21] = {};                        // FIA tables, row j for distance index j (0 = 30 cm)
  double m_dbDistance = -1;                               // camera distance, cm; -1 when reset
  double m_dbDisTable[6][21] = {};                        // size tables, row i for distance step i
  double m_dbDistanceStep[6] = {80, 70, 60, 50, 40, 30};  // cm
  double m_dbShapeFFA = -1;                               // face form angle, degrees; -1 when reset
  double m_dbLBoxA = -1, m_dbRBoxA = -1, m_dbLBoxB = -1, m_dbRBoxB = -1;  // mm; -1 when reset
  double m_dbBoxA = -1, m_dbBoxB = -1, m_dbBoxED = -1, m_dbDBL = -1;      // mm; -1 when reset
  double m_dbBoxBTable[21] = {};                                          // box B factor by FIA
  double m_dbREP = -1, m_dbLEP = -1;                                      // fitting heights, mm; -1 when reset
  double m_dbRPD = -1, m_dbLPD = -1, m_dbPD = -1;                         // PDs, mm; -1 when reset
  double m_dbCenterTable[21] = {};                                        // split value by half FRA (0.5 at 0 degrees)
  double m_dbDblCorrection[21] = {};                                      // PD split correction, mm, by half FRA
  double m_dbPdFraTable[6][21] = {};  // PD divisor by FRA, row j for distance index j
  double m_dbPdFiaTable[21] = {};     // PD factor by half FIA

 private:
  double m_dbSeries[SERIES_COUNT][21] = {};  // the calibration series S1..S20
  bool m_bSeries[SERIES_COUNT] = {};         // which series are held
  // Which table rows could be built (a row is missing while its series is).
  bool m_bFraRow[6] = {}, m_bFiaRow[6] = {}, m_bDisRow[6] = {}, m_bPdFraRow[6] = {};
  bool m_bBoxBTable = false, m_bCenterTable = false, m_bDblCorrection = false, m_bPdFiaTable = false;
  LogSink m_log;

  void ResetResults();
  static const double* Row(const double (*table)[21], const bool* ready, int r) {
    return ready[r] ? table[r] : nullptr;
  }
  static bool Valid(double v);
  double DistanceIndex(double dbDistance) const;
  bool ComputeFRA();
  bool ComputeFIA(double dbDistance);
  bool ComputeBoxA();
  bool ComputeBoxB();
  void ComputeED();
  void ComputeDBL();
  void ComputeEP();
  bool ComputePD(double dbFRA, double dbFIA, double dbDistance);
  void Log(const std::string& line) const {
    if (m_log) m_log(line);
  }
};
