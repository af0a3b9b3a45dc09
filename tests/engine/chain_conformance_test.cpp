// Conformance of the single-precision measuring chain with an independent double-precision
// evaluation of the same formulas (same constants, same steps), over a table of poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/measurement_chain.h"
#include "tests/engine/jig_projection.h"

namespace {

// ---- double-precision reference -----------------------------------------------------------
struct V2 {
  double x, y;
};
struct V3 {
  double x, y, z;
};
const double kRad = 0.017453292, kDeg = 57.29578;

// The angle spans the frame width, and one scale serves both axes, so pixels count as square. With
// w = 1080, fov = 35.983 and d = 430, a pixel covers about 0.2586 mm.
struct RefCamera {
  double w, h, fov;
  V3 To3D(V2 p, double d) const {
    const double k = std::tan(fov * 0.5 * kRad) * d * 2 / w;
    return {k * (p.x - w * 0.5), k * (p.y - h * 0.5), d};
  }
};
// The bearing is taken from +y towards +x, because atan2 gets x first. Turning (1, 0) about the
// origin by 90 therefore gives (0, -1); swapping the arguments would reverse every turn below.
V2 Rot(V2 c, V2 t, double deg) {
  const double d = std::hypot(t.x - c.x, t.y - c.y);
  const double b = std::atan2(t.x - c.x, t.y - c.y) + deg * kRad;
  return {c.x + d * std::sin(b), c.y + d * std::cos(b)};
}
// u is the position along segment b and t along segment a, both from 0 to 1 with the ends
// included. Parallel or zero-length segments and a shared start point are refused, and o is then
// left unwritten.
bool Intersect(V2& o, V2 a1, V2 a2, V2 b1, V2 b2) {
  const V2 r{a2.x - a1.x, a2.y - a1.y}, s{b2.x - b1.x, b2.y - b1.y};
  const double a = r.x * s.y - r.y * s.x;
  if (a == 0) return false;
  const double b = r.x * (a1.y - b1.y) - r.y * (a1.x - b1.x), u = b / a;
  if (u > 1 || u < 0) return false;
  const double c = (a1.y - b1.y) * s.x - (a1.x - b1.x) * s.y, t = c / a;
  if (t < 0 || t > 1 || (b == 0 && c == 0)) return false;
  o = {a1.x + r.x * t, a1.y + r.y * t};
  return true;
}
double Rate(const double* t, int n, double i) {
  if (i <= 0) return t[0];
  if (i >= n - 1) return t[n - 1];
  const int k = static_cast<int>(i);
  const double f = i - k;
  return t[k + 1] - (1 - f) * (t[k + 1] - t[k]);
}
// Columns step by 2 mm of pd from 56, rows by 50 mm of distance from 350. The result is half the
// correction, as it is added to each side: pd 64 at 400 mm reads 1.003 and gives 0.096.
double Weight(double pd, double dist) {
  static const double rows[5][9] = {{1.001, 1.0015, 1.003, 1.004, 1.005, 1.009, 1.02, 1.0215, 1.023},
                                    {1.0005, 1.001, 1.002, 1.0025, 1.003, 1.007, 1.016, 1.018, 1.02},
                                    {0.999, 1, 1.001, 1.0013, 1.0015, 1.005, 1.013, 1.014, 1.016},
                                    {0.998, 0.999, 0.9995, 1.0003, 1.001, 1.003, 1.011, 1.012, 1.014},
                                    {0.995, 0.996, 0.997, 1, 1.0005, 1.002, 1.008, 1.01, 1.011}};
  const double p = std::clamp(pd, 56.0, 72.0), z = std::clamp(dist, 350.0, 550.0);
  double r[5];
  for (int k = 0; k < 5; ++k) r[k] = Rate(rows[k], 9, (p - 56) * 0.5);
  return (p * Rate(r, 5, (z / 10 - 35) / 5) - p) * 0.5;
}

// In the arrays, index 0 is the right side and 1 the left.
struct RefResult {
  double d, ta, ia, ra, a[2], b[2], dbl, rpd, lpd, oh[2];
};

RefResult Reference(const RefCamera& cam, const std::array<cv::Point2f, 5>& jig, const JigMarkers& m, double ffa) {
  RefResult r{};
  const V2 centre{cam.w / 2, cam.h / 2};
  V2 j[5];
  for (int i = 0; i < 5; ++i) j[i] = {jig[i].x, jig[i].y};
  // A level bar gives 0, and a lower mark 4 gives a positive angle: 100 across and 10 down is 5.71
  // degrees. Turning by it puts marks 0 and 4 at equal height.
  r.ta = 90 - kDeg * std::atan2(j[4].x - j[0].x, j[4].y - j[0].y);
  V2 l[5];
  for (int i = 0; i < 5; ++i) l[i] = Rot(centre, j[i], r.ta);
  auto dist = [](V2 a, V2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
  // Marks 0 and 4 are taken as 108 mm apart. 300 px between them in a 1080 px frame at 35.983
  // degrees gives 598.6 mm.
  const double d = 108 * cam.w / dist(l[0], l[4]) * 0.5 / std::tan(cam.fov * 0.5 * kRad);
  r.d = d;
  // Equal outer gaps put c midway between marks 1 and 3. A wider 0-1 gap shifts it towards mark 1:
  // q = 1.1 goes 55% of the way from mark 3.
  const double q = dist(l[0], l[1]) / dist(l[3], l[4]);
  const V3 c = cam.To3D({l[3].x - q * 0.5 * (l[3].x - l[1].x), l[3].y - q * 0.5 * (l[3].y - l[1].y)}, d);
  // Mark 2 is projected 23 mm nearer than the others, so its offset from c over 23 is the sine of
  // the angle. An offset of 2 mm in y gives about 5 degrees.
  const V3 mark2 = cam.To3D(l[2], d - 23);
  r.ia = kDeg * std::asin((mark2.y - c.y) / 23);
  r.ra = -kDeg * std::asin((mark2.x - c.x) / 23);
  // From here on, a V2 may hold x and z of a 3-D point, so Rot turns it in the horizontal plane.
  const V2 c2 = Rot({c.x, c.z}, {c.x, c.z + 10}, r.ra);
  const V2 s2[2] = {Rot(c2, {c2.x - 47, c2.y}, r.ra), Rot(c2, {c2.x + 47, c2.y}, r.ra)};
  const V3 sup[2] = {{s2[0].x, c.y, s2[0].y}, {s2[1].x, c.y, s2[1].y}};
  // Only the depth survives the two turns; the pixel is then projected again at that depth, which
  // keeps the point on its own viewing ray. The ffa turn has opposite signs for the two sides, and
  // weight 2 with ffa 5 turns by 10 degrees.
  auto box3 = [&](int n, V2 p, double weight) {
    const V3 qq = cam.To3D(p, sup[n].z);
    const V2 q1 = Rot({sup[n].x, sup[n].z}, {qq.x, qq.z}, r.ra);
    const V2 q2 = Rot({sup[n].x, sup[n].z}, q1, (n == 0 ? 1 : -1) * ffa * weight);
    const double y = cam.To3D(p, q2.y).y;
    return cam.To3D(p, q2.y + (y - sup[n].y) * std::sin(r.ia * kRad));
  };
  // Markers come in captured-frame pixels, so they need the same levelling turn as the marks.
  V2 ui[2], uo[2], eye[2];
  for (int n = 0; n < 2; ++n) {
    ui[n] = Rot(centre, {m.lower_inner[n].x, m.lower_inner[n].y}, r.ta);
    uo[n] = Rot(centre, {m.upper_outer[n].x, m.upper_outer[n].y}, r.ta);
    eye[n] = Rot(centre, {m.eyes[n].x, m.eyes[n].y}, r.ta);
  }
  V3 ain[2];
  for (int n = 0; n < 2; ++n) {
    const V3 top = box3(n, uo[n], 2), bottom = box3(n, ui[n], 0.5);
    r.b[n] = std::hypot(top.y - bottom.y, top.z - bottom.z);
    const V2 mid{(ui[n].x + uo[n].x) / 2, (ui[n].y + uo[n].y) / 2};
    // Both ends of the width sit at the middle height and are pushed out by 1% of the half width:
    // 100 px becomes 101.
    ain[n] = box3(n, {mid.x + (ui[n].x - mid.x) * 1.01, mid.y}, 0.5);
    const V3 aout = box3(n, {mid.x + (uo[n].x - mid.x) * 1.01, mid.y}, 2);
    r.a[n] =
        std::sqrt(std::pow(aout.x - ain[n].x, 2) + std::pow(aout.y - ain[n].y, 2) + std::pow(aout.z - ain[n].z, 2));
  }
  r.dbl = std::hypot(ain[1].x - ain[0].x, ain[1].z - ain[0].z);
  // Same steps as box3, but pivoting on c and without the ffa turn.
  auto place = [&](V2 p, double z0) {
    const V3 qq = cam.To3D(p, z0);
    const V2 q1 = Rot({c.x, c.z}, {qq.x, qq.z}, r.ra);
    const double y = cam.To3D(p, q1.y).y;
    return cam.To3D(p, q1.y + (y - c.y) * std::sin(r.ia * kRad));
  };
  const V3 f = place({(ui[0].x + ui[1].x) / 2, (eye[0].y + eye[1].y) / 2}, d + 23);
  const V3 e[2] = {place(eye[0], d + 23), place(eye[1], d + 23)};
  const double zc = (e[0].z + e[1].z) * 0.5;
  // The added term grows with the eye's angle off the z axis: x = -31 at z = 453 is 3.9 degrees,
  // halved, which adds about 0.27 mm.
  r.rpd = std::hypot(e[0].x - f.x, e[0].z - zc) + 8 * std::sin((kDeg * std::atan2(e[0].z, e[0].x) - 90) * 0.5 * kRad);
  r.lpd = std::hypot(e[1].x - f.x, e[1].z - zc) + 8 * std::sin((90 - kDeg * std::atan2(e[1].z, e[1].x)) * 0.5 * kRad);
  // Taken once from the uncorrected sum, so both sides receive the same amount.
  const double v = Weight(r.rpd + r.lpd, d);
  r.rpd += v;
  r.lpd += v;
  for (int n = 0; n < 2; ++n) {
    const V3 top = box3(n, {eye[n].x, uo[n].y}, 1), bottom = box3(n, {eye[n].x, ui[n].y}, 1);
    V2 hit;
    // Works in the z-y plane, where {0, 0} is the camera: the height runs from the bottom point to
    // where the eye's line of sight crosses the side. Without a crossing the NAN makes EXPECT_NEAR
    // fail.
    r.oh[n] = Intersect(hit, {bottom.z, bottom.y}, {top.z, top.y}, {e[n].z, e[n].y}, {0, 0})
                  ? std::hypot(hit.x - bottom.z, hit.y - bottom.y)
                  : NAN;
  }
  return r;
}

// ---- the table ---------------------------------------------------------------------------
struct Case {
  double width, height, fov, distance, roll, inclination, turn, ffa;
};

const Case kCases[] = {
    {1080, 1920, 60, 430, 0, 0, 0, 5},   {1080, 1920, 60, 400, 0, 5, 2, 5},     {1080, 1920, 60, 450, 3, 10, -3, 5},
    {1080, 1920, 60, 420, -6, 2, 1, 0},  {1080, 1920, 68, 600, 1.5, -4, -1, 8}, {720, 1280, 60, 430, 2, 3, 3, 5},
    {1920, 1080, 70, 500, -2, 8, -2, 5}, {1080, 1920, 55, 350, 10, 15, 4, 3},
};

TEST(MeasurementChain, MatchesDoublePrecisionEvaluationOfTheSameFormulas) {
  for (const Case& k : kCases) {
    jigtest::Pose p;
    p.width = k.width;
    p.height = k.height;
    p.fov_long_deg = k.fov;
    p.distance = k.distance;
    p.roll = k.roll;
    p.inclination = k.inclination;
    p.turn = k.turn;
    CameraAngleManager camera;
    ASSERT_TRUE(camera.SetCameraInfoWideFOV({static_cast<float>(k.width), static_cast<float>(k.height)},
                                            static_cast<float>(k.fov)));
    MeasurementChain chain;
    chain.SetCamera(&camera);
    chain.box.m_fFFA = static_cast<float>(k.ffa);
    const std::array<cv::Point2f, 5> marks = jigtest::Marks(p);
    const JigMarkers markers = jigtest::Markers(p);
    ASSERT_EQ(chain.Run(marks, markers), 4);
    // The reference takes the angle already converted by the camera model, so this test does not
    // check that conversion independently.
    const RefCamera ref_camera{k.width, k.height, camera.cameraAngle()};
    const RefResult r = Reference(ref_camera, marks, markers, k.ffa);
    const std::string at = "case " + std::to_string(&k - kCases);
    // The tolerance scales with distance: 4.3e-3 mm at 430 mm.
    EXPECT_NEAR(chain.pose.m_fMmDistanceToTheSubject, r.d, 1e-3 * r.d / 100) << at;  // 1e-3 per 100 mm
    EXPECT_NEAR(chain.pose.m_fTA, r.ta, 1e-3) << at;
    EXPECT_NEAR(chain.pose.m_fIA, r.ia, 1e-3) << at;
    EXPECT_NEAR(chain.pose.m_fRA, r.ra, 1e-3) << at;
    for (int n = 0; n < 2; ++n) {
      EXPECT_NEAR(chain.box.SideBoxA(n), r.a[n], 1e-3) << at;
      EXPECT_NEAR(chain.box.SideBoxB(n), r.b[n], 1e-3) << at;
    }
    EXPECT_NEAR(chain.box.m_fDBL, r.dbl, 1e-3) << at;
    EXPECT_NEAR(chain.pd.m_fRPD, r.rpd, 1e-3) << at;
    EXPECT_NEAR(chain.pd.m_fLPD, r.lpd, 1e-3) << at;
    EXPECT_NEAR(chain.oh.m_fRightOH, r.oh[0], 1e-3) << at;
    EXPECT_NEAR(chain.oh.m_fLeftOH, r.oh[1], 1e-3) << at;
  }
}

}  // namespace
