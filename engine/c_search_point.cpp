/*
 * Keeps candidate points in a fixed number of slots, strongest first, and merges, searches and
 * maps them. InsertPoint holds the order; SetPointSkip and ModifyPoint look for a duplicate first
 * and then fall back on it, while MixPoint and WeightPoint refill the list through it. The lookups
 * take the number of graded slots as the end of the used range, so graded slots have to stay in
 * front of the empty ones. Rotation and scaling change positions only, so the order by grade
 * survives them.
 */
#include "engine/c_search_point.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/fast_code.h"

namespace {

bool finitePoint(double x, double y) {
  return std::isfinite(x) && std::isfinite(y);
}

// Wraps an angle once into 0 .. 360 the way the normalisation does: +360 below 0, -360 above 360.
double wrapOnce(double a) {
  // Adds or takes one turn only, so the result is in range for inputs from -360 to 720; 360 itself
  // stays 360.
  if (a < 0) a += 360.0;
  if (a > 360.0) a -= 360.0;
  return a;
}

// One point of RatateScale.
void ratateScalePoint(tagPattern& p, double dbCX, double dbCY, double dbRotate, double dbScale) {
  const double dx = p.dbX - dbCX;
  const double dy = p.dbY - dbCY;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (FastCode::IsEpslionEqual(r, 0.0)) {
    p.dbX = 0;
    p.dbY = 0;
    return;
  }
  // The 90 taken off here is put back after the rotation, so apart from whole turns the result is
  // the point's bearing less dbRotate.
  double a = wrapOnce(FastCode::__Radian2Angle(std::atan2(dx, dy)) - 90.0);
  a = wrapOnce(a - dbRotate);
  a += 90.0;
  if (a > 360.0) a -= 360.0;
  const double theta = a / 180.0 * 3.1415926;
  p.dbX = r * dbScale * std::sin(theta);
  p.dbY = -(r * dbScale * std::cos(theta));
}

}  // namespace

CSearchPoint::CSearchPoint(int nMax) {
  if (nMax > 0) Alloc(nMax);
}

bool CSearchPoint::Alloc(int nMax) {
  if (nMax < 0) {
    Remove();
    return false;
  }
  tagPattern cleared;
  cleared.Reset();
  // assign overwrites every slot, so old points are gone even when the capacity stays the same.
  m_pPoint.assign(static_cast<std::size_t>(nMax), cleared);
  m_nMax = nMax;
  return true;
}

void CSearchPoint::ClearAll() {
  for (tagPattern& p : m_pPoint) p.Reset();
}

void CSearchPoint::Remove() {
  m_pPoint.clear();
  m_nMax = 0;
}

void CSearchPoint::Set(const CSearchPoint& objRight) {
  if (&objRight == this) return;
  Alloc(objRight.GetMax());
  std::copy(objRight.m_pPoint.begin(), objRight.m_pPoint.end(), m_pPoint.begin());
}

bool CSearchPoint::InsertPoint(double dbX, double dbY, double dbGrade, int nCount) {
  if (m_nMax <= 0 || !finitePoint(dbX, dbY) || !std::isfinite(dbGrade)) return false;
  // Empty slots have grade 0 and are passed like weaker points. With grades 90, 70, 70 and an
  // empty slot, a new 80 goes to index 1 and the last 70 moves to index 3, while a new 70 goes
  // behind its equals at index 3.
  int p = m_nMax;
  while (p > 0 && m_pPoint[p - 1].dbGrade < dbGrade) --p;
  if (p == m_nMax) return true;
  for (int i = m_nMax - 1; i > p; --i) m_pPoint[i] = m_pPoint[i - 1];
  m_pPoint[p].SetPoint(dbX, dbY, dbGrade, nCount);
  return true;
}

bool CSearchPoint::InsertPoint(int nX, int nY, std::uint8_t bGrade, int nCount) {
  if (m_nMax <= 0) return false;
  int p = m_nMax;
  while (p > 0 && m_pPoint[p - 1].GetGrade() < bGrade) --p;
  if (p == m_nMax) return true;
  for (int i = m_nMax - 1; i > p; --i) m_pPoint[i] = m_pPoint[i - 1];
  m_pPoint[p].SetPoint(nX, nY, bGrade, nCount);
  return true;
}

