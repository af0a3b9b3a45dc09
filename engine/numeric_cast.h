// Saturating number conversions shared by the engine's records and lists.
// Truncating a double that is NaN or beyond the int range is undefined in C++; candidate and
// ruler positions can carry such values from bad input, so every double-to-int step goes here.
#pragma once

#include <climits>
#include <cmath>

// v truncated toward zero; NaN gives 0, values beyond the int range give INT_MIN or INT_MAX.
inline int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// v clamped into the int range.
inline int SaturateToInt(long long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
