// kestralon run and kestralon window with the app's real scenes, run as the built program: the
// start-up scene and the jig scene on rendered and folder cameras without a window, usage
// errors, and the start-up scene in a real window under xvfb-run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/lib/jig_scene.h"
#include "tools/lib/jig_truth_file.h"

namespace {

namespace fs = std::filesystem;

class AppScenesCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kestralon_run_cmd_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with HOME, the XDG folders and the assets of the source tree.
  int Run(const std::string& prefix, const std::string& args) {
    const std::string env = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + dir_.string() + "/data' XDG_CACHE_HOME='" +
                            dir_.string() + "/cache' XDG_CONFIG_HOME='" + dir_.string() +
                            "/config' KESTRALON_ASSETS='" KESTRALON_SOURCE_DIR "/assets' ";
    const std::string cmd =
        env + prefix + " '" + KESTRALON_BINARY + "' " + args + " >'" + (dir_ / "out.txt").string() + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  }
  std::string Output() const {
    std::ifstream in(dir_ / "out.txt");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir_;
};

TEST_F(AppScenesCommand, RunRefusesBadArgumentsAndUnknownScenes) {
  // Each refusal says in a line of its own what is wrong, above the usage.
  const struct {
    const char* args;
    const char* reason;
  } cases[] = {
      {"run --frames 3", "kestralon run: --scene NAME is required\n"},
      {"run --scene StartUp", "kestralon run: --frames N is required\n"},
      {"run --scene StartUp --frames 0", "kestralon run: --frames needs a count from 1 to 1000000, not '0'\n"},
      {"run --scene StartUp --frames 3 --camera-device 0", "kestralon run: --camera-device is for the window"},
      {"run --scene StartUp --frames 3 --camera-folder", "kestralon run: --camera-folder needs a folder\n"},
      {"run --scene StartUp --frames", "kestralon run: --frames needs a value (N)\n"},
      {"run --frames 3 --scene", "kestralon run: --scene needs a value (NAME)\n"},
      {"run --scene StartUp --frames 3 --fast", "kestralon run: unexpected argument '--fast'\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run("", c.args), 2) << c.args;
    EXPECT_EQ(Output().find(c.reason), 0u) << c.args << ": " << Output();
    EXPECT_NE(Output().find("\nusage: kestralon run --scene NAME"), std::string::npos) << c.args << ": " << Output();
  }
  EXPECT_EQ(Run("", "run --scene NoSuchScene --frames 3"), 2);
  EXPECT_NE(Output().find("JigDetector_Android"), std::string::npos) << Output();
  // A screenshot that cannot be written fails the run, which then prints no line of success.
  EXPECT_EQ(Run("", "run --scene StartUp --frames 2 --screenshot '" + (dir_ / "no" / "such.png").string() + "'"), 2);
  EXPECT_EQ(Output().find("kestralon run: cannot write the screenshot '"), 0u) << Output();
  EXPECT_EQ(Output().find("active_scene"), std::string::npos) << Output();
}

// A damaged video is refused in our words; the decoder under the video reader says nothing.
TEST_F(AppScenesCommand, ADamagedVideoIsRefusedWithoutTheDecodersOwnLines) {
  fixtures::JigScene scene;
  cv::Mat rgba;
  fixtures::JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
  std::vector<unsigned char> png;
  ASSERT_TRUE(cv::imencode(".png", rgba, png));
  png.resize(3000);  // the first chunks of a picture, under a video's name
  const fs::path clip = dir_ / "clip.mp4";
  std::ofstream(clip, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  EXPECT_EQ(Run("", "run --scene JigDetector_Android --frames 3 --camera-video '" + clip.string() + "'"), 0);
  EXPECT_NE(Output().find("video refused: " + clip.string()), std::string::npos) << Output();
  for (const char* noise : {" @ 0x", "FFMPEG"}) EXPECT_EQ(Output().find(noise), std::string::npos) << Output();
}

TEST_F(AppScenesCommand, RunsTheStartUpSceneHeadlessAndWritesAPortraitScreenshot) {
  const fs::path shot = dir_ / "startup.png";
  ASSERT_EQ(Run("", "run --scene StartUp --frames 30 --screenshot '" + shot.string() + "'"), 0) << Output();
  ASSERT_TRUE(fs::exists(shot));
  const cv::Mat png = cv::imread(shot.string(), cv::IMREAD_COLOR);
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(png.cols, 1080);
  EXPECT_EQ(png.rows, 1920);
  EXPECT_NE(Output().find("\"active_scene\": \"StartUp\""), std::string::npos) << Output();
}

TEST_F(AppScenesCommand, RunsTheJigSceneOnRenderedAndFolderCameras) {
  const fs::path pictures = dir_ / "pictures";
  fs::create_directories(pictures);
  fixtures::JigScene scene;
  scene.distance_mm = 425;
  cv::Mat rgba;
  fixtures::JigTruth truth;
  ASSERT_TRUE(fixtures::RenderJigScene(scene, rgba, truth));
  ASSERT_TRUE(fixtures::WriteRgbaPng((pictures / "frame_000.png").string(), rgba));

  for (const std::string& camera : {std::string("--camera-synthetic"), "--camera-folder '" + pictures.string() + "'"}) {
    SCOPED_TRACE(camera);
    const fs::path shot = dir_ / "jig.png";
    ASSERT_EQ(
        Run("", "run --scene JigDetector_Android --frames 20 " + camera + " --screenshot '" + shot.string() + "'"), 0)
        << Output();
    const cv::Mat png = cv::imread(shot.string(), cv::IMREAD_COLOR);
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(png.cols, 1080);
    EXPECT_EQ(png.rows, 1920);
    EXPECT_NE(Output().find("\"active_scene\": \"JigDetector_Android\""), std::string::npos) << Output();
    fs::remove(shot);
  }
}

TEST_F(AppScenesCommand, WindowRunsTheStartUpSceneByDefault) {
  if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path shot = dir_ / "window.png";
  ASSERT_EQ(Run("xvfb-run -a -s '-screen 0 640x800x24'",
                "window --frames 5 --scale 0.25 --camera-synthetic --screenshot '" + shot.string() + "'"),
            0)
      << Output();
  const cv::Mat png = cv::imread(shot.string(), cv::IMREAD_COLOR);
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(png.cols, 270);
  EXPECT_EQ(png.rows, 480);
  // The splash's white page, where the demo scene has its dark title bar.
  EXPECT_EQ(png.at<cv::Vec3b>(4, 4), cv::Vec3b(255, 255, 255));
  EXPECT_EQ(Run("", "window --camera-device many"), 2);
}

}  // namespace
