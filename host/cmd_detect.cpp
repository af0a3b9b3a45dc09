// kestralon detect: runs the preview detection (default) or the precise detection on a picture
// file, laid out with the jig preview's detection areas for the picture's size, and prints the
// result as JSON on stdout; several pictures give one JSON line each. Exit status 0 all found,
// 1 a jig not found, 2 a picture unreadable or bad usage.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgproc.hpp>

#include "engine/detection_areas.h"
#include "engine/detection_elements.h"
#include "engine/pattern_search_result.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "host/commands.h"
#include "host/picture_batch.h"
#include "platform/image/picture_reader.h"

namespace {

// Upper bound for --repeat; ParseOptions accepts 1 to this value, so every run count fits an int.
constexpr int kMaxRepeat = 100000;
// Index order shared by both detectors: slot k of the preview's ruler and of the precise x and y
// arrays is printed under name k, so Center must stay at 2.
constexpr const char* kMarkNames[5] = {"Left", "LeftSub", "Center", "RightSub", "Right"};

// Settings for the whole command; repeat counts detection runs on each picture, not passes over
// the batch.
struct Options {
  PictureBatch batch;
  bool precise = false;
  int repeat = 1;
};

// Parses the arguments after "detect"; false (message on stderr) for a usage error.
bool ParseOptions(const std::vector<std::string>& args, Options& out) {
  std::string error;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The batch is offered each argument first. It can claim one and still set error, so the error
    // is tested inside this branch.
    if (out.batch.TakeArgument(args, i, error)) {
      if (!error.empty()) break;
    } else if (a == "--precise") {
      out.precise = true;
    } else if (a == "--repeat" && i + 1 < args.size()) {
      // Reached only when a value follows; a trailing --repeat falls through to the last branch
      // and is reported as a bad argument.
      const std::string& v = args[++i];
      char* end = nullptr;
      const long n = std::strtol(v.c_str(), &end, 10);
      // "5x" fails because end stops at the x. A number too big for long also fails, since strtol
      // then returns its limit, far outside the range.
      if (v.empty() || *end != '\0' || n < 1 || n > kMaxRepeat) {
        error = "--repeat needs a count from 1 to " + std::to_string(kMaxRepeat) + ", not '" + v + "'";
        break;
      }
      out.repeat = static_cast<int>(n);
    } else {
      error = ArgumentError(kDetectUsage, a);
      break;
    }
  }
  // Expanded only after a clean parse, so the first argument error is the one printed.
  if (error.empty()) out.batch.Expand(error);
  if (!error.empty()) {
    std::fprintf(stderr, "kestralon detect: %s\nusage: kestralon %s\n", error.c_str(), kDetectUsage);
    return false;
  }
  return true;
}

// Two decimals, halves away from zero: 12.346 becomes 1234.6, then 1235, then 12.35.
double Round2(double v) {
  return std::round(v * 100.0) / 100.0;
}

nlohmann::ordered_json Point(double x, double y) {
  return nlohmann::ordered_json::array({Round2(x), Round2(y)});
}

const char* StatusName(Definition::CapturedPictureStatus s) {
  switch (s) {
    case Definition::positionGood:
      return "good";
    case Definition::positionInaccuracy:
      return "inaccuracy";
    default:
      return "bad";
  }
}

// Runs the preview frame after frame on the same picture; the report is the last frame's.
nlohmann::ordered_json RunPreview(const cv::Mat& rgba, const DetectionAreas& areas, int repeat) {
  // One detector serves all the repeats, so what it keeps from earlier frames can affect later
  // ones; each picture starts with a new one.
  PreviewDetection preview;
  preview.Init(rgba.cols, rgba.rows, 4 * rgba.cols, Definition::detectionTypeDistance, areas.preview);
  PatternSearchResult result;
  result.isSearch = false;
  result.type = Definition::detectionTypeDistance;
  tagRulerExInfo ruler;
  int foundRuns = 0;
  bool held = false;
  for (int i = 0; i < repeat; ++i) {
    const int n = preview.Detection(rgba, -1);
    const bool foundNow = preview.GetLastSearchStatus() == 5;
    if (foundNow) ++foundRuns;
    const bool ready = preview.GetRuler(0, ruler);
    // A ruler can be ready although this frame's own search missed. With --repeat 3, finds on
    // frames 1 and 2 and a miss on 3 that still yields a ruler and n of 1, the report says found
    // true, found_runs 2, held true.
    held = ready && !foundNow && n == 1;
    result.isSearch = ready;
    if (ready) {
      for (int k = 0; k < 5; ++k) {
        result.setAtIndex(k, static_cast<float>(ruler.dbX[k]), static_cast<float>(ruler.dbY[k]));
      }
    }
    // Runs after isSearch and the five points are set for this frame; the distance, angles and
    // status are read from result only after the loop.
    result.calculate();
  }

  nlohmann::ordered_json out;
  out["found"] = result.isSearch;
  out["runs"] = repeat;
  out["found_runs"] = foundRuns;
  out["held"] = held;
  if (result.isSearch) {
    nlohmann::ordered_json marks;
    // Taken from the ruler's doubles, not the float copies in result. The ruler is current here
    // because isSearch holds the last frame's ready.
    for (int k = 0; k < 5; ++k) marks[kMarkNames[k]] = Point(ruler.dbX[k], ruler.dbY[k]);
    out["marks"] = marks;
    out["distance"] = Round2(result.distance);
    out["roll"] = Round2(result.ta);
    out["tilt"] = Round2(result.ia);
    out["turn"] = Round2(result.ra);
    out["status"] = StatusName(result.picStatus);
  }
  return out;
}

