#pragma once
// Bit flags in an int: bit `number` modulo 32 (so 33 is bit 1 and 31 the sign bit).

class CommonFlag {
 public:
  CommonFlag() {}

  // Sets the bit in flag.
  static void flagUp(int& flag, int number);
  // Clears the bit in flag, leaving every other bit.
  static void flagDown(int& flag, int number);
  // True when the bit is set (the sign bit included).
  static bool flagCheck(int flag, int number);
};
