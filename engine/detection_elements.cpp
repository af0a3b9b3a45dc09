/*
 * Keeps a bounded list of hypotheses in insertion order and ranks them by grade on demand. The
 * adds that take separate coordinates fill a fresh record and end in the AddElement that takes a
 * tagVerifySet, which applies the capacity rule and marks the index stale. Reads by position go
 * straight to the list, while a read by rank settles the index first. That read is const but may
 * rebuild mutable members, so threads sharing an object need a lock even for reading.
 */
#include "engine/detection_elements.h"

#include <cstddef>
#include <utility>

DetectionElements::DetectionElements(Definition::DetectionType emMode) : m_emMode(emMode) {
  // AddElement never lets the list grow past MAX_ELEMENTS, so these reserves spare the three
  // vectors any later reallocation.
  m_objSearch.reserve(MAX_ELEMENTS);
  m_pnGradeIndex.reserve(MAX_ELEMENTS);
  m_gradeScratch.reserve(MAX_ELEMENTS);
}

void DetectionElements::Remove() {
  m_objSearch.clear();
  m_pnGradeIndex.clear();
  // An empty index already matches an empty list, so no rebuild is due. m_nIndexBuilds is left
  // alone because it counts over the object's lifetime.
  m_bIndexStale = false;
  m_nOverflow = 0;
}

bool DetectionElements::frontMode() const {
  return m_emMode == Definition::detectionTypeDistance || m_emMode == Definition::detectionTypeNear;
}

int DetectionElements::AddElement(double dbLeftX, double dbLeftY, double dbLeftSubX, double dbLeftSubY,
                                  double dbCenterX, double dbCenterY, double dbRightSubX, double dbRightSubY,
                                  double dbRightX, double dbRightY, double dbGrade, double dbAngle, double dbDist) {
  // Refused before anything is stored or counted. An accepted call returns at least 1, so -1 can't
  // be mistaken for a size.
  if (!frontMode()) return -1;
  tagVerifySet e;
  e.dbLeftX = dbLeftX;
  e.dbLeftY = dbLeftY;
  e.dbLeftSubX = dbLeftSubX;
  e.dbLeftSubY = dbLeftSubY;
  e.dbCenterX = dbCenterX;
  e.dbCenterY = dbCenterY;
  e.dbRightSubX = dbRightSubX;
  e.dbRightSubY = dbRightSubY;
  e.dbRightX = dbRightX;
  e.dbRightY = dbRightY;
  e.dbGrade = dbGrade;
  e.dbAngle = dbAngle;
  e.dbDist = dbDist;
  return AddElement(e);
}

int DetectionElements::AddElementSide(double dbSubX, double dbSubY, double dbTopX, double dbTopY, double dbBottomX,
                                      double dbBottomY, double dbGrade, double dbAngle, double dbDist) {
  if (m_emMode != Definition::detectionTypeSide) return -1;
  // The sub mark comes first in this signature but goes into the Center slot of the call. The
  // nine-value AddElement has no mode check, so the one above is what enforces side mode.
  return AddElement(dbTopX, dbTopY, dbSubX, dbSubY, dbBottomX, dbBottomY, dbGrade, dbAngle, dbDist);
}

int DetectionElements::AddElement(double dbLeftX, double dbLeftY, double dbCenterX, double dbCenterY, double dbRightX,
                                  double dbRightY, double dbGrade, double dbAngle, double dbDist) {
  tagVerifySet e;
  e.dbLeftX = dbLeftX;
  e.dbLeftY = dbLeftY;
  e.dbCenterX = dbCenterX;
  e.dbCenterY = dbCenterY;
  e.dbRightX = dbRightX;
  e.dbRightY = dbRightY;
  e.dbGrade = dbGrade;
  e.dbAngle = dbAngle;
  e.dbDist = dbDist;
  return AddElement(e);
}

int DetectionElements::AddElementSide(double dbTopX, double dbTopY, double dbBottomX, double dbBottomY, double dbGrade,
                                      double dbAngle, double dbDist) {
  tagVerifySet e;
  e.dbLeftX = dbTopX;
  e.dbLeftY = dbTopY;
  e.dbRightX = dbBottomX;
  e.dbRightY = dbBottomY;
  e.dbGrade = dbGrade;
  e.dbAngle = dbAngle;
  e.dbDist = dbDist;
  return AddElement(e);
}

