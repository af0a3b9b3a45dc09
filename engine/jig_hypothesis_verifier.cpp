/*
 * Builds front and side jig hypotheses from a clustered candidate list and appends them to the
 * caller's list. For the front, VerifyFrontPoint2 splits the candidates at the middle of their own
 * spread and hands every left-right pair to VerifyFrontRuler2. That method searches a normalised
 * copy of the list but reports coordinates and grades from the original by the same index, so both
 * lists must keep the same slot order. VerifySidePoint2 works directly in candidate pixels and
 * scales its tolerances with the pair distance. Both point methods restart the shared work
 * counters, while VerifyFrontRuler2 only adds to them.
 */
#include "engine/jig_hypothesis_verifier.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/fast_code.h"

namespace {

// Inclusive window test that fails for NaN.
bool within(double v, double lo, double hi) {
  return v >= lo && v <= hi;
}

// Index of the graded candidate in [minX, maxX] nearest the segment (0, 0)-(600, 0) within
// maxDistance, the earlier one on a tie; -1 when none.
int findSubMark(const CSearchPoint& normalised, int count, double minX, double maxX, double maxDistance) {
  int best = -1;
  double bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    const double x = normalised.GetDoubleX(i);
    if (!within(x, minX, maxX)) continue;
    double distance = 0;
    if (!FastCode::__DistancePoint2LineLimit(distance, 0, 0, 600, 0, x, normalised.GetDoubleY(i))) continue;
    // Written as a negated test so that a NaN distance is rejected too.
    if (!(distance <= maxDistance)) continue;
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// Number of graded slots from the first up to the first empty one.
int leadingGraded(const CSearchPoint& list) {
  int n = 0;
  while (n < list.GetMax() && list.GetGrade(n) != 0) ++n;
  return n;
}

}  // namespace

JigHypothesisVerifier::JigHypothesisVerifier(const JigVerifyLimits& limits) : m_limits(limits) {}

double JigHypothesisVerifier::CenterDivisor(double g) {
  // NaN would fail every test and get 3, the most favourable divisor; VerifyFrontRuler2 keeps it
  // out with its radius test.
  if (g > 50) return 10.5;
  if (g > 40) return 8.5;
  if (g > 30) return 6;
  if (g > 20) return 4.5;
  if (g > 10) return 3.5;
  return 3;
}

void JigHypothesisVerifier::SetCopyTargets(DetectionElements* pOrg, DetectionElements* pProcess) {
  m_pOrg = pOrg;
  m_pProcess = pProcess;
}

int JigHypothesisVerifier::VerifyFrontPoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth,
                                             int /*nHeight*/) {
  // Cleared before the early returns, so a refused call reports no work.
  m_work = Work{};
  if (pCheck == nullptr) return -1;
  if (pCheck->GetPointNumber() < 5) return -2;

  const int graded = leadingGraded(*pCheck);
  // With no leading graded slot these start values survive, and the spread test below then returns
  // -3 before the middle is computed from them.
  long long minX = LLONG_MAX;
  long long maxX = LLONG_MIN;
  for (int i = 0; i < graded; ++i) {
    minX = std::min<long long>(minX, pCheck->GetX(i));
    maxX = std::max<long long>(maxX, pCheck->GetX(i));
  }
  const long long width = nWidth;
  // For a width of 300 the bounds are 171 and 128 after integer division: the leftmost candidate
  // may not lie beyond 171, nor the rightmost before 128.
  if (minX > (4 * width) / 7 || maxX < (3 * width) / 7) return -3;

  // The middle of the candidates, not of the picture: 40 and 261 give 150. A candidate exactly on
  // it goes right, so if all share one x the left half stays empty and the result is 0.
  const long long mid = minX + (maxX - minX) / 2;
  m_left.Alloc(pCheck->GetMax());
  m_right.Alloc(pCheck->GetMax());
  for (int i = 0; i < pCheck->GetMax(); ++i) {
    const tagPattern* p = nullptr;
    if (pCheck->GetGrade(i) == 0 || !pCheck->GetPoint(i, p)) continue;
    if (p->GetX() < mid) {
      m_left.Set(*p);
    } else {
      m_right.Set(*p);
    }
  }

  // VerifyFrontRuler2 reuses the normalised list only, so the halves stay valid while pairing.
  int total = 0;
  const int nLeft = m_left.GetPointNumber();
  const int nRight = m_right.GetPointNumber();
  for (int i = 0; i < nLeft; ++i) {
    const tagPattern* left = nullptr;
    m_left.GetPoint(i, left);
    for (int j = 0; j < nRight; ++j) {
      const tagPattern* right = nullptr;
      m_right.GetPoint(j, right);
      const int r = VerifyFrontRuler2(objSearch, *left, *right, *pCheck);
      // Negative results are rejection codes and must not reduce the total.
      if (r > 0) total += r;
    }
  }
  return total;
}

