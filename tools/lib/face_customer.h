#pragma once
// Rendered customers for the automatic eye markers: the public-domain astronaut portrait worn
// behind the jig, each with eyes painted anew (white of the eye, iris tone, pupil, catch-light,
// lid shape) centred exactly on the rendered pupils, a skin tone, light and pose of its own. The
// true pupil pixels are the scene's truth (JigTruth::eyes), independent of any detector.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "tools/lib/jig_scene.h"

namespace fixtures {

struct FaceCustomer {
  std::string name;
  // Pose and geometry of the scene.
  double distance_mm = 430.0;
  double turn_deg = 0.0;
  double roll_deg = 0.0;
  double pd_right_mm = 31.5, pd_left_mm = 32.0;
  double pupil_drop_mm = 22.0;  // pupils below the bar, mm
  double light_gradient = 0.2;  // uneven light, 0 .. 0.9
  double light_angle_deg = 0.0;
  // Look of the face and eyes.
  cv::Scalar skin{1.0, 1.0, 1.0};  // R, G, B factors on the portrait
  cv::Scalar iris{92, 66, 44};     // iris colour, R, G, B
  double iris_radius_mm = 5.9;
  double pupil_radius_mm = 1.8;
  double opening_mm = 10.0;            // height of the eye opening (lid to lid)
  double opening_width_mm = 27.0;      // corner to corner
  double pupil_below_centre_mm = 0.0;  // pupil drop inside the opening (looking down), mm
  double lid_droop = 0.0;              // 0 .. 1: the upper lid flattened toward the pupil
  bool catch_light = true;             // a small reflection up and out of the pupil centre
  double catch_light_offset = 0.45;    // its distance from the pupil centre, × iris radius
};

// The ten nominal customers of the automatic-marker table: skin and iris tones, lid shapes, a
// pupil drop, turns within 3 degrees, catch-lights and uneven light.
std::vector<FaceCustomer> NominalCustomers();

// Sets scene.backdrop (the portrait, repainted for the customer), its pupils and the customer's
// pose and light. Keeps blur, noise and the camera of `scene`. False when the portrait cannot be
// read or is not 512 x 512.
bool SetFaceCustomer(const std::string& portrait_png, const FaceCustomer& customer, JigScene& scene);

}  // namespace fixtures
