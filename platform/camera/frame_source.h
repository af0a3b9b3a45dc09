#pragma once
// Camera-frame source: opens the front or back camera at a requested size and rate and hands
// the newest frame to the camera preview once per rendered frame, as an RGBA image. One
// interface, one backend per file: a camera device, a video file, a folder of pictures and a
// synthetic generator (tests and fixture-driven hosts plug in the jig renderer there).
//
// Lifecycle, all on the main thread: Initialize() asks for the camera; a later Update() reports
// "initialised" (never the Initialize call itself) once the first frame is known, with the source
// paused; Play() lets frames flow; Pause() holds the last frame; changing the requested facing
// of an initialised source disposes it and initialises it again with the other camera.

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/time/clock.h"

namespace platform {

enum class FrameSourceError {
  None = 0,
  CameraNotFound = 1,  // no device, file or picture for the requested camera
  OpenFailed = 2,      // the camera or file exists but cannot be opened or decoded
  ReadFailed = 3,      // frames stopped arriving from a running camera
};

// Name of an error code ("CameraNotFound"), for log lines.
const char* FrameSourceErrorName(FrameSourceError error);

// How file-like sources (video, folder, synthetic) advance.
enum class FramePacing {
  Clock,      // frames follow the play time at the source's frame rate; late frames are skipped
  EveryPoll,  // one new frame per Update() while playing (deterministic tests, batch runs)
};

// Requested settings of a source. Real sizes come from the camera and may differ.
struct FrameSourceSettings {
  int requested_width = 640;    // pixels; a hint to devices, files keep their own size
  int requested_height = 480;   // pixels
  float requested_fps = 30.0f;  // frames per second; pace of pictures and synthetic frames
  bool requested_front_facing = false;
  bool rotate_to_portrait = false;  // landscape frames are turned 90 degrees clockwise
  bool loop = true;                 // video and folder start over at their end
  FramePacing pacing = FramePacing::Clock;
};

class FrameSource {
 public:
  virtual ~FrameSource();
  FrameSource(const FrameSource&) = delete;
  FrameSource& operator=(const FrameSource&) = delete;

  // Events, fired from Update() (disposed also from Dispose()); empty by default.
  std::function<void()> on_initialized;
  std::function<void()> on_disposed;
  std::function<void(FrameSourceError)> on_error;

  // Requested values; size and rate take effect at the next Initialize().
  void SetRequestedWidth(int pixels) { settings_.requested_width = pixels; }
  void SetRequestedHeight(int pixels) { settings_.requested_height = pixels; }
  void SetRequestedFPS(float fps) { settings_.requested_fps = fps; }
  // Changing the facing of an initialised or opening source switches cameras: disposed now,
  // initialised again on a later Update().
  void SetRequestedIsFrontFacing(bool front);
  bool RequestedIsFrontFacing() const { return settings_.requested_front_facing; }
  void SetRotateToPortrait(bool rotate) { settings_.rotate_to_portrait = rotate; }
  const FrameSourceSettings& Settings() const { return settings_; }

  // Asks for the requested camera; disposes a running one first. Returns at once.
  void Initialize();
  // Releases the camera and the frame; fires on_disposed when something was open.
  void Dispose();
  // Starts or resumes frame delivery; false before initialisation.
  bool Play();
  // Holds the last frame; no new frames until Play().
  void Pause();

  // Once per rendered frame: reports initialisation and errors, takes the newest frame.
  void Update();

  bool IsInitialized() const { return state_ == State::Ready; }
  bool IsPlaying() const { return state_ == State::Ready && playing_; }
  // True when Update() took a new frame while playing during this rendered frame.
  bool DidUpdateThisFrame() const { return did_update_; }
  // Facing of the running camera (the requested one once initialised).
  bool IsFrontFacing() const { return running_front_; }
  // Newest frame, CV_8UC4 RGBA; empty before initialisation. A view owned by the source,
  // valid until the next Update(), Initialize() or Dispose().
  const cv::Mat& GetMat() const { return frame_; }
  // Short text describing the running camera, for the developer read-out ("" when closed).
  virtual std::string Description() const = 0;

