/*
 * Stores a JigTruth as JSON, loads it back, and converts RGBA pictures to and from PNG files.
 * Writing builds an ordered JSON tree from the point and number helpers, lays it out as text and
 * sends it to disk; reading parses the text and fills a JigTruth through the mirror-image helpers.
 * Picture points sit at the top level and camera-frame points under "camera_mm", so the writer and
 * the reader have to agree on each key and on its nesting. Failures come out as a false return:
 * the helpers throw on a malformed value, and the public readers catch it.
 */
#include "tools/lib/jig_truth_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace fixtures {
namespace {

using json = nlohmann::ordered_json;

// JSON has no NaN: a value without a number is written as null and read back as NaN.
json Num(double v) {
  // Infinity takes the null branch too, so it comes back as NaN.
  return std::isfinite(v) ? json(v) : json(nullptr);
}
json Pt(const cv::Point2d& p) {
  return json::array({Num(p.x), Num(p.y)});
}
json Pt(const cv::Point3d& p) {
  return json::array({Num(p.x), Num(p.y), Num(p.z)});
}

// P selects the Pt overload, so 2D points give pairs and 3D points give triples: two eyes become
// [[x0,y0],[x1,y1]].
template <typename P>
json Pts(const P* p, int n) {
  json a = json::array();
  for (int i = 0; i < n; ++i) a.push_back(Pt(p[i]));
  return a;
}

// A value that is neither null nor a number, such as a string, makes get throw, which
// ReadTruthJson turns into false.
double ReadNum(const json& v) {
  if (v.is_null()) return std::numeric_limits<double>::quiet_NaN();
  return v.get<double>();
}

void Read(const json& v, cv::Point2d& p) {
  // The size is checked before indexing because operator[] on a const array does no bounds check
  // of its own.
  if (!v.is_array() || v.size() != 2) throw std::runtime_error("point");
  p = {ReadNum(v[0]), ReadNum(v[1])};
}
void Read(const json& v, cv::Point3d& p) {
  if (!v.is_array() || v.size() != 3) throw std::runtime_error("point");
  p = {ReadNum(v[0]), ReadNum(v[1]), ReadNum(v[2])};
}
// Points are stored as they are read, so a bad later entry throws with p partly filled; callers
// pass a scratch object for this reason.
template <typename P>
void ReadAll(const json& v, P* p, int n) {
  if (!v.is_array() || static_cast<int>(v.size()) != n) throw std::runtime_error("points");
  for (int i = 0; i < n; ++i) Read(v[i], p[i]);
}

// Shared by both JSON writers, so the markers file uses the same key names and picture coordinates
// as the start of the truth file.
json Markers(const JigTruth& t) {
  json j;
  j["eyes"] = Pts(t.eyes, 2);
  j["upper_outer"] = Pts(t.upper_outer, 2);
  j["lower_inner"] = Pts(t.lower_inner, 2);
  return j;
}

// Objects one key per line, arrays and numbers compact: a point reads as [x, y] on one line.
void Format(const json& j, int indent, std::string& out) {
  if (!j.is_object()) {
    out += j.dump();
    return;
  }
  out += "{";
  bool first = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // The separator goes in front of each entry, which leaves no comma after the last one.
    out += first ? "\n" : ",\n";
    first = false;
    // Dumping the key as a JSON string adds its quotes and any escapes.
    out += std::string(indent + 2, ' ') + json(it.key()).dump() + ": ";
    // A nested object indents from its own key: "camera_mm" sits at 2 spaces, its entries at 4 and
    // its closing brace at 2 again.
    Format(it.value(), indent + 2, out);
  }
  out += "\n" + std::string(indent, ' ') + "}";
}

bool WriteText(const std::string& path, const json& j) {
  std::string text;
  Format(j, 0, text);
  // Binary mode keeps the line ends as a plain \n on every platform; an existing file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text << '\n';
  // Flushing before the test brings out errors on data still in the buffer, which the destructor
  // would swallow.
  return static_cast<bool>(out.flush());
}

}  // namespace

bool WriteTruthJson(const std::string& path, const JigTruth& t) {
  json j = Markers(t);
  j["width"] = t.width;
  j["height"] = t.height;
  j["fov_deg"] = Num(t.fov_deg);
  j["focal_px"] = Num(t.focal_px);
  j["marks"] = Pts(t.marks, kMarkCount);
  // A separate object is needed because "marks", "upper_outer" and "lower_inner" are also
  // top-level keys, there in pixels and here in millimetres.
  json cam;
  cam["marks"] = Pts(t.marks_mm, kMarkCount);
  cam["bar_center"] = Pt(t.bar_center_mm);
  cam["supports"] = Pts(t.supports_mm, 2);
  cam["pupils"] = Pts(t.pupils_mm, 2);
  cam["upper_outer"] = Pts(t.upper_outer_mm, 2);
  cam["lower_inner"] = Pts(t.lower_inner_mm, 2);
  j["camera_mm"] = cam;
  // These keys are repeated in the table of ReadTruthJson; a key renamed in one place only makes
  // reading fail.
  const std::pair<const char*, double> values[] = {{"distance_mm", t.distance_mm},
                                                   {"roll_deg", t.roll_deg},
                                                   {"inclination_deg", t.inclination_deg},
                                                   {"turn_deg", t.turn_deg},
                                                   {"pd_right_mm", t.pd_right_mm},
                                                   {"pd_left_mm", t.pd_left_mm},
                                                   {"pd_total_mm", t.pd_total_mm},
                                                   {"fh_right_mm", t.fh_right_mm},
                                                   {"fh_left_mm", t.fh_left_mm},
                                                   {"box_a_right_mm", t.box_a_right_mm},
                                                   {"box_a_left_mm", t.box_a_left_mm},
                                                   {"box_b_right_mm", t.box_b_right_mm},
                                                   {"box_b_left_mm", t.box_b_left_mm},
                                                   {"dbl_mm", t.dbl_mm},
                                                   {"ffa_deg", t.ffa_deg}};
  for (const auto& [key, v] : values) j[key] = Num(v);
  j["mirrored"] = t.mirrored;
  j["inverted"] = t.inverted;
  return WriteText(path, j);
}

