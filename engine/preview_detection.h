// PreviewDetection: finds the jig's five marks in every live camera frame. It crops the detection
// rectangle the jig preview places across the picture, scales it to 300 pixels wide, greys it,
// scores an X-corner kernel at a global threshold from its VariableThreshold, clusters the
// candidates and verifies jig hypotheses. The jig preview calls Detection once per frame and reads
// the marks in frame pixels with GetRuler; a found ruler survives one following frame without a
// find. Every mark is reported one scaled pixel left of its X-corner (the kernel block's zero
// column lies one column right of its centre); all five marks shift alike.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/c_search_point.h"
#include "engine/definition.h"
#include "engine/detection_elements.h"
#include "engine/jig_hypothesis_verifier.h"
#include "engine/lattice_filter.h"
#include "engine/log_sink.h"
#include "engine/me_rect.h"
#include "engine/my_image_ex.h"
#include "engine/tag_pattern.h"
#include "engine/tag_ruler_ex_info.h"
#include "engine/tag_verify_set.h"
#include "engine/timelimit_value.h"
#include "engine/variable_threshold.h"

class PreviewDetection {
 public:
  static constexpr int PD_MASK_SIZE = 9;     // kernel side
  static constexpr int PS_MASK_LENGTH = 81;  // kernel cells
  static constexpr int PD_MASK_START = -4;   // kernel extent around the centre
  static constexpr int PD_MASK_END = 4;
  static constexpr int RS_POINT_MAX = 15;  // candidate list capacity in side mode
  static constexpr int PD_POINT_MAX = 30;  // candidate list capacity in front and near mode

  static constexpr double PD_VS_DIST_MIN = 37;  // side pair distance, grey pixels
  static constexpr double PD_VS_DIST_MAX = 100;
  static constexpr double PD_VS_FIA_MIN = 168;  // side pair angle, degrees
  static constexpr double PD_VS_FIA_MAX = 200;
  static constexpr double PD_VF_DIST_MIN = 100;  // front pair distance, grey pixels
  static constexpr double PD_VF_DIST_MAX = 600;
  static constexpr double PD_VF_FTA_MIN = -150;  // front pair rotation, degrees
  static constexpr double PD_VF_FTA_MAX = 15;
  static constexpr double PD_VF_DIST_CENTER = 60;  // front Center radius, normalised pixels

  // Largest scaled crop side accepted; a rectangle that would scale beyond it is refused.
  static constexpr int PD_MAX_SCALED_SIDE = 4096;

  PreviewDetection();
  ~PreviewDetection();
  PreviewDetection(const PreviewDetection&) = delete;
  PreviewDetection& operator=(const PreviewDetection&) = delete;

  // Back to the uninitialised state: no images, frame size -1, rectangle (-1, -1, -1, -1).
  void Remove();
  // Sets up for frames of nWidth x nHeight pixels (pitch in bytes, nWidth when <= 0) searched
  // inside rtArea (frame pixels); resets the hold and the cycler. Returns false, leaving the
  // detector unable to search (Detection then returns -1), for a non-positive frame size or a
  // rectangle that ChangeSide refuses.
  bool Init(int nWidth, int nHeight, int nPitch, Definition::DetectionType emMode, const MERect& rtArea);
  // Switches mode and rectangle (frame pixels) and re-creates the working images. Returns
  // false, changing nothing, for an unknown mode; false, with the images emptied, for a
  // rectangle narrower or lower than 2 pixels, one whose crop (the rectangle without its last
  // column and row) does not lie inside the frame, or one whose scaled crop would exceed
  // PD_MAX_SCALED_SIDE. The rectangle is never clamped.
  bool ChangeSide(Definition::DetectionType emMode, const MERect& rtArea);
  // Loads the 9 x 9 blocks of kernels 0 to 2 (negated when reflect, the near mode).
  void InitPatternMask(bool reflect);
  // Kernel row and sub-position offsets for a grey image of nPitch bytes per row.
  void InitSearchMask(int nWidth, int nHeight, int nPitch);
  // Crops, scales and greys the detection rectangle of an RGBA frame into the working images;
  // false when the detector holds no images or the frame does not fit them.
  bool MakeGrayscaleImage(const cv::Mat& rgbaMat);
  // X-corner candidates at one threshold (score limit 150, 180 in near mode); returns the
  // candidate count, 0 when an argument is missing. nLevel is not used.
  int MakePatternPoint(const MyImageEx* pGrayImage, CSearchPoint* pPattern, std::uint8_t byThreshold, int nLevel);
  // The candidate scan over a grey image; returns the candidate count, -1 when the image is
  // missing, empty or not 8 bits, or the list is missing. When the candidates overflow the
  // list, corners standing in a lattice (a checked texture) are left out first (LatticeFilter).
  int SearchPattern(const MyImageEx* pGrayImage, CSearchPoint* pPattern, std::uint8_t bLow, std::uint8_t bHigh,
                    int nScoreThreshold);
  // One search on one RGBA frame (CV_8UC4, the size given to Init). nJigThreshold 0..255 is
  // the grey threshold, anything else takes the cycler's level. Returns the number of verified
  // hypotheses when found, 1 when only the previous frame's ruler is still held, 0 when nothing,
  // -1 for an unusable frame or an uninitialised detector (ruler, hold and cycler unchanged).
  int Detection(const cv::Mat& rgbaMat, int nJigThreshold);
  // Fills stRulerEx with the current ruler in frame pixels; false (bReady false) when there is
  // none. nGrade is not used.
  bool GetRuler(int nGrade, tagRulerExInfo& stRulerEx) const;
  // 5 when the latest call found a front or near ruler, 3 for a side ruler, else 0.
  int GetLastSearchStatus() const { return m_nLastSearchStatus; }

