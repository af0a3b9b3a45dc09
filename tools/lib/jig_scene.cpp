/*
 * Renders a synthetic picture of a head wearing the measuring jig, together with the exact
 * geometry behind it. A scene is checked for range, mirrored if asked, and turned into a camera
 * pose and a head model in millimetres; from these the truth is computed and the picture drawn, so
 * both rest on the same points. Drawing goes from back to front, as nothing tests depth: backdrop,
 * face, frame, jig. Light, blur and noise follow on the finished picture. A failure gives false,
 * an empty picture and a reset truth.
 */
#include "tools/lib/jig_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace fixtures {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kNearestDepthMm = 20.0;  // nothing of the scene may come nearer the camera

double Rad(double deg) {
  return deg * kPi / 180.0;
}

// The camera and the head's placement in front of it.
struct Pose {
  cv::Matx33d rotation;       // head frame to camera frame
  cv::Vec3d bar_center;       // camera frame, mm
  double focal = 0.0;         // px
  double cx = 0.0, cy = 0.0;  // principal point, px
};

// Where the head's parts lie in the head frame, mm.
struct HeadModel {
  cv::Vec3d marks[kMarkCount];
  cv::Vec3d supports[2];
  cv::Vec3d pupils_far[2];                                     // pupils looking straight ahead
  cv::Vec3d eye_centers[2];                                    // centres of rotation
  double lens_s_inner = 0.0, lens_s_outer = 0.0;               // lens-plane abscissae of the box edges
  double box_top[2] = {0.0, 0.0}, box_bottom[2] = {0.0, 0.0};  // head y of the box edges
  double ffa = 0.0;                                            // radians
};

bool Finite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

bool SceneInRange(const JigScene& s) {
  // The finite test must come first: NaN makes every comparison false, so it would slip through
  // the range tests below, which refuse on < and >.
  if (!Finite({s.fov_deg,      s.distance_mm,  s.roll_deg,    s.inclination_deg, s.turn_deg,
               s.center_dx_px, s.center_dy_px, s.pd_right_mm, s.pd_left_mm,      s.pupil_drop_mm,
               s.box_a_mm,     s.box_b_mm,     s.dbl_mm,      s.fh_right_mm,     s.fh_left_mm,
               s.ffa_deg,      s.blur_sigma,   s.noise_sigma, s.light_gradient,  s.light_angle_deg}))
    return false;
  if (s.width < 1 || s.width > 8192 || s.height < 1 || s.height > 8192) return false;
  // These are coarse limits. Whether a tilted or turned head still lies far enough in front of the
  // camera is settled point by point in BuildTruth.
  if (s.fov_deg < 1.0 || s.fov_deg > 170.0 || s.distance_mm <= 50.0) return false;
  if (std::abs(s.roll_deg) > 180.0 || std::abs(s.inclination_deg) > 60.0 || std::abs(s.turn_deg) > 60.0 ||
      std::abs(s.ffa_deg) > 30.0)
    return false;
  if (s.pd_right_mm <= 0.0 || s.pd_left_mm <= 0.0 || s.box_a_mm <= 0.0 || s.box_b_mm <= 0.0 || s.dbl_mm < 0.0)
    return false;
  // A gradient of at most 0.9 keeps the darkest light factor at 0.1, so brightness never reaches
  // zero or turns negative.
  if (s.blur_sigma < 0.0 || s.blur_sigma > 50.0 || s.noise_sigma < 0.0 || s.noise_sigma > 128.0 ||
      s.light_gradient < 0.0 || s.light_gradient > 0.9)
    return false;
  return true;
}

// The scene as drawn: a mirrored head is the same jig worn by a head whose pose and per-eye
// values are mirrored about the picture's vertical centre line.
JigScene Effective(const JigScene& in) {
  // Only quantities with a left and right sense change; inclination, vertical offset and pupil
  // drop stay. The copy keeps its mirror flag, so running it through this function again would
  // undo the mirroring: call it once per scene.
  JigScene s = in;
  if (in.mirror) {
    s.roll_deg = -in.roll_deg;
    s.turn_deg = -in.turn_deg;
    s.center_dx_px = -in.center_dx_px;
    std::swap(s.pd_right_mm, s.pd_left_mm);
    std::swap(s.fh_right_mm, s.fh_left_mm);
    // This negates the light's horizontal part and keeps the vertical one: 0 becomes 180, and -90
    // becomes 270, the same direction.
    s.light_angle_deg = 180.0 - in.light_angle_deg;
  }
  return s;
}

double FocalPx(int width, int height, double fov_deg) {
  // The field of view spans the longer side, so a picture and its upright twin share one focal
  // length. At 90 degrees a 1280 x 720 picture gets 640 px.
  return 0.5 * std::max(width, height) / std::tan(Rad(fov_deg) * 0.5);
}

