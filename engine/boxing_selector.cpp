/*
 * Scores pairs of edge lines and keeps the best span per lens and direction. SelectBoxing drives
 * it: it drops the previous result, derives default points and an expected box from the marks,
 * lists the vertical and horizontal spans, adds bonuses for agreement between the lenses and
 * copies the winners into the rectangles. It reads the line records of the base class, so a search
 * has to come first.
 */
#include "engine/boxing_selector.h"

#include <cstdlib>
#include <vector>

#include "engine/fast_code.h"
#include "engine/numeric_cast.h"

namespace {

int Round(double v) {
  return TruncToInt(v + 0.5);
}

}  // namespace

BoxingSelector::BoxingSelector() {
  RemoveSelf();
}

BoxingSelector::~BoxingSelector() {
  BoxingSelector::Remove();
}

bool BoxingSelector::Init(const MyImageEx* pRgbImage, const MyImageEx* pEdgeImage, const tagRulerExInfo* pRulerEx) {
  // The base Init clears only the base state, because it calls its own Remove by qualified name,
  // so the spans and boxes are dropped here.
  BoxingSelector::Remove();
  return BoxingManager::Init(pRgbImage, pEdgeImage, pRulerEx);
}

void BoxingSelector::Remove() {
  BoxingManager::Remove();
  RemoveSelf();
}

// Leaves the searched lines alone, which lets SelectBoxing call it after a search. The lists and
// m_spans are emptied together, since the lists point into it.
void BoxingSelector::RemoveSelf() {
  m_rtRecommendBoxing.SetRectEmpty();
  m_rtSelectBoxing[BM_SS_RIGHT].SetRectEmpty();
  m_rtSelectBoxing[BM_SS_LEFT].SetRectEmpty();
  m_arrVLeft.RemoveAll();
  m_arrVRight.RemoveAll();
  m_arrHLeft.RemoveAll();
  m_arrHRight.RemoveAll();
  m_spans.clear();
}

tagSideBoxing* BoxingSelector::NewSpan() {
  // Appending to a deque does not move its elements, so pointers already in the lists stay valid.
  m_spans.emplace_back();
  return &m_spans.back();
}

bool BoxingSelector::GetDefaultPoint(MEPoint& ptLeft, MEPoint& ptRight) const {
  if (m_pRulerEx == nullptr || !m_pRulerEx->bReady) return false;
  const double* x = m_pRulerEx->dbX;
  const double* y = m_pRulerEx->dbY;
  // Written as negations so that a NaN mark is refused as well as marks out of order.
  if (!(x[3] < x[4]) || !(x[0] < x[1])) return false;
  ptLeft.SetPoint(Round((x[3] + x[4]) / 2), Round((y[3] + y[4]) / 2));
  ptRight.SetPoint(Round((x[0] + x[1]) / 2), Round((y[0] + y[1]) / 2));
  return true;
}

void BoxingSelector::MakeRecommendBoxing() {
  m_rtRecommendBoxing.SetRectEmpty();
  if (m_pRulerEx == nullptr || !m_pRulerEx->bReady) return;
  // One unit is a 36th of the distance between marks 3 and 4, and both lenses use it. At 360 px k
  // is 10, so the box runs from about -270 to 210 across and 75 to 350 down.
  const double k =
      FastCode::__GetDistance(m_pRulerEx->dbX[3], m_pRulerEx->dbY[3], m_pRulerEx->dbX[4], m_pRulerEx->dbY[4]) / 36.0;
  m_rtRecommendBoxing.SetRect(TruncToInt(0.5 - 27 * k), TruncToInt(0.5 + 7.5 * k), TruncToInt(0.5 + 21 * k),
                              TruncToInt(0.5 + 35 * k));
}

