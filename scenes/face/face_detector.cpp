/*
 * Takes a capture from the rendered image to a result in two steps, one per call of OnRenderImage.
 * After Capture() the first call copies the image into `texture`, finds the face landmarks and
 * cuts a grey box around both eyes; the next searches those boxes for iris circles, picks one per
 * eye and moves it onto the pupil. The flags onCapture, faceDetectResult, faceDetected and
 * requestIrisDetection decide which step runs, and a finished or failed capture stays idle until
 * the next Capture(). Landmarks and eye boxes count rows from the top while `texture` and the eye
 * pictures count them from the bottom, so cuts between them convert y.
 */
#include "scenes/face/face_detector.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <opencv2/imgproc.hpp>

#include "platform/log/log.h"
#include "platform/render/screen.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/rect_transform.h"

namespace {

constexpr int kLeftEyeBase = 42;
constexpr int kRightEyeBase = 36;

// A new ARGB texture of the size of `target` (1 x 1 when there is none yet).
platform::TexturePtr WorkingTexture(const platform::RenderTexturePtr& target) {
  const int width = target ? target->width() : 1;
  const int height = target ? target->height() : 1;
  return platform::Texture::Create(width, height, platform::TextureFormat::ARGB32);
}

// A side of at least 1 px is kept because the callers divide the screen size by a ratio: 3 px at a
// ratio of 4 would give 0.
platform::RenderTexturePtr MakeTarget(int width, int height, const char* name) {
  auto target = platform::RenderTexture::Create(std::max(1, width), std::max(1, height), 0);
  target->name = name;
  return target;
}

}  // namespace

FaceDetector::FaceDetector() = default;
FaceDetector::~FaceDetector() = default;

void FaceDetector::Start() {
  dlibShapePredictorFilePath =
      FaceLandmarkDetector::ResolveModelPath(runtime().resources(), dlibShapePredictorFileName);
  if (dlibShapePredictorFilePath.empty()) {
    platform::LogError("[FaceDetector] shape predictor file \"" + dlibShapePredictorFileName +
                       "\" does not exist; copy it into the app package's asset folder");
  }
  // Without a model the detector is still made: it then reports every capture as no face.
  faceLandmarkDetector = std::make_unique<FaceLandmarkDetector>(dlibShapePredictorFilePath);

  irisDetector = runtime().FindComponent<FaceDetectionController>();
  // The interface is not itself a Component, so this casts across to the controller's other base.
  // PreviewInitialized and DebugMode require both pointers; a controller that is no Component
  // counts as absent, and OnRenderImage then does nothing.
  irisDetectorComponent_ = dynamic_cast<platform::Component*>(irisDetector);
}

void FaceDetector::OnDestroy() {
  faceLandmarkDetector.reset();
  ResetListenerFaceDetectedDone();
}

bool FaceDetector::PreviewInitialized() const {
  return irisDetector != nullptr && irisDetectorComponent_ && irisDetector->IsPreviewInitialized();
}

bool FaceDetector::DebugMode() const {
  return irisDetector != nullptr && irisDetectorComponent_ && irisDetector->IsDebugMode();
}

// Sizes the three targets from the screen and points the camera at the full-size one, copying the
// main camera's orthographic size so both show the same extent. It ends in preview, so no search
// runs until Capture() is called.
void FaceDetector::Initialize() {
  platform::LogInfo("[FaceDetector] Initialize");
  camera = GetComponent<platform::Camera>();
  if (camera != nullptr) {
    if (const platform::Camera* mainCamera = platform::Camera::main(); mainCamera != nullptr) {
      camera->orthographicSize = mainCamera->orthographicSize;
    }
  }
  const int width = platform::Screen::width();
  const int height = platform::Screen::height();
  // Ratios below 1 count as 1, which rules out a division by zero. A 1080 px wide screen at a
  // ratio of 4 gives a 270 px wide capture.
  const int captureRatio = std::max(1, captureSampleRatio);
  const int previewRatio = std::max(1, previewSampleRatio);
  rtOriginalVision = MakeTarget(width, height, "OriginalVision");
  rtCapture = MakeTarget(width / captureRatio, height / captureRatio, "Capture");
  rtPreview = MakeTarget(width / previewRatio, height / previewRatio, "Preview");
  if (camera != nullptr) camera->SetTargetTexture(rtOriginalVision);
  Preview();
}

