// Finds one edge (top, bottom, inner or outer) of one spectacle lens's boxing rectangle in an
// 8-bit edge picture of the capture: a search area placed from the jig marks, every row (for a
// horizontal edge) or column (for a vertical edge) graded by the strong edge runs along it, the
// graded lines clustered into at most five candidates. BoxingManager drives it once per edge and
// lens; the screens do not run the boxing search.
#pragma once

#include "engine/c_search_point.h"
#include "engine/me_rect.h"
#include "engine/my_image_ex.h"
#include "engine/tag_ruler_ex_info.h"

class SimpleBoxingDetection {
 public:
  static constexpr int SBD_LIMIT_HORIZONTAL = 5;  // a run along a row must be longer than this
  static constexpr int SBD_LIMIT_VERTICAL = 5;    // a run along a column must be longer than this
  static constexpr int SBD_LINE_THRESHOLD = 10;   // an edge pixel is strong above this value

  SimpleBoxingDetection();
  ~SimpleBoxingDetection();
  SimpleBoxingDetection(const SimpleBoxingDetection&) = delete;
  SimpleBoxingDetection& operator=(const SimpleBoxingDetection&) = delete;

  // Remove, then lens side mark 0, edge top, ruler copy cleared.
  void Init();
  // Drops the window, forgets the colour picture and the candidates; not ready.
  void Remove();
  // Prepares the search of edge nSearchLine (0 top, 1 bottom, 2 inner, 3 outer) of the lens on
  // the mark-4 side (bLeft) or the mark-0 side; nSearchX / nSearchY narrow the area when they lie
  // near it (0: no hint). False, not ready, for a missing or empty colour picture, marks not
  // ready, an edge code outside 0..3, an edge picture that is not 8-bit of the colour picture's
  // size, or a search area that is empty or whose one-pixel-grown window leaves the edge picture.
  bool Alloc(const MyImageEx* pRgbImage, const MyImageEx* pEdgeImage, const tagRulerExInfo* pRulerEx, bool bLeft,
             int nSearchX, int nSearchY, int nSearchLine);
  // Runs the prepared search: the number of candidates 0..5; -1 nothing prepared, -2 no window.
  int SearchLine();
  // Candidate nGrade (0 best) as rounded picture coordinates; false for an index outside the
  // candidates or when nothing is prepared (outputs untouched).
  bool GetSearchBoxing(int nGrade, int& nShapeX, int& nShapeY) const;
  // Reference of the lens on the mark-4 (bLeft) or mark-0 side: centre of marks 1 and 3, side
  // distance, px per mm (side distance / 54) and the reference point x0, y0. False without
  // ready marks.
  bool GetDefaultCoord(bool bLeft, double& dbCenterX, double& dbCenterY, double& dbDistSide, double& dbDistRate,
                       double& dbNewX, double& dbNewY) const;
  // The median of three values.
  static unsigned char MedianValue(unsigned char a, unsigned char b, unsigned char c);

  const MERect& searchArea() const { return m_rtSearchArea; }
  bool isReady() const { return m_bReady; }

 private:
  MyImageEx m_imgEdge;                        // the copied edge window (8-bit)
  const MyImageEx* m_pOriginalRGB = nullptr;  // colour picture of the search; not owned
  tagRulerExInfo m_stRulerEx;                 // copy of the jig marks
  MERect m_rtSearchArea;                      // current search area, inclusive edges
  int m_nSearchLine = 0;                      // 0 top, 1 bottom, 2 inner, 3 outer
  bool m_bSearchLeft = false;                 // lens on the mark-4 side
  bool m_bReady = false;                      // a search is prepared
  CSearchPoint m_objShape;                    // clustered candidates of the last search (5)
  CSearchPoint m_objLines;                    // graded lines of the last scan (24), reused

  bool MakeSearchArea(int nImageHeight, int nSearchX, int nSearchY);
  bool ScanRows(CSearchPoint& list);
  bool ScanColumns(CSearchPoint& list);
};
