/*
 * Holds one row of day counters and keeps the vector, m_nMaxCount and m_bUseValues in step. Report
 * text comes in through SetValues and goes out through GetValues as a comma-separated list.
 * Day-to-day changes go through Increase and SetValue, which ask CheckIndex whether the counter
 * exists and then let Store clamp and write the result. SetAt has its own range check and bypasses
 * Store.
 */
#include "backoffice/tracking_data.h"

#include <charconv>
#include <cstdint>
#include <limits>

TrackingData::TrackingData(std::string key, std::string name, int days)
    : m_emMode(_tdItem), m_strKey(std::move(key)), m_strName(std::move(name)) {
  // An item keeps its values flag even without counters: such a row reports -1 on increase.
  m_bUseValues = true;
  if (days >= 1) Allocate(days);
}

TrackingData::TrackingData(std::string parentKey, std::string key, std::string name, int days)
    : m_emMode(_tdSubItem), m_strParentKey(std::move(parentKey)), m_strKey(std::move(key)), m_strName(std::move(name)) {
  if (days >= 1) Allocate(days);
}

TrackingData::TrackingData(int days) : m_emMode(_tdUsageTime), m_strKey(KeyUsageTime), m_strName("Usage_Time") {
  if (days >= 1) Allocate(days);
}

// Existing counters are lost, since assign fills the vector with zeros. Callers check days first,
// because a negative number cast to size_t would ask for a huge vector.
void TrackingData::Allocate(int days) {
  m_arrCount.assign(static_cast<std::size_t>(days), 0);
  m_nMaxCount = days;
  m_bUseValues = true;
}

bool TrackingData::Set(const TrackingData& data) {
  m_emMode = data.m_emMode;
  m_strParentKey = data.m_strParentKey;
  m_strKey = data.m_strKey;
  m_strName = data.m_strName;
  m_bUseValues = data.m_bUseValues;
  m_nMaxCount = data.m_nMaxCount;
  // Counters are copied only when flag, count and vector size agree; otherwise all three are reset
  // together. An item built with 0 days has its flag true but no counters, so its copy has the
  // flag false.
  if (m_bUseValues && m_nMaxCount > 0 && data.m_arrCount.size() == static_cast<std::size_t>(m_nMaxCount)) {
    m_arrCount = data.m_arrCount;
  } else {
    m_arrCount.clear();
    m_bUseValues = false;
    m_nMaxCount = 0;
  }
  // Without counters the limit is 0 - 1, so the copy gets -1, the mark for "none".
  m_nLastCountIndex = data.m_nLastCountIndex < m_nMaxCount - 1 ? data.m_nLastCountIndex : m_nMaxCount - 1;
  return true;
}

bool TrackingData::ChangeMaxValue(int n) {
  if (n <= 0) {
    m_arrCount.clear();
    m_nMaxCount = 0;
    m_bUseValues = false;
  } else {
    Allocate(n);
  }
  // The recorded index belonged to the old counters and could lie past the end of a shorter month.
  m_nLastCountIndex = -1;
  return true;
}

bool TrackingData::ChangeName(std::string newName) {
  if (m_emMode == _tdUsageTime) return false;
  m_strName = std::move(newName);
  return true;
}

bool TrackingData::ChangeParent(std::string newParentKey) {
  if (m_emMode != _tdSubItem) return false;
  if (newParentKey.empty()) {
    m_strParentKey.clear();
    m_emMode = _tdItem;
  } else {
    m_strParentKey = std::move(newParentKey);
  }
  return true;
}

namespace {

// Parses an optionally signed decimal integer that fills the whole part.
bool ParseInteger(std::string_view part, std::int64_t& out) {
  if (part.empty()) return false;
  const char* first = part.data();
  const char* last = part.data() + part.size();
  // from_chars takes a minus sign but no plus, so the plus is skipped by hand. The second test
  // keeps "+-5" from being read as -5.
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return false;
  }
  auto [ptr, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && ptr == last;
}

}  // namespace

