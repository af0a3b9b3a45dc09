/*
 * Keeps the last n distances and works out their weighted mean again after each positive push. The
 * weights are fixed at construction and belong to slots, filled from the lightest up. A
 * part-filled window therefore uses only the low weights: with n = 10, pushing 10 and then 20
 * gives (0.1 * 10 + 0.2 * 20) / 0.3 = 16.67.
 */
#include "engine/smooth_distance.h"

SmoothDistance::SmoothDistance(int nBufferSize) {
  if (nBufferSize < 3) return;
  m_bReady = true;
  m_nBufferSize = nBufferSize;
  m_InpueValues.reserve(static_cast<std::size_t>(nBufferSize));
  for (int i = 0; i < nBufferSize; ++i) {
    const double w = 0.1 + 0.9 / (nBufferSize - 1) * i;
    m_WeightValues.push_back(w);
    m_dbTotalWeight += w;
  }
}

bool SmoothDistance::Push(double dbValue) {
  if (!m_bReady) return false;
  if (static_cast<int>(m_InpueValues.size()) >= m_nBufferSize) m_InpueValues.erase(m_InpueValues.begin());
  m_InpueValues.push_back(dbValue);
  // The value is already stored here, so a 0 still weighs on later averages until it leaves the
  // window.
  if (dbValue > 0) {
    double sum = 0;
    double weight = 0;
    for (std::size_t i = 0; i < m_InpueValues.size(); ++i) {
      sum += m_WeightValues[i] * m_InpueValues[i];
      weight += m_WeightValues[i];
    }
    m_dbOutValue = sum / weight;
  } else {
    m_dbOutValue = 0;
  }
  return true;
}

bool SmoothDistance::PushInvalidity() {
  if (!m_bReady) return false;
  if (m_InpueValues.empty()) return true;
  return Push(m_InpueValues.back());
}

void SmoothDistance::clear() {
  if (!m_bReady || m_nBufferSize <= 2) return;
  m_InpueValues.clear();
  m_dbOutValue = 0;
}