bool ReadTruthJson(const std::string& path, JigTruth& t) {
  // Reset first, so a caller sees a default truth after any failure and not values from an earlier
  // read.
  t = JigTruth{};
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    const json j = json::parse(in);
    // Filled apart from t, so an exception halfway leaves no half-read truth with the caller.
    JigTruth r;
    r.width = j.at("width").get<int>();
    r.height = j.at("height").get<int>();
    // The key itself is required, since at() throws when it is absent, but its value may be null
    // and then reads as NaN.
    r.fov_deg = ReadNum(j.at("fov_deg"));
    r.focal_px = ReadNum(j.at("focal_px"));
    ReadAll(j.at("marks"), r.marks, kMarkCount);
    ReadAll(j.at("eyes"), r.eyes, 2);
    ReadAll(j.at("upper_outer"), r.upper_outer, 2);
    ReadAll(j.at("lower_inner"), r.lower_inner, 2);
    const json& cam = j.at("camera_mm");
    ReadAll(cam.at("marks"), r.marks_mm, kMarkCount);
    Read(cam.at("bar_center"), r.bar_center_mm);
    ReadAll(cam.at("supports"), r.supports_mm, 2);
    ReadAll(cam.at("pupils"), r.pupils_mm, 2);
    ReadAll(cam.at("upper_outer"), r.upper_outer_mm, 2);
    ReadAll(cam.at("lower_inner"), r.lower_inner_mm, 2);
    // The pointers aim into r, so the loop below stores each number straight into its field.
    const std::pair<const char*, double*> values[] = {{"distance_mm", &r.distance_mm},
                                                      {"roll_deg", &r.roll_deg},
                                                      {"inclination_deg", &r.inclination_deg},
                                                      {"turn_deg", &r.turn_deg},
                                                      {"pd_right_mm", &r.pd_right_mm},
                                                      {"pd_left_mm", &r.pd_left_mm},
                                                      {"pd_total_mm", &r.pd_total_mm},
                                                      {"fh_right_mm", &r.fh_right_mm},
                                                      {"fh_left_mm", &r.fh_left_mm},
                                                      {"box_a_right_mm", &r.box_a_right_mm},
                                                      {"box_a_left_mm", &r.box_a_left_mm},
                                                      {"box_b_right_mm", &r.box_b_right_mm},
                                                      {"box_b_left_mm", &r.box_b_left_mm},
                                                      {"dbl_mm", &r.dbl_mm},
                                                      {"ffa_deg", &r.ffa_deg}};
    for (const auto& [key, v] : values) *v = ReadNum(j.at(key));
    r.mirrored = j.at("mirrored").get<bool>();
    r.inverted = j.at("inverted").get<bool>();
    t = r;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteMarkersJson(const std::string& path, const JigTruth& truth) {
  return WriteText(path, Markers(truth));
}

bool WriteRgbaPng(const std::string& path, const cv::Mat& rgba, int compression) {
  if (rgba.empty() || rgba.type() != CV_8UC4) return false;
  try {
    cv::Mat bgra;
    // OpenCV's encoder expects blue first, so without this swap red and blue would be exchanged in
    // the file.
    cv::cvtColor(rgba, bgra, cv::COLOR_RGBA2BGRA);
    // Levels outside 0 to 9 are pulled to the nearest end: 12 becomes 9 and -1 becomes 0.
    const std::vector<int> params = {cv::IMWRITE_PNG_COMPRESSION, std::clamp(compression, 0, 9)};
    return cv::imwrite(path, bgra, params);
  } catch (const cv::Exception&) {
    return false;
  }
}

bool ReadRgbaPng(const std::string& path, cv::Mat& rgba) {
  rgba.release();
  try {
    // IMREAD_UNCHANGED keeps an alpha channel and the stored depth, so the channel count varies
    // and is handled case by case below.
    const cv::Mat img = cv::imread(path, cv::IMREAD_UNCHANGED);
    // Pictures with 16 bits per channel are refused, not scaled down.
    if (img.empty() || img.depth() != CV_8U) return false;
    switch (img.channels()) {
      case 1:
        // Grey is copied into R, G and B; here and in the three-channel case alpha is set to 255.
        cv::cvtColor(img, rgba, cv::COLOR_GRAY2RGBA);
        break;
      case 3:
        cv::cvtColor(img, rgba, cv::COLOR_BGR2RGBA);
        break;
      case 4:
        cv::cvtColor(img, rgba, cv::COLOR_BGRA2RGBA);
        break;
      default:
        return false;
    }
    return true;
  } catch (const cv::Exception&) {
    // Drops whatever a failed conversion may have allocated, so false always comes with an empty
    // rgba.
    rgba.release();
    return false;
  }
}

}  // namespace fixtures