bool CSearchPoint::SetPointSkip(double dbX, double dbY, double dbGrade) {
  if (m_nMax <= 0 || !(dbGrade > 0)) return false;
  // A full list keeps nothing as weak as its weakest point, duplicate or not: a clutter scan
  // offers tens of thousands of such candidates, so they are refused before the duplicate test.
  const tagPattern& weakest = m_pPoint[m_nMax - 1];
  // A graded last slot means a full list. Non-finite input falls through, so that InsertPoint
  // refuses it with false.
  if (weakest.dbGrade >= 1 && !(weakest.dbGrade < dbGrade) && finitePoint(dbX, dbY) && std::isfinite(dbGrade))
    return true;
  // A slot is graded while its byte grade is not 0, that is from grade 1 up.
  for (int i = 0; i < m_nMax && m_pPoint[i].dbGrade >= 1; ++i) {
    // The stored point keeps its grade and count even if the new candidate is stronger.
    if (std::abs(m_pPoint[i].dbX - dbX) < FastCode::EPSILON && std::abs(m_pPoint[i].dbY - dbY) < FastCode::EPSILON)
      return true;
  }
  return InsertPoint(dbX, dbY, dbGrade, 1);
}

bool CSearchPoint::ModifyPoint(double dbX, double dbY, double dbGrade, int nCount) {
  if (m_nMax <= 0 || !(dbGrade > 0) || !std::isfinite(dbGrade)) return false;
  for (int i = 0; i < m_nMax && m_pPoint[i].GetGrade() != 0; ++i) {
    tagPattern& slot = m_pPoint[i];
    if (FastCode::IsEpslionEqual(slot.dbX, dbX) && FastCode::IsEpslionEqual(slot.dbY, dbY)) {
      // Grades 100 and 80 merge to 110; a maximum of 250 would give 275 and stops at 255.
      double g = std::max(dbGrade, slot.dbGrade);
      g = std::min(g + g / 10.0, 255.0);
      slot.SetPoint(dbX, dbY, g, nCount + slot.nCount);
      return true;
    }
  }
  return InsertPoint(dbX, dbY, dbGrade, nCount);
}

bool CSearchPoint::ModifyPoint(int nX, int nY, std::uint8_t bGrade, int nCount) {
  if (bGrade == 0 || m_nMax <= 0) return false;
  for (int i = 0; i < m_nMax && m_pPoint[i].GetGrade() != 0; ++i) {
    tagPattern& slot = m_pPoint[i];
    if (slot.GetX() == nX && slot.GetY() == nY) {
      // Worked out in int, since 250 + 25 does not fit a byte. The tenth is a whole-number
      // division, so 25 becomes 27 and grades below 10 do not grow.
      int g = std::max<int>(bGrade, slot.GetGrade());
      g = std::min(g + g / 10, 255);
      slot.SetPoint(nX, nY, static_cast<std::uint8_t>(g), nCount + slot.nCount);
      return true;
    }
  }
  return InsertPoint(nX, nY, bGrade, nCount);
}

int CSearchPoint::GetX(int nNum) const {
  return validIndex(nNum) ? m_pPoint[nNum].GetX() : -1;
}

int CSearchPoint::GetY(int nNum) const {
  return validIndex(nNum) ? m_pPoint[nNum].GetY() : -1;
}

std::uint8_t CSearchPoint::GetGrade(int nNum) const {
  return validIndex(nNum) ? m_pPoint[nNum].GetGrade() : 0;
}

double CSearchPoint::GetDoubleX(int nNum) const {
  return validIndex(nNum) ? m_pPoint[nNum].dbX : -1.0;
}

double CSearchPoint::GetDoubleY(int nNum) const {
  return validIndex(nNum) ? m_pPoint[nNum].dbY : -1.0;
}

double CSearchPoint::GetDoubleGrade(int nNum) const {
  return validIndex(nNum) ? m_pPoint[nNum].dbGrade : 0.0;
}

int CSearchPoint::GetCount(int nNum) const {
  return validIndex(nNum) ? m_pPoint[nNum].nCount : -1;
}

bool CSearchPoint::GetPoint(int nNum, tagPattern*& pPattern) {
  if (!validIndex(nNum)) return false;
  // An empty slot is handed out too; its grade tells. Writing a new grade through the pointer does
  // not re-sort the list.
  pPattern = &m_pPoint[nNum];
  return true;
}

bool CSearchPoint::GetPoint(int nNum, const tagPattern*& pPattern) const {
  if (!validIndex(nNum)) return false;
  pPattern = &m_pPoint[nNum];
  return true;
}

