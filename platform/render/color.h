// Colours of the runtime: `Color` with float channels 0..1 (materials, tints, widgets) and
// `Color32` with byte channels 0..255 (pixels). Conversions clamp; a Color32 built from ints
// keeps only the low byte of each channel, as a byte cast does (300 becomes 44).
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

struct Color32;

struct Color {
  float r = 0.0f;  // red, 0..1
  float g = 0.0f;  // green, 0..1
  float b = 0.0f;  // blue, 0..1
  float a = 1.0f;  // alpha, 0..1 (1 opaque)

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Green() { return {0, 1, 0, 1}; }
  static constexpr Color Blue() { return {0, 0, 1, 1}; }

  // Channel-wise product (a tint).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr bool operator==(const Color& o) const = default;
};

struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha = 255)
      : r(red), g(green), b(blue), a(alpha) {}
  // From ints, each truncated to its low byte.
  static constexpr Color32 FromInts(int red, int green, int blue, int alpha = 255) {
    return {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue),
            static_cast<uint8_t>(alpha)};
  }
  constexpr bool operator==(const Color32& o) const = default;
};

// Byte channel of a 0..1 value, clamped and rounded to nearest.
constexpr uint8_t ToByte(float v) {
  const float c = std::clamp(v, 0.0f, 1.0f);
  return static_cast<uint8_t>(c * 255.0f + 0.5f);
}

constexpr Color32 ToColor32(const Color& c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

constexpr Color ToColor(const Color32& c) {
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

}  // namespace platform
