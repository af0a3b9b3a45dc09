// Pinhole model of the camera that took the picture: the picture size in pixels and the field
// of view across the picture's width. The pose solver and the correctors place picture points in
// the camera frame through it (origin at the camera, x right, y down, z along the optical axis,
// mm; principal point at the picture centre). The jig preview sets it up once; the preview's and
// the result screen's solvers share that one model. All arithmetic is single precision with the
// conversion constants 0.017453292 and 57.29578.
#pragma once

#include <opencv2/core/types.hpp>

#include <vector>

class CameraAngleManager {
 public:
  // From the field of view across the long side (degrees) and the real picture size in pixels:
  // stores the angle across the width (derived for a portrait or square size). False, with
  // nothing changed, for a size that is not positive or an angle that is not finite or below 1.
  bool SetCameraInfoWideFOV(cv::Point2f vt2CameraPixels, float fWideFOV);
  // Stores size and angle across the width unchanged; false (nothing changed) as above.
  bool SetCameraInfo(cv::Point2f vt2CameraPixels, float fFOV);
  // Calibration from a 108 mm jig spanning fJigPixelLangth pixels at a known distance; false,
  // with nothing changed, outside 100 .. 2000 mm or for a length or size that is not positive.
  bool CalCameraAnlge(cv::Point2f vt2CameraPixels, float fJigPixelLangth, float fShootingDistanceMM);

  // Width and height (mm) of the picture's view at the given depth.
  cv::Point2f GetScreenSizeMM(float fDistanceMM) const;
  // The point of the picture at (x, y) pixels lying at depth fDistanceMM, in the camera frame.
  cv::Point3f GetScreenTo3D(cv::Point2f vt2ScreenPositionPX, float fDistanceMM) const;

  // T rotated about C by -fDegree (clockwise on paper, counter-clockwise on a y-down picture).
  static cv::Point2f Vector2Rotation(cv::Point2f vt2Center, cv::Point2f vt2Target, float fDegree);
  // C + (T - C) x fScale.
  static cv::Point2f Vector2Scale(cv::Point2f vt2Center, cv::Point2f vt2Target, float fScale);
  // Intersection of segment AP1-AP2 with segment BP1-BP2, ends included; false (output (0, 0))
  // for parallel or degenerate segments, no crossing, or segments starting at the same point.
  static bool GetIntersectPoint(cv::Point2f& vt2IPoint, cv::Point2f vt2AP1, cv::Point2f vt2AP2, cv::Point2f vt2BP1,
                                cv::Point2f vt2BP2);
  // Linear interpolation in the table at a fractional index, clamped to its ends; NaN for an
  // empty table, or for a NaN index into a table of two or more entries.
  static float GetRateValue(const float* fTable, int nLength, float fIndex);
  static float GetRateValue(const std::vector<float>& fTable, float fIndex) {
    return GetRateValue(fTable.data(), static_cast<int>(fTable.size()), fIndex);
  }

  bool isReady() const { return m_bReady; }
  float cameraAngle() const { return m_fCameraAnlge; }
  cv::Point2f cameraPixels() const { return m_vt2CameraPixels; }

 private:
  float m_fCameraAnlge = 40.2f;                  // field of view across the width, degrees
  cv::Point2f m_vt2CameraPixels{720.f, 1280.f};  // picture width and height, pixels
  bool m_bReady = false;                         // set by a successful setter; never cleared
};
