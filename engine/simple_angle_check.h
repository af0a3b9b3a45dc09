// Pose of the jig in the picture plane for the earlier two-dimensional correction chain: a
// millimetre-per-pixel scale from the jig's length, the distance from a fixed two-point
// calibration (the jig spans 260 px at 425 mm), the roll TA and the head's inclination IA and
// turn RA from the proud Center mark. No camera model. No screen drives this chain; the
// correctors BoxValueCorrector, PdValueCorrector and OhValueCorrector read it. Single precision.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>

class SimpleAngleCheck {
 public:
  static constexpr float _EPSILON = 0.f;

  // Distance, TA, IA and RA 0, flag cleared.
  void Init();
  // Solves scale, distance and angles from m_vt2JigPoints. False (outputs 0) when the distance
  // is 0 or not finite (a picture width of 0, coinciding outer marks). An arcsine beyond 1 gives
  // NaN angles while the result is still true.
  bool Compute();
  // T rotated about C by -fDegree, the angle converted with 3.1415927 / 180.
  static cv::Point2f Vector2Rotation(cv::Point2f vt2Center, cv::Point2f vt2Target, float fDegree);
  // Linear calibration between 400 mm (275 px) and 450 mm (245 px) from the jig length; 0
  // outside that span.
  float GetMmDistanceToJig() const;
  // The point's offset from the picture centre, px.
  cv::Point2f GetPixelSeparatedDistance(cv::Point2f vt2Point) const;
  // The same in millimetres at the jig's scale.
  cv::Point2f GetMmSeparatedDistance(cv::Point2f vt2Point) const;

  // A picture point levelled by TA about the bar centre (the correctors' frame); needs a pose.
  cv::Point2f Level(cv::Point2f vt2Point) const { return Vector2Rotation(m_vt2RealCenter, vt2Point, m_fTA); }
  // The five marks levelled the same way.
  std::array<cv::Point2f, 5> LevelledJigPoints() const;
  // The centre the correctors measure from: x midway between the sub marks, y midway between
  // the outer marks.
  static cv::Point2f JigCenter(const std::array<cv::Point2f, 5>& j) {
    return {(j[1].x + j[3].x) / 2.f, (j[0].y + j[4].y) / 2.f};
  }

  // Depth weight of a picture feature for the correctors: (D + fDepthMM + V s sin IA + H s sin RA)
  // / D with V, H the feature's offset below and right of vt2JigCenter, px. Needs a computed pose.
  float GetDepthWeight(cv::Point2f vt2Feature, cv::Point2f vt2JigCenter, float fDepthMM) const;

  bool isComputed() const { return m_bComputed; }

  cv::Point2f m_vt2CameraPixels{720.f, 1280.f};  // picture width and height, px; set by the owner
  std::array<cv::Point2f, 5> m_vt2JigPoints{};   // input marks, Left .. Right, px
  float m_f1pxToMillimeter = 0;                  // s = 108 mm / jig length, mm per px
  cv::Point2f m_vt2RealCenter{};                 // bar centre in the picture, px
  cv::Point2f m_vt2CorrectCenterPattern{};       // Center mark scaled to the bar's depth, px
  cv::Point2f m_vt2CorrectTACenter{};            // that point levelled by TA about the bar centre
  float m_fMmDistanceToTheSubject = 0;           // camera to jig, mm; 0 until solved
  float m_fTA = 0;                               // roll, degrees
  float m_fIA = 0;                               // inclination, degrees
  float m_fRA = 0;                               // turn, degrees; positive when Center lies right
  bool m_bComputed = false;                      // true after a successful Compute

 private:
  float GetPixelSizeOfJig() const;
  float GetMmDistanceToJig2() const;
  cv::Point2f GetPixelRealCenter() const;
  cv::Point2f GetPixelCorrectPatternCenter() const;
  void ComputeAngle();
};
