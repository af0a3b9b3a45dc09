// Camera device backend: an OpenCV video capture read on a background thread. The thread keeps
// only the newest frame (three buffers swapped under a lock), so a slow frame loop never queues
// old frames and reading never blocks it.

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/camera/frame_source.h"
#include "platform/log/log.h"

namespace platform {
namespace {

constexpr int kMaxFailedReads = 50;  // about half a second of a camera that stopped answering

// Hands frames from the capture thread to Update() through three Mats that trade places. Run()
// fills reading_ unlocked and swaps it with ready_; GrabNewest() swaps ready_ with taken_ and
// converts outside the lock. A frame exchange thus holds mutex_ only for a swap, and a frame not
// collected in time is replaced by the next.
class DeviceFrameSource final : public FrameSource {
 public:
  DeviceFrameSource(const FrameSourceSettings& settings, const DeviceCameraSettings& device, const Clock* clock)
      : FrameSource(settings, clock), device_(device) {}
  // Must happen here: once the base destructor runs, CloseCamera() is no longer this override and
  // the members the thread uses are gone.
  ~DeviceFrameSource() override { Dispose(); }

  std::string Description() const override {
    if (!open_) return "";
    return "camera device " + std::to_string(index_) + " " + std::to_string(width_.load()) + "x" +
           std::to_string(height_.load());
  }

 protected:
  FrameSourceError OpenCamera(bool front_facing) override {
    index_ = front_facing ? device_.front_device_index : device_.back_device_index;
    // What the thread reads is set before it starts. No lock is needed, as CloseCamera() has
    // joined the previous thread, if there was one.
    requested_ = Settings();
    stop_ = false;
    has_new_ = false;
    error_ = FrameSourceError::None;
    open_ = true;
    thread_ = std::thread([this] { Run(); });
    // Opening goes on in the thread, so a missing device shows up later as Failed from
    // GrabNewest().
    return FrameSourceError::None;
  }

  void CloseCamera() override {
    stop_ = true;
    // Waits for a read in progress to return. A thread that ended by itself after an error is
    // still joinable and is joined here too.
    if (thread_.joinable()) thread_.join();
    open_ = false;
  }

  Grab GrabNewest(cv::Mat& rgba, FrameSourceError* error) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Checked before has_new_, so an error wins over a frame still waiting to be collected.
      if (error_ != FrameSourceError::None) {
        *error = error_;
        return Grab::Failed;
      }
      if (!has_new_) return Grab::None;
      cv::swap(ready_, taken_);
      has_new_ = false;
    }
    // A pixel type that ConvertToRgba() refuses is dropped as if nothing had arrived.
    if (!ConvertToRgba(taken_, rgba)) return Grab::None;
    return Grab::NewFrame;
  }

 private:
  void Run() {
    cv::VideoCapture capture;
    bool opened = false;
    // An exception leaving the thread function would end the process, so OpenCV's errors are
    // caught and turned into a failed open.
    try {
      opened = capture.open(index_);
      if (opened) {
        const FrameSourceSettings& s = requested_;
        capture.set(cv::CAP_PROP_FRAME_WIDTH, s.requested_width);
        capture.set(cv::CAP_PROP_FRAME_HEIGHT, s.requested_height);
        capture.set(cv::CAP_PROP_FPS, s.requested_fps);
      }
    } catch (const cv::Exception& e) {
      LogWarning(std::string("camera device open failed: ") + e.what());
      opened = false;
    }
    if (!opened || !capture.isOpened()) {
      LogWarning("camera device " + std::to_string(index_) + " not found");
      std::lock_guard<std::mutex> lock(mutex_);
      error_ = FrameSourceError::CameraNotFound;
      return;
    }
    int failed_reads = 0;
    while (!stop_) {
      bool read = false;
      try {
        read = capture.read(reading_);
      } catch (const cv::Exception& e) {
        LogWarning(std::string("camera device read failed: ") + e.what());
      }
      if (!read || reading_.empty()) {
        // A good read resets the count, so only an unbroken run fails: the 51st miss gives up,
        // after 50 waits of 10 ms plus the time of the reads themselves.
        if (++failed_reads > kMaxFailedReads) {
          std::lock_guard<std::mutex> lock(mutex_);
          error_ = FrameSourceError::ReadFailed;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      failed_reads = 0;
      width_ = reading_.cols;
      height_ = reading_.rows;
      std::lock_guard<std::mutex> lock(mutex_);
      cv::swap(reading_, ready_);
      has_new_ = true;
    }
  }

  DeviceCameraSettings device_;
  FrameSourceSettings requested_;  // copied for the capture thread when it starts
  int index_ = 0;
  bool open_ = false;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  // Atomic because Description() may read the size while Run() is writing it.
  std::atomic<int> width_{0};
  std::atomic<int> height_{0};
  std::mutex mutex_;
  bool has_new_ = false;                             // guarded by mutex_
  FrameSourceError error_ = FrameSourceError::None;  // guarded by mutex_
  cv::Mat reading_;                                  // capture thread only
  cv::Mat ready_;                                    // newest complete frame, guarded by mutex_
  cv::Mat taken_;                                    // main thread only
};

}  // namespace

std::unique_ptr<FrameSource> CreateDeviceFrameSource(const FrameSourceSettings& settings,
                                                     const DeviceCameraSettings& device, const Clock* clock) {
  return std::make_unique<DeviceFrameSource>(settings, device, clock);
}

}  // namespace platform