int JigHypothesisVerifier::VerifyFrontRuler2(DetectionElements& objSearch, const tagPattern& pLeft,
                                             const tagPattern& pRight, const CSearchPoint& pCheck) {
  ++m_work.pairs;
  const double d = FastCode::__GetDistance(pLeft.dbX, pLeft.dbY, pRight.dbX, pRight.dbY);
  // An infinite distance needs its own test because the window may have no upper end; a zero
  // distance would break the 600 / d scale below.
  if (!std::isfinite(d) || !(d > 0) || !within(d, m_limits.pairDistanceMin, m_limits.pairDistanceMax)) return -1;

  double rho = FastCode::__Radian2Angle(std::atan2(pRight.dbX - pLeft.dbX, pRight.dbY - pLeft.dbY)) - 90.0;
  if (!within(rho, m_limits.rotationMin, m_limits.rotationMax)) return -2;

  ++m_work.normalised;
  // Copied afresh for each pair, because the mapping below overwrites the copy and the original
  // coordinates are needed for the output.
  m_normalised.Set(pCheck);
  // Wrapped only after the signed window test: -5 passes a window of -22 to 22, but 355 would not.
  // The wrapped value is also the one stored with the hypothesis.
  if (rho < 0) rho += 360.0;
  // Only candidates that can fall in a sub-mark window or the Center circle are mapped.
  m_normalised.RatateScaleNear(pLeft.dbX, pLeft.dbY, rho, 600.0 / d,
                               std::min(m_limits.leftSubMinX, 300.0 - m_limits.centerRadius),
                               std::max(m_limits.rightSubMaxX, 300.0 + m_limits.centerRadius),
                               std::max(m_limits.subLineDistanceMax, m_limits.centerRadius));

  const int graded = leadingGraded(m_normalised);
  const int leftSub =
      findSubMark(m_normalised, graded, m_limits.leftSubMinX, m_limits.leftSubMaxX, m_limits.subLineDistanceMax);
  const int rightSub =
      findSubMark(m_normalised, graded, m_limits.rightSubMinX, m_limits.rightSubMaxX, m_limits.subLineDistanceMax);
  if (leftSub < 0 || rightSub < 0) return -3;

  int added = 0;
  for (int c = 0; c < graded; ++c) {
    // Under the preview and precise limits the sub-mark windows and the Center circle do not
    // overlap; this keeps one candidate from serving twice if other limits make them meet.
    if (c == leftSub || c == rightSub) continue;
    const double g = FastCode::__GetDistance(m_normalised.GetDoubleX(c), m_normalised.GetDoubleY(c), 300.0, 0.0);
    if (!(g < m_limits.centerRadius)) continue;

    double gradeSum = pLeft.dbGrade + pRight.dbGrade + pCheck.GetDoubleGrade(c);
    if (m_limits.gradeWithSubMarks) gradeSum += pCheck.GetDoubleGrade(leftSub) + pCheck.GetDoubleGrade(rightSub);
    // With five grades of 90 and g = 25, the sum with sub marks gives 450 / 4.5 = 100; without
    // them it is 270 / 4.5 = 60.
    const double grade = gradeSum / CenterDivisor(g);

    const double v[10] = {pLeft.dbX,
                          pLeft.dbY,
                          pCheck.GetDoubleX(leftSub),
                          pCheck.GetDoubleY(leftSub),
                          pCheck.GetDoubleX(c),
                          pCheck.GetDoubleY(c),
                          pCheck.GetDoubleX(rightSub),
                          pCheck.GetDoubleY(rightSub),
                          pRight.dbX,
                          pRight.dbY};
    ++m_work.hypotheses;
    // A hypothesis the main list refuses is counted as work but is neither returned as added nor
    // copied to the extra receivers.
    if (objSearch.AddElement(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], grade, rho, g) < 0) continue;
    ++added;
    if (m_pOrg != nullptr)
      m_pOrg->AddElement(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], grade, rho, g);
    if (m_pProcess != nullptr) {
      double t[10];
      for (int k = 0; k < 10; ++k) t[k] = std::trunc(v[k]);
      m_pProcess->AddElement(t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8], t[9], grade, rho, g);
    }
  }
  return added;
}

