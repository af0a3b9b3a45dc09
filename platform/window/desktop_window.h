// The desktop window: shows the portrait screen image scaled to fit and turns the desktop's
// mouse and keys into the device's input. The left mouse button is one touch (finger 0), the
// wheel is a two-finger pinch about the pointer, Escape is the Android back key, and Page Up /
// Page Down (or the volume keys, "+" and "-") are the volume keys, reported to `onVolumeKey`
// as "Up" and "Down". A desktop has no motion sensors: "[" and "]" tilt the virtual device
// back and forward by 2 degrees (the accelerometer follows) and the backslash key stands it
// upright again. The window can be resized; the screen then stays whole, centred, with black
// bars. Drawing goes through an SDL window surface (software), so it runs without
// a GPU, under Xvfb too. The host's frame loop calls PumpEvents before the input step and
// Present after the frame is drawn.
#pragma once

#include <functional>
#include <opencv2/core.hpp>
#include <string>

#include "platform/render/texture.h"

struct SDL_Window;

namespace platform {

class DesktopWindow {
 public:
  struct Options {
    std::string title = "Kestralon";
    int screenWidth = 1080;  // device screen, pixels
    int screenHeight = 1920;
    // Window pixels per screen pixel; 0 fits the screen into 85% of the display's height.
    float scale = 0;
  };

  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Opens the window; false (logged) when no display can be used.
  bool Open(const Options& options);
  void Close();
  bool isOpen() const { return window_ != nullptr; }

  // Resizes the window (window pixels); the screen is fitted into it. False when not open.
  bool Resize(int width, int height);
  // Moves the window's events into InputSystem; returns false once the user closed the window.
  bool PumpEvents();
  // Shows the screen image (bottom-up rows) scaled into the window. False when not open.
  bool Present(const Texture& screen);
  // What the window shows now, as a top-down RGBA picture of the window's size; empty when
  // not open.
  cv::Mat ReadWindowPixels() const;

  int windowWidth() const { return windowWidth_; }
  int windowHeight() const { return windowHeight_; }
  // Window pixels per screen pixel.
  float scale() const { return scale_; }
  // Where the screen shows in the window: left and top offsets, window pixels.
  int viewLeft() const { return offsetX_; }
  int viewTop() const { return offsetY_; }
  // A window position (pixels, y down) in screen pixels (y up).
  void WindowToScreen(float wx, float wy, float& sx, float& sy) const;

  // Called with "Up" or "Down" for a volume key.
  std::function<void(const std::string&)> onVolumeKey;
  // Called with true when the window is minimized (the app goes to the background) and with
  // false when it is shown again.
  std::function<void(bool)> onBackground;
  // Screen pixels of finger travel per wheel step of the pinch (each finger moves half).
  float pinchStepPixels = 40.0f;
  // Tilt of the virtual device, degrees (0 upright, 90 lying face up).
  float tiltDegrees() const { return tilt_; }

 private:
  void ContinuePinch();
  // Fits the screen into a window of this size (centred, aspect kept).
  void Fit(int width, int height, bool keepScale);

  SDL_Window* window_ = nullptr;
  int screenWidth_ = 0, screenHeight_ = 0;
  int windowWidth_ = 0, windowHeight_ = 0;
  float scale_ = 1;
  int offsetX_ = 0, offsetY_ = 0;
  bool mouseDown_ = false;
  // A wheel pinch runs over three frames: fingers down, fingers moved, fingers up.
  int pinchStage_ = 0;
  float pinchX_ = 0, pinchY_ = 0, pinchDistance_ = 0;
  int pinchSteps_ = 0;
  float tilt_ = 0;
  cv::Mat upright_;  // the screen turned top-down, reused
  cv::Mat frame_;    // top-down RGBA of the screen's size in the window, reused
};

}  // namespace platform
