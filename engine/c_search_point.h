// CSearchPoint: the fixed-capacity list of candidate points that every search stage of the mark
// detectors fills and reads (raw X-corner candidates, clustered marks, the halves that are
// paired, the normalised copy a jig hypothesis is tested in). Points stay sorted by grade,
// strongest first; the weakest fall out when the list is full. A slot is empty while its byte
// grade (tagPattern::GetGrade) is 0. The list owns its records; GetPoint hands out the stored
// record itself, valid until the next ClearAll or Alloc.
// Points with a non-finite position or grade are refused, so no NaN enters a candidate list.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/tag_pattern.h"

class CSearchPoint {
 public:
  // No slots when nMax <= 0; otherwise Alloc(nMax).
  explicit CSearchPoint(int nMax = 0);

  // Replaces the slots by nMax cleared ones (no slots for 0); false, with no slots, for nMax < 0.
  // Storage is reused when it is large enough, so per-frame re-allocation costs nothing.
  bool Alloc(int nMax);
  // Clears every slot (position 0, grade 0, count 0).
  void ClearAll();
  // Drops the slots; capacity 0.
  void Remove();
  // Number of slots.
  int GetMax() const { return m_nMax; }
  // Takes the capacity and every slot of objRight; copying a list into itself changes nothing.
  void Set(const CSearchPoint& objRight);
  void Copy(const CSearchPoint& objRight) { Set(objRight); }
  // Same as ModifyPoint(pPoint).
  bool Set(const tagPattern& pPoint) { return ModifyPoint(pPoint); }

  // Inserts after every point at least as strong (a full list drops the weakest; a point weaker
  // than all of a full list is dropped and the call still returns true). False without slots
  // or for a non-finite position or grade.
  bool InsertPoint(double dbX, double dbY, double dbGrade, int nCount);
  bool InsertPoint(const tagPattern& pPattern) {
    return InsertPoint(pPattern.dbX, pPattern.dbY, pPattern.dbGrade, pPattern.nCount);
  }
  // The same, comparing byte grades.
  bool InsertPoint(int nX, int nY, std::uint8_t bGrade, int nCount);
  // Adds a raw candidate with count 1 unless a graded point lies within 0.0001 in x and y
  // (then true, nothing added); false without slots or for a grade <= 0.
  bool SetPointSkip(double dbX, double dbY, double dbGrade);
  // Merges into a graded point within 0.0001 (grade max + max/10, capped at 255, counts summed,
  // slot kept in place) or inserts; false without slots or for a grade <= 0.
  bool ModifyPoint(double dbX, double dbY, double dbGrade, int nCount);
  bool ModifyPoint(const tagPattern& pPattern) {
    return ModifyPoint(pPattern.dbX, pPattern.dbY, pPattern.dbGrade, pPattern.nCount);
  }
  // The same on rounded positions and byte grades; false for grade 0 or without slots.
  bool ModifyPoint(int nX, int nY, std::uint8_t bGrade, int nCount);

  // Readers; an index outside 0 .. GetMax() - 1 gives the value in brackets.
  int GetX(int nNum) const;               // rounded column [-1]
  int GetY(int nNum) const;               // rounded row [-1]
  std::uint8_t GetGrade(int nNum) const;  // byte grade [0]
  double GetDoubleX(int nNum) const;      // stored column [-1.0]
  double GetDoubleY(int nNum) const;      // stored row [-1.0]
  double GetDoubleGrade(int nNum) const;  // stored grade [0.0]
  int GetCount(int nNum) const;           // merged raw candidates [-1]
  // The stored record itself in pPattern [false, pPattern untouched].
  bool GetPoint(int nNum, tagPattern*& pPattern);
  bool GetPoint(int nNum, const tagPattern*& pPattern) const;
  // Number of graded slots (0 without slots).
  int GetPointNumber() const;

  // Counts over the graded points by rounded position; -1 without slots or graded points.
  int CountPoint(int nX, int nY) const;
  int CountPointHorizontal(int nY) const;
  int CountPointVertical(int nX) const;
  // Index of the (nSkip + 1)-th graded point at a position, row or column; -1 when none or
  // without slots.
  int SearchPoint(int nX, int nY, int nSkip) const;
  int SearchPointHorizontal(int nY, int nSkip) const;
  int SearchPointVertical(int nX, int nSkip) const;

  // Removes graded point nIndex, moving the later ones up; false for an index that is not a
  // graded point.
  bool RemovePoint(int nIndex);
  // Moves point nNum, or every graded point when nNum < 0, by (DX, DY) pixels; false without
  // slots or for nNum >= GetMax().
  bool MovePoint(int nNum, double DX, double DY);
  // Merges two lists into this one (see the source); returns the point count, -1 without slots.
  int MixPoint(const CSearchPoint& pCross, const CSearchPoint& pPattern);
  // Clusters the points of pPoint around seeds (strongest first) within dbDist pixels into
  // this list: grade-weighted position, grade max + (sum - max) / members / 3 capped at 255.
  // Returns the cluster count, 0 when pPoint is empty, -1 when either list has no slots.
  int WeightPoint(const CSearchPoint& pPoint, double dbDist);
  // With nNum < 0, maps every graded point into the frame centred on (dbCX, dbCY), rotated by
  // -dbRotate degrees (y down) and scaled by dbScale; nNum >= 0 changes nothing. False without
  // slots or for nNum >= GetMax().
  bool RatateScale(int nNum, double dbCX, double dbCY, double dbRotate, double dbScale);
  // RatateScale(-1, ...) for the graded points that can land in the window dbMinX..dbMaxX,
  // |y| <= dbMaxAbsY of the mapped frame; those that land more than a unit outside it are put at
  // (kFarAway, kFarAway) instead, sparing their trigonometry. The others get RatateScale's values.
  void RatateScaleNear(double dbCX, double dbCY, double dbRotate, double dbScale, double dbMinX, double dbMaxX,
                       double dbMaxAbsY);
  static constexpr double kFarAway = 1e9;  // where RatateScaleNear puts the points it skips

 private:
  bool validIndex(int nNum) const { return nNum >= 0 && nNum < m_nMax; }

  int m_nMax = 0;                    // number of slots; 0 while the list has none
  std::vector<tagPattern> m_pPoint;  // the slots; graded first in descending grade
  std::vector<char> m_assigned;      // WeightPoint's per-source marks, reused between calls
};
