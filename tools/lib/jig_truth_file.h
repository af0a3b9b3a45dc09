#pragma once
// Files beside a rendered picture: the truth (JSON) and the operator's markers file that
// `kestralon measure` reads. The truth file also holds the markers keys ("eyes", "upper_outer",
// "lower_inner"), so it can stand in for the markers file. Written by render_jig, read by tests.
//
// Truth file keys: "width", "height", "fov_deg", "focal_px"; "marks" (five [x, y], Left,
// LeftSub, Center, RightSub, Right); "eyes", "upper_outer", "lower_inner" (two [x, y], right eye
// first); "camera_mm" (the 3D points: "marks", "bar_center", "supports", "pupils",
// "upper_outer", "lower_inner" as [x, y, z]); "distance_mm", "roll_deg", "inclination_deg",
// "turn_deg", "pd_right_mm", "pd_left_mm", "pd_total_mm", "fh_right_mm", "fh_left_mm",
// "box_a_right_mm", "box_a_left_mm", "box_b_right_mm", "box_b_left_mm", "dbl_mm", "ffa_deg",
// "mirrored", "inverted".

#include <string>

#include <opencv2/core.hpp>

#include "tools/lib/jig_scene.h"

namespace fixtures {

// Writes the whole truth as JSON; false when the file cannot be written.
bool WriteTruthJson(const std::string& path, const JigTruth& truth);

// Reads a truth file written by WriteTruthJson; false (truth cleared) when the file is missing,
// is not JSON or lacks a key.
bool ReadTruthJson(const std::string& path, JigTruth& truth);

// Writes the markers file alone: {"eyes", "upper_outer", "lower_inner"}; false on a write error.
bool WriteMarkersJson(const std::string& path, const JigTruth& truth);

// Writes an RGBA picture (CV_8UC4, bytes R, G, B, A) as a PNG with alpha; false when the picture
// is not CV_8UC4 or cannot be written. compression 0 .. 9.
bool WriteRgbaPng(const std::string& path, const cv::Mat& rgba, int compression = 6);

// Reads a picture file into RGBA (CV_8UC4, bytes R, G, B, A; opaque when the file has no alpha);
// false, with rgba emptied, when the file cannot be read.
bool ReadRgbaPng(const std::string& path, cv::Mat& rgba);

}  // namespace fixtures