// The returned size doesn't tell whether the record was kept: a full list gives MAX_ELEMENTS both
// for a replacement and for a drop.
int DetectionElements::AddElement(const tagVerifySet& stEle) {
  if (GetSize() < MAX_ELEMENTS) {
    m_objSearch.push_back(stEle);
    m_bIndexStale = true;
    return GetSize();
  }
  ++m_nOverflow;
  // Full: the new hypothesis takes the place of the weakest, the latest of equally weak ones.
  int weakest = 0;
  for (int i = 1; i < GetSize(); ++i) {
    // The <= moves to the later of equal grades. With a full list of four graded 5, 2, 7, 2 it
    // would settle on the last; a new 4 then leaves 5, 2, 7, 4.
    if (m_objSearch[i].dbGrade <= m_objSearch[weakest].dbGrade) weakest = i;
  }
  // Written as a negated > so that an equal grade, or a NaN, is dropped as well.
  if (!(stEle.dbGrade > m_objSearch[weakest].dbGrade)) return GetSize();
  // Erasing and appending, rather than overwriting the slot, keeps insertion order. Each later
  // hypothesis moves down one position, so positions noted earlier may now name another one, and
  // the index is stale although the size is the same.
  m_objSearch.erase(m_objSearch.begin() + weakest);
  m_objSearch.push_back(stEle);
  m_bIndexStale = true;
  return GetSize();
}

void DetectionElements::settleIndex() const {
  if (m_bIndexStale) buildIndex();
}

// Settling must come before the caller writes. With grades 3 and 8 just added, changing element 1
// to grade 1 still leaves it at rank 0; without this step the pending build would read the new
// grade and put element 0 there. The pointer is for immediate use, as a later add or Remove can
// invalidate it.
tagVerifySet* DetectionElements::slotToModify(int nNumber) {
  if (!validIndex(nNumber)) return nullptr;
  settleIndex();
  return &m_objSearch[nNumber];
}

// Builds even when the index isn't stale, which is how grades changed by a modify get into the
// ranking without another add.
bool DetectionElements::MakeGradeIndex() {
  return buildIndex();
}

bool DetectionElements::buildIndex() const {
  m_bIndexStale = false;
  const int n = GetSize();
  if (n == 0) {
    m_pnGradeIndex.clear();
    return false;
  }
  ++m_nIndexBuilds;
  // The sort works on a copy of the grades, so the hypotheses themselves stay in insertion order.
  m_gradeScratch.resize(static_cast<std::size_t>(n));
  m_pnGradeIndex.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    m_gradeScratch[i] = m_objSearch[i].dbGrade;
    m_pnGradeIndex[i] = i;
  }
  // After each outer pass, position i holds the strongest grade of those left. Equal grades may
  // lose their insertion order: 2, 2, 5 swaps ends and gives the index 2, 1, 0. A full list costs
  // 32640 comparisons, one reason to build only on demand.
  for (int i = 0; i < n - 1; ++i) {
    for (int j = i + 1; j < n; ++j) {
      if (m_gradeScratch[j] > m_gradeScratch[i]) {
        std::swap(m_gradeScratch[i], m_gradeScratch[j]);
        std::swap(m_pnGradeIndex[i], m_pnGradeIndex[j]);
      }
    }
  }
  return true;
}

int DetectionElements::GetGradeIndex(int nGrade) const {
  // Checking against the list is enough, since the settled index has exactly one entry per
  // hypothesis.
  if (!validIndex(nGrade)) return -1;
  settleIndex();
  return m_pnGradeIndex[nGrade];
}

// The left and right sub marks aren't touched, so they keep whatever the slot held before.
bool DetectionElements::ModifyElement(int nNumber, double dbLeftX, double dbLeftY, double dbCenterX, double dbCenterY,
                                      double dbRightX, double dbRightY, double dbGrade, double dbAngle, double dbDist) {
  tagVerifySet* slot = slotToModify(nNumber);
  if (slot == nullptr) return false;
  tagVerifySet& e = *slot;
  e.dbLeftX = dbLeftX;
  e.dbLeftY = dbLeftY;
  e.dbCenterX = dbCenterX;
  e.dbCenterY = dbCenterY;
  e.dbRightX = dbRightX;
  e.dbRightY = dbRightY;
  e.dbGrade = dbGrade;
  e.dbAngle = dbAngle;
  e.dbDist = dbDist;
  return true;
}

bool DetectionElements::ModifyElement(int nNumber, double dbLeftX, double dbLeftY, double dbLeftSubX, double dbLeftSubY,
                                      double dbCenterX, double dbCenterY, double dbRightSubX, double dbRightSubY,
                                      double dbRightX, double dbRightY, double dbGrade, double dbAngle, double dbDist) {
  if (!frontMode()) return false;
  tagVerifySet* slot = slotToModify(nNumber);
  if (slot == nullptr) return false;
  tagVerifySet& e = *slot;
  e.dbLeftX = dbLeftX;
  e.dbLeftY = dbLeftY;
  e.dbLeftSubX = dbLeftSubX;
  e.dbLeftSubY = dbLeftSubY;
  e.dbCenterX = dbCenterX;
  e.dbCenterY = dbCenterY;
  e.dbRightSubX = dbRightSubX;
  e.dbRightSubY = dbRightSubY;
  e.dbRightX = dbRightX;
  e.dbRightY = dbRightY;
  e.dbGrade = dbGrade;
  e.dbAngle = dbAngle;
  e.dbDist = dbDist;
  return true;
}

