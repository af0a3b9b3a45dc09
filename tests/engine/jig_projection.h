// Test helper: projects a jig, pupils and lens-box corners posed in 3D into a pinhole picture, in
// double precision and independently of the engine, to feed the pose solver and correctors with
// realistic picture points.
#pragma once

#include <opencv2/core/types.hpp>

#include <array>
#include <cmath>

#include "engine/measurement_chain.h"

namespace jigtest {

struct Pose {
  double width = 1080, height = 1920, fov_long_deg = 60;
  double distance = 430, roll = 0, inclination = 0, turn = 0;  // mm, degrees
  double pd_right = 31.5, pd_left = 32, drop = 22;             // pupils, head frame mm
  double box_a = 52, box_b = 36, dbl = 18, fh_right = 20, fh_left = 20.5;
  bool mirror = false;  // mirror the picture left-right (x -> width - x), sides swapped
};

inline double Focal(const Pose& p) {
  const double long_side = std::max(p.width, p.height);
  return long_side * 0.5 / std::tan(p.fov_long_deg * 0.5 * M_PI / 180.0);
}

// Head frame (x toward the Right mark, y down, z into the face, origin the bar centre) to picture.
inline cv::Point2f Project(const Pose& p, cv::Point3d h) {
  const double t = p.turn * M_PI / 180, i = p.inclination * M_PI / 180, r = p.roll * M_PI / 180;
  cv::Point3d a(h.x * std::cos(t) + h.z * std::sin(t), h.y, -h.x * std::sin(t) + h.z * std::cos(t));
  cv::Point3d b(a.x, a.y * std::cos(i) - a.z * std::sin(i), a.y * std::sin(i) + a.z * std::cos(i));
  cv::Point3d c(b.x * std::cos(r) - b.y * std::sin(r), b.x * std::sin(r) + b.y * std::cos(r), b.z + p.distance);
  const double f = Focal(p);
  const double u = f * c.x / c.z + p.width / 2;
  return {static_cast<float>(p.mirror ? p.width - u : u), static_cast<float>(f * c.y / c.z + p.height / 2)};
}

inline std::array<cv::Point2f, 5> Marks(const Pose& p) {
  std::array<cv::Point2f, 5> m{Project(p, {-54, 0, 0}), Project(p, {-18, 0, 0}), Project(p, {0, 0, -23}),
                               Project(p, {18, 0, 0}), Project(p, {54, 0, 0})};
  if (p.mirror) std::swap(m[0], m[4]), std::swap(m[1], m[3]);
  return m;
}

inline JigMarkers Markers(const Pose& p) {
  const double bottom_r = p.drop + p.fh_right, bottom_l = p.drop + p.fh_left;
  const double in = p.dbl / 2, out = p.dbl / 2 + p.box_a;
  JigMarkers k;
  k.eyes = {Project(p, {-p.pd_right, p.drop, 23}), Project(p, {p.pd_left, p.drop, 23})};
  k.upper_outer = {Project(p, {-out, bottom_r - p.box_b, 10}), Project(p, {out, bottom_l - p.box_b, 10})};
  k.lower_inner = {Project(p, {-in, bottom_r, 10}), Project(p, {in, bottom_l, 10})};
  if (p.mirror) {
    std::swap(k.eyes[0], k.eyes[1]);
    std::swap(k.upper_outer[0], k.upper_outer[1]);
    std::swap(k.lower_inner[0], k.lower_inner[1]);
  }
  return k;
}

// Rotates a picture point about the picture centre by deg degrees (positive: clockwise on the
// screen, so a positive roll puts the Right mark lower).
inline cv::Point2f RollPoint(const Pose& p, cv::Point2f q, double deg) {
  const double r = deg * M_PI / 180, cx = p.width / 2, cy = p.height / 2;
  const double dx = q.x - cx, dy = q.y - cy;
  return {static_cast<float>(cx + dx * std::cos(r) - dy * std::sin(r)),
          static_cast<float>(cy + dx * std::sin(r) + dy * std::cos(r))};
}

}  // namespace jigtest