Pose MakePose(const JigScene& s) {
  Pose p;
  p.focal = FocalPx(s.width, s.height, s.fov_deg);
  p.cx = s.width * 0.5;
  p.cy = s.height * 0.5;
  const double r = Rad(s.roll_deg), a = Rad(s.inclination_deg), b = Rad(s.turn_deg);
  const cv::Matx33d rz(std::cos(r), -std::sin(r), 0, std::sin(r), std::cos(r), 0, 0, 0, 1);
  const cv::Matx33d rx(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a));
  const cv::Matx33d ry(std::cos(b), 0, std::sin(b), 0, 1, 0, -std::sin(b), 0, std::cos(b));
  // Read from the right: the head is turned about its vertical axis, then inclined, then rolled in
  // the picture plane. With y down and z away from the camera, a positive turn brings the +x end
  // nearer, a positive inclination moves points below the bar away, and a positive roll lowers the
  // +x end. Changing the order changes the pose whenever two angles are not zero.
  p.rotation = rz * rx * ry;
  const double d = s.distance_mm;
  // The offset is scaled by depth so that projection cancels it: the bar centre lands exactly
  // center_dx_px and center_dy_px from the picture centre at any distance.
  p.bar_center = cv::Vec3d(s.center_dx_px * d / p.focal, s.center_dy_px * d / p.focal, d);
  return p;
}

cv::Vec3d ToCamera(const Pose& p, const cv::Vec3d& head) {
  // The head frame has its origin at the bar centre, so bar_center is the whole translation.
  // Directions must be rotated only, without it.
  return p.rotation * head + p.bar_center;
}

cv::Point2d Project(const Pose& p, const cv::Vec3d& cam) {
  // Written as a negation so that a NaN depth is caught too. Callers test the result with isfinite
  // or have checked the depth beforehand.
  if (!(cam[2] > 1e-9)) return {kNaN, kNaN};
  return {p.cx + p.focal * cam[0] / cam[2], p.cy + p.focal * cam[1] / cam[2]};
}

// Places all parts in the head frame: x toward picture right, y down, z away from the camera, zero
// at the bar centre. Index 0 is the right eye, which lies at negative x. The mark with index 2
// stands out toward the camera and so has a negative z.
HeadModel MakeHead(const JigScene& s) {
  HeadModel h;
  for (int i = 0; i < kMarkCount; ++i)
    h.marks[i] = cv::Vec3d(kMarkAlongBarMm[i], 0.0, i == 2 ? -kCenterProtrusionMm : 0.0);
  const double half_support = kSupportSpacingMm * 0.5;
  h.supports[0] = cv::Vec3d(-half_support, 0.0, kJigToSubjectMm);
  h.supports[1] = cv::Vec3d(half_support, 0.0, kJigToSubjectMm);
  h.pupils_far[0] = cv::Vec3d(-s.pd_right_mm, s.pupil_drop_mm, kJigToPupilMm);
  h.pupils_far[1] = cv::Vec3d(s.pd_left_mm, s.pupil_drop_mm, kJigToPupilMm);
  for (int n = 0; n < 2; ++n) h.eye_centers[n] = h.pupils_far[n] + cv::Vec3d(0.0, 0.0, kEyeRotationRadiusMm);
  h.ffa = Rad(s.ffa_deg);
  // Dividing by the cosine turns a sideways distance into one along the tilted lens plane, so
  // LensPoint at this abscissa lies exactly half of dbl_mm from the middle. The value is negative
  // when the supports stand wider than that.
  h.lens_s_inner = (s.dbl_mm * 0.5 - half_support) / std::cos(h.ffa);
  h.lens_s_outer = h.lens_s_inner + s.box_a_mm;
  const double fh[2] = {s.fh_right_mm, s.fh_left_mm};
  for (int n = 0; n < 2; ++n) {
    // Heights are measured from the lower box edge up to the pupil: with a drop of 22, a fitting
    // height of 20 and a box of 40 mm, the bottom lies at 42 and the top at 2.
    h.box_bottom[n] = s.pupil_drop_mm + fh[n];
    h.box_top[n] = h.box_bottom[n] - s.box_b_mm;
  }
  return h;
}

// A point of side n's lens plane: abscissa a along the plane from the support (positive toward
// the temple), head y; head frame.
cv::Vec3d LensPoint(const HeadModel& h, int n, double a, double y) {
  const double side = n == 0 ? -1.0 : 1.0;
  const cv::Vec3d& sup = h.supports[n];
  // The side sign mirrors x only; for a positive ffa both temple ends recede from the camera.
  return cv::Vec3d(sup[0] + side * a * std::cos(h.ffa), y, sup[2] + a * std::sin(h.ffa));
}

