// Reading a catalog number as a 32-bit integer: the records and the manager accept only JSON
// numbers without a fraction that fit an int.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

// Stores `value` in `out` when it is an integer number that fits an int; false otherwise.
inline bool JsonToInt32(const nlohmann::json& value, int& out) {
  if (value.is_number_unsigned()) {
    const std::uint64_t v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (!value.is_number_integer()) return false;
  const std::int64_t v = value.get<std::int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(v);
  return true;
}
