/*
 * Chooses a grey level for each search from the current state and the run of misses. TimeProcess
 * notes the index it hands out and SetResult credits that index with a find, so the two must be
 * called in turn.
 */
#include "engine/variable_threshold.h"

#include <climits>

VariableThreshold::VariableThreshold() {
  Init();
}

VariableThreshold::~VariableThreshold() {
  Remove();
}

void VariableThreshold::Init() {
  Remove();
  for (int i = 0; i < VT_VALUE_MAX; ++i) m_byValueList[i] = VT_VALUE_LIST[i];
  m_nValueMax = VT_VALUE_MAX;
}

void VariableThreshold::Remove() {
  m_nFindIndex = 0;
  m_nProcessIndex = 0;
  m_emMode = vtSearching;
  m_bLastSearching = false;
  m_nFindCount = 0;
  m_nFailCount = 0;
}

std::uint8_t VariableThreshold::TimeProcess() {
  switch (m_emMode) {
    case vtSearching:
      m_nProcessIndex = m_nFailCount % VT_VALUE_MAX;
      return m_byValueList[m_nProcessIndex];
    case vtFind:
      return m_byValueList[m_nFindIndex];
    case vtSubSearching:
      // Odd miss counts try the list in order and even ones return to the level that last worked:
      // 11 gives index 5 % 5 = 0, 12 the found level, 13 index 1.
      m_nProcessIndex = (m_nFailCount % 2 == 1) ? (m_nFailCount / 2) % VT_VALUE_MAX : m_nFindIndex;
      return m_byValueList[m_nProcessIndex];
    case vtNone:
    default:
      return 0;
  }
}

bool VariableThreshold::SetResult(bool bSearch) {
  if (bSearch) {
    if (m_nFindCount < INT_MAX) ++m_nFindCount;
    m_nFailCount = 0;
  } else {
    ++m_nFailCount;
    if (m_nFailCount > VT_FAIL_COUNT_CAP) m_nFailCount -= VT_FAIL_COUNT_STEP_BACK;
    m_nFindCount = 0;
  }
  switch (m_emMode) {
    case vtSearching:
      if (bSearch) {
        m_emMode = vtFind;
        m_nFindIndex = m_nProcessIndex;
      }
      break;
    case vtFind:
      // Ten misses in a row are tolerated; the eleventh starts the alternation.
      if (!bSearch && m_nFailCount >= 11) m_emMode = vtSubSearching;
      break;
    case vtSubSearching:
      if (bSearch) {
        m_emMode = vtFind;
        m_nFindIndex = m_nProcessIndex;
      } else if (m_nFailCount >= 201) {
        m_emMode = vtSearching;
      }
      break;
    case vtNone:
    default:
      return false;
  }
  m_bLastSearching = bSearch;
  return true;
}
