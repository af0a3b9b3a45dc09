// DetectionElements: the list of verified jig hypotheses (tagVerifySet) in the order the
// verifier found them, with an index sorted by grade. The mark detectors fill it; the capture
// step reads hypothesis 0 with GetLeft .. GetRight. The list holds its records by value: adding
// a record stores a copy, so no record is ever owned twice.
// The list holds at most MAX_ELEMENTS hypotheses: once full, a new one replaces the weakest
// (the latest of equally weak ones) when it is stronger and is dropped otherwise, so a cluttered
// picture keeps its best-graded hypotheses in the order found. The grade index is built when it
// is first read after an add, never per add, so filling the list costs linear time.
#pragma once

#include <vector>

#include "engine/definition.h"
#include "engine/tag_verify_set.h"

class DetectionElements {
 public:
  static constexpr int MAX_ELEMENTS = 256;  // hypotheses held at most

  explicit DetectionElements(Definition::DetectionType emMode = Definition::detectionTypeDistance);

  // Empties the list and drops the grade index (storage is kept for reuse).
  void Remove();
  void SetMode(Definition::DetectionType emMode) { m_emMode = emMode; }
  Definition::DetectionType GetMode() const { return m_emMode; }
  // Number of hypotheses.
  int GetSize() const { return static_cast<int>(m_objSearch.size()); }

  // Appends a five-mark hypothesis (bReady false); returns the new size, or -1 unless the mode
  // is distance or near. Every add marks the grade index for rebuilding on its next read.
  int AddElement(double dbLeftX, double dbLeftY, double dbLeftSubX, double dbLeftSubY, double dbCenterX,
                 double dbCenterY, double dbRightSubX, double dbRightSubY, double dbRightX, double dbRightY,
                 double dbGrade, double dbAngle, double dbDist);
  // Appends a side hypothesis (Top as Left, sub mark as Center, Bottom as Right); new size, or
  // -1 unless the mode is side.
  int AddElementSide(double dbSubX, double dbSubY, double dbTopX, double dbTopY, double dbBottomX, double dbBottomY,
                     double dbGrade, double dbAngle, double dbDist);
  // Three marks, sub marks 0; no mode check. Returns the new size.
  int AddElement(double dbLeftX, double dbLeftY, double dbCenterX, double dbCenterY, double dbRightX, double dbRightY,
                 double dbGrade, double dbAngle, double dbDist);
  // Top and Bottom, Center 0; no mode check. Returns the new size.
  int AddElementSide(double dbTopX, double dbTopY, double dbBottomX, double dbBottomY, double dbGrade, double dbAngle,
                     double dbDist);
  // Appends a copy of stEle; no mode check. Returns the new size (unchanged when a full list
  // drops the hypothesis as too weak).
  int AddElement(const tagVerifySet& stEle);

  // Rebuilds the grade index (strongest first, by pairwise swaps); false for an empty list.
  bool MakeGradeIndex();
  // Insertion index of the nGrade-th strongest hypothesis, as the grades stood at the last add;
  // -1 for nGrade outside the list.
  int GetGradeIndex(int nGrade) const;
  // Times the grade index was built since the list was made (a measure of the work done).
  long long IndexBuilds() const { return m_nIndexBuilds; }
  // Hypotheses offered to a full list since the last Remove (kept or dropped by grade).
  int Overflow() const { return m_nOverflow; }

  // Overwrite the named fields of hypothesis nNumber; false for an index outside the list or a
  // mode the variant does not allow. The grade index keeps the grades of the last add.
  bool ModifyElement(int nNumber, double dbLeftX, double dbLeftY, double dbCenterX, double dbCenterY, double dbRightX,
                     double dbRightY, double dbGrade, double dbAngle, double dbDist);
  // Distance and near modes only.
  bool ModifyElement(int nNumber, double dbLeftX, double dbLeftY, double dbLeftSubX, double dbLeftSubY,
                     double dbCenterX, double dbCenterY, double dbRightSubX, double dbRightSubY, double dbRightX,
                     double dbRightY, double dbGrade, double dbAngle, double dbDist);
  // Top and Bottom; Center becomes (0, 0).
  bool ModifyElementSide(int nNumber, double dbTopX, double dbTopY, double dbBottomX, double dbBottomY, double dbGrade,
                         double dbAngle, double dbDist);
  // Side mode only.
  bool ModifyElementSide(int nNumber, double dbSubX, double dbSubY, double dbTopX, double dbTopY, double dbBottomX,
                         double dbBottomY, double dbGrade, double dbAngle, double dbDist);
  // The stored hypothesis takes every value of stEle.
  bool ModifyElement(int nNumber, const tagVerifySet& stEle);

  // Copies hypothesis nNumber (insertion order) into stEle; false outside the list.
  bool GetElement(int nNumber, tagVerifySet& stEle) const;
  // Mark positions of hypothesis nNumber, pixels; false outside the list (or, for the sub
  // marks, in a mode without them).
  bool GetLeft(int nNumber, double& dbX, double& dbY) const;
  bool GetCenter(int nNumber, double& dbX, double& dbY) const;
  bool GetRight(int nNumber, double& dbX, double& dbY) const;
  bool GetTop(int nNumber, double& dbX, double& dbY) const;       // the Left fields
  bool GetBottom(int nNumber, double& dbX, double& dbY) const;    // the Right fields
  bool GetLeftSub(int nNumber, double& dbX, double& dbY) const;   // distance and near only
  bool GetRightSub(int nNumber, double& dbX, double& dbY) const;  // distance and near only
  bool GetSideSub(int nNumber, double& dbX, double& dbY) const;   // side only (the Center fields)
  // Stored values of hypothesis nNumber; 0 outside the list.
  double GetGrade(int nNumber) const;
  double GetAngle(int nNumber) const;
  double GetDistance(int nNumber) const;

 private:
  bool frontMode() const;
  bool validIndex(int n) const { return n >= 0 && n < GetSize(); }
  // Builds the index if an add came after the last build; before a modify, so the index keeps
  // the grades as they stood at the last add.
  void settleIndex() const;
  bool buildIndex() const;
  // tagVerifySet to modify in place (after settling the index); null outside the list.
  tagVerifySet* slotToModify(int nNumber);

  Definition::DetectionType m_emMode;          // mode of the hypotheses; distance by default
  mutable std::vector<int> m_pnGradeIndex;     // insertion indices, strongest first
  mutable bool m_bIndexStale = false;          // an add came after the last build
  mutable std::vector<double> m_gradeScratch;  // the index build's working grades, reused
  mutable long long m_nIndexBuilds = 0;        // index builds since construction
  int m_nOverflow = 0;                         // adds to a full list since Remove
  std::vector<tagVerifySet> m_objSearch;       // the hypotheses in insertion order, held by value
};
