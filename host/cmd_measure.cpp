// kestralon measure: one captured picture and the operator's markers to the jig pose and the
// measurements in millimetres, as the jig result screen computes them, printed as JSON; several
// pictures give one JSON line each, each picture paired with its markers file. Without eye
// markers the face analysis places them as the result screen does (in kestralon-app only);
// without box corners the values that rest on them are not given.
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/capture_measurement.h"
#ifndef KESTRALON_PICTURES_ONLY
#include "host/automatic_markers.h"
#endif
#include "host/commands.h"
#include "host/picture_batch.h"
#include "platform/image/picture_reader.h"

namespace {

using json = nlohmann::ordered_json;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

// Two [x, y] points under key; a null coordinate (a marker not placed) reads as NaN.
bool ReadPair(const json& doc, const char* key, std::array<cv::Point2f, 2>& out, std::string& error) {
  const auto it = doc.find(key);
  if (it == doc.end() || !it->is_array() || it->size() != 2) {
    error = std::string("\"") + key + "\" must hold two [x, y] points";
    return false;
  }
  for (int n = 0; n < 2; ++n) {
    const json& p = (*it)[n];
    if (!p.is_array() || p.size() != 2) {
      error = std::string("\"") + key + "\" must hold two [x, y] points";
      return false;
    }
    float v[2];
    for (int k = 0; k < 2; ++k) {
      if (p[k].is_null()) {
        v[k] = kNaN;
      } else if (p[k].is_number()) {
        v[k] = p[k].get<float>();
      } else {
        error = std::string("\"") + key + "\" holds a coordinate that is not a number";
        return false;
      }
    }
    out[n] = {v[0], v[1]};
  }
  return true;
}

// Which marker kinds the file gave; the others are placed automatically.
struct GivenMarkers {
  bool eyes = false;
  bool corners = false;
};

bool ReadMarkers(const std::string& path, JigMarkers& markers, GivenMarkers& given, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot open the markers file";
    return false;
  }
  const json doc = json::parse(in, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the markers file is not a JSON object";
    return false;
  }
  given.eyes = doc.contains("eyes");
  given.corners = doc.contains("upper_outer") || doc.contains("lower_inner");
  if (given.eyes && !ReadPair(doc, "eyes", markers.eyes, error)) return false;
  return !given.corners || (ReadPair(doc, "upper_outer", markers.upper_outer, error) &&
                            ReadPair(doc, "lower_inner", markers.lower_inner, error));
}

// Markers the chain can place: inside the picture and finite, and boxes with a width and a
// height. Each refused marker is named in problems; the results say which kinds passed.
struct MarkerCheck {
  bool corners = true;  // all four box corners usable
  bool eyes = true;     // both pupils usable
};

MarkerCheck CheckMarkers(const JigMarkers& m, int width, int height, std::vector<std::string>& problems) {
  auto inside = [&](cv::Point2f p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= 0 && p.y >= 0 && p.x <= width - 1 && p.y <= height - 1;
  };
  MarkerCheck check;
  const char* side[2] = {"right", "left"};
  for (int n = 0; n < 2; ++n) {
    if (!inside(m.eyes[n])) {
      problems.push_back(std::string(side[n]) + " eye: not a point of the picture");
      check.eyes = false;
    }
    if (!inside(m.upper_outer[n])) {
      problems.push_back(std::string(side[n]) + " upper outer corner: not a point of the picture");
      check.corners = false;
    }
    if (!inside(m.lower_inner[n])) {
      problems.push_back(std::string(side[n]) + " lower inner corner: not a point of the picture");
      check.corners = false;
    }
    if (!(std::fabs(m.upper_outer[n].x - m.lower_inner[n].x) >= 1.f &&
          std::fabs(m.upper_outer[n].y - m.lower_inner[n].y) >= 1.f)) {
      problems.push_back(std::string(side[n]) + " box: corners less than a pixel apart");
      check.corners = false;
    }
  }
  return check;
}

json Value(float v, bool computed) {
  if (!computed || !std::isfinite(v)) return nullptr;
  return std::round(static_cast<double>(v) * 1000.0) / 1000.0;
}

json Point(cv::Point2f p) {
  return json::array({std::round(p.x * 100.0) / 100.0, std::round(p.y * 100.0) / 100.0});
}

// The markers file of a picture: `where` itself, where/<name>.json for a folder, or `where` with
// "{}" replaced by the picture's file name without its extension.
std::string MarkersFor(const std::string& where, const std::string& picture) {
  const std::string stem = std::filesystem::path(picture).stem().string();
  const std::size_t brace = where.find("{}");
  if (brace != std::string::npos) return where.substr(0, brace) + stem + where.substr(brace + 2);
  std::error_code ec;
  if (std::filesystem::is_directory(where, ec)) return (std::filesystem::path(where) / (stem + ".json")).string();
  return where;
}

struct Options {
  PictureBatch batch;
  std::string markers;
  double fov = 60.0;
};

