// Sliding median over the last n values, each of which may be invalid; the first stage of
// SmoothDouble. Invalid entries take part with the value 0. A NaN value sorts below every
// number, so a NaN never makes the order undefined. A window size below 3 makes it inert.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/effective_value.h"

class MedianFloating1D {
 public:
  explicit MedianFloating1D(int nBufferSize);
  ~MedianFloating1D();

  // Appends a valid value and updates the median; false when inert.
  bool Push(double dbValue);
  // Appends an invalid entry (value 0) and updates the median; false when inert.
  bool PushInvalidity();
  // Empties the window; output back to (0, invalid) (only when usable).
  void clear();

  double _dbOutValue() const { return m_dbOutValue; }
  bool _bOutEffective() const { return m_bOutEffective; }
  bool isReady() const { return m_bReady; }

 private:
  bool PushEntry(double value, bool bEffective);

  bool m_bReady = false;                      // usable
  int m_nBufferSize = 0;                      // window length n; 0 when inert
  std::vector<EffectiveValue> m_InputValues;  // the window, oldest first
  std::vector<EffectiveValue> m_sorted;       // reused sort buffer
  double m_dbOutValue = 0;                    // current median value; 0 initially
  bool m_bOutEffective = false;               // validity of the current median
};
