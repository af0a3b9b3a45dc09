// Markers the operator did not give, placed for `kestralon measure` as the jig result screen
// places them: the eyes by the face analysis inside the jig's eye zones (the zone's base point
// when no pupil lies there), the box corners around the eyes as the screen first lays them out.
#pragma once

#include <array>
#include <opencv2/core.hpp>

#include "engine/capture_measurement.h"

struct AutomaticEyes {
  bool faceFound = false;             // the face analysis found a face with both eyes
  std::array<cv::Point2f, 2> eyes{};  // right eye first, px of the picture as taken
  std::array<bool, 2> onPupil{};      // the located pupil was used (else the zone's base point)
};

// Eye markers for a picture whose jig `capture` found (rgba: the picture as taken, RGBA). Reads
// the face model on the first call of the process. Safe to call from several threads at once.
// False when the capture has no jig.
bool PlaceAutomaticEyes(const cv::Mat& rgba, const CaptureMeasurement& capture, AutomaticEyes& out);

// Box corners around the eye markers (px of the picture as taken) as the result screen first
// places them on the levelled picture of `capture` before the operator moves them.
void PlaceDefaultBoxCorners(const CaptureMeasurement& capture, const std::array<cv::Point2f, 2>& eyes,
                            JigMarkers& markers);