void FaceDetector::Preview() {
  onCapture = false;
  faceDetectResult = false;
  faceDetected = false;
  texture = WorkingTexture(rtPreview);
  // While this is off, OnDetect leaves the circle radii alone, so values from SetHoughCircleRadius
  // stay in force.
  analogizeIrisSize = false;
}

// Rearms both steps: faceDetectResult off lets the landmark step run again, and
// requestIrisDetection off lets the iris step follow it.
void FaceDetector::Capture() {
  onCapture = true;
  faceDetectResult = false;
  faceDetected = false;
  requestIrisDetection = false;
  // Nothing of the previous capture survives: a capture without a face has no candidates.
  for (Eye* eye : {&leftEye, &rightEye}) {
    for (Iris& iris : eye->iris) iris = Iris{};
    eye->pupilLocated = false;
  }
  texture = WorkingTexture(rtCapture);
  analogizeIrisSize = true;
}

// Replaces the former listener rather than adding to it. An empty callback still leaves an event,
// just one that calls nobody.
void FaceDetector::SetListenerFaceDetectedDone(std::function<void()> callback) {
  ResetListenerFaceDetectedDone();
  onFaceDetectedDone = std::make_unique<platform::Event<>>();
  if (callback) onFaceDetectedDone->AddListener(std::move(callback));
}

void FaceDetector::ResetListenerFaceDetectedDone() {
  if (!onFaceDetectedDone) return;
  onFaceDetectedDone->RemoveAllListeners();
  onFaceDetectedDone.reset();
}

// Holds only until the next landmark search of a capture, since OnDetect then derives both radii
// from the distance between the eyes.
void FaceDetector::SetHoughCircleRadius(int radius, bool left) {
  (left ? leftEye : rightEye).houghCircleRadius = radius;
}

int FaceDetector::GetHoughCircleRadius(bool left) const {
  return (left ? leftEye : rightEye).houghCircleRadius;
}

void FaceDetector::RaiseFaceDetectedDone() {
  // A listener may replace or drop the event while it runs; Event copes with that.
  if (onFaceDetectedDone) onFaceDetectedDone->Invoke();
}

void FaceDetector::OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) {
  (void)destination;
  if (!PreviewInitialized()) return;
  if (!onCapture) {
    faceDetectResult = false;
    faceDetected = false;
    return;
  }
  if (!faceDetectResult) {
    LandmarkStep(source);
    return;
  }
  IrisStep();
}

// Raises the done event only when no usable face was found; with a face, the event waits for
// IrisStep to finish.
void FaceDetector::LandmarkStep(platform::RenderTexture& source) {
  if (!rtCapture) rtCapture = MakeTarget(source.width(), source.height(), "Capture");
  // The copy below covers the whole capture target, and GenerateEyesArea takes the texture's size
  // as the picture's size, so the two must agree.
  if (!texture || texture->width() != rtCapture->width() || texture->height() != rtCapture->height()) {
    texture = WorkingTexture(rtCapture);
  }
  platform::Graphics::Blit(&source, rtCapture.get());
  texture->ReadPixels(*rtCapture, {0, 0, rtCapture->width(), rtCapture->height()}, 0, 0);

  AnalyseLandmarks(texture->ToMat(true));
  // Set before the event is raised: a listener that calls Capture() clears it again, and setting
  // it afterwards would skip the new capture's landmark search.
  faceDetectResult = true;
  if (!faceDetected) RaiseFaceDetectedDone();
}

