// Three-state capture status (none, bad, good) that changes only after two consecutive
// disagreeing medians of the last n pushed states. The jig preview owns two, with n = 10.
// A window size below 3 makes it inert: every push returns false and the output stays NONE.
#pragma once

#include "engine/median_int_1d.h"

class Smooth3Status {
 public:
  static constexpr int S3S_STATUS_NONE = 0;
  static constexpr int S3S_STATUS_BAD = 1;
  static constexpr int S3S_STATUS_GOOD = 2;
  static constexpr int S3S_CURRENT_WEIGHT_COUNT = 2;

  explicit Smooth3Status(int nBufferSize);
  ~Smooth3Status();

  // Each pushes one state (0, 1 or 2) and updates the output; false when inert.
  bool PushNone() { return ProcessPushValue(S3S_STATUS_NONE); }
  bool PushBad() { return ProcessPushValue(S3S_STATUS_BAD); }
  bool PushGood() { return ProcessPushValue(S3S_STATUS_GOOD); }
  bool isNone() const { return m_uOutValue == S3S_STATUS_NONE; }
  bool isBad() const { return m_uOutValue == S3S_STATUS_BAD; }
  bool isGood() const { return m_uOutValue == S3S_STATUS_GOOD; }
  // Resets the weight and the output and empties the median window.
  void clear();

  int _uOutValue() const { return m_uOutValue; }
  bool isReady() const { return m_bReady; }

 private:
  bool ProcessPushValue(int uStatus);

  bool m_bReady = false;
  MedianInt1D m_objMedian;                          // median over the last n states
  int m_nCurrentWeight = S3S_CURRENT_WEIGHT_COUNT;  // pushes left before the output may change
  int m_uOutValue = S3S_STATUS_NONE;                // output state
};
