// Boxing selector: turns the candidate edge lines of the line search into one boxing rectangle
// per lens. Every top/bottom and inner/outer pairing of a lens becomes a span graded by its
// rank, by its fit to an expected box scaled from the jig, and by how well it agrees with the
// other lens's spans; the best span per lens and direction is kept, the expected box standing in
// for a missing edge. Call order: Init, SearchDefaultBoxing, SelectBoxing, GetSelectBoxing.
#pragma once

#include <deque>

#include "engine/boxing_manager.h"
#include "engine/me_ptr_array.h"
#include "engine/me_rect.h"
#include "engine/tag_side_boxing.h"

class BoxingSelector : public BoxingManager {
 public:
  BoxingSelector();
  ~BoxingSelector() override;

  // Remove, then the base Init; returns true.
  bool Init(const MyImageEx* pRgbImage, const MyImageEx* pEdgeImage, const tagRulerExInfo* pRulerEx) override;
  // The base Remove, then the selection and the span lists cleared.
  void Remove() override;
  // Selects a box per lens from the searched lines: 0 done; -1 either lens has no lines; -2 the
  // marks are not ready or not in order (mark 3 left of mark 4, mark 0 left of mark 1).
  int SelectBoxing();
  // The selected box of the mark-4 lens (bLeft) or the mark-0 lens, px; false if it is empty.
  bool GetSelectBoxing(bool bLeft, MERect& rtBoxing) const;

  // Fit of a span to the expected box: up to 2 for each end; 0 for a missing span.
  static double ComputeDefaultGrade(const tagSideBoxing* pSide, const MERect& rtRecommend, bool bVertical);

  const MERect& recommendBoxing() const { return m_rtRecommendBoxing; }
  const MEPtrArray<tagSideBoxing>& verticalSpans(bool bLeft) const { return bLeft ? m_arrVLeft : m_arrVRight; }
  const MEPtrArray<tagSideBoxing>& horizontalSpans(bool bLeft) const { return bLeft ? m_arrHLeft : m_arrHRight; }

 private:
  MERect m_rtRecommendBoxing;                         // expected box, offsets in px from a lens's default point
  MERect m_rtSelectBoxing[2];                         // selected box per lens (BM_SS_RIGHT, BM_SS_LEFT), px
  MEPtrArray<tagSideBoxing> m_arrVLeft, m_arrVRight;  // vertical spans, mark-4 / mark-0 lens
  MEPtrArray<tagSideBoxing> m_arrHLeft, m_arrHRight;  // horizontal spans, mark-4 / mark-0 lens
  std::deque<tagSideBoxing> m_spans;                  // storage of every listed span (stable addresses)

  void RemoveSelf();
  bool GetDefaultPoint(MEPoint& ptLeft, MEPoint& ptRight) const;
  void MakeRecommendBoxing();
  int MakeVerticalCandidate(bool bLeft, const MEPoint& ptDefault);
  int MakeHorizontalCandidate(bool bLeft, const MEPoint& ptDefault);
  static void MakeGradePair(MEPtrArray<tagSideBoxing>& left, MEPtrArray<tagSideBoxing>& right);
  static tagSideBoxing* GetTopGradeCandidate(const MEPtrArray<tagSideBoxing>& list);
  int ApplySelectBoxing();
  tagSideBoxing* NewSpan();
};
