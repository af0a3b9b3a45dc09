/*
 * Drives a camera backend through the states Closed, Opening, WaitingFirstFrame and Ready.
 * Initialize() only marks the request; Update() opens the camera, waits for a first frame, then
 * polls GrabNewest() while playing. Grabbed pixels pass through StoreFrame() into frame_, which
 * GetMat() hands out. An open camera goes back to Closed through Close(), which may fire
 * on_disposed, or Fail(), which fires on_error. Handlers are called after the state is set, so
 * they see the new one.
 */
#include "platform/camera/frame_source.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

#include "platform/time/clock_real.h"

namespace platform {

const char* FrameSourceErrorName(FrameSourceError error) {
  switch (error) {
    case FrameSourceError::None:
      return "None";
    case FrameSourceError::CameraNotFound:
      return "CameraNotFound";
    case FrameSourceError::OpenFailed:
      return "OpenFailed";
    case FrameSourceError::ReadFailed:
      return "ReadFailed";
  }
  return "Unknown";
}

namespace {
const Clock* DefaultClock() {
  static const RealClock clock;
  return &clock;
}
}  // namespace

FrameSource::FrameSource(const FrameSourceSettings& settings, const Clock* clock)
    : settings_(settings), clock_(clock != nullptr ? clock : DefaultClock()) {}

// Backends close their camera in their own destructor (through Dispose); nothing is left here.
FrameSource::~FrameSource() = default;

void FrameSource::SetRequestedIsFrontFacing(bool front) {
  if (front == settings_.requested_front_facing) return;
  settings_.requested_front_facing = front;
  if (state_ != State::Closed) Initialize();
}

void FrameSource::Initialize() {
  if (state_ != State::Closed) Close(true);
  state_ = State::Opening;
}

void FrameSource::Dispose() {
  Close(true);
}

bool FrameSource::Play() {
  if (state_ != State::Ready) return false;
  // A second Play() must not move play_started_, or the time since the first would be lost.
  if (!playing_) {
    playing_ = true;
    play_started_ = clock_->Now();
  }
  return true;
}

void FrameSource::Pause() {
  if (!playing_) return;
  play_ticks_ += clock_->Now() - play_started_;
  playing_ = false;
}

double FrameSource::PlaySeconds() const {
  // Adds the running stretch to the finished ones: 2 s of play, a pause, then 1 s more gives 3.
  Ticks ticks = play_ticks_;
  if (playing_) ticks += clock_->Now() - play_started_;
  return SecondsFromTicks(ticks);
}

long FrameSource::DueFrameIndex(double fps) const {
  if (settings_.pacing == FramePacing::EveryPoll) return playing_updates_;
  // Negated so that a NaN rate also falls back to 30.
  if (!(fps > 0.0)) fps = 30.0;
  // A hair of slack so that exactly k / fps seconds gives frame k despite rounding.
  return static_cast<long>(std::floor(PlaySeconds() * fps + 1e-6));
}

bool FrameSource::ConvertToRgba(const cv::Mat& decoded, cv::Mat& rgba) {
  if (decoded.empty() || decoded.depth() != CV_8U) return false;
  switch (decoded.channels()) {
    case 1:
      cv::cvtColor(decoded, rgba, cv::COLOR_GRAY2RGBA);
      return true;
    case 3:
      cv::cvtColor(decoded, rgba, cv::COLOR_BGR2RGBA);
      return true;
    case 4:
      cv::cvtColor(decoded, rgba, cv::COLOR_BGRA2RGBA);
      return true;
    default:
      return false;
  }
}

void FrameSource::Close(bool notify) {
  // In Opening no camera has been taken yet, so closing then neither calls CloseCamera() nor fires
  // on_disposed.
  const bool was_open = state_ == State::WaitingFirstFrame || state_ == State::Ready;
  if (was_open) CloseCamera();
  state_ = State::Closed;
  playing_ = false;
  did_update_ = false;
  ended_ = false;
  frame_.release();
  grabbed_.release();
  rotated_.release();
  if (notify && was_open && on_disposed) on_disposed();
}

void FrameSource::Fail(FrameSourceError error) {
  if (state_ == State::WaitingFirstFrame || state_ == State::Ready) CloseCamera();
  state_ = State::Closed;
  playing_ = false;
  did_update_ = false;
  if (on_error) on_error(error);
}

// frame_ shares the pixels of grabbed_ or rotated_ and is reassigned for each new frame, since the
// buffer or the choice between them can change. With rotation on, a 640x480 frame becomes 480x640;
// a portrait or square one is left as it is.
void FrameSource::StoreFrame() {
  if (settings_.rotate_to_portrait && grabbed_.cols > grabbed_.rows) {
    cv::rotate(grabbed_, rotated_, cv::ROTATE_90_CLOCKWISE);
    frame_ = rotated_;
  } else {
    frame_ = grabbed_;
  }
}

void FrameSource::Update() {
  did_update_ = false;
  FrameSourceError error = FrameSourceError::None;
  if (state_ == State::Opening) {
    error = OpenCamera(settings_.requested_front_facing);
    if (error != FrameSourceError::None) {
      state_ = State::Closed;
      if (on_error) on_error(error);
      return;
    }
    running_front_ = settings_.requested_front_facing;
    state_ = State::WaitingFirstFrame;
    // Play time and update count restart with each opened camera, so DueFrameIndex() begins at 0
    // again.
    play_ticks_ = 0;
    playing_updates_ = 0;
    ended_ = false;
  }
  if (state_ == State::WaitingFirstFrame) {
    switch (GrabNewest(grabbed_, &error)) {
      case Grab::None:
        return;
      case Grab::NewFrame:
        StoreFrame();
        state_ = State::Ready;
        playing_ = false;
        if (on_initialized) on_initialized();
        return;
      case Grab::Ended:
        Fail(FrameSourceError::OpenFailed);
        return;
      case Grab::Failed:
        Fail(error);
        return;
    }
    return;
  }
  if (state_ != State::Ready || !playing_) return;
  // Counted before the grab: with EveryPoll, DueFrameIndex() gives 0 for the first frame and 1 in
  // the first playing update.
  ++playing_updates_;
  if (ended_) return;
  switch (GrabNewest(grabbed_, &error)) {
    case Grab::None:
      return;
    case Grab::NewFrame:
      StoreFrame();
      did_update_ = true;
      return;
    case Grab::Ended:
      // Later updates stop asking the backend; the last frame stays and the source remains Ready.
      ended_ = true;
      return;
    case Grab::Failed:
      Fail(error);
      return;
  }
}

}  // namespace platform