bool DetectionElements::ModifyElementSide(int nNumber, double dbTopX, double dbTopY, double dbBottomX, double dbBottomY,
                                          double dbGrade, double dbAngle, double dbDist) {
  tagVerifySet* slot = slotToModify(nNumber);
  if (slot == nullptr) return false;
  tagVerifySet& e = *slot;
  e.dbLeftX = dbTopX;
  e.dbLeftY = dbTopY;
  // Cleared explicitly because the slot may hold an earlier centre; the matching add starts from a
  // fresh record instead.
  e.dbCenterX = 0;
  e.dbCenterY = 0;
  e.dbRightX = dbBottomX;
  e.dbRightY = dbBottomY;
  e.dbGrade = dbGrade;
  e.dbAngle = dbAngle;
  e.dbDist = dbDist;
  return true;
}

bool DetectionElements::ModifyElementSide(int nNumber, double dbSubX, double dbSubY, double dbTopX, double dbTopY,
                                          double dbBottomX, double dbBottomY, double dbGrade, double dbAngle,
                                          double dbDist) {
  if (m_emMode != Definition::detectionTypeSide) return false;
  tagVerifySet* slot = slotToModify(nNumber);
  if (slot == nullptr) return false;
  tagVerifySet& e = *slot;
  e.dbLeftX = dbTopX;
  e.dbLeftY = dbTopY;
  e.dbCenterX = dbSubX;
  e.dbCenterY = dbSubY;
  e.dbRightX = dbBottomX;
  e.dbRightY = dbBottomY;
  e.dbGrade = dbGrade;
  e.dbAngle = dbAngle;
  e.dbDist = dbDist;
  return true;
}

// Unlike the field-wise variants, this also replaces the sub marks and bReady.
bool DetectionElements::ModifyElement(int nNumber, const tagVerifySet& stEle) {
  tagVerifySet* slot = slotToModify(nNumber);
  if (slot == nullptr) return false;
  *slot = stEle;
  return true;
}

// On false the output is left unchanged, as in the position getters below, so test the result
// before using it.
bool DetectionElements::GetElement(int nNumber, tagVerifySet& stEle) const {
  if (!validIndex(nNumber)) return false;
  stEle = m_objSearch[nNumber];
  return true;
}

bool DetectionElements::GetLeft(int nNumber, double& dbX, double& dbY) const {
  if (!validIndex(nNumber)) return false;
  dbX = m_objSearch[nNumber].dbLeftX;
  dbY = m_objSearch[nNumber].dbLeftY;
  return true;
}

bool DetectionElements::GetCenter(int nNumber, double& dbX, double& dbY) const {
  if (!validIndex(nNumber)) return false;
  dbX = m_objSearch[nNumber].dbCenterX;
  dbY = m_objSearch[nNumber].dbCenterY;
  return true;
}

bool DetectionElements::GetRight(int nNumber, double& dbX, double& dbY) const {
  if (!validIndex(nNumber)) return false;
  dbX = m_objSearch[nNumber].dbRightX;
  dbY = m_objSearch[nNumber].dbRightY;
  return true;
}

bool DetectionElements::GetTop(int nNumber, double& dbX, double& dbY) const {
  return GetLeft(nNumber, dbX, dbY);
}

bool DetectionElements::GetBottom(int nNumber, double& dbX, double& dbY) const {
  return GetRight(nNumber, dbX, dbY);
}

// The mode is checked as it stands now, not as it was at the add: after SetMode the stored sub
// marks remain but may become unreadable.
bool DetectionElements::GetLeftSub(int nNumber, double& dbX, double& dbY) const {
  if (!validIndex(nNumber) || !frontMode()) return false;
  dbX = m_objSearch[nNumber].dbLeftSubX;
  dbY = m_objSearch[nNumber].dbLeftSubY;
  return true;
}

bool DetectionElements::GetRightSub(int nNumber, double& dbX, double& dbY) const {
  if (!validIndex(nNumber) || !frontMode()) return false;
  dbX = m_objSearch[nNumber].dbRightSubX;
  dbY = m_objSearch[nNumber].dbRightSubY;
  return true;
}

bool DetectionElements::GetSideSub(int nNumber, double& dbX, double& dbY) const {
  if (!validIndex(nNumber) || m_emMode != Definition::detectionTypeSide) return false;
  return GetCenter(nNumber, dbX, dbY);
}

// A stored grade can be 0 too, so compare nNumber with GetSize to tell the cases apart; the same
// goes for angle and distance.
double DetectionElements::GetGrade(int nNumber) const {
  return validIndex(nNumber) ? m_objSearch[nNumber].dbGrade : 0.0;
}

double DetectionElements::GetAngle(int nNumber) const {
  return validIndex(nNumber) ? m_objSearch[nNumber].dbAngle : 0.0;
}

double DetectionElements::GetDistance(int nNumber) const {
  return validIndex(nNumber) ? m_objSearch[nNumber].dbDist : 0.0;
}
