// The kestralon measure command run as a program: a rendered capture with its markers file, bad
// pictures, bad markers and a picture without the jig.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/lib/jig_scene.h"
#include "tools/lib/jig_truth_file.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the measure command as a child process and checks its exit status and the JSON it prints.
// The suite set-up renders one jig capture, its markers file and an inverted picture into a
// temporary folder; the tests share these and add their own inputs beside them. Measured values
// are compared with the truth kept from rendering, or with the output of another run. The tests
// expect status 0 for a measured picture, 1 when no jig is found and 2 for bad input.
struct RunResult {
  int status = -1;
  std::string out;
};

// The arguments reach a shell as they stand, so the caller must quote what the shell would change.
// Error output is dropped, leaving only the JSON in `out`. A status of -1 means the pipe did not
// open or the process did not exit normally.
RunResult Measure(const std::string& arguments) {
  RunResult r;
  const std::string command = std::string(KESTRALON_BINARY) + " measure " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  // Called only after reading to the end, so the child can't block on a full pipe. pclose gives an
  // encoded wait status, not the exit code, hence the macros.
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Every value here must be a number for a good capture and null when no jig is found.
const char* const kValueKeys[] = {"distance_mm",   "roll_deg",       "inclination_deg", "turn_deg",   "pd_right_mm",
                                  "pd_left_mm",    "pd_total_mm",    "fh_right_mm",     "fh_left_mm", "box_a_right_mm",
                                  "box_a_left_mm", "box_b_right_mm", "box_b_left_mm",   "dbl_mm"};
// Values that need the eye marks. They turn null when only a box corner is bad, too.
const char* const kEyeValueKeys[] = {"pd_right_mm", "pd_left_mm", "pd_total_mm", "fh_right_mm", "fh_left_mm"};
// Values that need the box corners alone, so a bad eye mark leaves them as numbers.
const char* const kBoxValueKeys[] = {"box_a_right_mm", "box_a_left_mm", "box_b_right_mm", "box_b_left_mm", "dbl_mm"};

// The rendered files are made once for the suite. Tests must write under other names, or those
// that run later would read changed inputs.
class MeasureCommand : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("kestralon_measure_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fixtures::JigScene scene;
    scene.turn_deg = 1.5;
    scene.inclination_deg = 4;
    scene.roll_deg = 3;
    scene.blur_sigma = 0.8;
    scene.noise_sigma = 2;
    cv::Mat rgba;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth_));
    ASSERT_TRUE(fixtures::WriteRgbaPng(Path("capture.png"), rgba));
    ASSERT_TRUE(fixtures::WriteMarkersJson(Path("markers.json"), truth_));
    scene.inverted = true;
    // The second rendering fills a separate truth, so `truth_` goes on describing capture.png.
    fixtures::JigTruth ignored;
    ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, ignored));
    ASSERT_TRUE(fixtures::WriteRgbaPng(Path("nojig.png"), rgba));
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static std::string Path(const std::string& name) { return (dir_ / name).string(); }
  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // command reads it. A subfolder in the name must already exist.
  static void WriteText(const std::string& name, const std::string& text) { std::ofstream(Path(name)) << text; }

  static fs::path dir_;
  static fixtures::JigTruth truth_;
};

fs::path MeasureCommand::dir_;
fixtures::JigTruth MeasureCommand::truth_;