// `texture` must already hold the same picture as `upright`: landmarks are found in `upright`, but
// the eye boxes are checked against and cut from `texture`.
bool FaceDetector::AnalyseLandmarks(const cv::Mat& upright) {
  faceLandmarkPoints.clear();
  int found = 0;
  if (faceLandmarkDetector) {
    cv::Rect area;
    if (!faceSearchArea.empty()) {
      // faceSearchArea holds fractions of the picture, so it fits any capture size: x = 0.25 on
      // 1080 columns becomes pixel 270. When it is empty, `area` stays an empty rectangle.
      area =
          cv::Rect(static_cast<int>(faceSearchArea.x * upright.cols), static_cast<int>(faceSearchArea.y * upright.rows),
                   static_cast<int>(faceSearchArea.width * upright.cols),
                   static_cast<int>(faceSearchArea.height * upright.rows));
    }
    found = faceLandmarkDetector->Detect(upright, faceLandmarkPoints, area);
  }
  // OnDetect runs only on a complete landmark set, and a face whose eye boxes cannot be cut counts
  // as not detected.
  faceDetected = found == FaceLandmarkDetector::kLandmarkCount && OnDetect();
  return faceDetected;
}

// Both eyes need at least one circle; the right one is not searched once the left has failed.
// LocatePupil comes last because it moves the recommended candidate, and its result is not part of
// the answer: without a pupil the circle's own centre stands.
bool FaceDetector::AnalyseIrises() {
  DetectIris(leftEye);
  bool found = DetermineIrisIntelligence(leftEye);
  if (found) {
    DetectIris(rightEye);
    found = DetermineIrisIntelligence(rightEye);
  }
  if (found) {
    LocatePupil(leftEye);
    LocatePupil(rightEye);
  }
  return found;
}

// Runs once per capture: success sets requestIrisDetection and failure clears faceDetected, and
// either makes the next call return at once.
void FaceDetector::IrisStep() {
  if (!faceDetected || requestIrisDetection) return;
  if (AnalyseIrises()) {
    // Set ahead of the events so that a Capture() called from a listener keeps its own cleared
    // flag.
    requestIrisDetection = true;
    onIrisDetected.Invoke();
    RaiseFaceDetectedDone();
  } else {
    faceDetected = false;
    RaiseFaceDetectedDone();
  }
}

bool FaceDetector::OnDetect() {
  leftEye.pupilLocated = false;
  rightEye.pupilLocated = false;
  if (faceLandmarkPoints.size() < static_cast<size_t>(FaceLandmarkDetector::kLandmarkCount)) return false;
  for (int i = 0; i < 6; ++i) {
    leftEye.points[i] = faceLandmarkPoints[kLeftEyeBase + i];
    rightEye.points[i] = faceLandmarkPoints[kRightEyeBase + i];
  }
  if (analogizeIrisSize) {
    // The distance between landmarks 42 and 36 serves as the scale of the face, so the expected
    // iris radius grows with the face in the picture.
    const cv::Point2f d = leftEye.points[0] - rightEye.points[0];
    const float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // 0.015625 is 1/64. With a distance of 256 px and desireIrisSize 12 the radius is 256 / 64 *
    // 12 / 2 = 24 px; fractions are dropped.
    const int radius = static_cast<int>(distance * 0.015625f * desireIrisSize * 0.5f);
    leftEye.houghCircleRadius = radius;
    rightEye.houghCircleRadius = radius;
  }
  return GenerateEyesArea(leftEye) && GenerateEyesArea(rightEye);
}

