// kestralon measure: one captured picture and the operator's markers to the jig pose and the
// measurements in millimetres, as the jig result screen computes them, printed as JSON.
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/capture_measurement.h"
#include "host/commands.h"

namespace {

using json = nlohmann::ordered_json;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void Usage() {
  std::fprintf(stderr, "usage: kestralon measure --image PATH --markers FILE [--fov DEG]\n");
}

bool ParseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

// The picture as RGBA bytes, whatever the file holds (grey, colour, with or without alpha).
bool ReadPicture(const std::string& path, cv::Mat& rgba) {
  try {
    const cv::Mat raw = cv::imread(path, cv::IMREAD_UNCHANGED);
    if (raw.empty() || raw.depth() != CV_8U) return false;
    switch (raw.channels()) {
      case 1:
        cv::cvtColor(raw, rgba, cv::COLOR_GRAY2RGBA);
        break;
      case 3:
        cv::cvtColor(raw, rgba, cv::COLOR_BGR2RGBA);
        break;
      case 4:
        cv::cvtColor(raw, rgba, cv::COLOR_BGRA2RGBA);
        break;
      default:
        return false;
    }
  } catch (const cv::Exception& e) {
    std::fprintf(stderr, "kestralon measure: %s\n", e.what());
    return false;
  }
  return !rgba.empty();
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

bool ReadMarkers(const std::string& path, JigMarkers& markers, std::string& error) {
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
  return ReadPair(doc, "eyes", markers.eyes, error) && ReadPair(doc, "upper_outer", markers.upper_outer, error) &&
         ReadPair(doc, "lower_inner", markers.lower_inner, error);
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

}  // namespace

int RunMeasureCommand(const std::vector<std::string>& args) {
  std::string image_path, markers_path;
  double fov = 60.0;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--image" && has_value) {
      image_path = args[++i];
    } else if (a == "--markers" && has_value) {
      markers_path = args[++i];
    } else if (a == "--fov" && has_value) {
      if (!ParseNumber(args[++i], fov)) {
        std::fprintf(stderr, "kestralon measure: --fov needs a number of degrees\n");
        return 2;
      }
    } else {
      Usage();
      return 2;
    }
  }
  if (image_path.empty() || markers_path.empty()) {
    Usage();
    return 2;
  }
  if (!std::isfinite(fov) || fov < 1.0 || fov >= 180.0) {
    std::fprintf(stderr, "kestralon measure: the field of view must lie between 1 and 180 degrees\n");
    return 2;
  }
  cv::Mat rgba;
  if (!ReadPicture(image_path, rgba)) {
    std::fprintf(stderr, "kestralon measure: cannot read the picture '%s'\n", image_path.c_str());
    return 2;
  }
  JigMarkers markers;
  std::string error;
  if (!ReadMarkers(markers_path, markers, error)) {
    std::fprintf(stderr, "kestralon measure: cannot read the markers '%s': %s\n", markers_path.c_str(), error.c_str());
    return 2;
  }

  CaptureMeasurement capture;
  if (!capture.Init(rgba.cols, rgba.rows, static_cast<float>(fov))) {
    std::fprintf(stderr, "kestralon measure: cannot set up for a %d x %d picture\n", rgba.cols, rgba.rows);
    return 2;
  }
  json out;
  out["found"] = capture.CaptureFrame(rgba) > 0;
  const char* keys[] = {"distance_mm",   "roll_deg",       "inclination_deg", "turn_deg",   "pd_right_mm",
                        "pd_left_mm",    "pd_total_mm",    "fh_right_mm",     "fh_left_mm", "box_a_right_mm",
                        "box_a_left_mm", "box_b_right_mm", "box_b_left_mm",   "dbl_mm"};
  for (const char* k : keys) out[k] = nullptr;
  if (!out["found"].get<bool>()) {
    std::printf("%s\n", out.dump(2).c_str());
    return 1;
  }

  std::vector<std::string> problems;
  // Values that rest on a refused marker are not given; the pose needs no marker.
  const MarkerCheck check = CheckMarkers(markers, rgba.cols, rgba.rows, problems);
  const int links = capture.Measure(markers);
  const MeasurementChain& c = capture.chain;
  const bool pose = links >= 1 && c.pose.isComputed();
  const bool box = check.corners && pose;
  const bool pd = check.corners && check.eyes && c.pd.isComputed();
  const bool oh = check.corners && check.eyes && c.oh.isComputed();
  out["distance_mm"] = Value(c.pose.m_fMmDistanceToTheSubject, pose);
  out["roll_deg"] = Value(capture.RollDegrees(), pose);
  out["inclination_deg"] = Value(c.pose.m_fIA, pose);
  out["turn_deg"] = Value(c.pose.m_fRA, pose);
  out["pd_right_mm"] = Value(c.pd.m_fRPD, pd);
  out["pd_left_mm"] = Value(c.pd.m_fLPD, pd);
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
  if (!problems.empty()) out["marker_problems"] = problems;
  std::printf("%s\n", out.dump(2).c_str());
  return 0;
}
