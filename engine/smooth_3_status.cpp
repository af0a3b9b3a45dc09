/*
 * Smooths a status value with a running median, then delays each change of the output by a
 * countdown.
 */
#include "engine/smooth_3_status.h"

Smooth3Status::Smooth3Status(int nBufferSize) : m_objMedian(nBufferSize >= 3 ? nBufferSize : 0) {
  m_bReady = nBufferSize >= 3;
}

Smooth3Status::~Smooth3Status() {
  clear();
}

bool Smooth3Status::ProcessPushValue(int uStatus) {
  if (!m_bReady) return false;
  m_objMedian.Push(uStatus);
  const int median = m_objMedian._uOutValue();
  if (median == m_uOutValue) {
    m_nCurrentWeight = S3S_CURRENT_WEIGHT_COUNT;
  } else if (--m_nCurrentWeight <= 0) {
    // The two disagreeing medians need not be equal: with NONE as output, BAD and then GOOD
    // switches straight to GOOD.
    m_uOutValue = median;
    m_nCurrentWeight = S3S_CURRENT_WEIGHT_COUNT;
  }
  return true;
}

void Smooth3Status::clear() {
  m_nCurrentWeight = S3S_CURRENT_WEIGHT_COUNT;
  m_uOutValue = S3S_STATUS_NONE;
  if (m_bReady) m_objMedian.clear();
}
