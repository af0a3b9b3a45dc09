// Position, rotation and scale of a scene object relative to its parent, and the small vector
// and rotation types the scenes compute with. Units are scene units (one per picture pixel in
// the result overlay) and degrees. World values are composed along the parent chain by
// SceneObject (worldPosition(), TransformPoint()).
#pragma once

namespace platform {

struct Vec2 {
  float x = 0;
  float y = 0;
};

struct Vec3 {
  float x = 0;
  float y = 0;
  float z = 0;

  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
  // Component-wise product.
  static Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// A unit quaternion; identity by default.
struct Quaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;

  // From angles in degrees, applied about z first, then x, then y.
  static Quaternion FromEuler(Vec3 degrees);
  // Rotation by `degrees` about an axis (need not be unit; zero axis gives identity).
  static Quaternion AngleAxis(float degrees, Vec3 axis);
  // Angles in degrees, each in [0, 360), inverse of FromEuler.
  Vec3 ToEuler() const;
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  Vec3 Rotate(Vec3 v) const;
  friend Quaternion operator*(const Quaternion& a, const Quaternion& b);
};

// The local part of a scene object's placement; identity by default.
struct Transform {
  Vec3 localPosition;                 // scene units, in the parent's space
  Quaternion localRotation;           // identity
  Vec3 localScale{1.0f, 1.0f, 1.0f};  // factors along the object's own axes
};

}  // namespace platform