TEST_F(MeasureCommand, MeasuresARenderedCapture) {
  const RunResult r = Measure("--image " + Path("capture.png") + " --markers " + Path("markers.json"));
  ASSERT_EQ(r.status, 0) << r.out;
  // Parsing without exceptions turns broken output into a failed check that prints it.
  const json j = json::parse(r.out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << r.out;
  EXPECT_TRUE(j["found"].get<bool>());
  // Stops at a null value here, since reading one as a double below would throw.
  for (const char* k : kValueKeys) ASSERT_TRUE(j[k].is_number()) << k;
  EXPECT_NEAR(j["distance_mm"].get<double>(), 430, 2);
  EXPECT_NEAR(j["roll_deg"].get<double>(), 3, 0.5);
  EXPECT_NEAR(j["inclination_deg"].get<double>(), 4, 0.8);
  // Physical truth: the eye model reads the total PD somewhat low and the fitting height along
  // the line of sight; docs/accuracy.md holds the full table.
  EXPECT_NEAR(j["pd_total_mm"].get<double>(), truth_.pd_total_mm - 0.7, 0.5);
  // Compares printed values with each other, not with the truth, so the tolerance is far tighter
  // than the ones around it.
  EXPECT_NEAR(j["pd_right_mm"].get<double>() + j["pd_left_mm"].get<double>(), j["pd_total_mm"].get<double>(), 2e-3);
  EXPECT_NEAR(j["box_b_right_mm"].get<double>(), truth_.box_b_right_mm, 1.0);
  EXPECT_TRUE(j["box_plausible"].get<bool>());
  ASSERT_EQ(j["marks"].size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(j["marks"][i][0].get<double>(), truth_.marks[i].x, 1.5) << i;
    EXPECT_NEAR(j["marks"][i][1].get<double>(), truth_.marks[i].y, 1.5) << i;
  }
  // The field of view changes the scale of everything.
  const RunResult wide = Measure("--image " + Path("capture.png") + " --markers " + Path("markers.json") + " --fov 70");
  ASSERT_EQ(wide.status, 0);
  // A wider field of view gives the same jig picture a larger angle, so the jig must come out
  // nearer: under 400 against about 430 above.
  EXPECT_LT(json::parse(wide.out)["distance_mm"].get<double>(), 400);
}

TEST_F(MeasureCommand, BadMarkersGiveNullValuesNotACrash) {
  const json good = json::parse(std::ifstream(Path("markers.json")));
  struct Case {
    const char* name;
    json markers;
    bool box_values;  // the box corners are usable, so A, B and DBL are still given
  };
  json outside = good, coincident = good, unplaced = good, corner_nan = good;
  // Each copy spoils one point of the good markers, so a null value can be traced to that point.
  // This eye lies left of the picture, at x = -20.
  outside["eyes"][0] = {-20, 5000};
  // Two opposite corners of one box fall on the same point, leaving it no width or height.
  coincident["upper_outer"][1] = good["lower_inner"][1];
  unplaced["eyes"][1] = {nullptr, nullptr};
  // One missing coordinate is enough to spoil a corner, even with the other at 900.
  corner_nan["lower_inner"][0] = {nullptr, 900};
  const Case cases[] = {{"outside", outside, true},
                        {"coincident", coincident, false},
                        {"unplaced", unplaced, true},
                        {"corner_nan", corner_nan, false}};
  for (const Case& c : cases) {
    WriteText(std::string(c.name) + ".json", c.markers.dump());
    const RunResult r = Measure("--image " + Path("capture.png") + " --markers " + Path(std::string(c.name) + ".json"));
    // Bad markers still end with status 0, because the jig itself was found and measured.
    ASSERT_EQ(r.status, 0) << c.name;
    const json j = json::parse(r.out);
    EXPECT_TRUE(j["found"].get<bool>()) << c.name;
    EXPECT_TRUE(j["distance_mm"].is_number()) << c.name;
    EXPECT_TRUE(j["turn_deg"].is_number()) << c.name;
    for (const char* k : kEyeValueKeys) EXPECT_TRUE(j[k].is_null()) << c.name << " " << k;
    for (const char* k : kBoxValueKeys) EXPECT_EQ(j[k].is_number(), c.box_values) << c.name << " " << k;
    EXPECT_FALSE(j["marker_problems"].empty()) << c.name;
  }
}

TEST_F(MeasureCommand, NoJigIsFoundFalseWithExitOne) {
  // The inverted jig, and a picture of a single pixel (read, but too small to hold a jig).
  ASSERT_TRUE(cv::imwrite(Path("pixel.png"), cv::Mat(1, 1, CV_8UC3, cv::Scalar(200, 200, 200))));
  // The markers file is good for both pictures, so only the missing jig can cause the status 1.
  for (const char* picture : {"nojig.png", "pixel.png"}) {
    const RunResult r = Measure("--image " + Path(picture) + " --markers " + Path("markers.json"));
    EXPECT_EQ(r.status, 1) << picture;
    const json j = json::parse(r.out);
    EXPECT_FALSE(j["found"].get<bool>()) << picture;
    for (const char* k : kValueKeys) EXPECT_TRUE(j[k].is_null()) << picture << " " << k;
  }
}

TEST_F(MeasureCommand, UnreadableInputIsAnErrorWithExitTwo) {
  WriteText("not_json.json", "{eyes: nope");
  WriteText("short.json", R"({"eyes": [[1, 2]], "upper_outer": [[1, 2], [3, 4]], "lower_inner": [[1, 2], [3, 4]]})");
  WriteText("text.png", "not a picture");
  WriteText("one_corner.json", R"({"upper_outer": [[1, 2], [3, 4]]})");  // corners come in pairs
  const std::string image = " --image " + Path("capture.png");
  const std::string markers = " --markers " + Path("markers.json");
  // Each entry has a single fault and is otherwise valid, so the status 2 comes from that fault.
  // The three field of view entries cover zero, a value that is not a number and a plain word.
  const std::string cases[] = {
      "--image " + Path("missing.png") + markers,
      "--image " + Path("text.png") + markers,
      image + " --markers " + Path("missing.json"),
      image + " --markers " + Path("not_json.json"),
      image + " --markers " + Path("short.json"),
      image + markers + " --fov 0",
      image + markers + " --fov nan",
      image + markers + " --fov wide",
      image + " --markers " + Path("one_corner.json"),
      markers,
      image + markers + " --bogus",
  };
  for (const std::string& args : cases) EXPECT_EQ(Measure(args).status, 2) << args;
}

TEST_F(MeasureCommand, ASixteenBitPictureMeasuresAsItsEightBitTwin) {
  const cv::Mat eight = cv::imread(Path("capture.png"), cv::IMREAD_UNCHANGED);
  ASSERT_FALSE(eight.empty());
  cv::Mat sixteen;
  // 257 is 65535 / 255, so the full range maps exactly: 255 becomes 65535, and 100 becomes 25700,
  // whose high byte is again 100.
  eight.convertTo(sixteen, CV_16U, 257.0);
  ASSERT_TRUE(cv::imwrite(Path("capture16.png"), sixteen));
  const RunResult a = Measure("--image " + Path("capture.png") + " --markers " + Path("markers.json"));
  const RunResult b = Measure("--image " + Path("capture16.png") + " --markers " + Path("markers.json"));
  ASSERT_EQ(a.status, 0);
  ASSERT_EQ(b.status, 0) << b.out;
  // Compares the whole printed text, so a difference in the last digit fails too.
  EXPECT_EQ(b.out, a.out);
}

TEST_F(MeasureCommand, ManyPicturesArePairedWithTheirMarkersByFolderOrPattern) {
  fs::create_directories(dir_ / "batch" / "marks");
  for (const char* name : {"one", "two", "three"}) {
    fs::copy_file(Path("capture.png"), dir_ / "batch" / (std::string(name) + ".png"),
                  fs::copy_options::overwrite_existing);
  }
  // The picture named three gets no markers on purpose; the folder run at the end relies on that.
  for (const char* name : {"one", "two"}) {
    fs::copy_file(Path("markers.json"), dir_ / "batch" / "marks" / (std::string(name) + ".json"),
                  fs::copy_options::overwrite_existing);
  }
  const json single = json::parse(Measure("--image " + Path("capture.png") + " --markers " + Path("markers.json")).out);
  const std::string pictures = " --image " + Path("batch/one.png") + " --image " + Path("batch/two.png");
  for (const std::string& markers : {Path("batch/marks"), Path("batch/marks/{}.json")}) {
    // The single quotes keep the shell from touching the braces of the pattern. With two jobs, the
    // lines must still come in the order the pictures were given.
    const RunResult r = Measure(pictures + " -j 2 --markers '" + markers + "'");
    EXPECT_EQ(r.status, 0) << markers;
    std::istringstream lines(r.out);
    std::vector<json> got;
    for (std::string line; std::getline(lines, line);) got.push_back(json::parse(line));
    ASSERT_EQ(got.size(), 2u) << r.out;
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_EQ(got[k].at("image"), Path(k == 0 ? "batch/one.png" : "batch/two.png"));
      json values = got[k];
      // With the picture's path removed, the rest must equal the result of the single run.
      values.erase("image");
      EXPECT_EQ(values, single) << markers;
    }
  }
  // A picture that cannot be read, or without its markers file, is reported on its own line (an
  // unreadable picture in the words detect uses); the others are measured.
  WriteText("batch/four.png", "not a picture");
  // Takes the pictures from a folder this time. One failed picture makes the status 2, although
  // two others are measured.
  const RunResult r = Measure("--image " + Path("batch") + " --markers " + Path("batch/marks"));
  EXPECT_EQ(r.status, 2);
  std::istringstream lines(r.out);
  std::vector<json> got;
  for (std::string line; std::getline(lines, line);) got.push_back(json::parse(line));
  // Four pictures give four lines, in name order: four, one, three, two. The indexes below depend
  // on it.
  ASSERT_EQ(got.size(), 4u) << r.out;
  EXPECT_EQ(got[0].at("error"), "not a PNG or JPEG file");                            // four.png
  EXPECT_EQ(got[1].at("found"), true);                                                // one.png
  EXPECT_NE(got[2].at("error").get<std::string>().find("three"), std::string::npos);  // three.png
  EXPECT_EQ(got[3].at("found"), true);                                                // two.png
}

}  // namespace