cv::Point3d P3(const cv::Vec3d& v) {
  return {v[0], v[1], v[2]};
}

// Everything of the truth; the pose and head for the drawing. False for a scene behind the camera.
bool BuildTruth(const JigScene& scene, const JigScene& eff, const Pose& pose, const HeadModel& h, JigTruth& t) {
  // Points are projected before their depth is checked, so a refused scene leaves t partly filled;
  // ComputeJigTruth resets it in that case.
  t = JigTruth{};
  t.width = eff.width;
  t.height = eff.height;
  t.fov_deg = eff.fov_deg;
  t.focal_px = pose.focal;

  std::vector<cv::Vec3d> all;
  for (int i = 0; i < kMarkCount; ++i) {
    const cv::Vec3d m = ToCamera(pose, h.marks[i]);
    t.marks_mm[i] = P3(m);
    t.marks[i] = Project(pose, m);
    all.push_back(m);
  }
  t.bar_center_mm = P3(pose.bar_center);
  for (int n = 0; n < 2; ++n) {
    t.supports_mm[n] = P3(ToCamera(pose, h.supports[n]));
    cv::Vec3d pupil = ToCamera(pose, h.pupils_far[n]);
    if (eff.converge) {
      const cv::Vec3d c = ToCamera(pose, h.eye_centers[n]);
      // The pupil moves on a sphere around the centre of rotation, and the camera sits at the
      // origin, so shortening c by the radius makes the eye look into it. If the radius is 0.02 of
      // the length of c, the pupil lies at 0.98 c.
      pupil = c - c * (kEyeRotationRadiusMm / cv::norm(c));  // toward the camera at the origin
    }
    t.pupils_mm[n] = P3(pupil);
    t.eyes[n] = Project(pose, pupil);
    const cv::Vec3d uo = ToCamera(pose, LensPoint(h, n, h.lens_s_outer, h.box_top[n]));
    const cv::Vec3d li = ToCamera(pose, LensPoint(h, n, h.lens_s_inner, h.box_bottom[n]));
    t.upper_outer_mm[n] = P3(uo);
    t.lower_inner_mm[n] = P3(li);
    t.upper_outer[n] = Project(pose, uo);
    t.lower_inner[n] = Project(pose, li);
    all.insert(all.end(), {pupil, uo, li});
  }
  for (const cv::Vec3d& v : all)
    if (!(v[2] >= kNearestDepthMm)) return false;

  // Per-eye and signed values are taken from the effective scene, so for a mirrored head they
  // describe the picture as drawn, not the scene as passed in.
  t.distance_mm = eff.distance_mm;
  t.roll_deg = eff.roll_deg;
  t.inclination_deg = eff.inclination_deg;
  t.turn_deg = eff.turn_deg;
  t.pd_right_mm = eff.pd_right_mm;
  t.pd_left_mm = eff.pd_left_mm;
  t.pd_total_mm = eff.pd_right_mm + eff.pd_left_mm;
  t.fh_right_mm = eff.fh_right_mm;
  t.fh_left_mm = eff.fh_left_mm;
  t.box_a_right_mm = t.box_a_left_mm = eff.box_a_mm;
  t.box_b_right_mm = t.box_b_left_mm = eff.box_b_mm;
  t.dbl_mm = eff.dbl_mm;
  t.ffa_deg = eff.ffa_deg;
  t.mirrored = scene.mirror;
  t.inverted = scene.inverted;
  return true;
}

// ---- Drawing ------------------------------------------------------------------------------

using Rgb = cv::Scalar;  // (R, G, B, A) in an RGBA picture

const Rgb kWall(188, 194, 200, 255);
const Rgb kHair(62, 44, 32, 255);
const Rgb kSkin(226, 186, 158, 255);
const Rgb kSkinShade(196, 150, 124, 255);
const Rgb kSclera(236, 232, 228, 255);
const Rgb kIris(92, 66, 44, 255);
const Rgb kPupil(14, 12, 12, 255);
const Rgb kFrame(36, 32, 34, 255);
const Rgb kBar(236, 236, 232, 255);
const Rgb kBarEdge(150, 150, 150, 255);
const Rgb kSupport(70, 70, 76, 255);
const Rgb kStem(120, 120, 126, 255);
constexpr unsigned char kDarkCell = 28;
constexpr unsigned char kLightCell = 242;
constexpr int kShift = 8;  // fixed-point bits of the polygon vertices
constexpr double kOne = 1 << kShift;

// Draws shapes given in camera-frame millimetres straight into the picture, each call covering
// what is there. It holds references only, so the picture and the pose must outlive it. FillHull,
// Polyline and Ellipse drop a shape completely if one of its points cannot be projected.
class Painter {
 public:
  Painter(cv::Mat& rgba, const Pose& pose) : img_(rgba), pose_(pose) {}

