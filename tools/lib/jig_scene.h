#pragma once
// Synthetic captures of a customer wearing the clip-on jig, with the truth beside each picture.
// Tests of the detectors, the pose solver and the correctors render a JigScene, run the engine on
// the picture and compare with the JigTruth; render_jig writes the same to files. The geometry is
// computed here from the jig's drawing, never from engine code, so the truth is independent of
// what it checks.
//
// Camera: pinhole, x right and y down as in the picture, z along the optical axis, mm; the
// principal point is (width / 2, height / 2) in pixel-index coordinates (pixel (0, 0) is centred
// on (0, 0)); the field of view is across the picture's long side.
//
// Head frame (before the pose turns it): origin at the bar centre (the point of the bar under
// the Center mark), x along the bar toward the Right mark (the subject's left), y down, z from
// the camera into the face. Pose: the head is turned by turn_deg about its vertical axis, then
// inclined by inclination_deg about the camera's horizontal axis, then rolled by roll_deg about
// the optical axis, all about the bar centre: camera = Rz(roll) Rx(inclination) Ry(turn) head +
// bar centre. Positive roll puts the Right mark lower in the picture, positive inclination puts
// the Center mark lower than the bar centre, positive turn brings the Right mark nearer.

#include <opencv2/core.hpp>

namespace fixtures {

// Mark order of every five-entry array: 0 Left, 1 LeftSub, 2 Center, 3 RightSub, 4 Right (Left
// has the smaller x in a level picture). Eye order of every two-entry array: 0 the right eye (on
// the picture's left), 1 the left eye.
inline constexpr int kMarkCount = 5;
inline constexpr const char* kMarkNames[kMarkCount] = {"Left", "LeftSub", "Center", "RightSub", "Right"};

// Jig drawing, mm, head frame.
inline constexpr double kMarkAlongBarMm[kMarkCount] = {-54.0, -18.0, 0.0, 18.0, 54.0};
inline constexpr double kCenterProtrusionMm = 23.0;   // Center mark in front of the bar (z = -23)
inline constexpr double kMarkSideMm = 8.0;            // side of one 2 x 2 checker mark
inline constexpr double kBarHeightMm = 12.0;          // height of the bar's light face
inline constexpr double kBarLengthMm = 124.0;         // bar from end to end
inline constexpr double kSupportSpacingMm = 94.0;     // the two supports, symmetric about x = 0
inline constexpr double kJigToSubjectMm = 10.0;       // bar to the frame plane at the supports
inline constexpr double kJigToPupilMm = 23.0;         // bar to the pupils (10 + 13 vertex distance)
inline constexpr double kEyeRotationRadiusMm = 10.0;  // pupil to the eye's centre of rotation

// One scene. Defaults: a good capture at 43 cm, level and frontal, in the app's portrait frame.
struct JigScene {
  // Camera.
  int width = 1080;       // picture width, px (1 .. 8192)
  int height = 1920;      // picture height, px (1 .. 8192)
  double fov_deg = 60.0;  // field of view across the long side, degrees (1 .. 170)

  // Pose of the head and jig.
  double distance_mm = 430.0;    // depth of the bar centre along the optical axis, mm (> 50)
  double roll_deg = 0.0;         // roll about the optical axis, degrees
  double inclination_deg = 0.0;  // inclination (head down positive), degrees
  double turn_deg = 0.0;         // turn about the head's vertical axis, degrees
  double center_dx_px = 0.0;     // the bar centre's picture offset from the picture centre, px
  double center_dy_px = 0.0;     //   (the bar centre lies on that pixel's ray at distance_mm)

  // Head and frame, head frame mm. The pupils lie kJigToPupilMm behind the bar; each lens box
  // lies on its lens plane: the vertical plane through its support (x = -47 or +47,
  // z = kJigToSubjectMm) turned by ffa_deg about the support's vertical axis, temple side deeper.
  double pd_right_mm = 31.5;    // far monocular PD of the right eye (x of its pupil is -pd_right)
  double pd_left_mm = 32.0;     // far monocular PD of the left eye
  double pupil_drop_mm = 22.0;  // pupils below the bar (head y of both pupils)
  bool converge = true;         // eyes turn about their rotation centres to look at the camera
  double box_a_mm = 52.0;       // lens box width along the lens plane, both lenses
  double box_b_mm = 36.0;       // lens box height, both lenses
  double dbl_mm = 18.0;         // distance between the two boxes' nasal edges (top view)
  double fh_right_mm = 20.0;    // fitting height: box bottom up to the right pupil, mm
  double fh_left_mm = 20.5;     // fitting height of the left eye, mm
  double ffa_deg = 5.0;         // face-form angle of each lens plane, degrees