// Spans the box from corner point 0 to corner point 3 and from the higher upper-lid point to the
// lower lower-lid point, then widens it by areaOptiFactor on every side. Corners at x = 100 and
// 140 with a factor of 10 give x = 90 and width 60.
bool FaceDetector::GenerateEyesArea(Eye& eye) {
  const int f = areaOptiFactor;
  const auto& p = eye.points;
  const int top = std::min(static_cast<int>(p[1].y), static_cast<int>(p[2].y));
  const int bottom = std::max(static_cast<int>(p[4].y), static_cast<int>(p[5].y));
  eye.x = static_cast<int>(p[0].x) - f;
  eye.y = top - f;
  eye.width = static_cast<int>(p[3].x) - static_cast<int>(p[0].x) + 2 * f;
  eye.height = bottom - top + 2 * f;
  if (!texture) return false;
  const int textureWidth = texture->width();
  const int textureHeight = texture->height();
  // The comparisons are strict, so a box that merely touches the picture's border is refused too.
  // This also keeps the cut below inside the texture.
  if (eye.x <= 0 || eye.y <= 0 || eye.x + eye.width >= textureWidth || eye.y + eye.height >= textureHeight) {
    return false;
  }
  // Landmarks out of order would give an empty or inverted box: no eye picture to search.
  if (eye.width < 1 || eye.height < 1) return false;
  try {
    // The block counted from the bottom row; grey without flipping, so the picture's first row
    // is the box's lowest row.
    const cv::Rect block(eye.x, textureHeight - eye.y - eye.height, eye.width, eye.height);
    cv::Mat grey;
    cv::cvtColor(texture->pixels()(block), grey, cv::COLOR_RGBA2GRAY);
    eye.mat = grey;
  } catch (const std::exception& e) {
    platform::LogError(std::string("[FaceDetector] eye picture not cut: ") + e.what());
    return false;
  }
  if (DebugMode() && eye.imageMat) ShowDebugView(eye.imageMat, eye.mat);
  return true;
}

void FaceDetector::ShowDebugView(const platform::Ref<platform::RawImage>& view, const cv::Mat& picture) const {
  platform::RawImage* image = view.get();
  if (image == nullptr || picture.empty()) return;
  // Eye pictures already run bottom-up, as textures do.
  image->texture = platform::Texture::FromMat(picture, false);
  image->SetNativeSize();
}

// Fills nine candidates, one per radius window, from a contrast-stretched and blurred copy of the
// eye picture. A candidate of size 0 means its window found no circle, and
// DetermineIrisIntelligence skips it.
void FaceDetector::DetectIris(Eye& eye) {
  for (Iris& iris : eye.iris) {
    iris.point = {0, 0};
    iris.size = 0;
    iris.mat.release();
  }
  if (eye.mat.empty() || eye.mat.type() != CV_8UC1) return;
  const bool debug = DebugMode();
  cv::Mat work;
  try {
    // Stretching the grey values to 0..255 lets the same edge threshold serve dark and bright
    // captures.
    cv::normalize(eye.mat, work, 0, 255, cv::NORM_MINMAX, CV_8UC1);
    if (debug) ShowDebugView(eye.imageNormalize, work);
    if (blurSize > 0) {
      // OpenCV accepts only odd kernel sizes, so 4 becomes 5. The member itself is changed and
      // keeps the new value for later searches.
      if (blurSize != 1 && blurSize % 2 == 0) blurSize += 1;
      cv::GaussianBlur(work, work, cv::Size(blurSize, blurSize), blurSigma, blurSigma);
      if (debug) ShowDebugView(eye.imageGaussianBlur, work);
    }
  } catch (const std::exception& e) {
    platform::LogError(std::string("[FaceDetector] eye picture not prepared: ") + e.what());
    return;
  }
  std::vector<cv::Vec3f> circles;
  for (int i = 0; i < 9; ++i) {
    Iris& iris = eye.iris[i];
    // The windows step by one pixel around the expected radius, from -4 to +4. For a radius of 24
    // the bases are 20..28, and with a range of 2 the windows run from 18..22 up to 26..30.
    const int base = eye.houghCircleRadius + i - 9 / 2;
    houghCircleMinRadius = base - houghCircleRange;
    houghCircleMaxRadius = base + houghCircleRange;
    // OpenCV reads a largest radius of 0 or less as "any radius": such a window has no circle.
    if (houghCircleMaxRadius < 1) continue;
    circles.clear();
    try {
      cv::HoughCircles(work, circles, cv::HOUGH_GRADIENT, 1.0, houghCircleMinDist, houghCircleParam1, houghCircleParam2,
                       std::max(0, houghCircleMinRadius), houghCircleMaxRadius);
      if (circles.empty()) continue;
      // OpenCV lists the circles with the strongest support first, so the front one is the best of
      // this window.
      const cv::Vec3f& circle = circles.front();
      iris.point = {circle[0], circle[1]};
      iris.size = circle[2];
      cv::cvtColor(eye.mat, iris.mat, cv::COLOR_GRAY2RGBA);
      cv::circle(iris.mat, cv::Point(static_cast<int>(circle[0]), static_cast<int>(circle[1])),
                 static_cast<int>(circle[2]), cv::Scalar(0, 255, 0, 255), 0);
      if (debug) {
        cv::circle(work, cv::Point(static_cast<int>(circle[0]), static_cast<int>(circle[1])),
                   static_cast<int>(circle[2]), cv::Scalar(255), 1);
      }
    } catch (const std::exception& e) {
      // A tuning value OpenCV refuses fails every search alike: log once, leave the rest empty.
      platform::LogError(std::string("[FaceDetector] circle search failed: ") + e.what());
      iris.point = {0, 0};
      iris.size = 0;
      iris.mat.release();
      break;
    }
  }
  if (debug) ShowDebugView(eye.imageHoughCircles, work);
}

