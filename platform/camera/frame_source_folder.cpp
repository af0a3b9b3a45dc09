// Folder backend: the pictures of a folder in name order, one per frame at the requested rate.
// Pictures are read by the one picture reader (PNG and JPEG, sizes checked) into a buffer reused
// from frame to frame; the frame changes only when a picture was read whole.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "platform/camera/frame_source.h"
#include "platform/image/picture_reader.h"
#include "platform/log/log.h"

namespace platform {
namespace {

bool IsPictureName(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg";
}

class FolderFrameSource final : public FrameSource {
 public:
  FolderFrameSource(const FrameSourceSettings& settings, std::string back_folder, std::string front_folder,
                    const Clock* clock)
      : FrameSource(settings, clock), back_folder_(std::move(back_folder)), front_folder_(std::move(front_folder)) {}
  ~FolderFrameSource() override { Dispose(); }

  std::string Description() const override {
    if (files_.empty()) return "";
    return "folder " + folder_ + " (" + std::to_string(files_.size()) + " pictures)";
  }

 protected:
  FrameSourceError OpenCamera(bool front_facing) override {
    folder_ = front_facing && !front_folder_.empty() ? front_folder_ : back_folder_;
    files_.clear();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec) && IsPictureName(it->path())) files_.push_back(it->path());
    }
    if (files_.empty()) {
      LogWarning("no pictures in folder: " + folder_);
      return FrameSourceError::CameraNotFound;
    }
    std::sort(files_.begin(), files_.end());
    refused_.assign(files_.size(), 0);
    delivered_ = -1;
    return FrameSourceError::None;
  }

  void CloseCamera() override {
    files_.clear();
    refused_.clear();
  }

  Grab GrabNewest(cv::Mat& rgba, FrameSourceError* error) override {
    const long count = static_cast<long>(files_.size());
    long due = delivered_ < 0 ? 0 : DueFrameIndex(Settings().requested_fps);
    if (!Settings().loop && due >= count) {
      if (delivered_ >= count - 1) return Grab::Ended;
      due = count - 1;
    }
    if (due <= delivered_) return Grab::None;
    const std::size_t index = static_cast<std::size_t>(due % count);
    const std::filesystem::path& file = files_[index];
    const bool first = delivered_ < 0;
    delivered_ = due;
    std::string reason;
    if (!ReadPicture(file.string(), decoded_, reason, &bytes_)) {
      // Said once per picture, not on every pass of a looping folder.
      if (!refused_[index]) LogWarning("picture cannot be read: " + file.string() + ": " + reason);
      refused_[index] = 1;
      if (first) {
        *error = FrameSourceError::OpenFailed;
        return Grab::Failed;
      }
      return Grab::None;  // the last good picture stays on show
    }
    decoded_.copyTo(rgba);
    return Grab::NewFrame;
  }

 private:
  std::string back_folder_;
  std::string front_folder_;
  std::string folder_;
  std::vector<std::filesystem::path> files_;
  std::vector<char> refused_;  // per file: its refusal was logged
  std::vector<unsigned char> bytes_;
  cv::Mat decoded_;
  long delivered_ = -1;
};

}  // namespace

std::unique_ptr<FrameSource> CreateFolderFrameSource(const FrameSourceSettings& settings,
                                                     const std::string& back_folder, const std::string& front_folder,
                                                     const Clock* clock) {
  return std::make_unique<FolderFrameSource>(settings, back_folder, front_folder, clock);
}

}  // namespace platform
