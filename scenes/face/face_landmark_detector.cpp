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
#include "scenes/face/dlib_grey_view.h"
#include "scenes/face/face_box_refiner.h"
#include "scenes/face/landmark_model.h"
#include "platform/log/log.h"

using grey_view::GreyView;

namespace {

// With a search area, the width of the face box against the area's: the area the jig names
// holds a face box about 0.7 of its width; a face at the picture's edge, whose area is cut, or
// of another size than the area expects is searched at the reduced scale.
constexpr double kFaceInAreaMin = 0.5;
constexpr double kFaceInAreaMax = 1.0;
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
std::shared_ptr<const LandmarkModel> SharedShapePredictor(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const LandmarkModel>> cache;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = cache.find(path);
  if (found != cache.end()) return found->second;
  std::shared_ptr<const LandmarkModel> loaded;
  if (path.empty() || !IsReadableFile(path)) {
    platform::LogError("[FaceLandmarkDetector] shape predictor file cannot be read: \"" + path + "\"");
  } else {
    try {
      auto predictor = std::make_shared<LandmarkModel>();
      if (!predictor->Read(path)) {
        platform::LogError("[FaceLandmarkDetector] not a shape predictor: " + path);
      } else if (predictor->num_parts() != static_cast<unsigned long>(FaceLandmarkDetector::kLandmarkCount)) {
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
  FaceBoxRefiner refiner{faces};
  std::shared_ptr<const LandmarkModel> predictor;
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
    const auto fit = [&](const dlib::rectangle& face) {
      const dlib::full_object_detection shape = (*impl_->predictor)(GreyView{&grey}, face);
      if (shape.num_parts() != static_cast<unsigned long>(kLandmarkCount)) return 0;
      landmarks.reserve(kLandmarkCount);
      for (unsigned long i = 0; i < shape.num_parts(); ++i) {
        landmarks.emplace_back(static_cast<float>(shape.part(i).x()), static_cast<float>(shape.part(i).y()));
      }
      return kLandmarkCount;
    };
    double confidence = 0.0;
    // In an area, the face is searched as dlib's search over the whole picture at full
    // resolution finds it, on the few pyramid levels whose window a face there fills and only
    // inside the area: its box, and the landmarks fitted in it, are those of the full search.
    if (!whole) {
      dlib::rectangle face;
      if (impl_->refiner.Find(grey, area, kFaceInAreaMin * area.width, kFaceInAreaMax * area.width, face, confidence)) {
        return fit(face);
      }
    }
    // Else the face is found at a reduced scale, then its box found again as the full search
    // places it, on the few pyramid levels and the small area the reduced-scale hit names.
    // Where the full search would score nothing there, the reduced-scale box stays.
    // A face filling much of the area can fall between the detector's window sizes at one
    // scale: a second scale half a step larger is tried when the first finds none.
    const double wanted = (whole ? kSearchWidthWhole : kSearchWidthWithArea) / double(area.width);
    double scale = 1.0;
    auto best = impl_->detections.end();
    for (const double step : {1.0, std::sqrt(6.0 / 5.0)}) {
      scale = std::min(1.0, wanted * step);
      if (scale >= 1.0) {
        impl_->small = grey(area);
      } else {
        cv::resize(grey(area), impl_->small, cv::Size(), scale, scale, cv::INTER_AREA);
      }
      impl_->detections.clear();
      impl_->faces(GreyView{&impl_->small}, impl_->detections);
      best = std::max_element(impl_->detections.begin(), impl_->detections.end(),
                              [](const dlib::rect_detection& a, const dlib::rect_detection& b) {
                                return a.detection_confidence < b.detection_confidence;
                              });
      if (best != impl_->detections.end() || scale >= 1.0) break;
    }
    if (best == impl_->detections.end()) return 0;
    const auto toPicture = [&](long v, int offset) { return static_cast<long>(std::lround(v / scale)) + offset; };
    dlib::rectangle face(toPicture(best->rect.left(), area.x), toPicture(best->rect.top(), area.y),
                         toPicture(best->rect.right(), area.x), toPicture(best->rect.bottom(), area.y));
    const bool searchedAsTheFullSearch = whole && scale >= 1.0;
    dlib::rectangle refined;
    if (!searchedAsTheFullSearch && impl_->refiner.Refine(grey, face, refined, confidence)) face = refined;
    return fit(face);
  } catch (const std::exception& e) {
    platform::LogError(std::string("[FaceLandmarkDetector] detection failed: ") + e.what());
    landmarks.clear();
    return 0;
  }
}
