// JigCorrectPerfix: the clip-on jig's physical dimensions and the measurement tolerances, read
// by the camera model, the pose solver and the correctors. Millimetres unless noted; the two
// _JIG_WIDTH_ values are picture pixels.
#pragma once

class JigCorrectPerfix {
 public:
  JigCorrectPerfix() = delete;

  static constexpr float _JIG_SIZE_MM = 108.0f;              // Left mark to Right mark, mm
  static constexpr float _JIG_PTN_SEPARATOR_MM = 36.0f;      // spacing of the mark patterns, mm
  static constexpr float _JIG_CENTER_PROTRUSION_MM = 23.0f;  // Center mark in front of the bar, toward the camera, mm
  static constexpr float _JIG_WIDTH_400MM = 275.0f;          // jig length in the picture at 400 mm, pixels
  static constexpr float _JIG_WIDTH_450MM = 245.0f;          // jig length in the picture at 450 mm, pixels
  static constexpr float _JIG_SIDE_SIZE_MM = 25.0f;          // side jig size, mm
  static constexpr float _JIG_SIDE_PROTRUSION_MM = 15.0f;    // side jig protrusion, mm
  static constexpr float _JIG_SIDE_SUB_DISTANCE_MM = 10.0f;  // side jig sub-mark distance, mm
  static constexpr float _JIG_SUPPORT_SPACING = 94.0f;       // between the two supports on the frame, mm
  static constexpr float _JIG_SUPPORT_HEIGHT = 13.0f;        // height of the supports, mm
  static constexpr float _DIST_JIG_TO_SUBJECT = 10.0f;       // jig bar to frame plane at the supports, mm
  static constexpr float _DIST_JIG_TO_EYECENTER = 33.0f;     // jig bar to the centre of the eye, mm
  static constexpr float _BOXA_DIFFERENCE_ERROR = 6.0f;      // largest accepted right/left box A difference, mm
  static constexpr float _BOXB_DIFFERENCE_ERROR = 5.0f;      // largest accepted right/left box B difference, mm
  static constexpr float _EYE_CORNEA_RADIUS = 8.0f;          // radius for the pupils' convergence correction, mm
  static constexpr float _EYE_SCLERA_RADIUS = 12.0f;         // eyeball radius, mm
};