int TrackingData::SetValues(std::string_view values, int mulScale) {
  int written = 0;
  std::size_t start = 0;
  while (true) {
    if (written >= m_nMaxCount) {
      // Parts beyond the month are ignored; a row without counters accepts none.
      return m_nMaxCount == 0 ? kValuesNoCounters : written;
    }
    std::size_t comma = values.find(',', start);
    std::string_view part =
        values.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    std::int64_t value = 0;
    // An empty part fails as well, so an empty list is refused, and so is "7," while counters are
    // left to fill.
    if (!ParseInteger(part, value)) return kValuesNotInteger;
    // A part must fit a counter, and so must the part times the scale (checked in 64 bits).
    if (value > std::numeric_limits<std::int32_t>::max() || value < std::numeric_limits<std::int32_t>::min()) {
      return kValuesNotInteger;
    }
    const std::int64_t scaled = value * static_cast<std::int64_t>(mulScale);
    if (scaled > std::numeric_limits<std::int32_t>::max() || scaled < std::numeric_limits<std::int32_t>::min()) {
      return kValuesNotInteger;
    }
    m_arrCount[static_cast<std::size_t>(written)] = static_cast<std::int32_t>(scaled);
    ++written;
    // A list shorter than the month leaves the remaining counters as they were.
    if (comma == std::string_view::npos) return written;
    start = comma + 1;
  }
}

std::string TrackingData::GetValues(int divScale) const {
  std::string out;
  if (!m_bUseValues) return out;
  out.reserve(m_arrCount.size() * 3);
  bool first = true;
  for (std::int32_t c : m_arrCount) {
    std::int64_t v = c;
    if (divScale >= 2) {
      std::int64_t q = v / divScale;
      // With divScale 60, 61 gives 1 remainder 1 and becomes 2, while 60 stays 1. A negative value
      // needs no step, since division cuts towards zero and so already rounds it up.
      if (v % divScale > 0) ++q;
      v = q;
    }
    if (!first) out.push_back(',');
    out += std::to_string(v);
    first = false;
  }
  return out;
}

// A result of 0 is what makes the unchecked vector access in Store valid.
int TrackingData::CheckIndex(int index) const {
  if (!m_bUseValues || m_nMaxCount <= 0) return -1;
  if (index < 0 || index >= m_nMaxCount) return -2;
  return 0;
}

std::int32_t TrackingData::Store(int index, std::int64_t value) {
  // 86390 seconds plus 20 are stored as 86400. The row of starts has the same mode and so the same
  // cap.
  if (m_emMode == _tdUsageTime && value > kSecondsPerDay - 1) value = kSecondsPerDay;
  if (value > std::numeric_limits<std::int32_t>::max()) {
    value = std::numeric_limits<std::int32_t>::max();
  }
  if (value < std::numeric_limits<std::int32_t>::min()) {
    value = std::numeric_limits<std::int32_t>::min();
  }
  m_arrCount[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(value);
  return m_arrCount[static_cast<std::size_t>(index)];
}

int TrackingData::Increase(int index, int inc) {
  if (int refusal = CheckIndex(index); refusal < 0) return refusal;
  // The sum is formed in 64 bits so that Store can clamp it; as an int it could overflow first.
  return Store(index, static_cast<std::int64_t>(m_arrCount[static_cast<std::size_t>(index)]) + inc);
}

int TrackingData::SetValue(int index, int value) {
  if (int refusal = CheckIndex(index); refusal < 0) return refusal;
  return Store(index, value);
}

int TrackingData::operator[](int index) const {
  if (index < 0 || index >= m_nMaxCount) return 0;
  return m_arrCount[static_cast<std::size_t>(index)];
}

void TrackingData::SetAt(int index, int value) {
  if (index < 0 || index >= m_nMaxCount) return;
  m_arrCount[static_cast<std::size_t>(index)] = value;
  m_nLastCountIndex = index;
}
