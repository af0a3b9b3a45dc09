#pragma once
// The face detector's analysis of a capture run on one still picture, outside any scene: the 68
// landmarks, the nine iris candidates per eye and the pupils the eye locator places from them,
// exactly as the detector finds them after a capture. The measure command and the tests call it.
// The shape predictor is read once per process (shared with every detector of the same file).

#include <array>
#include <memory>
#include <opencv2/core.hpp>
#include <string>

#include "platform/render/texture.h"
#include "scenes/face/face_detector.h"

class StillFaceAnalysis {
 public:
  // An analysis with the model read from modelPath ("" or unreadable: no face is ever found).
  explicit StillFaceAnalysis(const std::string& modelPath);
  ~StillFaceAnalysis();
  StillFaceAnalysis(const StillFaceAnalysis&) = delete;
  StillFaceAnalysis& operator=(const StillFaceAnalysis&) = delete;

  bool hasModel() const;
  // Analyses a top-down RGBA picture (CV_8UC4), the face searched inside searchArea (fractions
  // of the picture as FaceDetector::faceSearchArea; empty: everywhere). True when a face with two
  // usable eyes and their iris candidates was found; the eyes' `pupilLocated` tell whether each
  // pupil was placed. False for a picture of another type.
  bool Analyse(const cv::Mat& rgba, cv::Rect2f searchArea = {});

  // The detector holding the results: landmarks, both eyes, their candidates and pupils.
  const FaceDetector& detector() const { return *detector_; }
  FaceDetector& detector() { return *detector_; }

 private:
  std::unique_ptr<FaceDetector> detector_;
  platform::TexturePtr picture_;  // the working picture of the last analysis, reused
};
