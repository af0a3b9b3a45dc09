// The preview detector's grey-threshold cycler: hands out the global threshold for the next
// search and learns from whether that search found the jig. It walks five levels until a find,
// keeps the level that found, and after a run of misses alternates between the other levels and
// the one that last worked. Owned and called once per frame by PreviewDetection.
#pragma once

#include <cstdint>

class VariableThreshold {
 public:
  enum emVtSearchMode { vtNone = 0, vtSearching = 1, vtFind = 2, vtSubSearching = 3 };

  static constexpr int VT_VALUE_MAX = 5;  // number of levels
  static constexpr std::uint8_t VT_VALUE_LIST[VT_VALUE_MAX] = {110, 80, 150, 60, 200};
  // The consecutive-miss count stops growing here; past it the count steps back by a multiple of
  // 20, which keeps the state (it stays above 201) and the order of the levels handed out.
  static constexpr int VT_FAIL_COUNT_CAP = 1000000;
  static constexpr int VT_FAIL_COUNT_STEP_BACK = 999800;

  VariableThreshold();
  ~VariableThreshold();

  // Fresh start: searching from the first level, counts 0, levels copied from VT_VALUE_LIST.
  void Init();
  // The same reset without copying the levels.
  void Remove();
  // The grey level (0..255) to use for the coming search; 0 in state vtNone.
  std::uint8_t TimeProcess();
  // Reports whether the search with the level just handed out found the jig; false in vtNone.
  bool SetResult(bool bSearch);
  // The state.
  emVtSearchMode GetCurrentMode() const { return m_emMode; }

 private:
  int m_nValueMax = 0;                         // number of levels; 5 after Init
  std::uint8_t m_byValueList[VT_VALUE_MAX]{};  // this cycler's copy of the levels
  int m_nFindIndex = 0;                        // index of the level that last found the jig
  int m_nProcessIndex = 0;                     // index of the level handed out last while searching
  emVtSearchMode m_emMode = vtSearching;
  bool m_bLastSearching = false;  // result of the last SetResult
  int m_nFindCount = 0;           // consecutive successful calls (saturates)
  int m_nFailCount = 0;           // consecutive failed calls (capped, see VT_FAIL_COUNT_CAP)
};
