/*
 * Shows a rendered screen in an SDL window and turns the window's events into input. While window_
 * is null, pumping, resizing, presenting and reading back give false or an empty image. Fit keeps
 * window size, scale, offsets and frame_ in step, and both directions rely on them: Present draws
 * the picture at the offsets, WindowToScreen maps pointer positions back. PumpEvents belongs once
 * in each frame, since it also moves the simulated pinch on by one stage.
 */
#include "platform/window/desktop_window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <opencv2/imgproc.hpp>

#include "platform/input/input.h"
#include "platform/log/log.h"

namespace platform {

namespace {

KeyCode MapKey(SDL_Keycode k) {
  // Letters, digits and function keys are mapped by distance from the first of their run, which
  // needs both enums to keep each run contiguous: SDLK_c is 2 past SDLK_a and gives KeyCode::A +
  // 2.
  if (k >= SDLK_a && k <= SDLK_z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  }
  if (k >= SDLK_0 && k <= SDLK_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  }
  if (k >= SDLK_F1 && k <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  }
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return KeyCode::Return;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_DELETE:
      return KeyCode::Delete;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    default:
      return KeyCode::None;
  }
}

// "Up", "Down" or "" for a key that stands for a volume key.
const char* VolumeOf(SDL_Keycode k) {
  switch (k) {
    case SDLK_VOLUMEUP:
    case SDLK_PAGEUP:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      return "Up";
    case SDLK_VOLUMEDOWN:
    case SDLK_PAGEDOWN:
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return "Down";
    default:
      return "";
  }
}

}  // namespace

DesktopWindow::~DesktopWindow() {
  Close();
}