PictureOutcome MeasurePicture(const Options& options, const std::string& image_path) {
  PictureOutcome outcome;
  // `line` for stderr; `reason` for the batch's JSON line, which names the picture already.
  auto refuse = [&](const std::string& line, const std::string& reason) {
    outcome.error = line;
    if (!options.batch.single) outcome.report = {{"found", false}, {"image", image_path}, {"error", reason}};
    return outcome;
  };
  cv::Mat rgba;
  std::string error;
  if (!platform::ReadPicture(image_path, rgba, error)) return refuse(CannotReadPicture(image_path, error), error);
  JigMarkers markers;
  GivenMarkers given;
  if (!options.markers.empty()) {
    const std::string markers_path = MarkersFor(options.markers, image_path);
    if (!ReadMarkers(markers_path, markers, given, error)) {
      const std::string line = "cannot read the markers '" + markers_path + "': " + error;
      return refuse(line, line);
    }
  }

  // A picture too small for the detectors holds no jig, as detect finds.
  CaptureMeasurement capture;
  const bool ready = capture.Init(rgba.cols, rgba.rows, static_cast<float>(options.fov));
  json& out = outcome.report;
  if (!options.batch.single) out["image"] = image_path;
  out["found"] = ready && capture.CaptureFrame(rgba) > 0;
  const char* keys[] = {"distance_mm",   "roll_deg",       "inclination_deg", "turn_deg",   "pd_right_mm",
                        "pd_left_mm",    "pd_total_mm",    "fh_right_mm",     "fh_left_mm", "box_a_right_mm",
                        "box_a_left_mm", "box_b_right_mm", "box_b_left_mm",   "dbl_mm"};
  for (const char* k : keys) out[k] = nullptr;
  if (!out["found"].get<bool>()) {
    outcome.status = PictureOutcome::kNotFound;
    return outcome;
  }

  // Markers not given are placed as the result screen places them.
  bool faceFound = false;
#ifdef KESTRALON_PICTURES_ONLY
  if (!given.eyes || !given.corners) {
    const std::string line = "the markers '" + options.markers + "' lack eyes or box corners";
    return refuse(line, line);
  }
#else
  if (!given.eyes) {
    AutomaticEyes automatic;
    PlaceAutomaticEyes(rgba, capture, automatic);
    markers.eyes = automatic.eyes;
    faceFound = automatic.faceFound;
  }
  if (!given.corners) PlaceDefaultBoxCorners(capture, markers.eyes, markers);
#endif

  std::vector<std::string> problems;
  // Values that rest on a refused marker are not given; the pose needs no marker. Box values,
  // DBL and fitting heights rest on the operator's corners.
  MarkerCheck check = CheckMarkers(markers, rgba.cols, rgba.rows, problems);
  // Eyes on the zones' base points (no face found) are not the pupils: nothing rests on them.
  if (!given.eyes && !faceFound) {
    problems.push_back("eyes: no face found, placed on the eye zones' base points");
    check.eyes = false;
  }
  const bool pdCorners = check.corners;
  check.corners = check.corners && given.corners;
  const int links = capture.Measure(markers);
  const MeasurementChain& c = capture.chain;
  const bool pose = links >= 1 && c.pose.isComputed();
  const bool box = check.corners && pose;
  const bool pd = pdCorners && check.eyes && c.pd.isComputed();
  const bool oh = check.corners && check.eyes && c.oh.isComputed();
  out["distance_mm"] = Value(c.pose.m_fMmDistanceToTheSubject, pose);
  out["roll_deg"] = Value(capture.RollDegrees(), pose);
  out["inclination_deg"] = Value(c.pose.m_fIA, pose);
  out["turn_deg"] = Value(c.pose.m_fRA, pose);
  // Each eye's PD is measured to the frame's centre, which the operator's corners place; the
  // corners laid out around the eyes would only halve the total.
  out["pd_right_mm"] = Value(c.pd.m_fRPD, pd && given.corners);
  out["pd_left_mm"] = Value(c.pd.m_fLPD, pd && given.corners);
  out["pd_total_mm"] = Value(c.pd.m_fPD, pd);
  out["fh_right_mm"] = Value(c.oh.m_fRightOH, oh);
  out["fh_left_mm"] = Value(c.oh.m_fLeftOH, oh);
  out["box_a_right_mm"] = Value(c.box.SideBoxA(0), box);
  out["box_a_left_mm"] = Value(c.box.SideBoxA(1), box);
  out["box_b_right_mm"] = Value(c.box.SideBoxB(0), box);
  out["box_b_left_mm"] = Value(c.box.SideBoxB(1), box);
  out["dbl_mm"] = Value(c.box.m_fDBL, box);
  out["box_plausible"] = box && c.box.isComputed();
  json marks = json::array();
  for (const cv::Point2f& p : capture.levelledMarks()) marks.push_back(Point(capture.leveller().MapToCaptured(p)));
  out["marks"] = marks;
  out["face_found"] = given.eyes ? json(nullptr) : json(faceFound);
  out["eyes"] = json::array({Point(markers.eyes[0]), Point(markers.eyes[1])});
  const char* eyesSource = given.eyes ? "given" : "automatic";
  const char* cornersSource = given.corners ? "given" : "automatic";
  out["markers_source"] = {{"eyes", eyesSource}, {"upper_outer", cornersSource}, {"lower_inner", cornersSource}};
  if (!problems.empty()) out["marker_problems"] = problems;
  outcome.status = PictureOutcome::kFound;
  return outcome;
}

}  // namespace

int RunMeasureCommand(const std::vector<std::string>& args) {
  Options options;
  std::string error;
  for (size_t i = 0; i < args.size() && error.empty(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (options.batch.TakeArgument(args, i, error)) {
      continue;
    } else if (a == "--markers" && has_value) {
      options.markers = args[++i];
    } else if (a == "--fov" && has_value) {
      if (!ParseNumber(args[++i], options.fov)) error = "--fov needs a number of degrees";
    } else {
      error = ArgumentError(kMeasureUsage, a);
    }
  }
  if (error.empty() && (!std::isfinite(options.fov) || options.fov < 1.0 || options.fov >= 180.0)) {
    error = "the field of view must lie between 1 and 180 degrees";
  }
  if (error.empty()) options.batch.Expand(error);
  if (!error.empty()) {
    std::fprintf(stderr, "kestralon measure: %s\nusage: kestralon %s\n", error.c_str(), kMeasureUsage);
    return 2;
  }
  return options.batch.Run("measure", [&](const std::string& path) { return MeasurePicture(options, path); });
}
