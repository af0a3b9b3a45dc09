#include "tools/lib/face_backdrop.h"

#include "tools/lib/jig_truth_file.h"

namespace fixtures {

bool SetAstronautBackdrop(const std::string& png_path, JigScene& scene) {
  cv::Mat rgba;
  if (!ReadRgbaPng(png_path, rgba) || rgba.cols != 512 || rgba.rows != 512) return false;
  scene.backdrop = rgba;
  for (int n = 0; n < 2; ++n) scene.backdrop_eyes[n] = {kAstronautPupils[n][0], kAstronautPupils[n][1]};
  return true;
}

}  // namespace fixtures
