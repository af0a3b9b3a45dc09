// Definition: the constants and enumerations of jig detection (jig geometry, detection modes,
// capture windows). Class constants only; no instances are made. The screens use the front
// (distance) mode; the side and near values serve the detectors' side and near branches.
#pragma once

class Definition {
 public:
  Definition() = delete;

  static constexpr double JIG_FULL_WIDTH_LENGTH = 108;     // Left to Right mark, mm
  static constexpr double JIG_PATTERN_WIDTH_LENGTH = 8;    // side of one mark, mm
  static constexpr double DISTANCE_LEVEL = 5;              // front mode level value
  static constexpr double DISTANCE_RA = 3;                 // front mode turn tolerance, degrees
  static constexpr double DISTANCE_RA_PREVIEW = 5;         // front turn tolerance of the preview evaluation, degrees
  static constexpr double DISTANCE_CM_MIN = 40;            // nearest front capture distance, cm
  static constexpr double DISTANCE_CM_MAX = 45;            // farthest front capture distance, cm
  static constexpr double DISTANCE_IA_MIN = -5;            // lowest front inclination, degrees
  static constexpr double DISTANCE_IA_MAX = 20;            // highest front inclination, degrees
  static constexpr double SIDE_LEVEL = 6;                  // side mode level value
  static constexpr double SIDE_RA = 6;                     // side mode turn tolerance
  static constexpr double SIDE_DISTANCE_MIN = 40;          // side distance window, lower end, cm
  static constexpr double SIDE_DISTANCE_MAX = 70;          // side distance window, upper end, cm
  static constexpr double NEAR_RA = 2;                     // near mode turn tolerance, degrees
  static constexpr double NEAR_RA_PREVIEW = 4;             // near turn tolerance of the preview evaluation, degrees
  static constexpr double NEAR_DIFF_FAR_RA = 2;            // near tolerance of the turn difference from far, degrees
  static constexpr double NEAR_IA_UP = -15;                // near lowest inclination, degrees
  static constexpr double NEAR_IA_DOWN = 10;               // near highest inclination, degrees
  static constexpr double NEAR_DISTANCE_MIN = 30;          // near distance window, lower end, cm
  static constexpr double NEAR_DISTANCE_MAX = 50;          // near distance window, upper end, cm
  static constexpr double SIDE_TOLERANCE = 20;             // side mode tolerance value
  static constexpr float JIG_DETECT_DISTANCE_MIN = 40.0f;  // detection distance window, lower end, cm
  static constexpr float JIG_DETECT_DISTANCE_MAX = 45.0f;  // detection distance window, upper end, cm

  // Detection mode: front view with five marks (the screens' mode), side view with three
  // marks (Top, Bottom, sub mark), front view for near vision (negated preview kernel).
  enum DetectionType : int {
    detectionTypeDistance = 0,
    detectionTypeSide = 1,
    detectionTypeNear = 2,
  };

  // Capture-position status of an evaluated result.
  enum CapturedPictureStatus : int {
    positionGood = 0,
    positionInaccuracy = 1,
    positionBad = 2,
  };

  // Correction mode; no operation reads it.
  enum emCorrectionMode : int {
    _cmRotationAndConvergence = 0,
    _cmOnlyRotation = 1,
    _cmOnlyConvergence = 2,
  };
};