int JigHypothesisVerifier::VerifySidePoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int /*nWidth*/,
                                            int /*nHeight*/) {
  m_work = Work{};
  if (pCheck == nullptr) return -1;
  if (pCheck->GetPointNumber() < 3) return -2;

  const CSearchPoint& list = *pCheck;
  const int graded = leadingGraded(list);
  int count = 0;
  for (int t = 0; t < graded && t < list.GetMax() - 1; ++t) {
    const double tx = list.GetDoubleX(t);
    const double ty = list.GetDoubleY(t);
    for (int b = 0; b < graded; ++b) {
      if (b == t) continue;
      const double bx = list.GetDoubleX(b);
      const double by = list.GetDoubleY(b);
      // The Top is the one with the smaller y, whatever the slot order, hence the full inner loop.
      // At equal y both orders get past this test and the angle window decides.
      if (!(by >= ty)) continue;
      ++m_work.pairs;
      const double d = FastCode::__GetDistance(tx, ty, bx, by);
      const double a = FastCode::__Radian2Angle(std::atan2(bx - tx, by - ty));
      if (!within(d, m_limits.sidePairDistanceMin, m_limits.sidePairDistanceMax)) continue;
      if (!within(a, m_limits.sideAngleMin, m_limits.sideAngleMax)) continue;

      // The sub mark is expected above the Top, at 0.4 of the pair distance.
      const double px = tx + 0.4 * (tx - bx);
      const double py = ty + 0.4 * (ty - by);
      // For Top (100, 100) and Bottom (100, 200) the sub mark is expected at (100, 60) and e is
      // 10: full grade within 15 pixels, 0.8 of it within 20, 0.6 within 30, nothing beyond.
      const double e = d / 10.0;
      int sub = -1;
      double bestScore = -1;
      for (int k = 0; k < graded; ++k) {
        if (k == t || k == b) continue;
        const double q = FastCode::__GetDistance(list.GetDoubleX(k), list.GetDoubleY(k), px, py);
        const double g = list.GetGrade(k);
        double score;
        if (q < 1.5 * e) {
          score = g;
        } else if (q < 2 * e) {
          score = 0.8 * g;
        } else if (q < 3 * e) {
          score = 0.6 * g;
        } else {
          continue;
        }
        // A strong candidate can beat a closer weak one: grade 100 in the outer ring scores 60
        // against 50 for a grade 50 near the centre. On a tie the earlier slot stays.
        if (score > bestScore) {
          bestScore = score;
          sub = k;
        }
      }
      if (sub < 0) continue;

      // Distance and angle penalties, averaged in whole steps.
      const int fd = (d > 210 || d < 57) ? 5 : (d < 70 || d > 170) ? 3 : 2;
      const int fa = (a < 173 || a > 195) ? 5 : (a < 178 || a > 190) ? 3 : 2;
      // Integer division is intended to give whole steps from 2 to 5: penalties 3 and 2 give 2, so
      // grades 90 and 80 yield 85. The sub mark's grade only selects it and does not enter here.
      const double grade = (list.GetDoubleGrade(t) + list.GetDoubleGrade(b)) / ((fd + fa) / 2);
      ++m_work.hypotheses;
      if (objSearch.AddElementSide(list.GetDoubleX(sub), list.GetDoubleY(sub), tx, ty, bx, by, grade, a, d) > 0) {
        ++count;
      }
    }
  }
  return count;
}
