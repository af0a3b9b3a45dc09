// Steadies a live reading (the head's turn, the device tilt): a median over the last 10 raw
// inputs, then a linearly weighted moving average over the last n medians (weight 0.1 for the
// oldest slot up to 1.0 for the newest). The jig preview owns two, with n = 5. A window size
// below 3 makes it inert.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/effective_value.h"
#include "engine/median_floating_1d.h"

class SmoothDouble {
 public:
  explicit SmoothDouble(int nBufferSize);
  ~SmoothDouble();

  // Pushes a valid reading and updates the output; false when inert.
  bool Push(double dbValue);
  // Pushes an invalid reading and updates the output; false when inert.
  bool PushInvalidity();
  // Empties both windows; output back to 0 (only when usable).
  void clear();

  double _dbOutValue() const { return m_dbOutValue; }
  bool isReady() const { return m_bReady; }

  double m_dbOutValue = 0;  // smoothed output; 0 initially, and 0 while no valid median is held

 private:
  bool ProcessMedianValue();
  bool ProcessPushValue();

  bool m_bReady = false;
  MedianFloating1D m_objMedian;               // median over the last 10 raw inputs
  int m_nBufferSize = 0;                      // window length n of the average
  std::vector<EffectiveValue> m_InputValues;  // the last n medians, oldest first
  std::vector<double> m_WeightValues;         // w(0) .. w(n - 1)
  double m_dbTotalWeight = 0;                 // sum of the weights
};