  // Front hypotheses from clustered candidates in grey-image pixels: the count added to
  // objSearch; -1 missing list, -2 fewer than 5 points, -3 the candidates do not spread across
  // nWidth. nHeight is not used.
  int VerifyFrontPoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth, int nHeight);
  // Tests one Left-Right pair; the count added, -1 distance, -2 rotation, -3 sub mark missing.
  int VerifyFrontRuler2(DetectionElements& objSearch, const tagPattern& pLeft, const tagPattern& pRight,
                        const CSearchPoint& pCheck);
  // Side hypotheses (Top, Bottom, sub mark); the count added, -1 missing list, -2 fewer than 3
  // points. nWidth and nHeight are not used.
  int VerifySidePoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth, int nHeight);

  // Where a refused frame or a library failure is reported; empty discards.
  void SetLogSink(LogSink sink) { m_logSink = std::move(sink); }

  // Read access for the jig preview and tests.
  const MyImageEx& GrayImage() const { return m_imgGrayScale; }       // the searched grey crop
  const MERect& SearchArea() const { return m_rtSearchArea; }         // frame pixels
  double DetectionScale() const { return m_dbDetectionScale; }        // grey pixels per frame pixel
  const DetectionElements& Hypotheses() const { return m_objRuler; }  // of the latest call
  // Work of the latest search: kernel evaluations of the candidate scan and the verifier's count.
  long long KernelScores() const { return m_nKernelScores; }
  const LatticeFilter& Lattice() const { return m_lattice; }  // the latest scan's candidates
  const JigHypothesisVerifier::Work& VerifyWork() const { return m_objVerifier.work(); }

 private:
  bool FrameFits(const cv::Mat& rgbaMat) const;
  void Log(const std::string& line) const;

  int m_nPreviewWidth = -1;   // camera frame width, pixels; -1 before Init
  int m_nPreviewHeight = -1;  // camera frame height, pixels; -1 before Init
  int m_nPreviewPitch = -1;   // frame row pitch, bytes
  Definition::DetectionType m_emDetectionMode = Definition::detectionTypeDistance;
  MERect m_rtSearchArea;                   // detection rectangle, frame pixels
  MyImageEx m_imgRgbResize;                // the scaled crop, 32 bits
  MyImageEx m_imgGrayScale;                // its grey version, 8 bits: the searched image
  int m_nSlope = 0;                        // kernel index: 0 front and near, 1 side
  int m_nSearchPoint = 0;                  // marks per ruler: 5 front and near, 3 side
  double m_dbDetectionScale = 0;           // scaled pixels per frame pixel
  int m_nPattern[3][PS_MASK_LENGTH] = {};  // 9 x 9 blocks of kernels 0, 1, 2, row-major
  int m_nPatternSum[3] = {};               // sum of each block's weights
  int m_nSubOffset[5] = {};                // byte offsets of the five sub-positions in the grey image
  int m_nSearchOffset[PD_MASK_SIZE] = {};  // first cell of each kernel row, relative to the pixel
  int m_nSubPitchX[5] = {};                // the sub-positions as pixel offsets
  int m_nSubPitchY[5] = {};
  DetectionElements m_objRuler;              // hypotheses of the latest call, in the order found
  tagVerifySet m_stSearchRuler;              // the current ruler, grey-image pixels
  int m_nLastSearchStatus = 0;               // 5 front or near ruler found by the latest call, 3 side, else 0
  TimelimitValue m_objTimeLimitValue;        // the held snapshot of the last found ruler
  VariableThreshold m_objVariableThreshold;  // the threshold cycler

  // Per-frame working storage, sized by ChangeSide and reused every frame.
  std::vector<std::uint8_t> m_lit;      // 1 where the grey image is at or above the threshold
  int m_nSearchPitch = 0;               // grey pitch the search offsets were made for
  CSearchPoint m_objRaw{0};             // raw X-corner candidates
  CSearchPoint m_objCluster{0};         // clustered candidates
  JigHypothesisVerifier m_objVerifier;  // hypothesis verification with the preview limits
  LatticeFilter m_lattice;              // the scan's candidates before they enter the list
  long long m_nKernelScores = 0;        // kernel evaluations of the latest scan
  LogSink m_logSink;                    // refusals and library failures; empty discards
};
