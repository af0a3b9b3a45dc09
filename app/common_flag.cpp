/*
 * Does its bit work on unsigned values and converts back to int at the end, so that bit 31 can be
 * handled like the others.
 */
#include "app/common_flag.h"

#include <cstdint>

namespace {
std::uint32_t Bit(int number) {
  // Masking keeps the shift within 0 to 31, where it is defined: 33 gives bit 1, and -1 gives bit
  // 31.
  return std::uint32_t{1} << (static_cast<unsigned>(number) & 31u);
}
}  // namespace

void CommonFlag::flagUp(int& flag, int number) {
  flag = static_cast<int>(static_cast<std::uint32_t>(flag) | Bit(number));
}

void CommonFlag::flagDown(int& flag, int number) {
  flag = static_cast<int>(static_cast<std::uint32_t>(flag) & ~Bit(number));
}

bool CommonFlag::flagCheck(int flag, int number) {
  return (static_cast<std::uint32_t>(flag) & Bit(number)) != 0;
}
