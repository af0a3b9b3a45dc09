// Sliding median over the last n integer states; the status smoothing of the live preview
// (Smooth3Status) builds on it. A window size below 3 makes the filter inert.
#pragma once

#include <cstddef>
#include <vector>

class MedianInt1D {
 public:
  explicit MedianInt1D(int nBufferSize);
  ~MedianInt1D();

  // Slides the window, appends the value and updates the median; false when inert.
  bool Push(int uValue);
  // Empties the window and returns the output to 0 (only when usable).
  void clear();

  int _uOutValue() const { return m_uOutValue; }
  bool isReady() const { return m_bReady; }

 private:
  bool m_bReady = false;           // constructed with a window of at least 3
  int m_nBufferSize = 0;           // window length n; 0 when inert
  std::vector<int> m_InputValues;  // the window, oldest first
  std::vector<int> m_sorted;       // reused sort buffer
  int m_uOutValue = 0;             // current median; 0 initially
};