int CSearchPoint::GetPointNumber() const {
  int n = 0;
  for (const tagPattern& p : m_pPoint) {
    if (p.GetGrade() != 0) ++n;
  }
  return n;
}

int CSearchPoint::CountPoint(int nX, int nY) const {
  if (m_nMax <= 0) return -1;
  const int n = GetPointNumber();
  // No graded points at all gives -1, while 0 means there are some but none at this position.
  if (n == 0) return -1;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (m_pPoint[i].GetX() == nX && m_pPoint[i].GetY() == nY) ++count;
  }
  return count;
}

int CSearchPoint::CountPointHorizontal(int nY) const {
  if (m_nMax <= 0) return -1;
  const int n = GetPointNumber();
  if (n == 0) return -1;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (m_pPoint[i].GetY() == nY) ++count;
  }
  return count;
}

int CSearchPoint::CountPointVertical(int nX) const {
  if (m_nMax <= 0) return -1;
  const int n = GetPointNumber();
  if (n == 0) return -1;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (m_pPoint[i].GetX() == nX) ++count;
  }
  return count;
}

int CSearchPoint::SearchPoint(int nX, int nY, int nSkip) const {
  if (m_nMax <= 0) return -1;
  const int n = GetPointNumber();
  int seen = 0;
  for (int i = 0; i < n; ++i) {
    // seen rises only on a match, because && stops at the first false test. With matches at 2, 5
    // and 7, nSkip 1 returns 5; a negative nSkip finds nothing.
    if (m_pPoint[i].GetX() == nX && m_pPoint[i].GetY() == nY && seen++ == nSkip) return i;
  }
  return -1;
}

int CSearchPoint::SearchPointHorizontal(int nY, int nSkip) const {
  if (m_nMax <= 0) return -1;
  const int n = GetPointNumber();
  int seen = 0;
  for (int i = 0; i < n; ++i) {
    if (m_pPoint[i].GetY() == nY && seen++ == nSkip) return i;
  }
  return -1;
}

int CSearchPoint::SearchPointVertical(int nX, int nSkip) const {
  if (m_nMax <= 0) return -1;
  const int n = GetPointNumber();
  int seen = 0;
  for (int i = 0; i < n; ++i) {
    if (m_pPoint[i].GetX() == nX && seen++ == nSkip) return i;
  }
  return -1;
}

bool CSearchPoint::RemovePoint(int nIndex) {
  if (m_nMax <= 0 || !validIndex(nIndex)) return false;
  const int n = GetPointNumber();
  if (nIndex >= n) return false;
  for (int i = nIndex; i < n - 1; ++i) m_pPoint[i] = m_pPoint[i + 1];
  // After the shift the last graded slot is a duplicate; resetting it lowers the count by one.
  m_pPoint[n - 1].Reset();
  return true;
}

bool CSearchPoint::MovePoint(int nNum, double DX, double DY) {
  if (m_nMax <= 0 || nNum >= m_nMax) return false;
  // A single index may name an empty slot, which is moved as well; the loop over all slots leaves
  // empty ones out.
  if (nNum >= 0) {
    m_pPoint[nNum].MovePoint(DX, DY);
    return true;
  }
  for (tagPattern& p : m_pPoint) {
    if (p.GetGrade() != 0) p.MovePoint(DX, DY);
  }
  return true;
}

int CSearchPoint::MixPoint(const CSearchPoint& pCross, const CSearchPoint& pPattern) {
  if (m_nMax <= 0 || pCross.m_nMax <= 0 || pPattern.m_nMax <= 0) return -1;
  // Reading from this list while clearing it would lose the source: work on copies then.
  if (&pCross == this || &pPattern == this) {
    const CSearchPoint cross(pCross);
    // Passes the one copy twice, since the grading below depends on whether both arguments are the
    // same object.
    if (&pCross == &pPattern) return MixPoint(cross, cross);
    const CSearchPoint pattern(pPattern);
    return MixPoint(cross, pattern);
  }
  ClearAll();
  // Records are shared between the two lists only when both arguments are the same list.
  const bool sameList = &pCross == &pPattern;
  for (const tagPattern& p : pCross.m_pPoint) {
    if (p.GetGrade() == 0) continue;
    if (sameList) {
      // A shared point is raised, so 100 becomes about 103.9 and 255 stays at the cap; with two
      // different lists a grade of 90 goes in as 30.
      const double gh = p.dbGrade;
      const double gl = p.dbGrade;
      InsertPoint(p.dbX, p.dbY, std::min(gh + gl * gh / 2550.0, 255.0), 1);
    } else {
      InsertPoint(p.dbX, p.dbY, p.dbGrade / 3.0, 1);
    }
  }
  if (!sameList) {
    for (const tagPattern& p : pPattern.m_pPoint) {
      if (p.GetGrade() != 0) InsertPoint(p.dbX, p.dbY, p.dbGrade / 3.0, 1);
    }
  }
  return GetPointNumber();
}

