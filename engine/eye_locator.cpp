#include "engine/eye_locator.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>
#include <limits>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kAgreeRadii = 1.0f;      // candidates this many iris radii from the contour centre agree
constexpr float kWideAgreeRadii = 1.5f;  // ... or this many, where fewer than two lie within kAgreeRadii
// How far the iris-edge fit may move the point from its start, × iris radius: from the contour
// centre, which may lie most of an iris radius off; from agreeing candidates, whose median lies
// within about a third of one (a fit further off has followed a lid or the pupil's own edge),
// and never less than kFitReachPx.
constexpr float kFitReachFromContour = 0.8f;
constexpr float kFitReachFromCandidates = 0.45f;
constexpr float kFitReachPx = 3.0f;
// Rays on each side from this far above the horizontal to this far below: the upper lid covers
// the top of the iris more often than the lower lid its bottom, and a ray that meets a lid finds
// the lid's edge, not the iris's.
constexpr float kRayUpDeg = 20;
constexpr float kRayDownDeg = 30;
constexpr float kRayStepDeg = 5;
constexpr float kSampleStepPx = 0.25f;    // along a ray
constexpr int kDerivativeSpan = 2;        // samples each side of the derivative (1 px in all)
constexpr float kMinEdgeContrast = 3.0f;  // grey levels per px at an iris edge
constexpr int kMinEdgesPerSide = 4;
constexpr float kEdgeShare = 0.5f;      // steps this strong against the ray's strongest count
constexpr float kOutlineGrowth = 1.3f;  // edge points may lie this far out of the outline, × its size
constexpr int kFitRounds = 2;           // a second round recasts the rays from the first fit

