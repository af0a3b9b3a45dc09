/*
 * Holds a bounded window in arrival order and sorts a separate copy on each push, because sorting
 * the window itself would lose track of which value is oldest.
 */
#include "engine/median_int_1d.h"

#include <algorithm>

MedianInt1D::MedianInt1D(int nBufferSize) {
  if (nBufferSize < 3) return;
  m_bReady = true;
  m_nBufferSize = nBufferSize;
  m_InputValues.reserve(static_cast<std::size_t>(nBufferSize));
  m_sorted.reserve(static_cast<std::size_t>(nBufferSize));
}

MedianInt1D::~MedianInt1D() {
  clear();
}

bool MedianInt1D::Push(int uValue) {
  if (!m_bReady) return false;
  if (static_cast<int>(m_InputValues.size()) >= m_nBufferSize) m_InputValues.erase(m_InputValues.begin());
  m_InputValues.push_back(uValue);
  if (m_InputValues.size() > 2) {
    m_sorted.assign(m_InputValues.begin(), m_InputValues.end());
    std::sort(m_sorted.begin(), m_sorted.end());
    // The result is a value from the window, with no averaging: 1, 2, 4, 8 gives 4.
    m_uOutValue = m_sorted[m_sorted.size() / 2];
  } else {
    m_uOutValue = uValue;
  }
  return true;
}

void MedianInt1D::clear() {
  if (!m_bReady || m_nBufferSize <= 2) return;
  m_InputValues.clear();
  m_uOutValue = 0;
}
