#include "scenes/face/still_face_analysis.h"

#include "platform/render/texture.h"

StillFaceAnalysis::StillFaceAnalysis(const std::string& modelPath) : detector_(std::make_unique<FaceDetector>()) {
  detector_->faceLandmarkDetector = std::make_unique<FaceLandmarkDetector>(modelPath);
  detector_->dlibShapePredictorFilePath = modelPath;
}

StillFaceAnalysis::~StillFaceAnalysis() = default;

bool StillFaceAnalysis::hasModel() const {
  return detector_->faceLandmarkDetector && detector_->faceLandmarkDetector->hasModel();
}

bool StillFaceAnalysis::Analyse(const cv::Mat& rgba, cv::Rect2f searchArea) {
  FaceDetector& face = *detector_;
  face.Capture();
  if (rgba.empty() || rgba.type() != CV_8UC4) return false;
  // The detector's working picture runs bottom-up, as the rendered frame does; the texture of
  // the last picture is refilled when the size is the same.
  if (!picture_ || !picture_->CopyFromMat(rgba, true)) {
    picture_ = platform::Texture::FromMat(rgba, true, platform::TextureFormat::ARGB32);
  }
  face.texture = picture_;
  face.faceSearchArea = searchArea;
  if (!face.AnalyseLandmarks(rgba)) return false;
  face.faceDetectResult = true;
  face.faceDetected = face.AnalyseIrises();
  face.requestIrisDetection = face.faceDetected;
  return face.faceDetected;
}
