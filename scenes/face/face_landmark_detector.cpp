#include "scenes/face/face_landmark_detector.h"

#include <cstdlib>
#include <dlib/image_processing.h>
#include <dlib/image_processing/frontal_face_detector.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

#include "platform/fs/resources.h"
#include "platform/log/log.h"

namespace grey_view {

// An 8-bit grey cv::Mat seen through dlib's generic image interface, so that the face search and
// the shape predictor read the picture where it lies instead of a copy. The accessors are found
// by argument-dependent lookup.
struct GreyView {
  const cv::Mat* mat = nullptr;
};
inline long num_rows(const GreyView& v) {
  return v.mat->rows;
}
inline long num_columns(const GreyView& v) {
  return v.mat->cols;
}
inline const void* image_data(const GreyView& v) {
  return v.mat->data;
}
inline long width_step(const GreyView& v) {
  return static_cast<long>(v.mat->step[0]);
}

}  // namespace grey_view

namespace dlib {
template <>
struct image_traits<grey_view::GreyView> {
  typedef unsigned char pixel_type;
};
}  // namespace dlib

using grey_view::GreyView;

namespace {

// Width the face search area is scaled to: a face then spans about 150 px, well above the
// detector's 80 px window, and the search costs a few milliseconds.
constexpr int kSearchWidthWithArea = 200;
// Without an area the whole picture is searched at this width (a face filling a third of the
// picture's width still spans more than 100 px).
constexpr int kSearchWidthWhole = 360;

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
  cv::Mat grey;   // reused between calls: the whole picture, full resolution
  cv::Mat small;  // the search area at the search scale
  std::vector<dlib::rect_detection> detections;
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

int FaceLandmarkDetector::Detect(const cv::Mat& picture, std::vector<cv::Point2f>& landmarks, cv::Rect searchArea) {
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
    cv::Rect area = searchArea & cv::Rect(0, 0, grey.cols, grey.rows);
    const bool whole = area.width < 2 || area.height < 2;
    if (whole) area = cv::Rect(0, 0, grey.cols, grey.rows);
    // The face is searched at a reduced scale and its landmarks fitted on the full picture.
    // The face boxes of the detector come in steps of 6/5 in size; a box a step too large or
    // small misplaces the landmarks. The area is searched at two scales half a step apart and
    // the more confident face kept, as a full-resolution search keeps the best of all sizes.
    const double wanted = (whole ? kSearchWidthWhole : kSearchWidthWithArea) / double(area.width);
    double bestScale = 1.0, bestConfidence = -1e300;
    dlib::rectangle best;
    bool found = false;
    for (const double step : {1.0, std::sqrt(6.0 / 5.0)}) {
      const double scale = std::min(1.0, wanted * step);
      if (scale >= 1.0) {
        impl_->small = grey(area);
      } else {
        cv::resize(grey(area), impl_->small, cv::Size(), scale, scale, cv::INTER_AREA);
      }
      impl_->detections.clear();
      impl_->faces(GreyView{&impl_->small}, impl_->detections);
      for (const dlib::rect_detection& d : impl_->detections) {
        if (d.detection_confidence > bestConfidence) {
          bestConfidence = d.detection_confidence;
          best = d.rect;
          bestScale = scale;
          found = true;
        }
      }
      if (scale >= 1.0) break;
    }
    if (!found) return 0;
    // The landmarks are searched inside the most confident face.
    const auto toPicture = [&](long v, int offset) { return static_cast<long>(std::lround(v / bestScale)) + offset; };
    const dlib::rectangle face(toPicture(best.left(), area.x), toPicture(best.top(), area.y),
                               toPicture(best.right(), area.x), toPicture(best.bottom(), area.y));
    const dlib::full_object_detection shape = (*impl_->predictor)(GreyView{&grey}, face);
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
