/*
 * Checks that a rendered picture and its truth survive being written to PNG and JSON files and
 * read back, and that unusable files are refused. The tests render or compute a scene in memory
 * and use that result as the reference for what the files hold. Where the build names the render
 * command, its output is also compared with a render made in the test process.
 */
#include "tools/lib/jig_truth_file.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using fixtures::JigScene;
using fixtures::JigTruth;

// Gives each test its own directory, named after the test and the process id, so that test
// processes running side by side don't overwrite each other's files.
class JigTruthFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("jig_truth_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left behind, so a stale file
    // can't satisfy a test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

// EXPECT_DOUBLE_EQ allows a difference of only 4 units in the last place, so coordinates rounded
// to a few decimals in the file would fail.
void ExpectSame(const cv::Point2d& a, const cv::Point2d& b) {
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
}
void ExpectSame(const cv::Point3d& a, const cv::Point3d& b) {
  EXPECT_DOUBLE_EQ(a.x, b.x);
  EXPECT_DOUBLE_EQ(a.y, b.y);
  EXPECT_DOUBLE_EQ(a.z, b.z);
}

TEST_F(JigTruthFile, PictureAndTruthRoundTrip) {
  JigScene scene;
  scene.roll_deg = 3;
  scene.turn_deg = -2;
  scene.inclination_deg = 4;
  // Noise gives neighbouring pixels differing values, so a lossy or reordered picture can't pass
  // the exact comparison below.
  scene.noise_sigma = 4;
  scene.blur_sigma = 0.8;
  scene.mirror = true;
  cv::Mat rgba;
  JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));

  ASSERT_TRUE(fixtures::WriteRgbaPng(Path("frame.png"), rgba, 1));
  cv::Mat back;
  ASSERT_TRUE(fixtures::ReadRgbaPng(Path("frame.png"), back));
  // cv::norm needs two pictures of the same type, so a wrong type must end the test here.
  ASSERT_EQ(back.type(), CV_8UC4);
  EXPECT_EQ(cv::norm(rgba, back, cv::NORM_INF), 0);  // byte order R, G, B, A kept

  ASSERT_TRUE(fixtures::WriteTruthJson(Path("frame.json"), truth));
  JigTruth read;
  ASSERT_TRUE(fixtures::ReadTruthJson(Path("frame.json"), read));
  EXPECT_EQ(read.width, truth.width);
  EXPECT_EQ(read.height, truth.height);
  EXPECT_DOUBLE_EQ(read.focal_px, truth.focal_px);
  for (int i = 0; i < fixtures::kMarkCount; ++i) {
    ExpectSame(read.marks[i], truth.marks[i]);
    ExpectSame(read.marks_mm[i], truth.marks_mm[i]);
  }
  for (int n = 0; n < 2; ++n) {
    ExpectSame(read.eyes[n], truth.eyes[n]);
    ExpectSame(read.upper_outer[n], truth.upper_outer[n]);
    ExpectSame(read.lower_inner[n], truth.lower_inner[n]);
    ExpectSame(read.pupils_mm[n], truth.pupils_mm[n]);
    ExpectSame(read.supports_mm[n], truth.supports_mm[n]);
  }
  ExpectSame(read.bar_center_mm, truth.bar_center_mm);
  // Compared with a literal, not with truth: the scene's turn of -2 changes sign in the mirror.
  EXPECT_DOUBLE_EQ(read.turn_deg, 2);  // mirrored
  EXPECT_DOUBLE_EQ(read.pd_total_mm, truth.pd_total_mm);
  EXPECT_DOUBLE_EQ(read.fh_left_mm, truth.fh_left_mm);
  EXPECT_DOUBLE_EQ(read.dbl_mm, truth.dbl_mm);
  EXPECT_TRUE(read.mirrored);
  EXPECT_FALSE(read.inverted);
}

