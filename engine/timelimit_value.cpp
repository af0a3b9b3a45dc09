/*
 * Stores a copy of some bytes and hides it once its countdown reaches 0. Expiry frees nothing: the
 * getters just test the lifetime. With a lifetime of 2, the first TimeProgress leaves the bytes
 * readable and the second hides them.
 */
#include "engine/timelimit_value.h"

#include <cstring>

void TimelimitValue::Init() {
  m_pValue.clear();
  m_nDataSize = 0;
  m_nLifetime = 0;
}

void TimelimitValue::Remove() {
  Init();
  m_pValue.shrink_to_fit();
}

bool TimelimitValue::PushData(const void* pInData, int nInSize, int nLifetime) {
  if (pInData == nullptr || nInSize <= 0 || nLifetime <= 0) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(pInData);
  // Replaces the earlier bytes and may move the buffer, so pointers from GetData do not outlast
  // this call.
  m_pValue.assign(bytes, bytes + nInSize);
  m_nDataSize = nInSize;
  m_nLifetime = nLifetime;
  return true;
}

int TimelimitValue::GetDataSize() const {
  return m_nLifetime <= 0 ? 0 : m_nDataSize;
}

const std::uint8_t* TimelimitValue::GetData() const {
  if (m_nLifetime <= 0 || m_pValue.empty()) return nullptr;
  return m_pValue.data();
}

int TimelimitValue::TimeProgress() {
  if (m_nLifetime >= 1) --m_nLifetime;
  return m_nLifetime;
}