// Repeats the precise search into one elements object. Found and hypotheses describe the last run
// alone: returns of 1, 1, 0 give found false with found_runs 2.
nlohmann::ordered_json RunPrecise(const cv::Mat& rgba, const DetectionAreas& areas, int repeat) {
  PreciseDetection precise;
  precise.Init(rgba.cols, rgba.rows, 4 * rgba.cols, Definition::detectionTypeDistance, &areas.capture, 2);
  DetectionElements elements(Definition::detectionTypeDistance);
  int foundRuns = 0;
  int n = 0;
  for (int i = 0; i < repeat; ++i) {
    n = precise.Detection(elements, rgba);
    if (n > 0) ++foundRuns;
  }

  nlohmann::ordered_json out;
  out["found"] = n > 0;
  out["runs"] = repeat;
  out["found_runs"] = foundRuns;
  if (n > 0) {
    double x[5] = {};
    double y[5] = {};
    // Hypothesis 0 is the one reported, and it is read only when the last run returned at least
    // one.
    elements.GetLeft(0, x[0], y[0]);
    elements.GetLeftSub(0, x[1], y[1]);
    elements.GetCenter(0, x[2], y[2]);
    elements.GetRightSub(0, x[3], y[3]);
    elements.GetRight(0, x[4], y[4]);
    nlohmann::ordered_json marks;
    for (int k = 0; k < 5; ++k) marks[kMarkNames[k]] = Point(x[k], y[k]);
    out["marks"] = marks;
    out["hypotheses"] = n;
  }
  return out;
}

PictureOutcome DetectPicture(const Options& options, const std::string& path) {
  PictureOutcome outcome;
  cv::Mat rgba;
  std::string error;
  if (!platform::ReadPicture(path, rgba, error)) {
    outcome.error = CannotReadPicture(path, error);
    // A batch still needs a JSON line for an unreadable picture; a single picture leaves the
    // report empty and has only the error text.
    if (!options.batch.single) outcome.report = {{"found", false}, {"image", path}, {"error", error}};
    return outcome;
  }
  // Worked out per picture, as the pictures of a batch may differ in size.
  const DetectionAreas areas = DetectionAreas::ForFrame(rgba.cols, rgba.rows);
  nlohmann::ordered_json out =
      options.precise ? RunPrecise(rgba, areas, options.repeat) : RunPreview(rgba, areas, options.repeat);
  nlohmann::ordered_json& report = outcome.report;
  // Keys print in insertion order, so found, image and the size lead; the loop below appends the
  // detector's other keys in their own order.
  report["found"] = out["found"];
  report["image"] = path;
  report["detector"] = options.precise ? "precise" : "preview";
  report["width"] = rgba.cols;
  report["height"] = rgba.rows;
  for (auto it = out.begin(); it != out.end(); ++it) {
    if (it.key() != "found") report[it.key()] = it.value();
  }
  outcome.status = report["found"].get<bool>() ? PictureOutcome::kFound : PictureOutcome::kNotFound;
  return outcome;
}

}  // namespace

int RunDetectCommand(const std::vector<std::string>& args) {
  Options options;
  if (!ParseOptions(args, options)) return 2;
  // Each call builds its own detector and outcome, and shares only the options, which it does not
  // change.
  return options.batch.Run("detect", [&](const std::string& path) { return DetectPicture(options, path); });
}