  // Scale at the depth of one point: a focal length of 1000 px and a depth of 400 mm give 2.5 px
  // per mm.
  double PxPerMm(const cv::Vec3d& cam) const { return pose_.focal / cam[2]; }

  // Fills the convex hull of the projected camera-frame points.
  void FillHull(const std::vector<cv::Vec3d>& cam_points, const Rgb& colour) {
    std::vector<cv::Point2f> pts;
    for (const cv::Vec3d& v : cam_points) {
      const cv::Point2d q = Project(pose_, v);
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
      pts.emplace_back(static_cast<float>(q.x), static_cast<float>(q.y));
    }
    std::vector<cv::Point2f> hull;
    cv::convexHull(pts, hull);
    std::vector<cv::Point> fixed;
    for (const cv::Point2f& q : hull) fixed.push_back(Fixed(q));
    if (fixed.size() >= 3) cv::fillConvexPoly(img_, fixed, colour, cv::LINE_AA, kShift);
  }

  void Polyline(const std::vector<cv::Vec3d>& cam_points, bool closed, const Rgb& colour, double width_mm) {
    std::vector<cv::Point> fixed;
    double scale = 0.0;
    for (const cv::Vec3d& v : cam_points) {
      const cv::Point2d q = Project(pose_, v);
      if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
      fixed.push_back(Fixed(q));
      scale = std::max(scale, PxPerMm(v));
    }
    if (fixed.size() < 2) return;
    // One thickness serves the whole line, taken from its nearest point: 2 mm at 2.4 px per mm
    // gives 4.8, drawn as 5 px. Distant lines keep at least 1 px.
    const int thickness = std::max(1, static_cast<int>(std::lround(width_mm * scale)));
    cv::polylines(img_, fixed, closed, colour, thickness, cv::LINE_AA, kShift);
  }

  // The axes are half lengths scaled by the depth of the centre alone. The shape faces the camera
  // and is not foreshortened by a turned head; only the given angle tilts it.
  void Ellipse(const cv::Vec3d& center_cam, double axis_x_mm, double axis_y_mm, double angle_deg, const Rgb& colour) {
    const cv::Point2d c = Project(pose_, center_cam);
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return;
    const double k = PxPerMm(center_cam);
    cv::ellipse(img_, Fixed(c), cv::Size(Fixed1(axis_x_mm * k), Fixed1(axis_y_mm * k)), angle_deg, 0, 360, colour,
                cv::FILLED, cv::LINE_AA, kShift);
  }

