// Synthetic backend: frames rendered by a generator callback (for instance the jig fixture
// renderer) at the requested rate; the generator writes into the source's own buffer.

#include "platform/camera/frame_source.h"
#include "platform/log/log.h"

namespace platform {
namespace {

// Renders each frame on demand by calling one of two generators held by value. generator_ points
// at back_ or front_ inside this object, so it owns nothing, and it is null while the source is
// closed or after a failed open.
class SyntheticFrameSource final : public FrameSource {
 public:
  SyntheticFrameSource(const FrameSourceSettings& settings, FrameGenerator back, FrameGenerator front,
                       const Clock* clock)
      : FrameSource(settings, clock), back_(std::move(back)), front_(std::move(front)) {}
  ~SyntheticFrameSource() override { Dispose(); }

  std::string Description() const override {
    if (generator_ == nullptr) return "";
    return std::string("synthetic ") + (front_facing_ ? "front" : "back");
  }

 protected:
  FrameSourceError OpenCamera(bool front_facing) override {
    generator_ = front_facing && front_ ? &front_ : &back_;
    front_facing_ = front_facing;
    // An empty callback is refused here, so GrabNewest can call through generator_ without testing
    // it.
    if (!*generator_) {
      generator_ = nullptr;
      return FrameSourceError::CameraNotFound;
    }
    delivered_ = -1;
    return FrameSourceError::None;
  }

  void CloseCamera() override { generator_ = nullptr; }

  Grab GrabNewest(cv::Mat& rgba, FrameSourceError* error) override {
    // The fallback of 30 keeps the division below away from zero; at 30 fps, frame 45 is rendered
    // for time 1.5 s.
    const double fps = Settings().requested_fps > 0.0f ? Settings().requested_fps : 30.0;
    const long due = delivered_ < 0 ? 0 : DueFrameIndex(fps);
    if (due <= delivered_) return Grab::None;
    // Moved on before rendering, so an index is asked for once even if it fails. If due jumps from
    // 3 to 7, frames 4 to 6 are not rendered.
    delivered_ = due;
    // False from the generator means its sequence is over, so this is an end and *error stays
    // untouched.
    if (!(*generator_)(static_cast<int>(due), static_cast<double>(due) / fps, rgba)) {
      return Grab::Ended;
    }
    if (rgba.empty() || rgba.type() != CV_8UC4) {
      LogWarning("synthetic frame is not an 8-bit RGBA picture");
      *error = FrameSourceError::ReadFailed;
      return Grab::Failed;
    }
    return Grab::NewFrame;
  }

 private:
  FrameGenerator back_;
  FrameGenerator front_;
  FrameGenerator* generator_ = nullptr;
  bool front_facing_ = false;
  long delivered_ = -1;
};

}  // namespace

std::unique_ptr<FrameSource> CreateSyntheticFrameSource(const FrameSourceSettings& settings, FrameGenerator back,
                                                        FrameGenerator front, const Clock* clock) {
  return std::make_unique<SyntheticFrameSource>(settings, std::move(back), std::move(front), clock);
}

}  // namespace platform
