// PreciseDetection: finds the jig's five marks once per capture on the full-resolution, levelled
// picture. It scales its search rectangle (clamped to the frame) to 1024 pixels wide, scores the
// full 11 x 11 X-corner kernel with a local threshold taken from four probes around each pixel, so
// uneven light across the jig does not matter, clusters the candidates in frame pixels and
// verifies them with the capture limits. The jig preview's capture step calls Detection and takes
// hypothesis 0 as the measured marks. Diagnostic lines go to the log sink passed in.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/c_search_point.h"
#include "engine/definition.h"
#include "engine/detection_elements.h"
#include "engine/grey_sampler.h"
#include "engine/jig_hypothesis_verifier.h"
#include "engine/lattice_filter.h"
#include "engine/log_sink.h"
#include "engine/me_rect.h"
#include "engine/my_image_ex.h"
#include "engine/tag_pattern.h"

class PreciseDetection {
 public:
  static constexpr int RS_POINT_MAX = 15;     // candidate list size constant of the side mode
  static constexpr int ND_MASK_SIZE = 11;     // kernel side
  static constexpr int ND_MASK_LENGTH = 121;  // kernel cells
  static constexpr int ND_MASK_START = -5;    // kernel extent, in pattern multiples
  static constexpr int ND_MASK_END = 5;
  static constexpr std::uint8_t ND_VARIABLE_MIN = 60;     // lowest local threshold
  static constexpr std::uint8_t ND_VARIABLE_MAX = 200;    // highest local threshold
  static constexpr int ND_VARIABLE_WHITE_DEVIATION = 24;  // largest difference of the light probes
  static constexpr int ND_VARIABLE_BLACK_DEVIATION = 32;  // largest difference of the dark probes
  static constexpr int ND_VARIABLE_DEVIATION = 32;        // smallest light-dark contrast
  static constexpr int ND_VARIABLE_DISTANCE = 3;          // probe distance, pattern multiples
  static constexpr int ND_RAW_POINT_MAX = 90;             // raw candidates, front and near mode
  static constexpr int ND_RAW_POINT_MAX_SIDE = 30;        // raw candidates, side mode
  static constexpr int ND_MAX_SCALED_SIDE = 8192;         // largest grey image side accepted
  static constexpr int ND_SCORE_LIMIT = 180;              // a candidate scores above this
  static constexpr int ND_SCORE_SKIP = 140;               // a centre below this skips the pixel
  static constexpr int ND_GRADE_OFFSET = 155;             // grade = score - this (26 .. 125)

  PreciseDetection();
  ~PreciseDetection();
  PreciseDetection(const PreciseDetection&) = delete;
  PreciseDetection& operator=(const PreciseDetection&) = delete;

