// Video file backend: frames are read on the main thread as they fall due; frames that are
// already late are grabbed without decoding, so only the newest one is turned into RGBA.

#include <opencv2/videoio.hpp>

#include <filesystem>

#include "platform/camera/frame_source.h"
#include "platform/image/picture_reader.h"
#include "platform/log/log.h"

namespace platform {
namespace {

// Plays a file by matching two counters against the clock: next_index_ follows what was grabbed
// from the file, delivered_ what was handed out. OpenCamera sets both, and GrabNewest then grabs
// up to the due frame and decodes just that one.
class VideoFrameSource final : public FrameSource {
 public:
  VideoFrameSource(const FrameSourceSettings& settings, std::string back_path, std::string front_path,
                   const Clock* clock)
      : FrameSource(settings, clock), back_path_(std::move(back_path)), front_path_(std::move(front_path)) {}
  ~VideoFrameSource() override { Dispose(); }

  std::string Description() const override {
    if (!capture_.isOpened()) return "";
    return "video " + path_;
  }

 protected:
  FrameSourceError OpenCamera(bool front_facing) override {
    path_ = front_facing && !front_path_.empty() ? front_path_ : back_path_;
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as not found.
    if (path_.empty() || !std::filesystem::is_regular_file(path_, ec)) {
      LogWarning("video not found: " + path_);
      return FrameSourceError::CameraNotFound;
    }
    if (!Reopen()) {
      LogWarning("video cannot be opened: " + path_);
      return FrameSourceError::OpenFailed;
    }
    std::string tooLarge;
    if (!FrameSizeAccepted(tooLarge)) {
      LogWarning("video refused: " + path_ + ": " + tooLarge);
      // Released so that a refused file leaves the source closed and Description empty.
      capture_.release();
      return FrameSourceError::OpenFailed;
    }
    double fps = 0.0;
    try {
      fps = capture_.get(cv::CAP_PROP_FPS);
    } catch (const cv::Exception&) {
      fps = 0.0;
    }
    // A rate of 0, NaN or 1000 and above is taken as unknown, and the requested rate paces the
    // file instead. NaN fails both comparisons, so it needs no test of its own.
    fps_ = fps > 0.0 && fps < 1000.0 ? fps : static_cast<double>(Settings().requested_fps);
    next_index_ = 0;
    // With -1 here the first GrabNewest asks for frame 0 at once, without consulting the clock.
    delivered_ = -1;
    return FrameSourceError::None;
  }

  void CloseCamera() override { capture_.release(); }

  Grab GrabNewest(cv::Mat& rgba, FrameSourceError* error) override {
    const long due = delivered_ < 0 ? 0 : DueFrameIndex(fps_);
    if (due <= delivered_) return Grab::None;
    try {
      // With frame 4 delivered and 8 due, this grabs 5, 6, 7 and 8; retrieve() below then decodes
      // 8, the last one grabbed.
      while (next_index_ <= due) {
        if (!GrabOne()) return Grab::Ended;
        ++next_index_;
      }
      if (!capture_.retrieve(decoded_) || !ConvertToRgba(decoded_, rgba)) {
        *error = FrameSourceError::ReadFailed;
        return Grab::Failed;
      }
    } catch (const cv::Exception& e) {
      LogWarning(std::string("video read failed: ") + e.what());
      *error = FrameSourceError::ReadFailed;
      return Grab::Failed;
    }
    // Set after a successful conversion only, while next_index_ has already moved with the file
    // and must not be wound back.
    delivered_ = due;
    return Grab::NewFrame;
  }

 private:
  // The frame size the file declares, checked before the first frame is decoded.
  bool FrameSizeAccepted(std::string& error) {
    double width = 0.0, height = 0.0;
    try {
      width = capture_.get(cv::CAP_PROP_FRAME_WIDTH);
      height = capture_.get(cv::CAP_PROP_FRAME_HEIGHT);
    } catch (const cv::Exception&) {
      width = height = 0.0;
    }
    // Written as a negated range so that NaN is refused too. The upper bound also keeps the casts
    // to int below defined; the real size limit is CheckPictureSize's.
    if (!(width >= 1.0 && height >= 1.0 && width < 1e6 && height < 1e6)) {
      error = "declares no frame size";
      return false;
    }
    return CheckPictureSize(static_cast<int>(width), static_cast<int>(height), error);
  }

  // Opens path_ from its first frame, both for OpenCamera and for each new pass of a loop. The
  // per-pass counter restarts here, while next_index_ carries on: in a file of 100 frames, index
  // 100 is the first frame of the second pass.
  bool Reopen() {
    try {
      capture_.release();
      frames_since_open_ = 0;
      return capture_.open(path_) && capture_.isOpened();
    } catch (const cv::Exception& e) {
      LogWarning(std::string("video open failed: ") + e.what());
      return false;
    }
  }

  // Grabs the next frame, starting the file over at its end when looping.
  bool GrabOne() {
    if (capture_.grab()) {
      ++frames_since_open_;
      return true;
    }
    // A pass that yielded no frame ends playback; otherwise a file that opens but holds nothing
    // readable would be reopened without end.
    if (!Settings().loop || frames_since_open_ == 0 || !Reopen()) return false;
    if (!capture_.grab()) return false;
    ++frames_since_open_;
    return true;
  }

  std::string back_path_;
  std::string front_path_;
  std::string path_;
  cv::VideoCapture capture_;
  cv::Mat decoded_;
  double fps_ = 30.0;
  long next_index_ = 0;  // index of the next frame grab() yields, counting over loops
  long delivered_ = -1;  // index of the frame last handed out
  // Frames grabbed in the current pass; zero tells GrabOne that looping is pointless.
  long frames_since_open_ = 0;
};

}  // namespace

std::unique_ptr<FrameSource> CreateVideoFrameSource(const FrameSourceSettings& settings, const std::string& back_path,
                                                    const std::string& front_path, const Clock* clock) {
  return std::make_unique<VideoFrameSource>(settings, back_path, front_path, clock);
}

}  // namespace platform
