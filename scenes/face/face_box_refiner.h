// The face box that dlib's frontal face detector finds on a whole picture at full resolution,
// found again for the price of a small area: the detector runs only on the three pyramid levels
// whose window matches an approximate box (from a search at a reduced scale) and only around it.
// Each of those levels is the detector's own pyramid level, pixel for pixel: the chain of 5/6
// bilinear reductions is evaluated exactly as dlib evaluates it over the whole picture, but only
// on the pixels the area needs, so the box, its score and the landmarks fitted in it are those
// of the full search. FaceLandmarkDetector calls it after its reduced-scale search.
#pragma once

#include <dlib/image_processing/frontal_face_detector.h>
#include <cstdint>
#include <opencv2/core.hpp>
#include <vector>

class FaceBoxRefiner {
 public:
  // Pyramid levels searched on either side of the one whose window is as wide as the
  // approximate box: the reduced-scale box may be most of a level larger or smaller.
  static constexpr int kLevelsAside = 1;
  // How far the full search's box may lie from the approximate one, in detection cells of its
  // level (a cell is 8 px of the level, a window 10 cells). The reduced-scale hit lies within
  // about half a cell.
  static constexpr int kSearchCells = 2;

  // Reads the scanner settings and weights of `detector`, which must outlive the refiner.
  explicit FaceBoxRefiner(const dlib::frontal_face_detector& detector);

  // The most confident face box of the full-resolution search whose level lies within
  // kLevelsAside of the one matching `approx` and whose centre lies within kSearchCells of it,
  // in picture px; its confidence as the detector reports it. `grey` is the whole 8-bit grey
  // picture. False (box untouched) when no window there passes the detector's threshold.
  bool Refine(const cv::Mat& grey, const dlib::rectangle& approx, dlib::rectangle& box, double& confidence);

  // The most confident face box of the full-resolution search among the windows whose centre
  // lies inside `area` (picture px) on the levels whose window, brought up to the picture, is
  // between minWidth and maxWidth px wide: the full search restricted to where the jig says the
  // face is and to the sizes a face there can have. False (box untouched) when no window there
  // passes the detector's threshold or the area lies outside the picture.
  bool Find(const cv::Mat& grey, cv::Rect area, double minWidth, double maxWidth, dlib::rectangle& box,
            double& confidence);

  // The pixels of pyramid level `level` (1 = the first reduction) inside `area` (level px), as
  // the detector's own pyramid of `grey` holds them. Empty when the level or area lies outside.
  cv::Mat LevelPixels(const cv::Mat& grey, int level, cv::Rect area);

 private:
  // One 5/6 reduction, as dlib's bilinear resize computes it: where each output column and row
  // reads its source and with what weights. The columns up to `tailFrom` are its vector lanes
  // (single precision, rounded half up), the rest its scalar loop (mixed precision, truncated).
  struct Level {
    int cols = 0, rows = 0;
    std::vector<int> left, right;      // source columns of each column
    std::vector<float> frac, inverse;  // weights of the right and the left source column
    int tailFrom = 0;
    std::vector<uint8_t> masks;    // 16 per column: where the gather of eight columns from it reads
    std::vector<int> top, bottom;  // source rows of each row
    std::vector<double> rowFrac;   // weight of the bottom row
    std::vector<float> rowFracF, rowInverseF;
    cv::Rect need;   // pixels of this level computed for the current search
    cv::Mat pixels;  // those pixels, need.size()
  };
  // A source row read at the columns of one level's need: each column's left and right source
  // pixels as the two bytes of one pair.
  struct GatheredRow {
    int row = -1;
    std::vector<uint16_t> pairs;
  };

  // Where the centres of the windows scored on one level may lie, level px.
  struct Centres {
    dlib::dpoint centre;
    double halfWidth = -1, halfHeight = -1;
  };

  void PrepareLevels(int cols, int rows);
  // The detector's window on its level, level px.
  dlib::rectangle WindowOnLevel() const;
  // Scores the windows of `centres_` on levels first..last; the most confident as in Refine.
  bool Search(const cv::Mat& grey, int first, int last, dlib::rectangle& box, double& confidence);
  // Computes level l's pixels inside levels_[l].need from level l - 1 (l = 1: the picture).
  void Reduce(const cv::Mat& grey, int l);
  // The source pixels that `need` of level l reads in level l - 1.
  cv::Rect SourceOf(int l, cv::Rect need) const;

  const dlib::frontal_face_detector& detector_;
  int pictureCols_ = 0, pictureRows_ = 0;
  int levelCount_ = 0;         // levels the detector would search on this picture size
  std::vector<Level> levels_;  // index 0: the picture itself (size only)
  GatheredRow gathered_[2];
  dlib::array<dlib::array2d<float>> hog_;   // features of a searched area
  dlib::array<dlib::array2d<float>> near_;  // the part of them around the windows scored
  dlib::array2d<float> saliency_;
  std::vector<Centres> centres_;  // per level
};
