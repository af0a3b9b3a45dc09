// dlib's frontal face detector and 68-point shape predictor behind one call: the face detector
// component hands it its working picture after a capture and gets the 68 landmarks of the first
// face. The shape predictor model (~100 MB) is read once per process and shared by every
// detector built from the same file.
#pragma once

#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Resources;
}

class FaceLandmarkDetector {
 public:
  static constexpr int kLandmarkCount = 68;
  static constexpr int kRefusedInput = -1;  // empty picture or unsupported pixel type
  static constexpr int kNoModel = -2;       // the shape predictor could not be read

  // Where Debian's libdlib-data installs the 68-point model.
  static constexpr const char* kInstalledModelPath = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
  // Environment variable that names the model file when the assets do not hold it.
  static constexpr const char* kModelEnvironmentVariable = "KESTRALON_FACE_MODEL";

  // The readable model file for the asset name `fileName`: the file in the package assets,
  // else the file named by KESTRALON_FACE_MODEL, else the installed model; "" when none exists.
  static std::string ResolveModelPath(const platform::Resources& resources, std::string_view fileName);

  // A detector with the shape predictor read from `modelPath` (shared with earlier detectors of
  // the same file). An unreadable or empty path leaves it without a model (logged once per path).
  explicit FaceLandmarkDetector(const std::string& modelPath);
  ~FaceLandmarkDetector();
  FaceLandmarkDetector(const FaceLandmarkDetector&) = delete;
  FaceLandmarkDetector& operator=(const FaceLandmarkDetector&) = delete;

  // True when the shape predictor was read.
  bool hasModel() const;

  // Finds faces on a top-down picture (8-bit grey, RGB or RGBA) and the 68 landmarks inside the
  // most confident face rectangle dlib returns, in pixels (x right, y down). The face is found at
  // a reduced scale inside searchArea (picture px; empty or outside the picture: the whole
  // picture), its box then found again as dlib's search over the whole picture at full
  // resolution places it, and the landmarks fitted in it at full resolution: they are those of
  // the full search. Returns 68, 0 when no face was found,
  // kRefusedInput or kNoModel; `landmarks` is emptied unless 68 are returned.
  int Detect(const cv::Mat& picture, std::vector<cv::Point2f>& landmarks, cv::Rect searchArea = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
