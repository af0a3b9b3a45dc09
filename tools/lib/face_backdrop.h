#pragma once
// A photographed face to wear the rendered jig: the public-domain astronaut portrait
// (512 x 512, tests/tools/data/astronaut.png) with its pupils, so that a JigScene can fit it
// behind the jig and frame. Gives tests of the face and check steps a real face wearing the jig.

#include <string>

#include "tools/lib/jig_scene.h"

namespace fixtures {

// Pupils of the astronaut portrait, px of that picture: the right eye (picture left) first.
inline constexpr double kAstronautPupils[2][2] = {{202.6, 100.0}, {246.3, 102.3}};

// Reads the astronaut portrait from png_path into scene.backdrop and sets scene.backdrop_eyes to
// its pupils, so the photograph is fitted on the rendered pupils. False (scene unchanged) when
// the file cannot be read or is not 512 x 512.
bool SetAstronautBackdrop(const std::string& png_path, JigScene& scene);

}  // namespace fixtures
