/*
 * Keeps the newest entries in arrival order and, after each push, sorts a copy to pick the middle
 * one. The value and its validity flag travel together through the sort, so the output is invalid
 * when the middle entry is an invalid one.
 */
#include "engine/median_floating_1d.h"

#include <cmath>

MedianFloating1D::MedianFloating1D(int nBufferSize) {
  if (nBufferSize < 3) return;
  m_bReady = true;
  m_nBufferSize = nBufferSize;
  m_InputValues.reserve(static_cast<std::size_t>(nBufferSize));
  m_sorted.reserve(static_cast<std::size_t>(nBufferSize));
}

MedianFloating1D::~MedianFloating1D() {
  clear();
}

bool MedianFloating1D::Push(double dbValue) {
  return PushEntry(dbValue, true);
}

bool MedianFloating1D::PushInvalidity() {
  return PushEntry(0, false);
}

bool MedianFloating1D::PushEntry(double value, bool bEffective) {
  if (!m_bReady) return false;
  // Dropping the oldest entry before appending keeps the window within the capacity reserved by
  // the constructor.
  if (static_cast<int>(m_InputValues.size()) >= m_nBufferSize) m_InputValues.erase(m_InputValues.begin());
  EffectiveValue entry;
  entry.SetValue(value, bEffective);
  m_InputValues.push_back(entry);
  // With one or two entries there is no median yet, so the newest entry passes straight through.
  if (m_InputValues.size() < 3) {
    m_dbOutValue = value;
    m_bOutEffective = bEffective;
    return true;
  }
  m_sorted.assign(m_InputValues.begin(), m_InputValues.end());
  // Insertion sort: stable (equal values keep window order), no allocation, and a strict order
  // with NaN below every number, so a NaN never leaves the order undefined.
  auto less = [](const EffectiveValue& a, const EffectiveValue& b) {
    const bool na = std::isnan(a.number());
    const bool nb = std::isnan(b.number());
    if (na || nb) return na && !nb;
    return a.number() < b.number();
  };
  for (std::size_t i = 1; i < m_sorted.size(); ++i) {
    const EffectiveValue v = m_sorted[i];
    std::size_t j = i;
    for (; j > 0 && less(v, m_sorted[j - 1]); --j) m_sorted[j] = m_sorted[j - 1];
    m_sorted[j] = v;
  }
  // An even count takes the upper middle: four entries give index 2. Entries 5, invalid and -2
  // sort to -2, 0, 5 and output 0 as invalid.
  const EffectiveValue& median = m_sorted[m_sorted.size() / 2];
  m_dbOutValue = median.number();
  m_bOutEffective = median.bEffective();
  return true;
}

void MedianFloating1D::clear() {
  if (!m_bReady || m_nBufferSize <= 2) return;
  m_InputValues.clear();
  m_dbOutValue = 0;
  m_bOutEffective = false;
}
