#pragma once
// Worst-case pictures for the mark detectors: the textures a customer brings into the capture
// area (checked shirts and scarves, stripes, printed text, rows of mark-like dots, noise, a
// photograph) and the same clutter standing near a rendered jig (a checked background or a
// headband above it, a patterned collar below). The benchmarks time the detectors on them and
// the tests bound the work done; each picture is made the same way every time.

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "tools/lib/jig_scene.h"

namespace fixtures {

struct ClutterFrame {
  std::string name;  // short, stable: "checker_strip_12", "collar_16", ...
  cv::Mat rgba;      // CV_8UC4, R G B A
};

// A checker of square-pixel cells over area (clipped to the picture), the cell at the area's
// upper-left dark; dark and light grey levels as given.
void DrawChecker(cv::Mat& rgba, cv::Rect area, int square, int dark = 30, int light = 225);

// Small 2 x 2 checker marks (cells of cell pixels, upper-left dark, like the jig's) on a row at
// height y, count of them evenly spaced from x0 to x1.
void DrawMarkRow(cv::Mat& rgba, int y, int x0, int x1, int count, int cell);

// The worst-case set on a width x height picture with no jig in it: checker strips and fields
// of several square sizes, stripes, printed text, rows of collinear marks, noise and, when
// photo_png names a readable picture, that photograph scaled to cover the frame.
std::vector<ClutterFrame> WorstCaseFrames(int width, int height, const std::string& photo_png);

// The default JigScene rendered with clutter near the jig: a checked background and a checked
// headband above the bar, a patterned collar below it, in several square sizes. truth receives
// the jig's truth (the same for every frame).
std::vector<ClutterFrame> JigWithClutterFrames(const JigScene& scene, JigTruth& truth);

}  // namespace fixtures
