// Places an eye marker on the pupil from the face analysis of one picture: the six landmarks of
// the eye's outline, the circle candidates of the iris search and the picture itself. The face
// detector calls it for both scenes' eye markers and the measure command for its automatic eyes.
// It starts from the centre of the outline, moves to the median of the candidates that agree with
// it, and fits the iris edge on the picture to sub-pixel. Deterministic: the same input gives the
// same point every time. Buffers live in the object and are reused.
#pragma once

#include <array>
#include <cstddef>
#include <opencv2/core.hpp>
#include <vector>

class EyeLocator {
 public:
  // One circle of the iris search, picture px (x right, y down); radius 0 = no circle.
  struct Candidate {
    cv::Point2f centre{0, 0};
    float radius = 0;
  };

  // How the point was found.
  enum class Source {
    kNone = 0,        // refused input; point is (0, 0)
    kContour = 1,     // the centre of the six landmarks (fewer than two candidates agree, or no
                      // iris edge was found near their median)
    kCandidates = 2,  // the median of the agreeing candidates
  };

  struct Result {
    cv::Point2f point{0, 0};  // pupil centre, picture px, y down
    cv::Point2f start{0, 0};  // where the fit started: contour centre or candidate median, px
    Source source = Source::kNone;
    int agreeing = 0;      // candidates with a radius within one iris radius of the contour centre
                           // (1.5 radii when fewer than two lie within one)
    bool refined = false;  // the iris-edge fit gave the point (else point == start)
    float irisRadius = 0;  // fitted iris radius, px; 0 without a fit
  };

  // The eye-contour centre of the six landmarks (dlib order: outer corner, two upper-lid points,
  // inner corner, two lower-lid points): midway between the corners across, midway between the
  // mean upper and the mean lower lid point down.
  static cv::Point2f ContourCentre(const std::array<cv::Point2f, 6>& outline);

  // The iris radius an opening of this outline holds, px: 0.21 of the corner-to-corner distance.
  static float ExpectedIrisRadius(const std::array<cv::Point2f, 6>& outline);

  // Locates the pupil of one eye. grey: 8-bit single-channel view of the picture whose pixel
  // (c, r) is picture point (origin.x + c, origin.y + r); it may be a cut around the eye.
  // Returns false (result.source kNone) for a landmark that is not finite or an outline whose
  // corners lie less than 5 px apart; otherwise true. Without a usable picture around the eye
  // the point is the start, unrefined.
  bool Locate(const cv::Mat& grey, cv::Point origin, const std::array<cv::Point2f, 6>& outline,
              const Candidate* candidates, size_t count, Result& result);

 private:
  // Fits the iris edge from `start` (the contour centre when fromContour, else the candidates'
  // median) on the cut in smooth_; on success sets result.point, irisRadius and refined and
  // returns true.
  bool FitIris(cv::Point2f start, bool fromContour, float radius, const std::array<cv::Point2f, 6>& outline,
               Result& result);
  // Centre of the darkest patch of about the iris's size near `start`, px: where the edge
  // rays start, so that they cross the iris edge on both sides.
  cv::Point2f DarkestDisc(cv::Point2f start, float radius);
  // Edge points of the iris on rays from `centre` across its left and right sides; false when
  // too few were found on either side.
  bool CollectEdges(cv::Point2f centre, float radius, const std::array<cv::Point2f, 6>& outline);
  // Least-squares circle through the kept edge points; false when degenerate.
  bool FitCircle(cv::Point2f& centre, float& radius);

  cv::Mat smooth_;          // float, blurred cut around the eye
  cv::Point smoothOrigin_;  // picture point of smooth_(0, 0)
  std::vector<cv::Point2f> edges_;
  std::vector<float> residuals_;
  std::vector<char> keep_;
  std::vector<float> scratch_;
  std::vector<float> profile_;
  cv::Mat integral_;
  std::vector<double> darkness_;
};
