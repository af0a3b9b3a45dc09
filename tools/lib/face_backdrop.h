#pragma once
// A photographed face to wear the rendered jig: the public-domain astronaut portrait
// (512 x 512, tests/tools/data/astronaut.png) with its pupils, so that a JigScene can fit it
// behind the jig and frame. Gives tests of the face and check steps a real face wearing the jig.

#include <string>

#include "tools/lib/jig_scene.h"

namespace fixtures {

// Pupils of the astronaut portrait, px of that picture: the right eye (picture left) first.
inline constexpr double kAstronautPupils[2][2] = {{202.6, 100.0}, {246.3, 102.3}};

// Centres of the portrait's photographed irises, px of that picture, right eye first: the circle
// through the iris/sclera boundary on either side, fitted on a 16-fold enlargement
// (tests/tools/data/astronaut_irises.txt). Within about 0.05 px across and 0.2 px down; the
// pupils above were placed by eye on the 512 px picture and lie up to 0.85 px from them.
inline constexpr double kAstronautIrisCentres[2][2] = {{203.45, 100.78}, {246.34, 103.37}};

// Reads the astronaut portrait from png_path into scene.backdrop and sets scene.backdrop_eyes to
// its pupils, so the photograph is fitted on the rendered pupils. False (scene unchanged) when
// the file cannot be read or is not 512 x 512.
bool SetAstronautBackdrop(const std::string& png_path, JigScene& scene);

// The iris centres on the picture rendered from a scene that SetAstronautBackdrop prepared (not
// mirrored): kAstronautIrisCentres carried by the fit that lays the portrait's pupils onto
// truth.eyes, px of the picture. Right eye first.
void AstronautIrisesOnPicture(const JigTruth& truth, cv::Point2d irises[2]);

}  // namespace fixtures
