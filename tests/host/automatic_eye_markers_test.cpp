// kestralon measure without the operator's eye markers, on the rendered nominal customers (the
// portrait repainted with other skin and iris tones, lids, a pupil drop, turns, catch-lights and
// uneven light) and on the demo camera's frames of the portrait with its own photographed eyes:
// the eyes placed by the face analysis lie on the true pupils (the photographed irises' centres)
// and give the PD the chain gives on them. Each case prints its row of the automatic-marker table.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/lib/face_backdrop.h"
#include "tools/lib/face_customer.h"
#include "tools/lib/jig_scene.h"
#include "tools/lib/jig_truth_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kPortrait = KESTRALON_SOURCE_DIR "/tests/tools/data/astronaut.png";

// What measure prints on stdout; status -1 when it did not exit (a crash).
std::string MeasureOutput(const std::string& arguments, int& status) {
  const std::string command = std::string(KESTRALON_BINARY) + " measure " + arguments + " 2>/dev/null";
  std::string out;
  status = -1;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int s = pclose(pipe);
  status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

json Measure(const std::string& arguments, int& status) {
  return json::parse(MeasureOutput(arguments, status), nullptr, false);
}

double Distance(const json& point, const cv::Point2d& truth) {
  return std::hypot(point[0].get<double>() - truth.x, point[1].get<double>() - truth.y);
}

// A picture in a directory of its own, with its truth and the box corners alone as markers.
class RenderedCapture {
 public:
  explicit RenderedCapture(const std::string& name) {
    dir_ = fs::temp_directory_path() / ("kestralon_automatic_" + name + "_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  ~RenderedCapture() { fs::remove_all(dir_); }

  // Renders the scene; with `portrait`, the true eyes are the photographed irises' centres.
  bool Render(const fixtures::JigScene& scene, bool portrait = false) {
    cv::Mat rgba;
    if (!fixtures::RenderJigScene(scene, rgba, truth)) return false;
    if (portrait) fixtures::AstronautIrisesOnPicture(truth, truth.eyes);
    json corners;
    for (int n = 0; n < 2; ++n) {
      corners["upper_outer"].push_back({truth.upper_outer[n].x, truth.upper_outer[n].y});
      corners["lower_inner"].push_back({truth.lower_inner[n].x, truth.lower_inner[n].y});
    }
    std::ofstream(Path("corners.json")) << corners.dump();
    return fixtures::WriteRgbaPng(Path("capture.png"), rgba) && fixtures::WriteMarkersJson(Path("true.json"), truth);
  }
  std::string Path(const std::string& file) const { return (dir_ / file).string(); }

  fixtures::JigTruth truth;

 private:
  fs::path dir_;
};

fixtures::JigScene NominalLook() {
  fixtures::JigScene scene;
  scene.blur_sigma = 0.8;
  scene.noise_sigma = 2.0;
  return scene;
}

class AutomaticEyeMarkers : public ::testing::TestWithParam<int> {};

// Runs measure with the box corners alone and with the true eyes, pins the automatic eyes within
// eyeTolerance px of the true ones and each PD within pdTolerance mm of the chain on them, and
// prints the table row.
void ExpectEyesOnThePupils(const std::string& name, const RenderedCapture& capture, double eyeTolerance,
                           double pdTolerance) {
  int status = -1;
  const json automatic =
      Measure("--image " + capture.Path("capture.png") + " --markers " + capture.Path("corners.json"), status);
  ASSERT_EQ(status, 0);
  const json given =
      Measure("--image " + capture.Path("capture.png") + " --markers " + capture.Path("true.json"), status);
  ASSERT_EQ(status, 0);
  EXPECT_TRUE(automatic["face_found"].get<bool>());
  EXPECT_EQ(automatic["markers_source"]["eyes"], "automatic");
  EXPECT_EQ(automatic["markers_source"]["upper_outer"], "given");
  EXPECT_EQ(given["markers_source"]["eyes"], "given");
  EXPECT_TRUE(given["face_found"].is_null());

  double off[2];
  for (int n = 0; n < 2; ++n) {
    off[n] = Distance(automatic["eyes"][n], capture.truth.eyes[n]);
    EXPECT_LT(off[n], eyeTolerance) << "eye " << n;
  }
  double d[3];
  const char* keys[3] = {"pd_right_mm", "pd_left_mm", "pd_total_mm"};
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(automatic[keys[k]].is_number()) << keys[k];
    d[k] = automatic[keys[k]].get<double>() - given[keys[k]].get<double>();
    EXPECT_LT(std::fabs(d[k]), pdTolerance) << keys[k];
  }
  // The fitting heights rest on the same corners: the eyes' height decides them.
  EXPECT_NEAR(automatic["fh_right_mm"].get<double>(), given["fh_right_mm"].get<double>(), 0.5);
  EXPECT_NEAR(automatic["fh_left_mm"].get<double>(), given["fh_left_mm"].get<double>(), 0.5);
  std::printf("| %s | %.2f | %.2f | %+.2f | %+.2f | %+.2f | %+.2f | %+.2f |\n", name.c_str(), off[0], off[1], d[0],
              d[1], d[2], automatic["fh_right_mm"].get<double>() - given["fh_right_mm"].get<double>(),
              automatic["fh_left_mm"].get<double>() - given["fh_left_mm"].get<double>());
}

class AutomaticEyeMarkersOnThePortrait : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(AutomaticEyeMarkers, EyesOnThePupilsGiveThePdOfTheTruePupils) {
  const fixtures::FaceCustomer customer = fixtures::NominalCustomers()[static_cast<size_t>(GetParam())];
  SCOPED_TRACE(customer.name);
  fixtures::JigScene scene = NominalLook();
  ASSERT_TRUE(fixtures::SetFaceCustomer(kPortrait, customer, scene));
  RenderedCapture capture("customer" + std::to_string(GetParam()));
  ASSERT_TRUE(capture.Render(scene));
  ExpectEyesOnThePupils(customer.name, capture, 2.0, 0.5);
}

// The demo camera's frame at this distance (mm): the portrait as photographed, turned 1 degree,
// no blur or noise. Its irises are a few pixels of the portrait across: each capture pixel is a
// fifth of one, and the iris centres are known to about a pixel of the capture.
TEST_P(AutomaticEyeMarkersOnThePortrait, EyesOnThePhotographedIrisesGiveTheirPd) {
  fixtures::JigScene scene;
  scene.distance_mm = GetParam();
  scene.turn_deg = 1.0;
  ASSERT_TRUE(fixtures::SetAstronautBackdrop(kPortrait, scene));
  scene.draw_face = false;
  RenderedCapture capture("portrait" + std::to_string(GetParam()));
  ASSERT_TRUE(capture.Render(scene, true));
  ExpectEyesOnThePupils("portrait, demo camera, " + std::to_string(GetParam() / 10) + " cm", capture, 1.5, 0.3);
}

INSTANTIATE_TEST_SUITE_P(NominalCustomers, AutomaticEyeMarkers,
                         ::testing::Range(0, static_cast<int>(fixtures::NominalCustomers().size())));
INSTANTIATE_TEST_SUITE_P(DemoDistances, AutomaticEyeMarkersOnThePortrait, ::testing::Values(380, 420, 440, 480));

TEST(AutomaticMarkers, APictureAloneGivesThePdAndNoBoxValues) {
  // A rolled picture too: the box corners placed around the eyes lie level on the levelled
  // picture, so their boxes pass the chain's check of alike sides that the PD waits for.
  struct Case {
    const char* name;
    double roll_deg, turn_deg;
  };
  const Case cases[] = {{"level", 0, 0}, {"rolled 6 degrees, turned 5", 6, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::JigScene scene = NominalLook();
    ASSERT_TRUE(fixtures::SetFaceCustomer(kPortrait, fixtures::NominalCustomers()[0], scene));
    scene.roll_deg = c.roll_deg;
    scene.turn_deg = c.turn_deg;
    RenderedCapture capture("alone");
    ASSERT_TRUE(capture.Render(scene));
    int status = -1;
    const json alone = Measure("--image " + capture.Path("capture.png"), status);
    ASSERT_EQ(status, 0);
    const json given =
        Measure("--image " + capture.Path("capture.png") + " --markers " + capture.Path("true.json"), status);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(alone["face_found"].get<bool>());
    for (const char* kind : {"eyes", "upper_outer", "lower_inner"})
      EXPECT_EQ(alone["markers_source"][kind], "automatic");
    for (const char* k : {"fh_right_mm", "fh_left_mm", "box_a_right_mm", "box_a_left_mm", "box_b_right_mm",
                          "box_b_left_mm", "dbl_mm"}) {
      EXPECT_TRUE(alone[k].is_null()) << k;
    }
    EXPECT_FALSE(alone["box_plausible"].get<bool>());
    EXPECT_FALSE(alone.contains("marker_problems"));
    for (int n = 0; n < 2; ++n) EXPECT_LT(Distance(alone["eyes"][n], capture.truth.eyes[n]), 2.0);
    // Without the operator's corners there is no frame centre to measure each eye to: the total
    // stands, the eyes' shares are not given.
    ASSERT_TRUE(alone["pd_total_mm"].is_number());
    EXPECT_NEAR(alone["pd_total_mm"].get<double>(), given["pd_total_mm"].get<double>(), 0.5);
    EXPECT_TRUE(alone["pd_right_mm"].is_null());
    EXPECT_TRUE(alone["pd_left_mm"].is_null());
    std::printf("%s: roll %.2f turn %.2f PD %.3f (true eyes and corners %.3f)\n", c.name,
                alone["roll_deg"].get<double>(), alone["turn_deg"].get<double>(), alone["pd_total_mm"].get<double>(),
                given["pd_total_mm"].get<double>());
  }
}

// Workers of one run analyse faces at the same time; each line is the single picture's result.
TEST(AutomaticMarkers, ManyPicturesOverSeveralWorkersGiveTheSinglePicturesEyes) {
  fixtures::JigScene scene = NominalLook();
  ASSERT_TRUE(fixtures::SetFaceCustomer(kPortrait, fixtures::NominalCustomers()[0], scene));
  RenderedCapture capture("workers");
  ASSERT_TRUE(capture.Render(scene));
  int status = -1;
  const json single = Measure("--image " + capture.Path("capture.png"), status);
  ASSERT_EQ(status, 0);
  fs::create_directories(capture.Path("batch"));
  constexpr int kPictures = 8;
  for (int k = 0; k < kPictures; ++k) {
    fs::copy_file(capture.Path("capture.png"), capture.Path("batch/shot" + std::to_string(k) + ".png"));
  }
  const std::string out = MeasureOutput("--image " + capture.Path("batch") + " -j 4", status);
  ASSERT_EQ(status, 0) << out;
  std::istringstream lines(out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const json j = json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << line;
    EXPECT_EQ(j["eyes"], single["eyes"]) << line;
    EXPECT_EQ(j["pd_total_mm"], single["pd_total_mm"]) << line;
  }
  EXPECT_EQ(count, kPictures);
}

TEST(AutomaticMarkers, WithoutAFaceTheEyesTakeTheZonesBasePoints) {
  fixtures::JigScene scene = NominalLook();
  scene.draw_face = false;  // the jig and frame before a plain wall
  RenderedCapture capture("noface");
  ASSERT_TRUE(capture.Render(scene));
  int status = -1;
  const json j =
      Measure("--image " + capture.Path("capture.png") + " --markers " + capture.Path("corners.json"), status);
  ASSERT_EQ(status, 0);
  EXPECT_FALSE(j["face_found"].get<bool>());
  EXPECT_EQ(j["markers_source"]["eyes"], "automatic");
  // 32 mm to either side of the Center mark and 26 mm below it, on a level capture.
  const json& marks = j["marks"];
  const double mm = std::hypot(marks[4][0].get<double>() - marks[0][0].get<double>(),
                               marks[4][1].get<double>() - marks[0][1].get<double>()) /
                    108.0;
  for (int n = 0; n < 2; ++n) {
    const double side = n == 0 ? -1.0 : 1.0;
    EXPECT_NEAR(j["eyes"][n][0].get<double>(), marks[2][0].get<double>() + side * 32 * mm, 1.0) << n;
    EXPECT_NEAR(j["eyes"][n][1].get<double>(), marks[2][1].get<double>() + 26 * mm, 1.0) << n;
  }
  // Those points are no pupils: the pose stands, nothing that rests on the eyes is given.
  for (const char* k : {"distance_mm", "roll_deg", "inclination_deg", "turn_deg"}) EXPECT_TRUE(j[k].is_number()) << k;
  for (const char* k : {"pd_right_mm", "pd_left_mm", "pd_total_mm", "fh_right_mm", "fh_left_mm"}) {
    EXPECT_TRUE(j[k].is_null()) << k;
  }
  ASSERT_TRUE(j["marker_problems"].is_array()) << j.dump();
  EXPECT_EQ(j["marker_problems"][0], "eyes: no face found, placed on the eye zones' base points");
}