bool DesktopWindow::Open(const Options& options) {
  Close();
  if (options.screenWidth < 1 || options.screenHeight < 1) return false;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Without a Wayland compositor only X11 is tried, so that a missing display is an error of ours
  // and not a complaint of the Wayland library. A driver the user names is taken as it is.
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (asked == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    LogError(std::string("DesktopWindow: no display: ") + SDL_GetError());
    return false;
  }
  // SDL falls back to drawing off screen when no display answers: a window nobody sees, which
  // without a frame count would run until killed.
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible =
      driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  // An off-screen driver is accepted only when the user asked for that one by name.
  if (invisible && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
    LogError("DesktopWindow: no display: no X server or Wayland compositor answers (DISPLAY, WAYLAND_DISPLAY)");
    // window_ is still null, so Close would not undo SDL_InitSubSystem; each failure from here on
    // does it itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  screenWidth_ = options.screenWidth;
  screenHeight_ = options.screenHeight;
  scale_ = options.scale;
  // A scale of 0 or less asks for a window 85% as high as the display, capped at full size: for a
  // 1920-high screen on a 1080-high display, 0.85 x 1080 / 1920 is 0.478125, a window 918 high.
  // 0.4 stays if the display size is unknown.
  if (scale_ <= 0) {
    SDL_DisplayMode mode;
    scale_ = 0.4f;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.h > 0) {
      scale_ = std::min(1.0f, 0.85f * static_cast<float>(mode.h) / screenHeight_);
    }
  }
  windowWidth_ = std::max(1, static_cast<int>(std::lround(screenWidth_ * scale_)));
  windowHeight_ = std::max(1, static_cast<int>(std::lround(screenHeight_ * scale_)));
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowWidth_,
                             windowHeight_, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    LogError(std::string("DesktopWindow: cannot open a window: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SDL_StartTextInput();
  // The chosen scale is kept: recomputing it from the rounded window size would shift it, as 1080
  // x 0.478125 rounds to 516 and 516 / 1080 is 0.4778.
  Fit(windowWidth_, windowHeight_, true);
  return true;
}

bool DesktopWindow::Resize(int width, int height) {
  if (!window_ || width < 1 || height < 1) return false;
  SDL_SetWindowSize(window_, width, height);
  Fit(width, height, false);
  return true;
}

// With keepScale false, centres the largest picture of the screen's proportions in the window. A
// 1080 x 1920 screen in a 1000 x 960 window gets scale 0.5, a 540 x 960 picture and offsets 230
// and 0.
void DesktopWindow::Fit(int width, int height, bool keepScale) {
  windowWidth_ = std::max(1, width);
  windowHeight_ = std::max(1, height);
  if (!keepScale) {
    scale_ =
        std::min(static_cast<float>(windowWidth_) / screenWidth_, static_cast<float>(windowHeight_) / screenHeight_);
  }
  // The clamp stops rounding from making the picture larger than the window, or empty.
  const int w = std::clamp(static_cast<int>(std::lround(screenWidth_ * scale_)), 1, windowWidth_);
  const int h = std::clamp(static_cast<int>(std::lround(screenHeight_ * scale_)), 1, windowHeight_);
  offsetX_ = (windowWidth_ - w) / 2;
  offsetY_ = (windowHeight_ - h) / 2;
  frame_ = cv::Mat(h, w, CV_8UC4, cv::Scalar(0, 0, 0, 255));
}

void DesktopWindow::Close() {
  if (!window_) return;
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopWindow::WindowToScreen(float wx, float wy, float& sx, float& sy) const {
  sx = (wx - static_cast<float>(offsetX_)) / scale_;
  // Window y runs down and screen y up, hence the subtraction. In Fit's example, window point
  // (500, 480) gives screen point (540, 960). Points on the bars give values outside the screen.
  sy = static_cast<float>(screenHeight_) - (wy - static_cast<float>(offsetY_)) / scale_;
}

// Plays a wheel turn as a two-finger pinch, one stage per call: stage 1 moves fingers 1 and 2,
// stage 2 lifts them where they ended, 0 is idle.
void DesktopWindow::ContinuePinch() {
  InputSystem& in = InputSystem::Get();
  const float half = pinchDistance_ * 0.5f;
  switch (pinchStage_) {
    case 1: {  // fingers went down last frame: spread or close them
      // The floor of 10 keeps the fingers from meeting or crossing on a large closing step.
      pinchDistance_ = std::max(10.0f, pinchDistance_ + pinchSteps_ * pinchStepPixels);
      const float h = pinchDistance_ * 0.5f;
      in.TouchMove(1, pinchX_ - h, pinchY_);
      in.TouchMove(2, pinchX_ + h, pinchY_);
      pinchStage_ = 2;
      break;
    }
    case 2:
      in.TouchUp(1, pinchX_ - half, pinchY_);
      in.TouchUp(2, pinchX_ + half, pinchY_);
      pinchStage_ = 0;
      break;
    default:
      break;
  }
}

bool DesktopWindow::PumpEvents() {
  if (!window_) return false;
  InputSystem& in = InputSystem::Get();
  // Runs before the event loop, so a pinch begun in the loop below keeps its touches still until
  // the next call.
  ContinuePinch();
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    float sx = 0, sy = 0;
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED && onBackground) onBackground(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED && onBackground) onBackground(false);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Fit(e.window.data1, e.window.data2, false);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
        WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), sx, sy);
        // The left button acts as finger 0, apart from the pinch's fingers 1 and 2.
        if (e.button.button == SDL_BUTTON_LEFT) {
          in.TouchDown(0, sx, sy);
          mouseDown_ = true;
        } else {
          in.MouseMove(sx, sy);
          in.MouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, true);
        }
        break;
      case SDL_MOUSEBUTTONUP:
        WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y), sx, sy);
        if (e.button.button == SDL_BUTTON_LEFT) {
          if (mouseDown_) in.TouchUp(0, sx, sy);
          mouseDown_ = false;
        } else {
          in.MouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, false);
        }
        break;
      case SDL_MOUSEMOTION:
        WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), sx, sy);
        if (mouseDown_) {
          in.TouchMove(0, sx, sy);
        } else {
          in.MouseMove(sx, sy);
        }
        break;
      case SDL_MOUSEWHEEL: {
        in.MouseWheel(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
        // A turn during a running pinch only scrolls; the fingers are not put down twice.
        if (pinchStage_ == 0 && e.wheel.y != 0) {
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          WindowToScreen(static_cast<float>(mx), static_cast<float>(my), pinchX_, pinchY_);
          pinchDistance_ = 200.0f;
          pinchSteps_ = e.wheel.y;  // away from the user: fingers apart, zoom in
          in.TouchDown(1, pinchX_ - 100.0f, pinchY_);
          in.TouchDown(2, pinchX_ + 100.0f, pinchY_);
          pinchStage_ = 1;
        }
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Keycode k = e.key.keysym.sym;
        if (down && (k == SDLK_LEFTBRACKET || k == SDLK_RIGHTBRACKET || k == SDLK_BACKSLASH)) {
          // Each press or key repeat tilts by 2 degrees. At 0 the acceleration is (0, -1, 0), at
          // 30 about (0, -0.87, -0.5).
          tilt_ =
              k == SDLK_BACKSLASH ? 0.0f : std::clamp(tilt_ + (k == SDLK_LEFTBRACKET ? 2.0f : -2.0f), -90.0f, 90.0f);
          const float r = tilt_ * 3.14159265f / 180.0f;
          in.SetAcceleration({0, -std::cos(r), -std::sin(r)});
          break;
        }
        const std::string volume = VolumeOf(k);
        // Volume keys stop here on press and release, so they send no KeyCode; the callback gets
        // the first press only.
        if (!volume.empty()) {
          if (down && !e.key.repeat && onVolumeKey) onVolumeKey(volume);
          break;
        }
        const KeyCode code = MapKey(k);
        if (code != KeyCode::None && !e.key.repeat) in.Key(code, down);
        // Text follows key repeats although Key does not, so holding backspace keeps sending its
        // character. SDL sends no text event for these keys, so the characters are added by hand.
        if (down && k == SDLK_BACKSPACE) in.Text("\b");
        if (down && (k == SDLK_RETURN || k == SDLK_KP_ENTER)) in.Text("\n");
        break;
      }
      case SDL_TEXTINPUT:
        in.Text(e.text.text);
        break;
      default:
        break;
    }
  }
  return open;
}