double BoxingSelector::ComputeDefaultGrade(const tagSideBoxing* p, const MERect& e, bool bVertical) {
  if (p == nullptr) return 0;
  const int first = bVertical ? e.top : e.left;
  const int second = bVertical ? e.bottom : e.right;
  const int a = std::abs(first - p->nSpace);
  const int b = std::abs(second - p->nSpace - p->nLength);
  // With an expected 75 to 350, a span at offset 77 and 270 long misses by 2 and 3, which gives
  // 1.2 + 1.4 = 2.6.
  double grade = 0;
  if (a <= 4) grade += 2 - a / 2.5;
  if (b <= 9) grade += 2 - b / 5.0;
  return grade;
}

int BoxingSelector::MakeVerticalCandidate(bool bLeft, const MEPoint& d) {
  const MERect& e = m_rtRecommendBoxing;
  if (e.IsRectEmpty() || e.IsRectNull()) return -1;
  const tagSearchBoxingInfo& info = m_stBoxing[bLeft ? BM_SS_LEFT : BM_SS_RIGHT];
  std::vector<int> tops, bottoms;
  for (int g = 0; g < info.nSearch[BM_SA_TOP]; ++g) tops.push_back(info.ptLines[BM_SA_TOP][g].y);
  for (int g = 0; g < info.nSearch[BM_SA_BOTTOM]; ++g) bottoms.push_back(info.ptLines[BM_SA_BOTTOM][g].y);
  if (tops.empty()) tops.push_back(e.top + d.y);
  if (bottoms.empty()) bottoms.push_back(e.bottom + d.y);
  const int i = static_cast<int>(tops.size());
  const int j = static_cast<int>(bottoms.size());
  MEPtrArray<tagSideBoxing>& list = bLeft ? m_arrVLeft : m_arrVRight;
  for (int k = 0; k < i; ++k)
    for (int l = 0; l < j; ++l) {
      tagSideBoxing* s = NewSpan();
      s->nStart = tops[k];
      s->nEnd = bottoms[l];
      s->nSpace = tops[k] - d.y;
      s->nLength = bottoms[l] - tops[k];
      // Earlier lines rank higher. With 3 tops and 2 bottoms the first pair starts at 7 and the
      // last at 4; the last pair starts at 4 whatever the counts, so the grade is positive.
      s->dbGrade = (i + j + 2 - k - l) + ComputeDefaultGrade(s, e, true);
      list.Add(s);
    }
  return list.GetSize();
}

int BoxingSelector::MakeHorizontalCandidate(bool bLeft, const MEPoint& d) {
  const MERect& e = m_rtRecommendBoxing;
  if (e.IsRectEmpty() || e.IsRectNull()) return -1;
  if (m_pRulerEx == nullptr || !m_pRulerEx->bReady) return -2;
  const tagSearchBoxingInfo& info = m_stBoxing[bLeft ? BM_SS_LEFT : BM_SS_RIGHT];
  std::vector<int> inners, outers;
  for (int g = 0; g < info.nSearch[BM_SA_IN]; ++g) inners.push_back(info.ptLines[BM_SA_IN][g].x);
  for (int g = 0; g < info.nSearch[BM_SA_OUT]; ++g) outers.push_back(info.ptLines[BM_SA_OUT][g].x);
  if (inners.empty()) inners.push_back(bLeft ? e.left + d.x : d.x + std::abs(e.left));
  if (outers.empty()) outers.push_back(bLeft ? e.right + d.x : d.x - std::abs(e.right));
  const int i = static_cast<int>(inners.size());
  const int j = static_cast<int>(outers.size());
  MEPtrArray<tagSideBoxing>& list = bLeft ? m_arrHLeft : m_arrHRight;
  for (int k = 0; k < i; ++k)
    for (int l = 0; l < j; ++l) {
      tagSideBoxing* s = NewSpan();
      s->nStart = inners[k];
      s->nEnd = outers[l];
      // Both lenses measure from the default point toward the outer side, so their spans compare
      // directly. For the mark-0 lens, default x 500, inner 770 and outer 290 give space -270 and
      // length 480.
      s->nSpace = bLeft ? inners[k] - d.x : d.x - inners[k];
      s->nLength = bLeft ? outers[l] - inners[k] : inners[k] - outers[l];
      s->dbGrade = (i + j + 2 - k - l) + ComputeDefaultGrade(s, e, false);
      list.Add(s);
    }
  return list.GetSize();
}