  // A 2 x 2 checker of side kMarkSideMm centred on `center` (camera frame) in the plane spanned
  // by the unit vectors ex (along the bar) and ey (down), supersampled 4 x 4 per pixel so that the
  // X-corner lands on the projected centre to a small fraction of a pixel.
  void Checker(const cv::Vec3d& center, const cv::Vec3d& ex, const cv::Vec3d& ey, bool inverted) {
    const double half = kMarkSideMm * 0.5;
    const cv::Matx33d k(pose_.focal, 0, pose_.cx, 0, pose_.focal, pose_.cy, 0, 0, 1);
    // The columns ex, ey and center carry a plane point (a, b, 1), in mm, to the camera point a *
    // ex + b * ey + center. Multiplied by the camera matrix this is a homography, and its inverse
    // takes each pixel sample back to millimetres on the mark.
    const cv::Matx33d plane(ex[0], ey[0], center[0], ex[1], ey[1], center[1], ex[2], ey[2], center[2]);
    const cv::Matx33d to_pixel = k * plane;
    const cv::Matx33d to_plane = to_pixel.inv();
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (double a : {-half, half})
      for (double b : {-half, half}) {
        const cv::Vec3d q = to_pixel * cv::Vec3d(a, b, 1.0);
        if (!(q[2] > 0)) return;
        x0 = std::min(x0, q[0] / q[2]);
        x1 = std::max(x1, q[0] / q[2]);
        y0 = std::min(y0, q[1] / q[2]);
        y1 = std::max(y1, q[1] / q[2]);
      }
    // The box gets a margin of a pixel for the subsamples and is clamped to the picture. For a
    // mark wholly outside, the ranges come out empty and nothing is drawn.
    const int left = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int right = std::min(img_.cols - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int top = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int bottom = std::min(img_.rows - 1, static_cast<int>(std::ceil(y1)) + 1);
    constexpr int kSub = 4;
    for (int y = top; y <= bottom; ++y) {
      cv::Vec4b* row = img_.ptr<cv::Vec4b>(y);
      for (int x = left; x <= right; ++x) {
        int covered = 0, dark = 0;
        for (int sy = 0; sy < kSub; ++sy)
          for (int sx = 0; sx < kSub; ++sx) {
            // Samples lie at -0.375, -0.125, 0.125 and 0.375 around the whole number, which puts
            // pixel centres at integer coordinates. Shifting this would move the drawn corner away
            // from the projected mark.
            const double u = x + (sx + 0.5) / kSub - 0.5, v = y + (sy + 0.5) / kSub - 0.5;
            const cv::Vec3d q = to_plane * cv::Vec3d(u, v, 1.0);
            const double a = q[0] / q[2], b = q[1] / q[2];
            if (std::abs(a) > half || std::abs(b) > half) continue;
            ++covered;
            const bool upper_left_or_lower_right = (a < 0) == (b < 0);
            if (upper_left_or_lower_right != inverted) ++dark;
          }
        if (covered == 0) continue;
        const double cover = covered / double(kSub * kSub);
        // Edge pixels mix with what is underneath: with 8 of 16 samples covered, 4 of them dark,
        // ink is 135 and cover 0.5, so a background of 201 becomes 168.
        const double ink = (dark * kDarkCell + (covered - dark) * kLightCell) / double(covered);
        for (int c = 0; c < 3; ++c) row[x][c] = cv::saturate_cast<uchar>(row[x][c] * (1.0 - cover) + ink * cover);
      }
    }
  }

 private:
  // Fixed-point vertices, kept far outside any picture but inside the range of int.
  static int FixedValue(double v) {
    // 4.0e6 px times 256 is about 1.02e9, below the int limit of 2.1e9.
    constexpr double kLimit = 4.0e6;  // px
    return static_cast<int>(std::lround(std::clamp(v, -kLimit, kLimit) * kOne));
  }
  static cv::Point Fixed(const cv::Point2d& q) { return {FixedValue(q.x), FixedValue(q.y)}; }
  static int Fixed1(double v) { return std::max(1, FixedValue(v)); }

  cv::Mat& img_;
  const Pose& pose_;
};

// Backdrop scaled to cover the frame, centred.
void DrawBackdropCover(const cv::Mat& backdrop, cv::Mat& rgba) {
  const double scale = std::max(rgba.cols / double(backdrop.cols), rgba.rows / double(backdrop.rows));
  const double src_w = rgba.cols / scale, src_h = rgba.rows / scale;
  // A forward map from backdrop to picture, which warpAffine inverts itself. A 1000 x 1000
  // backdrop on 1280 x 720 gets scale 1.28, shows 562.5 of its rows and is shifted up by 280 px.
  const cv::Matx23d m(scale, 0, -(backdrop.cols - src_w) * 0.5 * scale, 0, scale,
                      -(backdrop.rows - src_h) * 0.5 * scale);
  cv::warpAffine(backdrop, rgba, m, rgba.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
}

// Backdrop moved, turned and scaled so that its two pupils land on the rendered ones.
void DrawBackdropFitted(const cv::Mat& backdrop, const cv::Point2d from[2], const cv::Point2d to[2], cv::Mat& rgba) {
  const cv::Point2d df = from[1] - from[0], dt = to[1] - to[0];
  const double scale = std::hypot(dt.x, dt.y) / std::max(1e-9, std::hypot(df.x, df.y));
  const double angle = std::atan2(dt.y, dt.x) - std::atan2(df.y, df.x);
  const double c = scale * std::cos(angle), s = scale * std::sin(angle);
  // The shift is chosen so that from[0] lands on to[0]; scale and angle then carry from[1] onto
  // to[1]. Where the photograph does not reach, its border pixels are repeated.
  const cv::Matx23d m(c, -s, to[0].x - (c * from[0].x - s * from[0].y), s, c,
                      to[0].y - (s * from[0].x + c * from[0].y));
  cv::warpAffine(backdrop, rgba, m, rgba.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
}

// Coordinates are head-frame millimetres, with heights counted from the pupil drop so that the
// features move with the eyes. Larger shapes come first: hair, skin, then the eyes on top.
void DrawFace(Painter& paint, const Pose& pose, const HeadModel& h, const JigScene& s, const JigTruth& t) {
  auto cam = [&](double x, double y, double z) { return ToCamera(pose, cv::Vec3d(x, y, z)); };
  const double drop = s.pupil_drop_mm;
  const double roll = s.roll_deg;
  paint.Ellipse(cam(0, drop - 8, 70), 84, 118, roll, kHair);
  paint.Ellipse(cam(0, drop + 18, 60), 74, 104, roll, kSkin);
  for (int n = 0; n < 2; ++n) {
    const double side = n == 0 ? -1.0 : 1.0;
    const cv::Vec3d& far = h.pupils_far[n];
    // Eyebrow, lid shade, white of the eye, iris and pupil.
    paint.Polyline(
        {cam(far[0] - side * 14, drop - 12, 20), cam(far[0], drop - 16, 20), cam(far[0] + side * 18, drop - 13, 20)},
        false, kHair, 3.0);
    paint.Ellipse(cam(far[0], drop - 1, far[2]), 15, 8, roll, kSkinShade);
    paint.Ellipse(cam(far[0], drop, far[2]), 13, 6, roll, kSclera);
    // Iris and pupil are centred on the truth's pupil, which may have turned toward the camera,
    // while the white stays at the straight-ahead position.
    const cv::Vec3d pupil(t.pupils_mm[n].x, t.pupils_mm[n].y, t.pupils_mm[n].z);
    paint.Ellipse(pupil, 5.8, 5.8, 0, kIris);
    paint.Ellipse(pupil, 1.9, 1.9, 0, kPupil);
  }
  paint.Polyline({cam(-2, drop + 4, 8), cam(-5, drop + 32, -2), cam(0, drop + 36, -6), cam(6, drop + 34, -2)}, false,
                 kSkinShade, 2.0);
  paint.Polyline({cam(-22, drop + 58, 10), cam(0, drop + 62, 6), cam(22, drop + 58, 10)}, false, Rgb(170, 96, 96, 255),
                 3.0);
}

void DrawFrame(Painter& paint, const Pose& pose, const HeadModel& h) {
  const double mid_a = 0.5 * (h.lens_s_inner + h.lens_s_outer);
  const double half_a = 0.5 * (h.lens_s_outer - h.lens_s_inner);
  for (int n = 0; n < 2; ++n) {
    const double mid_y = 0.5 * (h.box_top[n] + h.box_bottom[n]);
    const double half_b = 0.5 * (h.box_bottom[n] - h.box_top[n]);
    std::vector<cv::Vec3d> rim;
    for (int i = 0; i < 96; ++i) {
      const double th = 2.0 * kPi * i / 96.0;
      const double c = std::cos(th), s = std::sin(th);
      // A rounded-rectangle lens that touches its box on all four sides.
      const double a = mid_a + half_a * std::copysign(std::pow(std::abs(c), 0.5), c);
      const double y = mid_y + half_b * std::copysign(std::pow(std::abs(s), 0.5), s);
      rim.push_back(ToCamera(pose, LensPoint(h, n, a, y)));
    }
    paint.Polyline(rim, true, kFrame, 1.8);
    const double top_y = h.box_top[n] + 0.15 * (h.box_bottom[n] - h.box_top[n]);
    // The side arm starts 15 percent down the outer edge. Its 40 mm run backward is a direction,
    // so it is rotated without adding the bar centre again.
    paint.Polyline({ToCamera(pose, LensPoint(h, n, h.lens_s_outer, top_y)),
                    ToCamera(pose, LensPoint(h, n, h.lens_s_outer + 6, top_y) + pose.rotation * cv::Vec3d(0, 0, 40))},
                   false, kFrame, 2.5);
  }
  const double bridge_y = 0.5 * (h.box_top[0] + h.box_top[1]) + 0.25 * (h.box_bottom[0] - h.box_top[0]);
  paint.Polyline({ToCamera(pose, LensPoint(h, 0, h.lens_s_inner + 1, bridge_y)),
                  ToCamera(pose, cv::Vec3d(0, bridge_y - 3, kJigToSubjectMm - 4)),
                  ToCamera(pose, LensPoint(h, 1, h.lens_s_inner + 1, bridge_y))},
                 false, kFrame, 2.0);
}

// The order stands in for a depth test: supports, bar, the four marks on the bar, then stem, plate
// and the mark in front. Moving a part earlier lets the ones behind it paint over it.
void DrawJig(Painter& paint, const Pose& pose, const HeadModel& h, bool inverted) {
  auto cam = [&](double x, double y, double z) { return ToCamera(pose, cv::Vec3d(x, y, z)); };
  const double hb = kBarHeightMm * 0.5, hl = kBarLengthMm * 0.5;
  // Supports: from the bar back to the frame.
  for (int n = 0; n < 2; ++n) {
    const double x = h.supports[n][0];
    std::vector<cv::Vec3d> block;
    for (double dx : {-2.0, 2.0})
      for (double y : {hb - 1.0, hb + 7.0})
        for (double z : {1.0, kJigToSubjectMm}) block.push_back(cam(x + dx, y, z));
    paint.FillHull(block, kSupport);
  }
  // The bar: a light face with a thin darker rim, and a body 4 mm deep behind it.
  std::vector<cv::Vec3d> body, face;
  for (double x : {-hl, hl})
    for (double y : {-hb, hb}) {
      for (double z : {0.0, 4.0}) body.push_back(cam(x, y, z));
      face.push_back(cam(x, y, 0.0));
    }
  // The full body is painted in the edge colour and the front face, 0.6 mm smaller on each side,
  // over it; what remains visible is the rim.
  paint.FillHull(body, kBarEdge);
  std::vector<cv::Vec3d> inner;
  for (double x : {-hl + 0.6, hl - 0.6})
    for (double y : {-hb + 0.6, hb - 0.6}) inner.push_back(cam(x, y, 0.0));
  paint.FillHull(inner, kBar);

  // Axes are rotated only, as Checker expects unit directions. The same pair serves each mark
  // because their planes are parallel.
  const cv::Vec3d ex = pose.rotation * cv::Vec3d(1, 0, 0);
  const cv::Vec3d ey = pose.rotation * cv::Vec3d(0, 1, 0);
  // Mark 2 is left out here and drawn last, since the stem and plate would cover it.
  for (int i : {0, 1, 3, 4}) paint.Checker(ToCamera(pose, h.marks[i]), ex, ey, inverted);

  // The Center mark on its stem, on a light plate of its own.
  std::vector<cv::Vec3d> stem;
  for (double x : {-2.5, 2.5})
    for (double y : {-2.5, 2.5})
      for (double z : {0.0, -kCenterProtrusionMm}) stem.push_back(cam(x, y, z));
  paint.FillHull(stem, kStem);
  // The plate leaves 2.5 mm of light border around the mark, so the checker's outer edges never
  // meet the darker stem directly.
  const double plate = kMarkSideMm * 0.5 + 2.5, zc = -kCenterProtrusionMm;
  std::vector<cv::Vec3d> plate_body, plate_face;
  for (double x : {-plate, plate})
    for (double y : {-plate, plate}) {
      for (double z : {zc, zc + 2.0}) plate_body.push_back(cam(x, y, z));
      plate_face.push_back(cam(x * 0.95, y * 0.95, zc));
    }
  paint.FillHull(plate_body, kBarEdge);
  paint.FillHull(plate_face, kBar);
  paint.Checker(ToCamera(pose, h.marks[2]), ex, ey, inverted);
}

// Brightness running linearly from 1 - g to 1 + g across the picture along the light angle.
void ApplyLight(cv::Mat& rgba, double gradient, double angle_deg) {
  if (gradient <= 0.0) return;
  const double ca = std::cos(Rad(angle_deg)), sa = std::sin(Rad(angle_deg));
  // Half the picture's extent along the light direction, so the factors 1 - g and 1 + g are
  // reached at its far ends. With g = 0.2 and angle 0 on 1000 columns, x = 0 gets 0.8 and x = 500
  // gets 1.0.
  const double extent = std::max(1e-9, 0.5 * (rgba.cols * std::abs(ca) + rgba.rows * std::abs(sa)));
  const double cx = rgba.cols * 0.5, cy = rgba.rows * 0.5;
  for (int y = 0; y < rgba.rows; ++y) {
    cv::Vec4b* row = rgba.ptr<cv::Vec4b>(y);
    const double base = 1.0 + gradient * (y - cy) * sa / extent;
    const double step = gradient * ca / extent;
    for (int x = 0; x < rgba.cols; ++x) {
      const double f = base + step * (x - cx);
      for (int c = 0; c < 3; ++c) row[x][c] = cv::saturate_cast<uchar>(row[x][c] * f);
    }
  }
}

// Sensor noise: independent Gaussian values per colour channel, drawn from a table of 4096
// normal samples by a xorshift generator (both seeded), so a full frame costs a few ms.
void ApplyNoise(cv::Mat& rgba, double sigma, unsigned seed) {
  if (sigma <= 0.0) return;
  constexpr int kTable = 4096;
  cv::Mat table(1, kTable, CV_32F);
  cv::RNG rng(seed == 0 ? 0x9e3779b9u : seed);
  rng.fill(table, cv::RNG::NORMAL, 0.0, sigma);
  const float* normal = table.ptr<float>(0);
  uint32_t state = seed * 2654435761u + 0x6d2b79f5u;
  // Xorshift never leaves zero, which would give every channel the same sample, so a zero state is
  // replaced.
  if (state == 0) state = 1;
  for (int y = 0; y < rgba.rows; ++y) {
    cv::Vec4b* row = rgba.ptr<cv::Vec4b>(y);
    for (int x = 0; x < rgba.cols; ++x)
      for (int c = 0; c < 3; ++c) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Shifting by 20 keeps the top 12 of 32 bits, an index from 0 to 4095 that matches the
        // table size exactly; a different kTable needs a different shift.
        row[x][c] = cv::saturate_cast<uchar>(row[x][c] + normal[state >> 20]);
      }
  }
}

}  // namespace

// Takes a point already in the camera frame, so only picture size and field of view matter; the
// scene's pose and mirror flag are not applied. Sizes or angles out of range give NaN, as does a
// point not in front of the camera.
cv::Point2d ProjectToPicture(const JigScene& scene, const cv::Point3d& point_mm) {
  if (scene.width < 1 || scene.height < 1 || !std::isfinite(scene.fov_deg) || scene.fov_deg < 1.0 ||
      scene.fov_deg > 170.0)
    return {kNaN, kNaN};
  Pose p;
  p.focal = FocalPx(scene.width, scene.height, scene.fov_deg);
  p.cx = scene.width * 0.5;
  p.cy = scene.height * 0.5;
  return Project(p, cv::Vec3d(point_mm.x, point_mm.y, point_mm.z));
}

bool ComputeJigTruth(const JigScene& scene, JigTruth& truth) {
  truth = JigTruth{};
  if (!SceneInRange(scene)) return false;
  const JigScene eff = Effective(scene);
  const Pose pose = MakePose(eff);
  const HeadModel head = MakeHead(eff);
  // Clearing again on failure keeps callers from seeing half-filled values.
  if (!BuildTruth(scene, eff, pose, head, truth)) {
    truth = JigTruth{};
    return false;
  }
  return true;
}

bool RenderJigScene(const JigScene& scene, cv::Mat& rgba, JigTruth& truth) {
  // Dropping the old buffer first makes create allocate a new one below, so pixels shared with
  // another Mat are not painted over.
  rgba.release();
  // The truth comes first: it refuses bad scenes before any memory is taken, and the drawing needs
  // its pupil positions.
  if (!ComputeJigTruth(scene, truth)) return false;
  if (!scene.backdrop.empty() && scene.backdrop.type() != CV_8UC4) {
    truth = JigTruth{};
    return false;
  }
  const JigScene eff = Effective(scene);
  const Pose pose = MakePose(eff);
  const HeadModel head = MakeHead(eff);

  // A negative eye coordinate means the pupils are not given; the backdrop is then scaled to cover
  // the frame instead of being fitted.
  const bool fitted = !scene.backdrop.empty() && scene.backdrop_eyes[0].x >= 0.0 && scene.backdrop_eyes[0].y >= 0.0 &&
                      scene.backdrop_eyes[1].x >= 0.0 && scene.backdrop_eyes[1].y >= 0.0;
  if (fitted) {
    const cv::Point2d d = scene.backdrop_eyes[1] - scene.backdrop_eyes[0];
    if (!(std::hypot(d.x, d.y) >= 1.0)) {  // no fit without two distinct pupils (or with NaN)
      truth = JigTruth{};
      return false;
    }
  }
  try {
    rgba.create(eff.height, eff.width, CV_8UC4);
    if (scene.backdrop.empty()) {
      rgba.setTo(kWall);
    } else if (!fitted) {
      cv::Mat backdrop = scene.backdrop;
      if (scene.mirror) cv::flip(scene.backdrop, backdrop, 1);
      DrawBackdropCover(backdrop, rgba);
    } else {
      cv::Mat backdrop = scene.backdrop;
      cv::Point2d from[2] = {scene.backdrop_eyes[0], scene.backdrop_eyes[1]};
      if (scene.mirror) {
        // The mirrored photograph's right eye is the original's left eye, flipped.
        cv::flip(scene.backdrop, backdrop, 1);
        // Column x goes to cols - 1 - x. On a 512 px portrait with eyes at 202.6 and 246.3 the new
        // right eye is 511 - 246.3 = 264.7 and the new left eye 308.4.
        const double w = scene.backdrop.cols - 1.0;
        from[0] = {w - scene.backdrop_eyes[1].x, scene.backdrop_eyes[1].y};
        from[1] = {w - scene.backdrop_eyes[0].x, scene.backdrop_eyes[0].y};
      }
      DrawBackdropFitted(backdrop, from, truth.eyes, rgba);
    }
    Painter paint(rgba, pose);
    // A fitted photograph brings its own face; with a covering backdrop or none the drawn face is
    // still wanted.
    if (scene.draw_face && !fitted) DrawFace(paint, pose, head, eff, truth);
    DrawFrame(paint, pose, head);
    DrawJig(paint, pose, head, scene.inverted);
    // Light acts on the scene, blur on the lit image, and noise comes last: blurred afterwards,
    // the noise would lose its pixel-to-pixel grain and much of its strength.
    ApplyLight(rgba, eff.light_gradient, eff.light_angle_deg);
    if (eff.blur_sigma > 0.0) cv::GaussianBlur(rgba, rgba, cv::Size(0, 0), eff.blur_sigma);
    ApplyNoise(rgba, eff.noise_sigma, eff.seed);
  } catch (const cv::Exception&) {
    // An OpenCV error, such as a failed allocation, ends like a refused scene, so callers need to
    // check only the return value.
    rgba.release();
    truth = JigTruth{};
    return false;
  }
  return true;
}

}  // namespace fixtures