// Recommends the candidate of median size, so a single far too small or too large circle does not
// decide. irisSizes is kept in ascending order while it is filled, and each entry remembers its
// index in eye.iris.
bool FaceDetector::DetermineIrisIntelligence(Eye& eye) {
  irisSizes.clear();
  for (int i = 0; i < 9; ++i) {
    const float size = eye.iris[i].size;
    if (!(size > 0)) continue;
    auto at =
        std::find_if(irisSizes.begin(), irisSizes.end(), [size](const IrisSize& entry) { return entry.size > size; });
    irisSizes.insert(at, IrisSize{size, i});
  }
  if (irisSizes.empty()) return false;
  // Sizes 20, 0, 22, 21 at indices 0..3 sort to 20, 21, 22; the middle entry is 21, so index 3 is
  // chosen. With an even number the upper of the two middle entries wins.
  eye.recommendationIris = irisSizes[irisSizes.size() / 2].index;
  return true;
}

// Returns the area as fractions of the picture, the form AnalyseLandmarks expects in
// faceSearchArea. An empty result stands for unusable marks or an area wholly outside the picture.
cv::Rect2f FaceDetector::FaceSearchAreaAroundJig(const std::array<cv::Point2f, 5>& marks, int width, int height) {
  if (width < 1 || height < 1) return {};
  for (const cv::Point2f& p : marks)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
  const float jig = static_cast<float>(cv::norm(marks[4] - marks[0]));  // 108 mm
  if (!(jig >= 8)) return {};
  // The face around the bar: about 97 mm to either side, 75 mm above it and 150 mm below it.
  const cv::Point2f c = marks[2];
  // The factors are millimetres over the 108 mm bar. A bar 200 px long centred at (540, 800) gives
  // x = 360, y = 660, 360 px wide and 420 px high; on a 1080 x 1920 picture that is about 0.333,
  // 0.344, 0.333 and 0.219.
  const cv::Rect2f area(c.x - 0.9f * jig, c.y - 0.7f * jig, 1.8f * jig, 2.1f * jig);
  const cv::Rect2f inside = area & cv::Rect2f(0, 0, static_cast<float>(width), static_cast<float>(height));
  if (inside.empty()) return {};
  return {inside.x / width, inside.y / height, inside.width / width, inside.height / height};
}