void BoxingSelector::MakeGradePair(MEPtrArray<tagSideBoxing>& left, MEPtrArray<tagSideBoxing>& right) {
  if (left.GetSize() == 0 || right.GetSize() == 0) return;
  for (int a = 0; a < left.GetSize(); ++a) {
    tagSideBoxing* q = left.GetAt(a);
    for (int b = 0; b < right.GetSize(); ++b) {
      tagSideBoxing* p = right.GetAt(b);
      const int c = std::abs(p->nSpace - q->nSpace);
      const int e = std::abs(p->nLength - q->nLength);
      // Offsets 1 px apart add 3 and lengths 5 px apart add 2. Bonuses add up over all partners
      // and do not depend on the grades, so the pairing order does not matter.
      double bonus = 0;
      if (c <= 3) bonus += 4 - c;
      if (e <= 9) bonus += (10 - e) / 2.5;
      p->dbGrade += bonus;
      q->dbGrade += bonus;
    }
  }
}

tagSideBoxing* BoxingSelector::GetTopGradeCandidate(const MEPtrArray<tagSideBoxing>& list) {
  tagSideBoxing* best = nullptr;
  for (int n = 0; n < list.GetSize(); ++n) {
    tagSideBoxing* s = list.GetAt(n);
    if (s != nullptr && s->dbGrade > 0 && (best == nullptr || s->dbGrade > best->dbGrade)) best = s;
  }
  return best;
}

int BoxingSelector::ApplySelectBoxing() {
  int applied = 0;
  MERect& right = m_rtSelectBoxing[BM_SS_RIGHT];
  MERect& left = m_rtSelectBoxing[BM_SS_LEFT];
  if (const tagSideBoxing* s = GetTopGradeCandidate(m_arrVRight))
    right.top = s->nStart, right.bottom = s->nEnd, ++applied;
  if (const tagSideBoxing* s = GetTopGradeCandidate(m_arrVLeft)) left.top = s->nStart, left.bottom = s->nEnd, ++applied;
  // The outer edge of the mark-0 lens has the smaller x, so the span's end becomes the left side.
  if (const tagSideBoxing* s = GetTopGradeCandidate(m_arrHRight))
    right.left = s->nEnd, right.right = s->nStart, ++applied;
  if (const tagSideBoxing* s = GetTopGradeCandidate(m_arrHLeft)) left.left = s->nStart, left.right = s->nEnd, ++applied;
  return applied;
}

int BoxingSelector::SelectBoxing() {
  if (!m_stBoxing[BM_SS_RIGHT].bReady || !m_stBoxing[BM_SS_LEFT].bReady) return -1;
  // Comes after the readiness test, so a return of -1 keeps the earlier selection, while -2 leaves
  // none.
  RemoveSelf();
  MEPoint ptLeft, ptRight;
  if (!GetDefaultPoint(ptLeft, ptRight)) return -2;
  MakeRecommendBoxing();
  MakeVerticalCandidate(true, ptLeft);
  MakeVerticalCandidate(false, ptRight);
  MakeHorizontalCandidate(true, ptLeft);
  MakeHorizontalCandidate(false, ptRight);
  MakeGradePair(m_arrVLeft, m_arrVRight);
  MakeGradePair(m_arrHLeft, m_arrHRight);
  ApplySelectBoxing();
  return 0;
}

bool BoxingSelector::GetSelectBoxing(bool bLeft, MERect& rtBoxing) const {
  const MERect& box = m_rtSelectBoxing[bLeft ? BM_SS_LEFT : BM_SS_RIGHT];
  if (box.IsRectEmpty() || box.IsRectNull()) return false;
  rtBoxing.CopyRect(box);
  return true;
}