 protected:
  // Backends call Dispose() in their own destructor, while their camera can still be closed.
  FrameSource(const FrameSourceSettings& settings, const Clock* clock);

  enum class Grab { None, NewFrame, Ended, Failed };

  // Opens the camera of the given facing; runs inside Update(), must not block for long.
  virtual FrameSourceError OpenCamera(bool front_facing) = 0;
  // Releases what OpenCamera took.
  virtual void CloseCamera() = 0;
  // Writes a frame newer than the last one into rgba (CV_8UC4, reuse its buffer) and returns
  // NewFrame; None when nothing newer is due; Ended when a file ran out; Failed sets *error.
  virtual Grab GrabNewest(cv::Mat& rgba, FrameSourceError* error) = 0;

  // Index of the frame that is due now for a source of the given rate: 0 until playing, then
  // by play time (Clock) or by the number of playing updates (EveryPoll).
  long DueFrameIndex(double fps) const;
  // Seconds of play since the camera opened (paused time excluded).
  double PlaySeconds() const;
  // Converts an 8-bit grey, BGR or BGRA picture as OpenCV decodes it into RGBA, reusing
  // rgba's buffer; false for any other type.
  static bool ConvertToRgba(const cv::Mat& decoded, cv::Mat& rgba);

 private:
  enum class State { Closed, Opening, WaitingFirstFrame, Ready };
  void Close(bool notify);
  void Fail(FrameSourceError error);
  void StoreFrame();

  FrameSourceSettings settings_;
  const Clock* clock_;
  State state_ = State::Closed;
  bool playing_ = false;
  bool did_update_ = false;
  bool running_front_ = false;
  bool ended_ = false;
  long playing_updates_ = 0;
  Ticks play_ticks_ = 0;    // accumulated play time before the current play stretch
  Ticks play_started_ = 0;  // clock value when the current play stretch began
  cv::Mat grabbed_;         // backend output, RGBA
  cv::Mat rotated_;         // portrait copy when rotating
  cv::Mat frame_;           // header on grabbed_ or rotated_
};

// Settings of the device backend.
struct DeviceCameraSettings {
  int back_device_index = 0;   // OpenCV capture index for the back camera
  int front_device_index = 0;  // for the front camera; a desktop with one webcam serves both
};

// Generator of synthetic frames: fills rgba (CV_8UC4, any size, buffer reused between calls)
// for the frame index and its time in seconds; false ends the stream.
using FrameGenerator = std::function<bool(int frame_index, double t_seconds, cv::Mat& rgba)>;

// Factories. clock may be null for the real monotonic clock; the clock must outlive the source.
// A camera device through OpenCV video capture, read on a background thread keeping only the
// newest frame.
std::unique_ptr<FrameSource> CreateDeviceFrameSource(const FrameSourceSettings& settings,
                                                     const DeviceCameraSettings& device = {},
                                                     const Clock* clock = nullptr);
// A video file per facing; an empty front path uses the back path.
std::unique_ptr<FrameSource> CreateVideoFrameSource(const FrameSourceSettings& settings, const std::string& back_path,
                                                    const std::string& front_path = "", const Clock* clock = nullptr);
// The pictures (png, jpg, jpeg, bmp) of a folder per facing, in name order, one per frame at
// the requested rate; an empty front folder uses the back folder.
std::unique_ptr<FrameSource> CreateFolderFrameSource(const FrameSourceSettings& settings,
                                                     const std::string& back_folder,
                                                     const std::string& front_folder = "",
                                                     const Clock* clock = nullptr);
// Frames rendered by a generator at the requested rate; an empty front generator uses the back.
std::unique_ptr<FrameSource> CreateSyntheticFrameSource(const FrameSourceSettings& settings, FrameGenerator back,
                                                        FrameGenerator front = {}, const Clock* clock = nullptr);

}  // namespace platform
