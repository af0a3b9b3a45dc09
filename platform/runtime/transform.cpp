/*
 * Quaternion arithmetic for scene rotations: it builds turns from an axis or Euler angles,
 * composes them, rotates vectors and reads angles back. FromEuler multiplies three AngleAxis
 * turns, and ToEuler undoes exactly that order, so the two must change together. Rotate and
 * ToEuler expect a unit quaternion and do not normalise it.
 */
#include "platform/runtime/transform.h"

#include <cmath>

namespace platform {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  // Adding 360 to a tiny negative such as -0.000001 rounds to 360 in float, so this second check
  // keeps the result below 360.
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

}  // namespace

// In a * b the turn b is applied first, then a.
Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion Quaternion::AngleAxis(float degrees, Vec3 axis) {
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  if (length <= 0.0f) return {};
  const float half = degrees * kDegToRad * 0.5f;
  const float s = std::sin(half) / length;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::FromEuler(Vec3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

Vec3 Quaternion::ToEuler() const {
  const float r02 = 2 * (x * z + y * w);
  const float r22 = 1 - 2 * (x * x + y * y);
  const float r10 = 2 * (x * y + z * w);
  const float r11 = 1 - 2 * (x * x + z * z);
  const float r12 = 2 * (y * z - x * w);
  Vec3 e;
  // r12 is minus the sine of the x angle. Near 1 or -1 the arguments of both atan2 calls shrink
  // towards zero and would yield noise.
  if (std::fabs(r12) < 0.99999f) {
    e.x = std::asin(-r12) * kRadToDeg;
    e.y = std::atan2(r02, r22) * kRadToDeg;
    e.z = std::atan2(r10, r11) * kRadToDeg;
  } else {  // looking straight up or down: put the whole turn into y
    const float r00 = 1 - 2 * (y * y + z * z);
    const float r20 = 2 * (x * z - y * w);
    e.x = r12 < 0 ? 90.0f : -90.0f;
    e.y = std::atan2(-r20, r00) * kRadToDeg;
    e.z = 0;
  }
  return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

// Gives the same result as q * v * inverse(q), with two cross products instead of two quaternion
// products.
Vec3 Quaternion::Rotate(Vec3 v) const {
  const Vec3 u{x, y, z};
  const Vec3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

}  // namespace platform
