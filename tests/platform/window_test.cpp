// The desktop window on a real X server (Xvfb, started here on a free display): its frame
// equals the headless render of the same scene, and window events reach the scene as touches,
// the back key and volume notices. Skips only when Xvfb is not installed.
#include <SDL.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <thread>

#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/text.h"
#include "platform/window/demo_scene.h"
#include "platform/window/window_host.h"

extern char** environ;

namespace platform {
namespace {

namespace fs = std::filesystem;

std::string FindXvfb() {
  for (const char* p : {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return "";
}

// An Xvfb server on a display number it picks itself (-displayfd), ended with the test, so
// tests running side by side never share or race for a display.
class XvfbServer {
 public:
  bool Start(const std::string& binary) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const std::string fd = std::to_string(fds[1]);
    const std::string args[] = {binary, "-displayfd", fd, "-screen", "0", "640x800x24", "-nolisten", "tcp"};
    char* argv[9];
    for (int i = 0; i < 8; ++i) argv[i] = const_cast<char*>(args[i].c_str());
    argv[8] = nullptr;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = posix_spawn(&pid_, binary.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      return false;
    }
    // The server writes its display number and a newline once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number.push_back(c);
    }
    close(fds[0]);
    if (number.empty()) return false;
    display_ = ":" + number;
    return true;
  }
  ~XvfbServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server_.Start(xvfb)) << "Xvfb did not start";
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    root_ = fs::temp_directory_path() / ("kestralon-window-test-" + std::to_string(getpid()));
    fs::create_directories(root_);
    setenv("HOME", root_.c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    InputSystem::Get().Reset();
  }
  void TearDown() override {
    InputSystem::Get().Reset();
    Screen::SetResolution(1080, 1920);
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }

  XvfbServer server_;
  fs::path root_;
};

TEST_F(WindowTest, WindowShowsTheHeadlessFrameScaledToFit) {
  cv::Mat expected;
  {
    Screen::SetResolution(1080, 1920);
    HeadlessHost host;
    FrameServices services(host.runtime());
    RegisterWindowDemoScene(host.runtime().scenes());
    ASSERT_TRUE(host.LoadScene(kWindowDemoScene));
    host.RunFrames(3);
    cv::Mat upright;
    cv::flip(Screen::image().pixels(), upright, 0);
    cv::resize(upright, expected, cv::Size(270, 480), 0, 0, cv::INTER_AREA);
    cv::cvtColor(expected, expected, cv::COLOR_RGBA2BGR);
  }
  const fs::path shot = root_ / "window.png";
  {
    WindowHost host((root_ / "assets").string());
    RegisterWindowDemoScene(host.runtime().scenes());
    WindowHost::Options options;
    options.window.scale = 0.25f;  // 270 x 480
    options.frames = 3;
    options.screenshotPath = shot.string();
    ASSERT_EQ(host.Run(kWindowDemoScene, options), 0);
    EXPECT_EQ(host.window().windowWidth(), 270);
    EXPECT_EQ(host.window().windowHeight(), 480);
  }
  const cv::Mat actual = cv::imread(shot.string(), cv::IMREAD_COLOR);
  ASSERT_EQ(actual.size(), expected.size());
  cv::Mat diff;
  cv::absdiff(actual, expected, diff);
  double maxDiff = 0;
  cv::minMaxLoc(diff.reshape(1), nullptr, &maxDiff);
  EXPECT_LE(maxDiff, 2.0);
  // Not a blank window: the dark background, the checker and the blue button all show.
  EXPECT_GT(cv::mean(actual)[0], 20.0);
}

TEST_F(WindowTest, MouseWheelKeysAndResizeReachTheScene) {
  WindowHost host((root_ / "assets").string());
  RegisterWindowDemoScene(host.runtime().scenes());
  WindowHost::Options options;
  options.window.scale = 0.25f;
  options.frames = 40;  // the back key ends it sooner
  auto post = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  auto key = [](SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
  };
  auto wheel = [](int steps) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = steps;
    SDL_PushEvent(&e);
  };
  auto windowEvent = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  };
  bool pausedWhileMinimized = false, resumed = false;
  int lastFrame = 0;
  int pinchTouches = 0;
  float pinchStart = 0, pinchMoved = 0;
  float tiltZ = 0;
  cv::Vec4b barPixel;
  int shownWidth = 0;
  // The button's centre: canvas (540, 420) from the bottom = window (135, 375).
  options.beforeFrame = [&](int frame) {
    lastFrame = frame;
    if (frame == 2) post(SDL_MOUSEBUTTONDOWN, 135, 375);
    if (frame == 3) post(SDL_MOUSEBUTTONUP, 135, 375);
    if (frame == 5) key(SDLK_PAGEUP, true);
    if (frame == 6) key(SDLK_PAGEUP, false);
    if (frame == 8) wheel(1);  // one step away from the user: fingers spread
    if (frame == 9) {          // input of frame 8: both fingers down
      pinchTouches = Input::touchCount();
      if (pinchTouches == 2) {
        pinchStart = Input::GetTouch(1).position.x - Input::GetTouch(0).position.x;
      }
    }
    if (frame == 10 && Input::touchCount() == 2 && Input::GetTouch(0).phase == TouchPhase::Moved) {
      pinchMoved = Input::GetTouch(1).position.x - Input::GetTouch(0).position.x;
    }
    if (frame == 10) key(SDLK_LEFTBRACKET, true);  // tilt the virtual device back 2 degrees
    if (frame == 12) tiltZ = Input::acceleration().z;
    if (frame == 13) host.window().Resize(400, 480);  // wider: black bars left and right
    if (frame == 16) post(SDL_MOUSEBUTTONDOWN, 135 + 65, 375);
    if (frame == 17) post(SDL_MOUSEBUTTONUP, 135 + 65, 375);
    if (frame == 19) {
      const cv::Mat shown = host.window().ReadWindowPixels();
      barPixel = shown.empty() ? cv::Vec4b(1, 1, 1, 1) : shown.at<cv::Vec4b>(240, 10);
      shownWidth = shown.cols;
    }
    if (frame == 20) windowEvent(SDL_WINDOWEVENT_MINIMIZED);
    if (frame == 21) pausedWhileMinimized = host.runtime().isPaused() && !host.runtime().hasFocus();
    if (frame == 21) windowEvent(SDL_WINDOWEVENT_RESTORED);
    if (frame == 22) resumed = !host.runtime().isPaused() && host.runtime().hasFocus();
    if (frame == 22) key(SDLK_ESCAPE, true);
  };
  ASSERT_EQ(host.Run(kWindowDemoScene, options), 0);
  EXPECT_LT(lastFrame, 40);  // the back key quit the demo
  EXPECT_EQ(pinchTouches, 2);
  EXPECT_GT(pinchMoved, pinchStart);
  EXPECT_NEAR(tiltZ, -std::sin(2 * 3.14159265f / 180), 1e-4);
  Runtime& rt = host.runtime();
  SceneObject* taps = rt.Find("Canvas/Button/Label");
  ASSERT_NE(taps, nullptr);
  EXPECT_EQ(taps->GetComponent<Text>()->text, "Taps: 2");  // once before, once after the resize
  EXPECT_EQ(shownWidth, 400);
  EXPECT_TRUE(pausedWhileMinimized);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(barPixel[0], 0);
  EXPECT_EQ(barPixel[1], 0);
  EXPECT_EQ(barPixel[2], 0);
  EXPECT_EQ(rt.Find("Canvas/Status")->GetComponent<Text>()->text, "Volume: Up");
}

}  // namespace
}  // namespace platform
