// PatternSearchResult: one jig detection result as the screens see it: whether the jig was
// found, its five marks in camera-frame pixels and, evaluated from them in single precision,
// the capture distance, the roll TA, the inclination IA (with the Center-mark offset limitIa),
// the turn RA and the capture-position status. The jig preview keeps one for the live frame and
// one for the captured picture; the guidance reads isSearch, ra and bDistanceAreaCheck.
// Mark order in x/y: 0 Left, 1 LeftSub, 2 Center, 3 RightSub, 4 Right (side: 0 Top, 1 Bottom, 2 sub).
#pragma once

#include <opencv2/core/types.hpp>

#include "engine/definition.h"

class PatternSearchResult {
 public:
  static constexpr int POINT_SLOTS = 7;

  // Jig length in pixels at 30 .. 80 cm, front mode (no rule uses them).
  static constexpr double FRONT_DISTANCE_30 = 621, FRONT_DISTANCE_40 = 462, FRONT_DISTANCE_50 = 369,
                          FRONT_DISTANCE_60 = 307, FRONT_DISTANCE_70 = 263, FRONT_DISTANCE_80 = 232;
  // Side-mode pair length in pixels at 30 .. 80 cm.
  static constexpr double SIDE_DISTANCE_30 = 134, SIDE_DISTANCE_40 = 101, SIDE_DISTANCE_50 = 81, SIDE_DISTANCE_60 = 68,
                          SIDE_DISTANCE_70 = 59, SIDE_DISTANCE_80 = 52;
  // Jig length in pixels at 20 .. 50 cm, near mode.
  static constexpr double NEAR_DISTANCE_20 = 660, NEAR_DISTANCE_30 = 445, NEAR_DISTANCE_40 = 335,
                          NEAR_DISTANCE_50 = 267;
  // Ratio Left-to-Center / Center-to-Right length for each turn RA (degrees); 1.027 is RA 0.
  static constexpr double PRE_ANGLE_PLUS_0 = 1.027, PRE_ANGLE_PLUS_1 = 1.013, PRE_ANGLE_PLUS_2 = 0.998,
                          PRE_ANGLE_PLUS_3 = 0.982, PRE_ANGLE_PLUS_4 = 0.958, PRE_ANGLE_PLUS_5 = 0.941,
                          PRE_ANGLE_PLUS_6 = 0.918, PRE_ANGLE_PLUS_7 = 0.903, PRE_ANGLE_PLUS_8 = 0.893;
  static constexpr double PRE_ANGLE_MINUS_1 = 1.044, PRE_ANGLE_MINUS_2 = 1.062, PRE_ANGLE_MINUS_3 = 1.087,
                          PRE_ANGLE_MINUS_4 = 1.11, PRE_ANGLE_MINUS_5 = 1.134, PRE_ANGLE_MINUS_6 = 1.159,
                          PRE_ANGLE_MINUS_7 = 1.185, PRE_ANGLE_MINUS_8 = 1.205;
  static constexpr double JIG_BASE_LENGTH = 470;         // unused by the rules
  static constexpr double JIG_SIDE_BASE_LENGTH = 102.5;  // unused by the rules

  Definition::DetectionType type = Definition::detectionTypeDistance;      // which evaluation calculate runs
  bool isSearch = false;                                                   // the marks were found; set by the screens
  Definition::CapturedPictureStatus picStatus = Definition::positionGood;  // result of the evaluation
  double x[POINT_SLOTS] = {};                                              // mark columns, frame pixels
  double y[POINT_SLOTS] = {};                                              // mark rows, frame pixels
  float ia = 0;                                                            // inclination IA, degrees; 0 until evaluated
  float ra = 0;                                                            // turn RA, degrees; 0 until evaluated
  float ta = 0;                     // roll TA (direction of Left to Right), degrees; 0 until evaluated
  float pa = 0;                     // direction mark 0 to mark 2 (side: to mark 1), degrees; front never sets it
  float limitIa = 0;                // Center offset below (+) or above (-) the end marks' line after levelling, px
  float distance = 0;               // capture distance, cm; 0 until a jig shorter than 392 px was evaluated
  float mSideRa = 0;                // side-mode turn measure
  bool bDistanceAreaCheck = false;  // set by every front evaluation, never cleared
  int leftEyeX = 0, leftEyeY = 0, rightEyeX = 0, rightEyeY = 0;              // eye positions; never set here
  int leftBoxLeft = 0, leftBoxRight = 0, leftBoxTop = 0, leftBoxBottom = 0;  // lens boxes, frame px
  int rightBoxLeft = 0, rightBoxRight = 0, rightBoxTop = 0, rightBoxBottom = 0;
  double ffaTopX = 0, ffaTopY = 0, ffaBtmX = 0, ffaBtmY = 0;  // face-form-angle points, frame px
  float lenth = 0;                                            // copy of distance made by the distance rules, cm
  cv::Point2f prePt1, prePt2, prePt3, prePt4, prePt5;         // copies of marks 0 .. 4 made by setAtIndex

  // Stores mark index (0 .. 6) at (aX, aY) frame pixels; indices 0 .. 4 also set prePt(index+1).
  // An index outside 0 .. 6 is ignored.
  void setAtIndex(int index, float aX, float aY);
  // The stored coordinate; 0 for an index outside 0 .. 6.
  float getXAtIndex(int index) const;
  float getYAtIndex(int index) const;
  // (x[index], y[index]); (0, 0) for an index outside 0 .. 6.
  cv::Point2f getPreviewZigPoint(int index) const;
  cv::Point2f getFfaTopPoint() const;
  cv::Point2f getFfaBottomPoint() const;

  // Evaluates the marks by type; picStatus positionBad (and ta 0) while isSearch is false, and
  // positionBad with every value kept when a mark the type uses is NaN or infinite.
  void calculate();
  // 5 (front, near) or 3 (side) marks when isSearch, else 0; 0 for an unknown type.
  int getSearchedCount() const;
  void setMode(Definition::DetectionType pType) { type = pType; }
  // Sets bDistanceAreaCheck; returns true.
  bool distanceAreaCheck();
  // Returns true.
  bool nearAreaCheck() const { return true; }

  // The evaluation steps.
  void calculateDistanceType();
  void calculateSideType();
  void calculateNearDistanceType();
  void calDistance();  // distance from the jig length: 392 px 40 cm .. 350 px 50 cm; longer keeps it
  void calSideDistance();
  void calNearDistance();
  void calTA();
  void calIA();
  void calRA();  // RA from the half-length ratio through the table
  void calPA();
  void calSidePA();
  float calSideRA();

  // Front status from evaluated values: bad when limitIa < -5 or NaN; good inside 40 .. 45 cm,
  // RA -5 .. 5 and IA -5 .. 20; otherwise (NaN included) inaccuracy.
  static Definition::CapturedPictureStatus frontStatus(float distance, float ra, float ia, float limitIa);

  // Single-precision helpers.
  static float distancePoint2LineLimit(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& p);
  static float twoPointDistance(const cv::Point2f& a, const cv::Point2f& b);
  static float calAngle(const cv::Point2f& s, const cv::Point2f& e);                        // degrees
  static cv::Point2f rotatePoint(const cv::Point2f& c, const cv::Point2f& t, float angle);  // angle degrees
  static cv::Point2f calPoint(const cv::Point2f& s, const cv::Point2f& e, float angle);     // angle unused
  static float radia2Angle(float v);
  static float floatRadian2Angle(float r);

 private:
  cv::Point2f point(int i) const;
};
