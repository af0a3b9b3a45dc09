// Boxing line search: for both lenses of the frame, up to three candidate lines for each edge of
// the lens's boxing rectangle (top, bottom, inner, outer), found by SimpleBoxingDetection in an
// 8-bit edge picture with areas placed from the jig marks; can snap a box corner placed by the
// operator to the nearest lines. Base of BoxingSelector. The screens do not run it.
#pragma once

#include <memory>

#include "engine/my_image_ex.h"
#include "engine/simple_boxing_detection.h"
#include "engine/tag_ruler_ex_info.h"
#include "engine/tag_search_boxing_info.h"

class BoxingManager {
 public:
  static constexpr int BM_SS_RIGHT = 0;  // lens on the side of jig mark 0
  static constexpr int BM_SS_LEFT = 1;   // lens on the side of jig mark 4
  static constexpr int BM_SA_TOP = 0;
  static constexpr int BM_SA_BOTTOM = 1;
  static constexpr int BM_SA_IN = 2;  // toward the centre mark
  static constexpr int BM_SA_OUT = 3;
  static constexpr int BM_ID_ROUT = 1;  // outer-top corner of the mark-0 lens
  static constexpr int BM_ID_RIN = 2;   // inner-bottom corner of the mark-0 lens
  static constexpr int BM_ID_LOUT = 3;  // outer-top corner of the mark-4 lens
  static constexpr int BM_ID_LIN = 4;   // inner-bottom corner of the mark-4 lens

  BoxingManager();
  virtual ~BoxingManager();
  BoxingManager(const BoxingManager&) = delete;
  BoxingManager& operator=(const BoxingManager&) = delete;

  // Keeps the colour picture (32-bit), its 8-bit edge picture and the capture marks (none owned;
  // they must outlive the searches) and creates the searcher; returns true.
  virtual bool Init(const MyImageEx* pRgbImage, const MyImageEx* pEdgeImage, const tagRulerExInfo* pRulerEx);
  // Forgets the inputs and the searcher and clears both lens records.
  virtual void Remove();
  // Searches every edge of both lenses: 0 done; -1 not initialised; -2 marks not ready.
  int SearchDefaultBoxing();
  // Copies the record of the mark-4 lens (bLeft) or the mark-0 lens; returns its bReady.
  bool GetSearchInfo(tagSearchBoxingInfo& stInfo, bool bLeft) const;
  // Snaps corner nID (1..4) to the nearest found lines within dbMinLimit px, per coordinate.
  // False, coordinates untouched, for another nID or a lens without lines; true otherwise.
  bool BoxingAutomatch(int nID, double& dbX, double& dbY, double dbMinLimit) const;

 protected:
  tagSearchBoxingInfo m_stBoxing[2];                   // per lens, by BM_SS_RIGHT / BM_SS_LEFT
  bool m_bInfoReady = false;                           // inputs set
  std::unique_ptr<SimpleBoxingDetection> m_pDetectIF;  // the edge searcher
  const MyImageEx* m_pRgbImage = nullptr;              // colour picture; not owned
  const MyImageEx* m_pEdgeImage = nullptr;             // edge picture; not owned
  const tagRulerExInfo* m_pRulerEx = nullptr;          // capture marks; not owned
};