  // Look of the picture.
  double blur_sigma = 0.0;       // Gaussian blur, px; 0 none
  double noise_sigma = 0.0;      // Gaussian noise per colour channel, grey levels; 0 none
  unsigned seed = 1;             // seed of the noise
  double light_gradient = 0.0;   // uneven light: brightness runs from 1 - g to 1 + g (0 .. 0.9)
  double light_angle_deg = 0.0;  // direction of the brightening: 0 toward the right, 90 down
  cv::Mat backdrop;              // RGBA CV_8UC4 picture behind the head, scaled to cover the
                                 //   frame; empty: a plain wall. Not owned beyond the call.
  cv::Point2d backdrop_eyes[2] = {{-1.0, -1.0}, {-1.0, -1.0}};
  // pupils of a face in the backdrop (its pixels, right eye
  //   first); when both are set the backdrop is fitted so they
  //   land on the rendered pupils and no face is drawn over it
  bool draw_face = true;  // draw a simple head and eyes (off with a fitted backdrop)
  bool mirror = false;    // mirror the head left-right: the truth comes out mirrored
                          //   (marks x -> width - x in reverse order, eyes swapped); the
                          //   checkers keep their upper-left dark cell
  bool inverted = false;  // inverted checkers (upper-left light): a jig that must not
                          //   be found
};

// The truth of one rendered scene: picture pixels (x right, y down, pixel-index coordinates),
// camera-frame millimetres and the physical values the scene was built with.
struct JigTruth {
  int width = 0, height = 0;  // picture size, px
  double fov_deg = 0.0;       // field of view across the long side, degrees
  double focal_px = 0.0;      // focal length, px

  cv::Point2d marks[kMarkCount];  // mark centres (checker X-corners), px
  cv::Point2d eyes[2];            // pupil centres as seen (converged when the scene says so), px
  cv::Point2d upper_outer[2];     // upper temple-side corner of each lens box, px
  cv::Point2d lower_inner[2];     // lower nasal-side corner of each lens box, px

  cv::Point3d marks_mm[kMarkCount];  // camera frame, mm
  cv::Point3d bar_center_mm;         // the bar centre, camera frame, mm
  cv::Point3d supports_mm[2];        // the supports (picture-left first), camera frame, mm
  cv::Point3d pupils_mm[2];          // the pupils as seen, camera frame, mm
  cv::Point3d upper_outer_mm[2];     // camera frame, mm
  cv::Point3d lower_inner_mm[2];     // camera frame, mm

  // Pose and physical values, named as the measure command prints them.
  double distance_mm = 0.0, roll_deg = 0.0, inclination_deg = 0.0, turn_deg = 0.0;
  double pd_right_mm = 0.0, pd_left_mm = 0.0, pd_total_mm = 0.0;
  double fh_right_mm = 0.0, fh_left_mm = 0.0;
  double box_a_right_mm = 0.0, box_a_left_mm = 0.0, box_b_right_mm = 0.0, box_b_left_mm = 0.0;
  double dbl_mm = 0.0, ffa_deg = 0.0;
  bool mirrored = false, inverted = false;
};

// Computes the truth of a scene without drawing. False (truth cleared) for a scene out of the
// ranges above, a non-finite value, or a point of the jig or head at or behind the camera.
bool ComputeJigTruth(const JigScene& scene, JigTruth& truth);

// Renders the scene into rgba (CV_8UC4, bytes R, G, B, A; alpha 255; reallocated to the scene's
// size) and computes its truth. False, with rgba emptied and truth cleared, when
// ComputeJigTruth refuses the scene, the backdrop is not CV_8UC4 or its two pupils lie less than
// a pixel apart.
bool RenderJigScene(const JigScene& scene, cv::Mat& rgba, JigTruth& truth);

// Projects a camera-frame point (mm) into the scene's picture, px; (NaN, NaN) at or behind the
// camera.
cv::Point2d ProjectToPicture(const JigScene& scene, const cv::Point3d& point_mm);

}  // namespace fixtures