// Turns a point of the bottom-up eye picture into top-down picture coordinates. For a box at y =
// 300 of height 40, row 0 maps to 339 and row 39 to 300.
cv::Point2f FaceDetector::CandidateOnPicture(const Eye& eye, const Iris& iris) {
  // Row 0 of the eye picture is the box's lowest row, y + height - 1 from the top.
  return {static_cast<float>(eye.x) + iris.point.x, static_cast<float>(eye.y + eye.height - 1) - iris.point.y};
}

// Needs the box and points from OnDetect and the recommendation from DetermineIrisIntelligence. On
// failure the candidates keep their circle centres and pupilLocated stays false.
bool FaceDetector::LocatePupil(Eye& eye) {
  eye.pupilLocated = false;
  if (!texture || eye.width < 1 || eye.height < 1) return false;
  std::array<EyeLocator::Candidate, 9> candidates;
  for (size_t i = 0; i < eye.iris.size(); ++i) {
    const Iris& iris = eye.iris[i];
    // Empty candidates are passed along with size 0, so positions in this array match those in
    // eye.iris.
    candidates[i] = {CandidateOnPicture(eye, iris), iris.size};
  }
  // A top-down grey cut around the eye box, wide enough for the iris edge on either side.
  const int margin = static_cast<int>(EyeLocator::ExpectedIrisRadius(eye.points)) * 2 + 2;
  const int textureHeight = texture->height();
  const cv::Rect wanted(eye.x - margin, eye.y - margin, eye.width + 2 * margin, eye.height + 2 * margin);
  // The eye box lies inside the picture, but the added margin may reach past its border, so the
  // cut is clipped.
  const cv::Rect cut = wanted & cv::Rect(0, 0, texture->width(), textureHeight);
  if (cut.empty()) return false;
  try {
    const cv::Rect block(cut.x, textureHeight - cut.y - cut.height, cut.width, cut.height);
    cv::cvtColor(texture->pixels()(block), eyeCut_, cv::COLOR_RGBA2GRAY);
    // Landmarks and candidates count y downwards, so the cut is turned the same way up; cut.tl()
    // then tells Locate where it sits in the picture.
    cv::flip(eyeCut_, eyeCut_, 0);
  } catch (const std::exception& e) {
    platform::LogError(std::string("[FaceDetector] eye picture not cut for the pupil: ") + e.what());
    return false;
  }
  EyeLocator::Result& result = eye.pupilResult;
  if (!eyeLocator_.Locate(eyeCut_, cut.tl(), eye.points, candidates.data(), candidates.size(), result)) {
    return false;
  }
  eye.pupil = result.point;
  eye.pupilLocated = true;
  // The recommended candidate is the marker of the iris scene: its centre goes onto the pupil,
  // counted as the overlay reads it (y up from the box's lower edge).
  Iris& chosen = eye.iris[static_cast<size_t>(std::clamp(eye.recommendationIris, 0, 8))];
  // The clamp keeps the index within the nine candidates. Only the centre moves; the size found by
  // the circle search is kept.
  chosen.point = {eye.pupil.x - static_cast<float>(eye.x), static_cast<float>(eye.y + eye.height) - eye.pupil.y};
  if (!chosen.mat.empty() && chosen.size > 0) {
    // Starts again from the plain eye picture, otherwise the circle drawn by DetectIris at the old
    // centre would remain beside the new one.
    cv::cvtColor(eye.mat, chosen.mat, cv::COLOR_GRAY2RGBA);
    cv::circle(chosen.mat, cv::Point(static_cast<int>(chosen.point.x), static_cast<int>(chosen.point.y)),
               static_cast<int>(chosen.size), cv::Scalar(0, 255, 0, 255), 0);
  }
  return true;
}
