// Face-form-angle detection: finds a top and a bottom point of the spectacle frame beside the
// jig, from which the frame's wrap can be derived. A small weighted bar pattern scaled from the
// jig marks is matched against the thresholded grey picture in an area beside mark 1; the
// matches are clustered and split into an upper and a lower group. The screens do not run it.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/c_search_point.h"
#include "engine/log_sink.h"
#include "engine/me_rect.h"
#include "engine/my_image_ex.h"
#include "engine/tag_ruler_ex_info.h"

class FfaDetection {
 public:
  static constexpr double FFA_BW_THRESHOLD = 0.6;    // first grey threshold, darkest to brightest
  static constexpr double FFA_BW_THRESHOLD_2 = 0.4;  // second grey threshold
  static constexpr double FFA_MASK_THRESHOLD = 2.5;  // a match needs more than 1 / 2.5 of the full score
  static constexpr int FFA_VERIFY_MIN_VALUE = 4;     // matches needed before verification
  static constexpr double FFA_WEIGHT_POINT = 2.0;
  static constexpr double FFA_VERIFY_REVERSE = 0.5;

  FfaDetection();
  ~FfaDetection();

  // The same as Remove.
  void Init();
  // Clears the marks, area, pattern, lists and both points ((-1, -1)).
  void Remove();
  // Searches the two frame points in an 8-bit grey picture: 1 found; 0 not found; -1 an input
  // is missing; -2 the picture is empty or not 8-bit; -3 the marks are not ready; -4 no search
  // area (marks 0 and 1 closer than 50 px); -5 no pattern; -6 the area with the pattern's reach
  // does not lie inside the picture.
  int SearchFfa(const MyImageEx* pInGray, const tagRulerExInfo* stRulerEx);
  // The top point, px; false while it is unset.
  bool GetFfaTop(double& dbFfaTopX, double& dbFfaTopY) const;
  // The bottom point, px; false while it is unset.
  bool GetFfaBottom(double& dbFfaBtmX, double& dbFfaBtmY) const;

  // Where the failure lines go; empty: none.
  void SetLogSink(LogSink sink) { m_log = std::move(sink); }

  const MERect& searchArea() const { return m_rtSearchArea; }
  int patternWidth() const { return m_nPtnWidth; }
  int patternHeight() const { return m_nPtnHeight; }
  int patternCenterX() const { return m_nPtnCenterX; }
  const std::vector<int>& pattern() const { return m_pPattern; }

 private:
  tagRulerExInfo m_stRulerEx;                       // copy of the jig marks
  MERect m_rtSearchArea;                            // search area, inclusive edges
  std::uint8_t m_byMinValue = 0;                    // darkest grey around the area; 0 when reset
  std::uint8_t m_byMaxValue = 255;                  // brightest grey around the area; 255 when reset
  std::vector<int> m_pPattern;                      // pattern weights, row by row
  std::vector<long long> m_pPtnOffset;              // per cell: byte offset from the anchor pixel
  int m_nPtnWidth = -1;                             // pattern width, cells; -1 when reset
  int m_nPtnHeight = -1;                            // pattern height; -1 when reset
  int m_nPtnCenterX = -1;                           // anchor column; -1 when reset
  CSearchPoint m_sptPattern;                        // accepted matches (30)
  CSearchPoint m_sptMerge;                          // clustered matches
  CSearchPoint m_sptTop;                            // matches of the second top search (30), reused
  int m_nTopIndex = -1;                             // chosen top cluster; -1 when none
  int m_nBottomIndex = -1;                          // chosen bottom cluster; -1 when none
  double m_dbTopFfaX = -1, m_dbTopFfaY = -1;        // top point, px
  double m_dbBottomFfaX = -1, m_dbBottomFfaY = -1;  // bottom point, px
  LogSink m_log;

  bool MakeSearchArea();
  bool MakePattern();
  bool MakeMinMax(const MyImageEx& img);
  void ScanPattern(const MyImageEx& img, const MERect& rect, std::uint8_t t, CSearchPoint& list) const;
  bool SubSearch(const MyImageEx& img, std::uint8_t t);
  bool SearchTopAgain(const MyImageEx& img, std::uint8_t t);
  void Log(const char* line) const {
    if (m_log) m_log(line);
  }
};
