/*
 * Prepares a portrait as a scene's backdrop and predicts where its irises land in the rendered
 * picture. The prediction repeats the turn, scale and shift with which the renderer lays the
 * backdrop's pupils on the rendered ones, so the two must change together.
 */
#include "tools/lib/face_backdrop.h"

#include <cmath>

#include "tools/lib/jig_truth_file.h"

namespace fixtures {

bool SetAstronautBackdrop(const std::string& png_path, JigScene& scene) {
  cv::Mat rgba;
  if (!ReadRgbaPng(png_path, rgba) || rgba.cols != 512 || rgba.rows != 512) return false;
  scene.backdrop = rgba;
  for (int n = 0; n < 2; ++n) scene.backdrop_eyes[n] = {kAstronautPupils[n][0], kAstronautPupils[n][1]};
  return true;
}

void AstronautIrisesOnPicture(const JigTruth& truth, cv::Point2d irises[2]) {
  // The similarity of the backdrop fit: portrait pupils onto the rendered ones.
  const cv::Point2d from0(kAstronautPupils[0][0], kAstronautPupils[0][1]);
  const cv::Point2d df = cv::Point2d(kAstronautPupils[1][0], kAstronautPupils[1][1]) - from0;
  const cv::Point2d to0 = truth.eyes[0], dt = truth.eyes[1] - truth.eyes[0];  // irises may be truth.eyes
  const double scale = std::hypot(dt.x, dt.y) / std::hypot(df.x, df.y);
  const double angle = std::atan2(dt.y, dt.x) - std::atan2(df.y, df.x);
  const double c = scale * std::cos(angle), s = scale * std::sin(angle);
  for (int n = 0; n < 2; ++n) {
    const cv::Point2d p = cv::Point2d(kAstronautIrisCentres[n][0], kAstronautIrisCentres[n][1]) - from0;
    // With a scale of 2 and no turn, the right iris, (0.85, 0.78) px from its pupil, lands (1.70,
    // 1.56) px from truth.eyes[0].
    irises[n] = to0 + cv::Point2d(c * p.x - s * p.y, s * p.x + c * p.y);
  }
}

}  // namespace fixtures
