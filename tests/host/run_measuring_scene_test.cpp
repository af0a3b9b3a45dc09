// kestralon run on the jig scene as the built program: the demo camera's photographed face
// wearing the jig, automatic capture, and a screenshot that shows the result screen.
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

TEST(RunMeasuringScene, JigSceneCapturesByItselfAndTheScreenshotShowsTheResultScreen) {
  const fs::path dir = fs::temp_directory_path() / ("kestralon_run_measuring_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path shot = dir / "result.png";
  const std::string env = "HOME='" + dir.string() + "' XDG_DATA_HOME='" + dir.string() + "/data' XDG_CACHE_HOME='" +
                          dir.string() + "/cache' XDG_CONFIG_HOME='" + dir.string() +
                          "/config' KESTRALON_ASSETS='" KESTRALON_SOURCE_DIR "/assets' ";
  const std::string cmd = env +
                          "'" KESTRALON_BINARY
                          "' run --scene JigDetector_Android --frames 250 --camera-synthetic "
                          "--auto-capture --screenshot '" +
                          shot.string() + "' >'" + (dir / "out.txt").string() + "' 2>&1";
  const int rc = std::system(cmd.c_str());
  std::stringstream out;
  out << std::ifstream(dir / "out.txt").rdbuf();
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out.str();
  const cv::Mat png = cv::imread(shot.string(), cv::IMREAD_COLOR);
  fs::remove_all(dir);
  ASSERT_FALSE(png.empty());
  ASSERT_EQ(png.cols, 1080);
  ASSERT_EQ(png.rows, 1920);
  // The result panel's dark band near the bottom, where the live preview has its capture bar;
  // the live guidance's top bar is gone (the frozen picture shows there, beside the company
  // logo at the top's middle).
  const cv::Vec3b panel = png.at<cv::Vec3b>(1620, 700);
  EXPECT_LT(panel[0] + panel[1] + panel[2], 3 * 90) << "result panel missing";
  const cv::Vec3b top = png.at<cv::Vec3b>(60, 960);
  EXPECT_GT(top[0] + top[1] + top[2], 3 * 150) << "live guidance still shown";
  // The value texts are drawn in white inside the panel's value column.
  const cv::Mat column = png(cv::Rect(440, 1500, 160, 60));
  int white = 0;
  for (int y = 0; y < column.rows; ++y)
    for (int x = 0; x < column.cols; ++x) {
      const cv::Vec3b p = column.at<cv::Vec3b>(y, x);
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
    }
  EXPECT_GT(white, 50) << "no PD value text";
}

}  // namespace