  // Uninitialised: no grey image, frame size -1, rectangle (-1, -1, -1, -1), own lists cleared.
  void Remove();
  // Sets up for frames of nWidth x nHeight pixels searched inside rtSearchArea (frame pixels,
  // clamped to the frame; null searches the whole frame) with kernel cells nPatternMultiple
  // pixels apart (kept within 1..4). Returns false, leaving Detection to return 0, for a
  // non-positive frame size or a rectangle ChangeSide refuses.
  bool Init(int nWidth, int nHeight, int nPitch, Definition::DetectionType emMode, const MERect* rtSearchArea,
            int nPatternMultiple);
  // Sets the mode and the search rectangle (null: the whole frame), clamping it to the frame.
  // Returns false, with the rectangle (-1, -1, -1, -1), for a rectangle of zero or negative size,
  // one that is narrower or lower than 2 pixels after clamping, or an unknown mode.
  bool ChangeSide(Definition::DetectionType emMode, const MERect* rtSearchArea);
  // Loads kernels 0 to 2, whole.
  void InitPatternMask();
  // Kernel row and sub-position offsets for a grey image of nPitch bytes per row.
  void InitSearchMask(int nPitch);
  // Crops, scales and greys the search rectangle of rgbaMat into imgGrayOutput (bilinear, with
  // cv::resize's pixel-centre geometry: grey pixel u samples the crop at (u + 0.5) x crop width /
  // grey width - 0.5); false when the frame does not fit the set-up or the scaled image would be
  // empty or too large.
  bool MakeGrayscaleImage(const cv::Mat& rgbaMat, MyImageEx& imgGrayOutput);
  // Raw candidates into pPattern, clustered into pFinalPattern within 0.5 % of the frame width;
  // the cluster count, 0 for a missing argument or empty image, -1 without raw candidates.
  int MakePatternPointVT(CSearchPoint* pPattern, CSearchPoint* pFinalPattern, const MyImageEx* pGray);
  // The candidate scan with local thresholds kept within bLowLimit..bHighLimit; candidates in
  // frame pixels. The candidate count, -1 for a missing or empty image, one not 8 bits, a
  // missing list or no grey image made yet. When the candidates overflow the list, corners
  // standing in a lattice (a checked texture) are left out first (LatticeFilter).
  int SearchPatternVariable(const MyImageEx* pIn, CSearchPoint* pPattern, std::uint8_t bLowLimit,
                            std::uint8_t bHighLimit);
  // The same scan with the fixed thresholds bLow (dark cells) and bHigh (light cells).
  int SearchPattern(const MyImageEx* pIn, CSearchPoint* pPattern, std::uint8_t bLow, std::uint8_t bHigh);
  // One search on an RGBA frame (CV_8UC4, the size given to Init): fills objSearch with the
  // verified hypotheses in the order found and returns their number; 0 when none, too few
  // clusters, or the frame or set-up is unusable (objSearch then stays empty).
  int Detection(DetectionElements& objSearch, const cv::Mat& rgbaMat);
  // The same search on a picture levelled on the fly: the grey image is sampled straight from
  // rgbaAsTaken through levelledToTaken (levelled pixels -> pixels as taken, the inverse of the
  // levelling rotation), so the marks come out in levelled pixels without the colour picture
  // being rotated first. Returns as Detection.
  int Detection(DetectionElements& objSearch, const cv::Mat& rgbaAsTaken, const cv::Matx23d& levelledToTaken);
  // Sets the kernel index; false, changing nothing, outside 0..2 (the kernels loaded).
  bool SetSlope(int nSlope);

