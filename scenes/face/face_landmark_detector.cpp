#include "scenes/face/face_landmark_detector.h"

#include <cstdlib>
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <opencv2/imgproc.hpp>

#include "platform/fs/resources.h"
#include "platform/log/log.h"

namespace {

bool IsReadableFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  std::ifstream probe(path, std::ios::binary);
  return probe.good();
}

// Process-wide cache of shape predictors by file path: the model takes about a second to read
// and is only read from afterwards. A path that failed is remembered as null and not retried.
std::shared_ptr<const dlib::shape_predictor> SharedShapePredictor(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const dlib::shape_predictor>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  std::shared_ptr<const dlib::shape_predictor> loaded;
  if (path.empty() || !IsReadableFile(path)) {
    platform::LogError("[FaceLandmarkDetector] shape predictor file cannot be read: \"" + path + "\"");
  } else {
    try {
      auto predictor = std::make_shared<dlib::shape_predictor>();
      dlib::deserialize(path) >> *predictor;
      if (predictor->num_parts() != static_cast<unsigned long>(FaceLandmarkDetector::kLandmarkCount)) {
        platform::LogError("[FaceLandmarkDetector] shape predictor has " + std::to_string(predictor->num_parts()) +
                           " points, 68 expected: " + path);
      } else {
        loaded = std::move(predictor);
      }
    } catch (const std::exception& e) {
      platform::LogError(std::string("[FaceLandmarkDetector] shape predictor not read: ") + e.what());
    }
  }
  cache.emplace(path, loaded);
  return loaded;
}

// dlib builds its frontal face detector from embedded data (about 0.3 s); every detector copies
// one built once.
const dlib::frontal_face_detector& FrontalFaceDetectorPrototype() {
  static const dlib::frontal_face_detector prototype = dlib::get_frontal_face_detector();
  return prototype;
}

}  // namespace

struct FaceLandmarkDetector::Impl {
  dlib::frontal_face_detector faces = FrontalFaceDetectorPrototype();
  std::shared_ptr<const dlib::shape_predictor> predictor;
  cv::Mat grey;  // reused between calls
  dlib::array2d<unsigned char> image;
};

std::string FaceLandmarkDetector::ResolveModelPath(const platform::Resources& resources, std::string_view fileName) {
  if (!fileName.empty()) {
    const std::filesystem::path asset = resources.Find(fileName);
    if (IsReadableFile(asset)) return asset.string();
  }
  if (const char* named = std::getenv(kModelEnvironmentVariable); named != nullptr && *named != '\0') {
    if (IsReadableFile(named)) return named;
    platform::LogWarning(std::string("[FaceLandmarkDetector] ") + kModelEnvironmentVariable +
                         " names no readable file: " + named);
  }
  if (IsReadableFile(kInstalledModelPath)) return kInstalledModelPath;
  return "";
}

FaceLandmarkDetector::FaceLandmarkDetector(const std::string& modelPath) : impl_(std::make_unique<Impl>()) {
  impl_->predictor = SharedShapePredictor(modelPath);
}

FaceLandmarkDetector::~FaceLandmarkDetector() = default;

bool FaceLandmarkDetector::hasModel() const {
  return impl_->predictor != nullptr;
}

int FaceLandmarkDetector::Detect(const cv::Mat& picture, std::vector<cv::Point2f>& landmarks) {
  landmarks.clear();
  if (picture.empty() || picture.depth() != CV_8U || picture.dims != 2) return kRefusedInput;
  const int channels = picture.channels();
  if (channels != 1 && channels != 3 && channels != 4) return kRefusedInput;
  if (!impl_->predictor) return kNoModel;
  try {
    if (channels == 4) {
      cv::cvtColor(picture, impl_->grey, cv::COLOR_RGBA2GRAY);
    } else if (channels == 3) {
      cv::cvtColor(picture, impl_->grey, cv::COLOR_RGB2GRAY);
    } else {
      picture.copyTo(impl_->grey);
    }
    const cv::Mat& grey = impl_->grey;
    impl_->image.set_size(grey.rows, grey.cols);
    for (int r = 0; r < grey.rows; ++r) {
      const unsigned char* row = grey.ptr<unsigned char>(r);
      for (int c = 0; c < grey.cols; ++c) impl_->image[r][c] = row[c];
    }
    const std::vector<dlib::rectangle> found = impl_->faces(impl_->image);
    if (found.empty()) return 0;
    // Only the first rectangle counts; the landmarks are searched inside it.
    const dlib::full_object_detection shape = (*impl_->predictor)(impl_->image, found.front());
    if (shape.num_parts() != static_cast<unsigned long>(kLandmarkCount)) return 0;
    landmarks.reserve(kLandmarkCount);
    for (unsigned long i = 0; i < shape.num_parts(); ++i) {
      landmarks.emplace_back(static_cast<float>(shape.part(i).x()), static_cast<float>(shape.part(i).y()));
    }
    return kLandmarkCount;
  } catch (const std::exception& e) {
    platform::LogError(std::string("[FaceLandmarkDetector] detection failed: ") + e.what());
    landmarks.clear();
    return 0;
  }
}
