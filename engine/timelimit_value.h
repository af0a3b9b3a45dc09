// TimelimitValue: a byte buffer that counts as present for a number of TimeProgress calls.
// The preview detector holds a snapshot of its last found ruler in one, so a found jig survives
// one following frame without a find.
#pragma once

#include <cstdint>
#include <vector>

class TimelimitValue {
 public:
  TimelimitValue() = default;

  // No buffer, size 0, lifetime 0.
  void Init();
  void Remove();
  // Keeps a copy of the first nInSize bytes with the given lifetime (calls); returns false,
  // changing nothing, when pInData is missing, nInSize <= 0 or nLifetime <= 0.
  bool PushData(const void* pInData, int nInSize, int nLifetime);
  // Bytes held, or 0 once the lifetime has run out.
  int GetDataSize() const;
  // The bytes, or null once the lifetime has run out.
  const std::uint8_t* GetData() const;
  // Remaining calls during which the bytes count as present.
  int GetDataLifetime() const { return m_nLifetime; }
  // Counts the lifetime down by one (not below 0); returns the lifetime after that step.
  int TimeProgress();

 private:
  std::vector<std::uint8_t> m_pValue;  // owned copy of the pushed bytes; empty when none
  int m_nDataSize = 0;                 // bytes held; 0 by default
  int m_nLifetime = 0;                 // remaining calls; 0 by default
};