bool Finite(cv::Point2f p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

float Median(std::vector<float>& v) {
  const size_t n = v.size();
  std::sort(v.begin(), v.end());
  return n % 2 == 1 ? v[n / 2] : 0.5f * (v[n / 2 - 1] + v[n / 2]);
}

// Bilinear sample of a float picture; false outside it.
bool Sample(const cv::Mat& f, float x, float y, float& value) {
  if (!(x >= 0 && y >= 0 && x <= f.cols - 1.001f && y <= f.rows - 1.001f)) return false;
  const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
  const float ax = x - x0, ay = y - y0;
  const float* r0 = f.ptr<float>(y0);
  const float* r1 = f.ptr<float>(y0 + 1);
  value = (r0[x0] * (1 - ax) + r0[x0 + 1] * ax) * (1 - ay) + (r1[x0] * (1 - ax) + r1[x0 + 1] * ax) * ay;
  return true;
}

// Point-in-polygon for the six outline points grown about their centre.
bool InsideGrownOutline(const std::array<cv::Point2f, 6>& outline, cv::Point2f centre, cv::Point2f p) {
  bool inside = false;
  for (size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
    const cv::Point2f a = centre + (outline[i] - centre) * kOutlineGrowth;
    const cv::Point2f b = centre + (outline[j] - centre) * kOutlineGrowth;
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace

cv::Point2f EyeLocator::ContourCentre(const std::array<cv::Point2f, 6>& p) {
  return {(p[0].x + p[3].x) * 0.5f, ((p[1].y + p[2].y) * 0.5f + (p[4].y + p[5].y) * 0.5f) * 0.5f};
}

float EyeLocator::ExpectedIrisRadius(const std::array<cv::Point2f, 6>& outline) {
  // An iris of about 11.8 mm across in an opening of about 28 mm from corner to corner.
  return 0.21f * static_cast<float>(cv::norm(outline[3] - outline[0]));
}

bool EyeLocator::Locate(const cv::Mat& grey, cv::Point origin, const std::array<cv::Point2f, 6>& outline,
                        const Candidate* candidates, size_t count, Result& result) {
  result = Result{};
  for (const cv::Point2f& p : outline)
    if (!Finite(p)) return false;
  const float radius = ExpectedIrisRadius(outline);
  if (!(radius >= 1.0f)) return false;
  const cv::Point2f contour = ContourCentre(outline);

  // Candidates that agree with the outline: a real circle within about one iris radius of it
  // (half as far again where the landmarks sit far off the eye and fewer than two lie closer).
  for (const float reach : {kAgreeRadii, kWideAgreeRadii}) {
    scratch_.clear();
    profile_.clear();
    for (size_t i = 0; candidates != nullptr && i < count; ++i) {
      const Candidate& c = candidates[i];
      if (!(c.radius > 0) || !Finite(c.centre)) continue;
      if (cv::norm(c.centre - contour) > reach * radius) continue;
      scratch_.push_back(c.centre.x);
      profile_.push_back(c.centre.y);
    }
    if (scratch_.size() >= 2) break;
  }
  result.agreeing = static_cast<int>(scratch_.size());
  if (scratch_.size() >= 2) {
    result.start = {Median(scratch_), Median(profile_)};
    result.source = Source::kCandidates;
  } else {
    result.start = contour;
    result.source = Source::kContour;
  }
  result.point = result.start;

  // A blurred float cut around the start and the contour centre, picture px.
  if (grey.empty() || grey.type() != CV_8UC1) return true;
  const int half = static_cast<int>(std::ceil(2.2f * radius)) + 4;
  const cv::Point lo(static_cast<int>(std::floor(std::min(result.start.x, contour.x))) - half,
                     static_cast<int>(std::floor(std::min(result.start.y, contour.y))) - half);
  const cv::Point hi(static_cast<int>(std::floor(std::max(result.start.x, contour.x))) + half + 1,
                     static_cast<int>(std::floor(std::max(result.start.y, contour.y))) + half + 1);
  const cv::Rect cut = cv::Rect(lo, hi) & cv::Rect(origin.x, origin.y, grey.cols, grey.rows);
  if (cut.width < radius || cut.height < radius) return true;
  grey(cut - origin).convertTo(smooth_, CV_32F);
  const double sigma = std::max(0.7, 0.05 * radius);
  cv::GaussianBlur(smooth_, smooth_, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
  smoothOrigin_ = cut.tl();

  // From the candidates' median first; where no iris edge is found near it (the candidates
  // agree on a circle off the iris), from the contour centre.
  if (FitIris(result.start, result.source == Source::kContour, radius, outline, result)) return true;
  if (result.source == Source::kCandidates && FitIris(contour, true, radius, outline, result)) {
    result.start = contour;
    result.source = Source::kContour;
  }
  return true;
}

bool EyeLocator::FitIris(cv::Point2f start, bool fromContour, float radius, const std::array<cv::Point2f, 6>& outline,
                         Result& result) {
  // The contour centre may lie most of an iris radius off, too near one side for the rays to
  // cross it: they start from the darkest patch there. The candidates' median lies inside the
  // iris, where a catch-light would pull the darkest patch aside.
  cv::Point2f centre = fromContour ? DarkestDisc(start, radius) : start;
  const float reach = std::max(kFitReachPx, (fromContour ? kFitReachFromContour : kFitReachFromCandidates) * radius);
  bool fitted = false;
  for (int round = 0; round < kFitRounds; ++round) {
    if (!CollectEdges(centre, radius, outline)) break;
    cv::Point2f c;
    float r = 0;
    if (!FitCircle(c, r)) break;
    // A fit that leaves the reach has followed a lid or a circle off the iris: none from here.
    if (!(r >= 0.5f * radius && r <= 1.6f * radius) || cv::norm(c - start) > reach) return false;
    // The rays keep the expected radius: a fitted radius grown by a lid edge would reach further
    // onto the lids in the next round.
    const bool settled = cv::norm(c - centre) < 0.05f;
    centre = c;
    fitted = true;
    result.irisRadius = r;
    if (settled) break;
  }
  if (fitted) {
    result.point = centre;
    result.refined = true;
  }
  return fitted;
}

cv::Point2f EyeLocator::DarkestDisc(cv::Point2f start, float radius) {
  // The iris is the darkest patch across the opening: the centre of the darkest band of 1.2 iris
  // radii wide and 0.6 high within 0.7 iris radii to either side of the start, from the integral
  // of the cut. Only x moves: a band reaching the lids or lashes would pull y.
  cv::integral(smooth_, integral_, CV_64F);
  const int hx = std::max(1, static_cast<int>(std::lround(0.6f * radius)));
  const int hy = std::max(1, static_cast<int>(std::lround(0.3f * radius)));
  const int reach = std::max(1, static_cast<int>(std::lround(0.7f * radius)));
  const cv::Point s(static_cast<int>(std::lround(start.x)) - smoothOrigin_.x,
                    static_cast<int>(std::lround(start.y)) - smoothOrigin_.y);
  const int w = 2 * reach + 1;
  darkness_.assign(static_cast<size_t>(w), std::numeric_limits<double>::infinity());
  int best = -1;
  for (int dx = -reach; dx <= reach; ++dx) {
    const int x0 = s.x + dx - hx, y0 = s.y - hy, x1 = s.x + dx + hx + 1, y1 = s.y + hy + 1;
    if (x0 < 0 || y0 < 0 || x1 > smooth_.cols || y1 > smooth_.rows) continue;
    const size_t i = static_cast<size_t>(dx + reach);
    darkness_[i] = integral_.at<double>(y1, x1) - integral_.at<double>(y0, x1) - integral_.at<double>(y1, x0) +
                   integral_.at<double>(y0, x0);
    if (best < 0 || darkness_[i] < darkness_[static_cast<size_t>(best)]) best = static_cast<int>(i);
  }
  if (best < 0) return start;
  double fx = 0;
  if (best > 0 && best + 1 < w) {
    const double m = darkness_[static_cast<size_t>(best - 1)], c = darkness_[static_cast<size_t>(best)],
                 p = darkness_[static_cast<size_t>(best + 1)];
    const double den = m - 2 * c + p;
    if (std::isfinite(den) && den > 0) fx = std::clamp(0.5 * (m - p) / den, -0.5, 0.5);
  }
  return {static_cast<float>(smoothOrigin_.x + s.x + best - reach + fx), start.y};
}

bool EyeLocator::CollectEdges(cv::Point2f centre, float radius, const std::array<cv::Point2f, 6>& outline) {
  edges_.clear();
  const cv::Point2f contour = ContourCentre(outline);
  const float r0 = 0.5f * radius, r1 = 1.5f * radius;
  const int samples = static_cast<int>((r1 - r0) / kSampleStepPx) + 1;
  const cv::Point2f local = centre - cv::Point2f(smoothOrigin_);
  int perSide[2] = {0, 0};
  for (int side = 0; side < 2; ++side) {
    const float sign = side == 0 ? 1.0f : -1.0f;
    for (float a = -kRayUpDeg; a <= kRayDownDeg + 1e-3f; a += kRayStepDeg) {
      const float t = a * kPi / 180.0f;
      const cv::Point2f dir(sign * std::cos(t), std::sin(t));
      profile_.resize(static_cast<size_t>(samples));
      int valid = 0;
      for (int i = 0; i < samples; ++i) {
        const cv::Point2f q = local + dir * (r0 + i * kSampleStepPx);
        if (!Sample(smooth_, q.x, q.y, profile_[static_cast<size_t>(i)])) break;
        ++valid;
      }
      auto deriv = [&](int i) {
        return profile_[static_cast<size_t>(i + kDerivativeSpan)] - profile_[static_cast<size_t>(i - kDerivativeSpan)];
      };
      // The outermost strong outward step inside the opening: the iris against the white of the
      // eye. Steps inside it are the pupil's edge, a catch-light or a limbus shaded in two steps;
      // beyond the opening lie the lids.
      float strongest = kMinEdgeContrast * 2 * kDerivativeSpan * kSampleStepPx;
      for (int i = kDerivativeSpan; i + kDerivativeSpan < valid; ++i) strongest = std::max(strongest, deriv(i));
      int best = -1;
      for (int i = kDerivativeSpan + 1; i + kDerivativeSpan + 1 < valid; ++i) {
        const float d = deriv(i);
        if (d >= kEdgeShare * strongest && d >= deriv(i - 1) && d >= deriv(i + 1)) {
          if (!InsideGrownOutline(outline, contour, centre + dir * (r0 + i * kSampleStepPx))) break;
          best = i;
        }
      }
      if (best < 0) continue;
      const float dm = deriv(best - 1), d0 = deriv(best), dp = deriv(best + 1);
      const float den = dm - 2 * d0 + dp;
      const float shift = den < 0 ? std::clamp(0.5f * (dm - dp) / den, -0.5f, 0.5f) : 0.0f;
      const cv::Point2f edge = centre + dir * (r0 + (best + shift) * kSampleStepPx);
      if (!InsideGrownOutline(outline, contour, edge)) continue;
      edges_.push_back(edge);
      ++perSide[side];
    }
  }
  return perSide[0] >= kMinEdgesPerSide && perSide[1] >= kMinEdgesPerSide;
}

bool EyeLocator::FitCircle(cv::Point2f& centre, float& radius) {
  // Algebraic fit about the points' mean, then twice without the points far off the circle.
  keep_.assign(edges_.size(), 1);
  std::vector<char>& keep = keep_;
  std::vector<float>& residuals = residuals_;
  for (int pass = 0; pass < 3; ++pass) {
    cv::Point2d mean(0, 0);
    int n = 0;
    for (size_t i = 0; i < edges_.size(); ++i)
      if (keep[i]) {
        mean += cv::Point2d(edges_[i]);
        ++n;
      }
    if (n < 2 * kMinEdgesPerSide) return false;
    mean *= 1.0 / n;
    cv::Matx33d a = cv::Matx33d::zeros();
    cv::Vec3d b(0, 0, 0);
    for (size_t i = 0; i < edges_.size(); ++i) {
      if (!keep[i]) continue;
      const double x = edges_[i].x - mean.x, y = edges_[i].y - mean.y, z = x * x + y * y;
      const cv::Vec3d row(x, y, 1.0);
      a += row * row.t();
      b += row * (-z);
    }
    cv::Vec3d s;
    if (!cv::solve(a, b, s, cv::DECOMP_SVD)) return false;
    const double cx = -s[0] / 2, cy = -s[1] / 2, rr = cx * cx + cy * cy - s[2];
    if (!(rr > 0) || !std::isfinite(rr)) return false;
    centre = {static_cast<float>(cx + mean.x), static_cast<float>(cy + mean.y)};
    radius = static_cast<float>(std::sqrt(rr));
    residuals.clear();
    for (size_t i = 0; i < edges_.size(); ++i)
      if (keep[i]) residuals.push_back(std::fabs(static_cast<float>(cv::norm(edges_[i] - centre)) - radius));
    const float limit = std::max(0.75f, 3.0f * 1.4826f * Median(residuals));
    bool dropped = false;
    for (size_t i = 0; i < edges_.size(); ++i) {
      if (!keep[i]) continue;
      if (std::fabs(static_cast<float>(cv::norm(edges_[i] - centre)) - radius) > limit) {
        keep[i] = 0;
        dropped = true;
      }
    }
    if (!dropped) return true;
  }
  return true;
}