TEST_F(JigTruthFile, MarkersFileHoldsTheOperatorsPointsOnly) {
  JigTruth truth;
  ASSERT_TRUE(fixtures::ComputeJigTruth(JigScene{}, truth));
  ASSERT_TRUE(fixtures::WriteMarkersJson(Path("m.json"), truth));
  std::ifstream in(Path("m.json"));
  const nlohmann::json j = nlohmann::json::parse(in);
  // The exact count makes the test fail if any further truth value gets into the markers file.
  ASSERT_EQ(j.size(), 3u);
  for (const char* key : {"eyes", "upper_outer", "lower_inner"}) {
    ASSERT_TRUE(j.contains(key)) << key;
    ASSERT_EQ(j[key].size(), 2u);
  }
  // The indices are eye first, then coordinate: [0][0] is the x of eye 0, [1][1] the y of eye 1.
  EXPECT_DOUBLE_EQ(j["eyes"][0][0].get<double>(), truth.eyes[0].x);
  EXPECT_DOUBLE_EQ(j["lower_inner"][1][1].get<double>(), truth.lower_inner[1].y);
}

TEST_F(JigTruthFile, RefusesUnreadableFiles) {
  JigTruth truth;
  EXPECT_FALSE(fixtures::ReadTruthJson(Path("missing.json"), truth));
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // read. This JSON is cut off and fails to parse.
  std::ofstream(Path("bad.json")) << "{\"width\": 1080";
  EXPECT_FALSE(fixtures::ReadTruthJson(Path("bad.json"), truth));
  // This one parses but lacks the other truth values. The width check below shows that its 1080
  // doesn't remain in truth after the refusal.
  std::ofstream(Path("partial.json")) << "{\"width\": 1080, \"height\": 1920}";
  EXPECT_FALSE(fixtures::ReadTruthJson(Path("partial.json"), truth));
  EXPECT_EQ(truth.width, 0);

  cv::Mat rgba;
  EXPECT_FALSE(fixtures::ReadRgbaPng(Path("missing.png"), rgba));
  std::ofstream(Path("bad.png")) << "not a picture";
  EXPECT_FALSE(fixtures::ReadRgbaPng(Path("bad.png"), rgba));
  EXPECT_TRUE(rgba.empty());
  // The writer takes four-channel pictures, so a single-channel one is refused whatever its pixels
  // hold.
  EXPECT_FALSE(fixtures::WriteRgbaPng(Path("grey.png"), cv::Mat(4, 4, CV_8UC1)));
  EXPECT_FALSE(fixtures::WriteTruthJson((dir_ / "no" / "such" / "dir.json").string(), truth));
}

#ifdef RENDER_JIG_BINARY
TEST_F(JigTruthFile, RenderJigCommandWritesPictureTruthAndMarkers) {
  // The command appends its own endings to this prefix: .png, .json and _markers.json.
  const std::string prefix = Path("cmd");
  const std::string cmd = std::string(RENDER_JIG_BINARY) + " --out " + prefix +
                          " --distance 440 --roll 2 --turn -1.5 --blur 0.7 --noise 2 --seed 3"
                          " --mirror --compression 1 > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  cv::Mat picture;
  ASSERT_TRUE(fixtures::ReadRgbaPng(prefix + ".png", picture));
  JigTruth from_file;
  ASSERT_TRUE(fixtures::ReadTruthJson(prefix + ".json", from_file));
  EXPECT_TRUE(fs::exists(prefix + "_markers.json"));

  // These values must repeat the command's options one for one. The same seed gives the same
  // noise, which is why the pixels can be compared exactly; the compression level has no
  // counterpart here, as it doesn't alter pixels.
  JigScene scene;
  scene.distance_mm = 440;
  scene.roll_deg = 2;
  scene.turn_deg = -1.5;
  scene.blur_sigma = 0.7;
  scene.noise_sigma = 2;
  scene.seed = 3;
  scene.mirror = true;
  cv::Mat rgba;
  JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
  EXPECT_EQ(cv::norm(rgba, picture, cv::NORM_INF), 0);
  for (int i = 0; i < fixtures::kMarkCount; ++i) ExpectSame(from_file.marks[i], truth.marks[i]);

  const std::string bad = std::string(RENDER_JIG_BINARY) + " --out " + prefix + " --distance near 2> /dev/null";
  // std::system returns a wait status, from which WEXITSTATUS takes the exit code. An option that
  // isn't a number gives 2, while a number that parses but makes an unusable scene, such as a
  // field of view of 0.2, gives 1.
  EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2);
  const std::string out_of_range = std::string(RENDER_JIG_BINARY) + " --out " + prefix + " --fov 0.2 2> /dev/null";
  EXPECT_EQ(WEXITSTATUS(std::system(out_of_range.c_str())), 1);
}
#endif

}  // namespace