bool DesktopWindow::Present(const Texture& screen) {
  if (!window_) return false;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return false;
  // Resized before its event arrived: fit the new size first.
  if (surface->w != windowWidth_ || surface->h != windowHeight_) Fit(surface->w, surface->h, false);
  // Texture rows start at the bottom and SDL rows at the top.
  cv::flip(screen.pixels(), upright_, 0);
  cv::resize(upright_, frame_, frame_.size(), 0, 0, cv::INTER_AREA);
  // Wraps frame_ without copying, so src must be gone before frame_ is reallocated. ABGR8888
  // matches R, G, B, A byte order on a little-endian machine.
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(frame_.data, frame_.cols, frame_.rows, 32,
                                                        static_cast<int>(frame_.step), SDL_PIXELFORMAT_ABGR8888);
  if (!src) return false;
  // Copies the pixels as they are; blending would let the picture's alpha mix in what the window
  // held.
  SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
  if (offsetX_ > 0 || offsetY_ > 0) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));  // the bars
  }
  SDL_Rect place{offsetX_, offsetY_, frame_.cols, frame_.rows};
  const int rc = SDL_BlitSurface(src, nullptr, surface, &place);
  SDL_FreeSurface(src);
  return rc == 0 && SDL_UpdateWindowSurface(window_) == 0;
}

cv::Mat DesktopWindow::ReadWindowPixels() const {
  if (!window_) return {};
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return {};
  // The window surface belongs to SDL and is not freed; only this converted copy is.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) return {};
  cv::Mat out(rgba->h, rgba->w, CV_8UC4);
  SDL_LockSurface(rgba);
  for (int r = 0; r < rgba->h; ++r) {
    // Row by row, because a surface's pitch can be larger than width x 4.
    std::memcpy(out.ptr(r), static_cast<const uint8_t*>(rgba->pixels) + r * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace platform
