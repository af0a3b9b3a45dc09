/*
 * Collects candidate boxing lines for two lenses and snaps a given corner to them. Init stores the
 * borrowed inputs and makes the searcher, SearchDefaultBoxing fills one record per lens through
 * it, and GetSearchInfo and BoxingAutomatch read those records without changing them. A search
 * therefore has to run before either reader has lines to give, and a new Init drops what an
 * earlier search found.
 */
#include "engine/boxing_manager.h"

#include <algorithm>
#include <cmath>

BoxingManager::BoxingManager() {
  BoxingManager::Remove();
}

BoxingManager::~BoxingManager() {
  BoxingManager::Remove();
}

bool BoxingManager::Init(const MyImageEx* pRgbImage, const MyImageEx* pEdgeImage, const tagRulerExInfo* pRulerEx) {
  BoxingManager::Remove();
  m_pRgbImage = pRgbImage;
  m_pEdgeImage = pEdgeImage;
  m_pRulerEx = pRulerEx;
  m_pDetectIF = std::make_unique<SimpleBoxingDetection>();
  m_bInfoReady = true;
  return true;
}

void BoxingManager::Remove() {
  m_pRgbImage = nullptr;
  m_pEdgeImage = nullptr;
  m_pRulerEx = nullptr;
  m_pDetectIF.reset();
  m_stBoxing[BM_SS_RIGHT].Reset();
  m_stBoxing[BM_SS_LEFT].Reset();
  m_bInfoReady = false;
}

int BoxingManager::SearchDefaultBoxing() {
  if (!m_bInfoReady || m_pDetectIF == nullptr) return -1;
  if (m_pRulerEx == nullptr || !m_pRulerEx->bReady) return -2;
  for (const int lens : {BM_SS_LEFT, BM_SS_RIGHT}) {
    tagSearchBoxingInfo& info = m_stBoxing[lens];
    int total = 0;
    for (int edge = 0; edge < tagSearchBoxingInfo::EDGES; ++edge) {
      // One searcher serves every edge; each Alloc points it at the next lens and edge before
      // SearchLine runs.
      m_pDetectIF->Alloc(m_pRgbImage, m_pEdgeImage, m_pRulerEx, lens == BM_SS_LEFT, 0, 0, edge);
      // A refused search is none: it must not take lines found on the other edges away.
      const int n = std::clamp(m_pDetectIF->SearchLine(), 0, tagSearchBoxingInfo::RANKS);
      info.nSearch[edge] = n;
      for (int g = 0; g < n; ++g) {
        int x = 0, y = 0;
        m_pDetectIF->GetSearchBoxing(g, x, y);
        info.ptLines[edge][g].SetPoint(x, y);
      }
      total += n;
    }
    // One line on any edge makes the lens ready, so readers still have to check nSearch for the
    // edge they want.
    if (total > 0) info.bReady = true;
    m_pDetectIF->Remove();
  }
  return 0;
}

bool BoxingManager::GetSearchInfo(tagSearchBoxingInfo& stInfo, bool bLeft) const {
  stInfo.Set(m_stBoxing[bLeft ? BM_SS_LEFT : BM_SS_RIGHT]);
  return stInfo.bReady;
}

bool BoxingManager::BoxingAutomatch(int nID, double& dbX, double& dbY, double dbMinLimit) const {
  if (nID < BM_ID_ROUT || nID > BM_ID_LIN) return false;
  const int lens = nID <= BM_ID_RIN ? BM_SS_RIGHT : BM_SS_LEFT;
  const bool outer = nID == BM_ID_ROUT || nID == BM_ID_LOUT;
  const int edgeY = outer ? BM_SA_TOP : BM_SA_BOTTOM;
  const int edgeX = outer ? BM_SA_OUT : BM_SA_IN;
  const tagSearchBoxingInfo& info = m_stBoxing[lens];
  if (!info.bReady) return false;
  if (info.nSearch[edgeY] > 0) {
    double best = 9999999.9;
    int at = -1;
    for (int g = 0; g < info.nSearch[edgeY]; ++g) {
      const double d = std::fabs(info.ptLines[edgeY][g].y - dbY);
      // The strict comparison keeps the earlier line on a tie. For dbY 100 with lines at 96 and
      // 103 the distances are 4 and 3, so a limit of 5 moves dbY to 103 and a limit of 2 leaves
      // it.
      if (d < best) best = d, at = g;
    }
    if (at >= 0 && best <= dbMinLimit) dbY = info.ptLines[edgeY][at].y;
  }
  if (info.nSearch[edgeX] > 0) {
    double best = 9999999.9;
    int at = -1;
    for (int g = 0; g < info.nSearch[edgeX]; ++g) {
      const double d = std::fabs(info.ptLines[edgeX][g].x - dbX);
      if (d < best) best = d, at = g;
    }
    if (at >= 0 && best <= dbMinLimit) dbX = info.ptLines[edgeX][at].x;
  }
  return true;
}
