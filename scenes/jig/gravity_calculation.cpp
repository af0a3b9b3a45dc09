#include "scenes/jig/gravity_calculation.h"

#include <charconv>
#include <cmath>

#include "platform/input/input.h"
#include "platform/log/log.h"

namespace {
// Shortest text that reads back as the same float ("2.2", "2").
std::string FloatText(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
}  // namespace

std::string GravityCalculation::FormatTilt(float a) {
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  // Adding 0 turns a negative zero (an upright device gives z x -90 = -0) into 0.
  const float tenths = std::nearbyint(a / 0.1f) * 0.1f + 0.0f;
  return FloatText(tenths) + "\n" + FloatText(std::nearbyint(a) + 0.0f);
}

void GravityCalculation::Start() {
  platform::Input::SetGyroEnabled(true);
}

void GravityCalculation::Update() {
  if (pause) return;
  const float a = platform::Input::acceleration().z * -90.0f;
  platform::LogDebug(FloatText(a));
  if (ratationText) ratationText->text = FormatTilt(a);
}
