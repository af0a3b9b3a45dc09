/*
 * Builds RGBA test pictures, some from scratch and some on top of a rendered jig. The two drawing
 * functions paint into a caller's picture and clip to its edges; the two frame builders call them
 * on a separate picture for each frame and collect the results under a name. The separate picture
 * matters because copying a cv::Mat shares its pixels: painting on a Mat that is already in the
 * list would change the stored frame. Random content comes from a fixed seed, so equal arguments
 * give equal pictures.
 */
#include "tools/lib/clutter_frames.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

#include "tools/lib/jig_truth_file.h"

namespace fixtures {

namespace {

const cv::Scalar kWall(185, 180, 170, 255);

cv::Mat Blank(int width, int height) {
  return cv::Mat(height, width, CV_8UC4, kWall);
}

cv::Scalar Grey(int v) {
  return cv::Scalar(v, v, v, 255);
}

}  // namespace

void DrawChecker(cv::Mat& rgba, cv::Rect area, int square, int dark, int light) {
  // Clipping comes first, so the pattern is counted from the visible corner: an area that starts
  // at x = -5 has its first dark cell at x = 0.
  area &= cv::Rect(0, 0, rgba.cols, rgba.rows);
  if (area.empty() || square < 1) return;
  for (int y = area.y; y < area.y + area.height; y += square) {
    for (int x = area.x; x < area.x + area.width; x += square) {
      const int row = (y - area.y) / square;
      const int col = (x - area.x) / square;
      // Cells on the right and lower border are cut to the area, because a region reaching outside
      // the Mat would throw.
      const cv::Rect cell = cv::Rect(x, y, square, square) & area;
      rgba(cell).setTo(Grey((row + col) % 2 == 0 ? dark : light));
    }
  }
}

void DrawMarkRow(cv::Mat& rgba, int y, int x0, int x1, int count, int cell) {
  if (count < 1) return;
  for (int i = 0; i < count; ++i) {
    // Multiplying before dividing keeps rounding from adding up and puts the last mark exactly on
    // x1: 60 marks from 8 to 1271 give 29 for i = 1 and 1271 for i = 59. A single mark sits on x0,
    // which avoids dividing by zero.
    const int cx = count == 1 ? x0 : x0 + (x1 - x0) * i / (count - 1);
    const cv::Rect all(cx - cell, y - cell, 2 * cell, 2 * cell);
    // The whole mark is painted light, then two diagonal cells dark, so the four cells meet at
    // (cx, y).
    rgba(all & cv::Rect(0, 0, rgba.cols, rgba.rows)).setTo(Grey(225));
    rgba(cv::Rect(cx - cell, y - cell, cell, cell) & cv::Rect(0, 0, rgba.cols, rgba.rows)).setTo(Grey(30));
    rgba(cv::Rect(cx, y, cell, cell) & cv::Rect(0, 0, rgba.cols, rgba.rows)).setTo(Grey(30));
  }
}

std::vector<ClutterFrame> WorstCaseFrames(int width, int height, const std::string& photo_png) {
  std::vector<ClutterFrame> frames;
  const int mid = height / 2;
  const double s = height / 720.0;  // the screen layout's scale

  // A two-row checker strip across the picture where the jig would be (a scarf, a shirt's band).
  for (int square : {10, 12, 14, 16, 20}) {
    cv::Mat f = Blank(width, height);
    DrawChecker(f, cv::Rect(0, mid - square, width, 2 * square), square);
    frames.push_back({"checker_strip_" + std::to_string(square), f});
  }
  // A checked shirt filling the picture.
  for (int square : {8, 12, 16, 24, 40}) {
    cv::Mat f = Blank(width, height);
    DrawChecker(f, cv::Rect(0, 0, width, height), square);
    frames.push_back({"checker_field_" + std::to_string(square), f});
  }
  // Stripes, upright and slanting.
  {
    cv::Mat f = Blank(width, height);
    // Each 16 px period holds an 8 px stripe; the last one is narrowed to the columns left over so
    // that the region stays inside the picture.
    for (int x = 0; x < width; x += 16) f(cv::Rect(x, 0, std::min(8, width - x), height)).setTo(Grey(30));
    frames.push_back({"stripes_upright", f});
    cv::Mat g = Blank(width, height);
    // Starting at -height brings in the 45 degree lines that enter through the left edge; from k =
    // 0 the lower left triangle would stay bare.
    for (int k = -height; k < width; k += 20) {
      cv::line(g, {k, 0}, {k + height, height}, Grey(30), 8, cv::LINE_AA);
    }
    frames.push_back({"stripes_slanting", g});
  }
  // Printed text, lines of it over the whole picture.
  {
    cv::Mat f(height, width, CV_8UC4, Grey(235));
    const char* lines[] = {"Kestralon 108 mm XX == ## PD 31.5 / 32.0", "HH XX 88 ## ++ checker MARK mark WxW",
                           "the quick brown fox jumps over the lazy dog"};
    int n = 0;
    for (int y = 30; y < height; y += 34, ++n) {
      cv::putText(f, lines[n % 3], {10, y}, cv::FONT_HERSHEY_SIMPLEX, 1.0, Grey(20), 2, cv::LINE_AA);
    }
    frames.push_back({"printed_text", f});
  }
  // Rows of collinear mark-like checkers: across the capture area (60 and 90 of them) and 30 of
  // them across the preview area, which the preview sees about 10 of its pixels apart.
  {
    const struct {
      const char* name;
      int count, x0, x1, cell;
    } rows[] = {
        {"dots_60", 60, 8, width - 9, 6},
        {"dots_90", 90, 6, width - 7, 4},
        {"dots_30", 30, width / 2 - static_cast<int>(150 * s) + 12, width / 2 + static_cast<int>(150 * s) - 12, 7}};
    for (const auto& r : rows) {
      cv::Mat f = Blank(width, height);
      DrawMarkRow(f, mid, r.x0, r.x1, r.count, r.cell);
      frames.push_back({r.name, f});
    }
    // Several rows of them: a dotted scarf.
    cv::Mat f = Blank(width, height);
    for (int k = -4; k <= 4; ++k) DrawMarkRow(f, mid + k * static_cast<int>(24 * s), 8, width - 9, 60, 6);
    frames.push_back({"dots_60_rows", f});
  }
  // Noise: per pixel, and blurred into blobs.
  {
    cv::Mat grey(height, width, CV_8UC1);
    cv::RNG rng(7);
    rng.fill(grey, cv::RNG::UNIFORM, 0, 256);
    cv::Mat f;
    cv::cvtColor(grey, f, cv::COLOR_GRAY2RGBA);
    frames.push_back({"noise", f});
    cv::Mat blurred;
    cv::GaussianBlur(grey, blurred, cv::Size(), 2.0);
    // Blurring pulls the values toward their mean, so they are stretched back to the full 0 to
    // 255.
    cv::normalize(blurred, blurred, 0, 255, cv::NORM_MINMAX);
    // A second Mat is needed here: the stored noise frame still shares the pixels of f.
    cv::Mat g;
    cv::cvtColor(blurred, g, cv::COLOR_GRAY2RGBA);
    frames.push_back({"noise_blobs", g});
  }
  // A photograph, scaled to cover the picture.
  cv::Mat photo;
  if (!photo_png.empty() && ReadRgbaPng(photo_png, photo) && !photo.empty()) {
    // The larger ratio covers both sides: a 512 x 512 photograph on 1280 x 720 gives k = 2.5, a
    // 1280 x 1280 picture and a crop starting at y = 280.
    const double k = std::max(width / double(photo.cols), height / double(photo.rows));
    cv::Mat scaled;
    cv::resize(photo, scaled, cv::Size(), k, k, cv::INTER_LINEAR);
    const cv::Rect crop((scaled.cols - width) / 2, (scaled.rows - height) / 2, width, height);
    frames.push_back({"photograph", scaled(crop).clone()});
  }
  return frames;
}

std::vector<ClutterFrame> JigWithClutterFrames(const JigScene& scene, JigTruth& truth) {
  std::vector<ClutterFrame> frames;
  cv::Mat jig;
  if (!RenderJigScene(scene, jig, truth)) return frames;
  double top = truth.marks[0].y, bottom = truth.marks[0].y;
  for (const cv::Point2d& m : truth.marks) {
    top = std::min(top, m.y);
    bottom = std::max(bottom, m.y);
  }
  // The marks' and the bar's half height in pixels, from the jig's drawing.
  const double pxPerMm = std::hypot(truth.marks[4].x - truth.marks[0].x, truth.marks[4].y - truth.marks[0].y) / 108.0;
  // With 540 px between the outer marks the scale is 5 px per mm and the clearance 60 px.
  const int clear = static_cast<int>(std::ceil(pxPerMm * 12.0));  // one bar height clear of the marks
  const int w = jig.cols;
  for (int square : {12, 16, 24}) {
    const std::string n = std::to_string(square);
    cv::Mat background = jig.clone();
    // With the marks too near the top the height is not positive; DrawChecker then finds an empty
    // area and the frame stays the plain jig.
    DrawChecker(background, cv::Rect(0, 0, w, static_cast<int>(top) - clear), square);
    frames.push_back({"background_" + n, background});

    cv::Mat headband = jig.clone();
    const int bandBottom = static_cast<int>(top) - clear;
    DrawChecker(headband, cv::Rect(0, bandBottom - 4 * square, w, 4 * square), square);
    frames.push_back({"headband_" + n, headband});

    cv::Mat collar = jig.clone();
    const int collarTop = static_cast<int>(bottom) + 3 * clear;
    DrawChecker(collar, cv::Rect(0, collarTop, w, jig.rows - collarTop), square);
    frames.push_back({"collar_" + n, collar});
  }
  return frames;
}

}  // namespace fixtures
