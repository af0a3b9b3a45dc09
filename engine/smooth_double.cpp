/*
 * Filters readings in two stages that run in order on every accepted push. The raw reading, or a
 * note that there was none, first goes to the median, whose result is appended to a second window.
 * The output is then averaged afresh from that window, so no running sum can drift.
 */
#include "engine/smooth_double.h"

namespace {
constexpr int kMedianWindow = 10;
}

SmoothDouble::SmoothDouble(int nBufferSize) : m_objMedian(nBufferSize >= 3 ? kMedianWindow : 0) {
  if (nBufferSize < 3) return;
  m_bReady = true;
  m_nBufferSize = nBufferSize;
  m_InputValues.reserve(static_cast<std::size_t>(nBufferSize));
  for (int i = 0; i < nBufferSize; ++i) {
    // Dividing by n - 1 needs the size check above; n = 5 gives 0.1, 0.325, 0.55, 0.775 and 1.0.
    const double w = 0.1 + 0.9 / (nBufferSize - 1) * i;
    m_WeightValues.push_back(w);
    m_dbTotalWeight += w;
  }
}

SmoothDouble::~SmoothDouble() {
  clear();
}

bool SmoothDouble::Push(double dbValue) {
  if (!m_bReady) return false;
  m_objMedian.Push(dbValue);
  ProcessMedianValue();
  return ProcessPushValue();
}

bool SmoothDouble::PushInvalidity() {
  if (!m_bReady) return false;
  m_objMedian.PushInvalidity();
  ProcessMedianValue();
  return ProcessPushValue();
}

bool SmoothDouble::ProcessMedianValue() {
  if (static_cast<int>(m_InputValues.size()) >= m_nBufferSize) m_InputValues.erase(m_InputValues.begin());
  EffectiveValue entry;
  if (m_objMedian._bOutEffective()) {
    entry.SetValue(m_objMedian._dbOutValue(), true);
  } else {
    // A missing median still takes a slot, so older medians keep ageing out.
    entry.SetValue(0, false);
  }
  m_InputValues.push_back(entry);
  return true;
}

bool SmoothDouble::ProcessPushValue() {
  double sum = 0;
  double weight = 0;
  for (std::size_t i = 0; i < m_InputValues.size(); ++i) {
    // Skipped slots add no weight either, so gaps do not pull the mean towards 0.
    if (!m_InputValues[i].bEffective()) continue;
    sum += m_WeightValues[i] * m_InputValues[i].number();
    weight += m_WeightValues[i];
  }
  m_dbOutValue = weight > 0 ? sum / weight : 0;
  return true;
}

void SmoothDouble::clear() {
  if (!m_bReady || m_nBufferSize <= 2) return;
  m_objMedian.clear();
  m_InputValues.clear();
  m_dbOutValue = 0;
}