  // Front hypotheses from clustered candidates in frame pixels (see JigHypothesisVerifier),
  // also copied into the two own lists. nHeight is not used.
  int VerifyFrontPoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth, int nHeight);
  int VerifyFrontRuler2(DetectionElements& objSearch, const tagPattern& pLeft, const tagPattern& pRight,
                        const CSearchPoint& pCheck);
  // Side hypotheses. nWidth and nHeight are not used.
  int VerifySidePoint2(DetectionElements& objSearch, const CSearchPoint* pCheck, int nWidth, int nHeight);

  // Where the search's diagnostic lines go; empty discards them.
  void SetLogSink(LogSink sink) { m_logSink = std::move(sink); }

  // Read access for the capture step and tests.
  const MyImageEx& GrayImage() const { return m_imgGrayScale; }                // the searched grey image
  const MERect& SearchArea() const { return m_rtSearchArea; }                  // frame pixels, clamped
  double DetectionScale() const { return m_dbDetectionScale; }                 // grey pixels per frame pixel
  int PatternMultiple() const { return m_nPatternMultipleValue; }              // 1..4
  const DetectionElements& RulerOrg() const { return m_objRulerOrg; }          // latest search
  const DetectionElements& RulerProcess() const { return m_objRulerProcess; }  // latest, whole pixels
  // Work of the latest search: kernel evaluations of the candidate scan and the verifier's count.
  long long KernelScores() const { return m_nKernelScores; }
  const LatticeFilter& Lattice() const { return m_lattice; }  // the latest scan's candidates
  const JigHypothesisVerifier::Work& VerifyWork() const { return m_objVerifier.work(); }

 private:
  // The scan both threshold rules share: thresholdsAt(index, low, high) gives the thresholds of
  // the grey pixel at byte index, false to skip it.
  template <typename Thresholds>
  int ScanCandidates(const MyImageEx* pIn, CSearchPoint* pPattern, Thresholds thresholdsAt);
  // The kernel score at byte index base of pixels, stopping early as ScanCandidates describes.
  int ScoreKernel(const std::uint8_t* pixels, int base, int low, int high, bool needLow);
  // The same for cells 2 pixels apart, eleven cells of a row at once (16-byte vectors); reads up
  // to 11 bytes past a row's last cell.
  template <bool kTwoThresholds>
  int ScoreKernelRows2(const std::uint8_t* pixels, int base, int low, int high, bool needLow);
  // Detection and MakeGrayscaleImage, on a levelled picture (levelledToTaken null) or on the
  // picture as taken.
  int Search(DetectionElements& objSearch, const cv::Mat& rgbaMat, const cv::Matx23d* levelledToTaken);
  bool MakeGrey(const cv::Mat& rgbaMat, const cv::Matx23d* levelledToTaken, MyImageEx& imgGrayOutput);
  // Fills m_probe, pixel for pixel of in, with the truncated mean of the pixel and its four
  // neighbours, for rows firstRow .. endRow - 1 (kept off the image's edge rows and columns).
  void MakeProbeImage(const MyImageEx& in, int firstRow, int endRow);
  // The four sub-positions of the scanned pixel at byte index, cells 2 pixels apart, one
  // threshold: their scores into sc in sub-position order and the number scored, 1 when the
  // first falls below 140 (the scan then leaves the pixel), else 4. The decisions are those of
  // ScoreKernel one sub-position after the other; a score at or below 180 may be a bound.
  int ScorePixelRows2(const std::uint8_t* pixels, int index, int threshold, int sc[4]);
  bool FrameFits(const cv::Mat& rgbaMat) const;
  bool AreaUsable() const;
  void Log(const std::string& line) const;

  int m_nPattern[3][ND_MASK_LENGTH] = {};      // kernels 0, 1, 2, row-major
  int m_nRowRemain[3][ND_MASK_SIZE + 1] = {};  // per kernel: sum of |weight| from row r down
  struct KernelCell {
    int offset;  // byte offset from the scored pixel
    int weight;  // never 0
  };
  KernelCell m_cells[3][ND_MASK_LENGTH] = {};  // per kernel: its weighted cells, row by row
  // Per kernel and row, one byte per column (columns 11..15 zero) for the vector scorer: the
  // weight, and 0xFF where it is positive (a light cell); and the sum of the weights of rows 0..r.
  alignas(16) std::int8_t m_nRowWeight[3][ND_MASK_SIZE][16] = {};
  alignas(16) std::uint8_t m_nRowLight[3][ND_MASK_SIZE][16] = {};
  int m_nRowWeightSum[3][ND_MASK_SIZE] = {};
  int m_nRowEnd[3][ND_MASK_SIZE] = {};     // per kernel: end of each row's cells
  int m_nSubOffset[5] = {};                // byte offsets of the sub-positions
  int m_nSearchOffset[ND_MASK_SIZE] = {};  // first cell of each kernel row, relative to the pixel
  int m_nSubPitchX[5] = {};                // the sub-positions as pixel offsets
  int m_nSubPitchY[5] = {};
  int m_nPreviewWidth = -1;   // camera frame width, pixels; -1 after Remove
  int m_nPreviewHeight = -1;  // camera frame height, pixels
  int m_nPreviewPitch = -1;   // frame row pitch, bytes
  Definition::DetectionType m_emDetectionMode = Definition::detectionTypeDistance;
  int m_nPatternMultipleValue = 2;      // kernel cells are this many pixels apart; 1..4, 2 by default
  int m_nSearchPoint = 0;               // marks per ruler: 5, or 3 in side mode
  double m_dbDetectionScale = 0;        // grey pixels per frame pixel
  MERect m_rtSearchArea;                // search rectangle, frame pixels, clamped to the frame
  MyImageEx m_imgGrayScale;             // the scaled grey image
  GreySampler m_sampler;                // makes the grey image; its buffers are reused
  DetectionElements m_objRulerOrg;      // copies of the latest search's accepted hypotheses
  DetectionElements m_objRulerProcess;  // the same with the marks truncated to whole pixels
  int m_nSlope = 0;                     // kernel index: 0, or 1 in side mode
  int m_nSearchPitch = 0;               // grey pitch the search offsets were made for
  int m_nSearchMultiple = 0;            // pattern multiple they were made for
  JigHypothesisVerifier m_objVerifier;  // hypothesis verification with the capture limits
  LatticeFilter m_lattice;              // the scan's candidates before they enter the list
  std::vector<std::uint8_t> m_probe;    // the variable scan's probe values, laid out as the grey image
  long long m_nKernelScores = 0;        // kernel evaluations of the latest scan
  LogSink m_logSink;                    // the search's diagnostic lines; empty discards
};