int CSearchPoint::WeightPoint(const CSearchPoint& pPoint, double dbDist) {
  if (m_nMax <= 0 || pPoint.m_nMax <= 0) return -1;
  if (&pPoint == this) {
    const CSearchPoint source(pPoint);
    return WeightPoint(source, dbDist);
  }
  const int n = pPoint.GetPointNumber();
  // Returns before ClearAll, so this list keeps its earlier points when the source is empty.
  if (n == 0) return 0;
  ClearAll();
  m_assigned.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    const tagPattern& seed = pPoint.m_pPoint[i];
    if (m_assigned[i] || seed.GetGrade() == 0) continue;
    double sum = 0, maxGrade = 0, sumX = 0, sumY = 0;
    int members = 0;
    for (int j = i; j < n; ++j) {
      const tagPattern& q = pPoint.m_pPoint[j];
      if (m_assigned[j] || q.GetGrade() == 0) continue;
      // Distance is taken from the seed, not from the growing cluster's centre. The seed skips the
      // test, so members is at least 1 and sum is above 0 in the divisions below.
      if (j != i && !(FastCode::__GetDistance(seed.dbX, seed.dbY, q.dbX, q.dbY) <= dbDist)) continue;
      m_assigned[j] = 1;
      sum += q.dbGrade;
      maxGrade = std::max(maxGrade, q.dbGrade);
      sumX += q.dbX * q.dbGrade;
      sumY += q.dbY * q.dbGrade;
      ++members;
    }
    // Grades 120, 90 and 60 give 120 + 150 / 3 / 3, about 136.7. For the position, grade 120 at x
    // 10 and grade 60 at x 13 give x 11.
    const double grade = std::min(maxGrade + (sum - maxGrade) / members / 3.0, 255.0);
    InsertPoint(sumX / sum, sumY / sum, grade, members);
  }
  return GetPointNumber();
}

bool CSearchPoint::RatateScale(int nNum, double dbCX, double dbCY, double dbRotate, double dbScale) {
  if (m_nMax < 1 || nNum >= m_nMax) return false;
  if (nNum >= 0) return true;
  for (int i = 0; i < m_nMax && m_pPoint[i].GetGrade() != 0; ++i)
    ratateScalePoint(m_pPoint[i], dbCX, dbCY, dbRotate, dbScale);
  return true;
}

void CSearchPoint::RatateScaleNear(double dbCX, double dbCY, double dbRotate, double dbScale, double dbMinX,
                                   double dbMaxX, double dbMaxAbsY) {
  // The same map as a plain rotation: x = s (dx cos t + dy sin t), y = s (dy cos t - dx sin t)
  // with t = dbRotate in degrees. It differs from the trigonometric one by the two rounded
  // values of pi it uses, under 1e-6 of the distance, far inside the margin.
  const double t = dbRotate * (3.14159265358979323846 / 180.0);
  const double c = std::cos(t);
  const double sn = std::sin(t);
  for (int i = 0; i < m_nMax && m_pPoint[i].GetGrade() != 0; ++i) {
    tagPattern& p = m_pPoint[i];
    const double dx = p.dbX - dbCX;
    const double dy = p.dbY - dbCY;
    // A point 10 to the right of the centre, turned by 90 degrees and scaled by 2, lands at (0,
    // -20).
    const double x = dbScale * (dx * c + dy * sn);
    const double y = dbScale * (dy * c - dx * sn);
    // Grows with distance, as the gap between the two maps does, so a point inside the window is
    // not skipped through rounding.
    const double margin = 1.0 + 1e-5 * (std::abs(x) + std::abs(y));
    if (x < dbMinX - margin || x > dbMaxX + margin || std::abs(y) > dbMaxAbsY + margin) {
      // The grade stays, so the point still counts and keeps its index; only its position rules it
      // out.
      p.dbX = kFarAway;
      p.dbY = kFarAway;
      continue;
    }
    // p still holds its original position here, so the result is the same as from RatateScale.
    ratateScalePoint(p, dbCX, dbCY, dbRotate, dbScale);
  }
}
