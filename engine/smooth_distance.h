// Weighted moving average of the shooting distance (weight 0.1 for the oldest slot up to 1.0
// for the newest); a push of 0 or less reads 0. The jig preview creates one with n = 10 and
// clears it, but feeds it nothing. A window size below 3 makes it inert.
#pragma once

#include <cstddef>
#include <vector>

class SmoothDistance {
 public:
  explicit SmoothDistance(int nBufferSize);

  // Appends a distance and updates the output; false when inert.
  bool Push(double dbValue);
  // Repeats the newest entry (nothing on an empty window); false when inert.
  bool PushInvalidity();
  // Empties the window; output back to 0 (only when usable).
  void clear();

  double _dbOutValue() const { return m_dbOutValue; }
  bool isReady() const { return m_bReady; }

 private:
  bool m_bReady = false;
  int m_nBufferSize = 0;               // window length n; 0 when inert
  std::vector<double> m_InpueValues;   // the window, oldest first
  std::vector<double> m_WeightValues;  // w(0) .. w(n - 1)
  double m_dbTotalWeight = 0;          // sum of the weights
  double m_dbOutValue = 0;             // output; 0 initially
};
