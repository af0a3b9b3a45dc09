// kestralon window, run as the built program: usage errors, an unknown scene, and a short run
// in a real window under xvfb-run that writes the window's screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class WindowCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kestralon_window_cmd_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the program with HOME and the XDG folders inside the test's folder.
  int Run(const std::string& prefix, const std::string& args) {
    const std::string env = "HOME='" + dir_.string() + "' XDG_DATA_HOME='" + dir_.string() + "/data' XDG_CACHE_HOME='" +
                            dir_.string() + "/cache' XDG_CONFIG_HOME='" + dir_.string() + "/config' ";
    const std::string cmd =
        env + prefix + " '" + KESTRALON_BINARY + "' window " + args + " >'" + (dir_ / "out.txt").string() + "' 2>&1";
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

TEST_F(WindowCommand, RefusesBadArgumentsAndUnknownScenes) {
  const struct {
    const char* args;
    const char* reason;
  } cases[] = {
      {"--frames many", "kestralon window: --frames needs a count of frames, not 'many'\n"},
      {"--bogus", "kestralon window: unexpected argument '--bogus'\n"},
      {"--scale", "kestralon window: --scale needs a value (S)\n"},
      {"--scale 9", "kestralon window: --scale needs a number above 0 and at most 4, not '9'\n"},
      {"--camera-device front", "kestralon window: --camera-device needs a device number, not 'front'\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run("", c.args), 2) << c.args;
    EXPECT_EQ(Output().find(c.reason), 0u) << c.args << ": " << Output();
  }
  EXPECT_EQ(Run("", "--scene NoSuchScene --frames 1"), 2);
}

// With no display to show on, the window refuses to start (SDL would otherwise draw off screen,
// a window nobody sees), in our words alone.
TEST_F(WindowCommand, RefusesToStartWithoutADisplay) {
  EXPECT_EQ(Run("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "--frames 5"), 2);
  EXPECT_NE(Output().find("no display"), std::string::npos) << Output();
  EXPECT_EQ(Output().find("XDG_RUNTIME_DIR"), std::string::npos) << Output();
}

TEST_F(WindowCommand, RunsTheDemoInAWindowAndWritesTheScreenshot) {
  if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path shot = dir_ / "shot.png";
  ASSERT_EQ(
      Run("xvfb-run -a -s '-screen 0 640x800x24'", "--frames 3 --scale 0.25 --screenshot '" + shot.string() + "'"), 0);
  const cv::Mat png = cv::imread(shot.string(), cv::IMREAD_COLOR);
  ASSERT_FALSE(png.empty());
  EXPECT_EQ(png.cols, 270);
  EXPECT_EQ(png.rows, 480);
}

}  // namespace
