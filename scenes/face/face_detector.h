// Face and iris analysis of one captured picture: the 68 face landmarks (dlib numbering) and,
// per eye, nine candidate iris circles with one recommended. A component on a camera object of
// its own that renders the scene off screen; the detection-scene controller calls Initialize,
// Capture and Preview, and the screen flow listens to the end-of-detection event. Detection runs
// in the camera's after-render hook on the two frames rendered after Capture: the first finds
// the face and its landmarks, the second searches both irises. Nothing runs during preview.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "engine/eye_locator.h"
#include "platform/render/camera.h"
#include "platform/render/render_texture.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/event.h"
#include "platform/ui/graphic.h"
#include "scenes/face/face_detection_controller.h"
#include "scenes/face/face_landmark_detector.h"

class FaceDetector : public platform::Component, public platform::ImageEffect {
 public:
  // One candidate iris circle of an eye.
  struct Iris {
    cv::Point2f point{0, 0};  // centre, pixels of the eye picture: x from the box's left edge,
                              // y upward from the box's lowest row; (0, 0) when no circle
    float size = 0;           // radius, pixels; 0 = no circle
    cv::Mat mat;              // RGBA eye picture with the circle drawn; empty when no circle
    bool useful = false;      // kept for the record layout; never set or read
  };

  // One eye: its six landmarks, its box on the working picture and its nine candidates.
  struct Eye {
    std::array<cv::Point2f, 6> points{};      // landmarks base + i (42 left, 36 right), pixels, y down
    int x = 0, y = 0, width = 0, height = 0;  // eye box, pixels of `texture`, y down from the top
    std::array<Iris, 9> iris{};
    int recommendationIris = 0;  // index of the recommended candidate
    cv::Mat mat;                 // 8-bit grey eye box, first row = lowest row of the box
    // Optional debug views: eye picture, normalised, blurred, searched with all circles.
    platform::Ref<platform::RawImage> imageMat, imageNormalize, imageGaussianBlur, imageHoughCircles;
    int houghCircleRadius = 20;  // centre radius of the nine searches, pixels
    // The pupil found by the eye locator after the iris search: pixels of `texture`, y down from
    // the top row; valid when `pupilLocated`. The recommended candidate is moved onto it.
    cv::Point2f pupil{0, 0};
    bool pupilLocated = false;
    EyeLocator::Result pupilResult;  // how the locator found it
  };

  struct IrisSize {
    float size = 0;
    int index = 0;  // candidate index 0..8
  };

  FaceDetector();
  ~FaceDetector() override;

  platform::Camera* camera = nullptr;           // this object's camera, taken by Initialize
  platform::RenderTexturePtr rtOriginalVision;  // screen-sized target of `camera`
  platform::RenderTexturePtr rtCapture;         // screen / captureSampleRatio; the captured frame
  platform::RenderTexturePtr rtPreview;         // screen / previewSampleRatio; only its size is used
  platform::TexturePtr texture;                 // working picture, ARGB32, rows bottom-up
  int captureSampleRatio = 1;
  int previewSampleRatio = 2;
  std::unique_ptr<FaceLandmarkDetector> faceLandmarkDetector;  // made in Start; null before
  std::string dlibShapePredictorFileName = "sp_human_face_68.dat";
  std::string dlibShapePredictorFilePath;                 // resolved model file; "" when missing
  FaceDetectionController* irisDetector = nullptr;        // the scene's controller, found in Start
  platform::Event<> onIrisDetected;                       // both eyes have a recommended candidate
  std::vector<cv::Point2f> faceLandmarkPoints;            // 68 landmarks of the last capture, pixels of
                                                          // `texture`, y down from the top row
  float desireIrisSize = 13.0f;                           // scale of the search radius
  int houghCircleRange = 2;                               // half-width of each search's radius window, px
  Eye leftEye;                                            // landmarks 42..47
  Eye rightEye;                                           // landmarks 36..41
  bool requestIrisDetection = false;                      // this capture's iris search succeeded
  std::unique_ptr<platform::Event<>> onFaceDetectedDone;  // raised once per capture; null unless set
  bool faceDetectResult = false;                          // the landmark step of this capture has run
  bool faceDetected = false;                              // a face with two usable eyes was found
  bool onCapture = false;                                 // a capture is being analysed
  bool analogizeIrisSize = true;                          // derive the search radius from the landmarks
  int areaOptiFactor = 10;                                // margin around each eye box, px
  int blurSize = 7;                                       // Gaussian kernel size (made odd)
  int blurSigma = 2;
  int houghCircleMinDist = 200;
  double houghCircleParam1 = 50.0;
  double houghCircleParam2 = 10.0;
  int houghCircleMinRadius = 0;  // radii of the last search (recorded only)
  int houghCircleMaxRadius = 0;
  std::vector<IrisSize> irisSizes;  // working list of DetermineIrisIntelligence
  // Where the face is searched on the next captures: fractions of the picture (x, y, width,
  // height, y down); empty: the whole picture. The jig scene sets it from the found jig.
  cv::Rect2f faceSearchArea;

  // Takes this object's camera, makes the three render targets for the current screen size
  // and enters preview. Called by the controller once the camera preview runs.
  void Initialize();
  // Back to preview: clears the capture flags and remakes `texture` at the preview size.
  void Preview();
  // Requests analysis of the next two rendered frames; remakes `texture` at the capture size.
  void Capture();
  // Replaces the end-of-detection event by one holding only `callback`.
  void SetListenerFaceDetectedDone(std::function<void()> callback);
  // Drops the end-of-detection event and its listeners.
  void ResetListenerFaceDetectedDone();
  // True from Capture until this capture's analysis has ended (no face, no iris, or both eyes'
  // candidates found).
  bool Analysing() const { return onCapture && !(faceDetectResult && (!faceDetected || requestIrisDetection)); }

  void SetHoughCircleRadius(int radius, bool left);
  int GetHoughCircleRadius(bool left) const;
  void SetDesireIrisSize(float size) { desireIrisSize = size; }
  void SetHoughCircleRange(int range) { houghCircleRange = range; }
  void SetHoughCircleParam1(double value) { houghCircleParam1 = value; }
  void SetHoughCircleParam2(double value) { houghCircleParam2 = value; }

  // After-render hook of `camera`: runs the landmark step or the iris step of a capture. Writes
  // nothing to `destination`: this camera's output is not used.
  void OnRenderImage(platform::RenderTexture& source, platform::RenderTexture& destination) override;

  // The landmark step on a top-down RGBA picture: the 68 landmarks (face searched inside
  // `faceSearchArea`), then OnDetect. Sets and returns `faceDetected`.
  bool AnalyseLandmarks(const cv::Mat& upright);
  // The iris step: both eyes' circle searches and recommendations, then their pupils. True when
  // both eyes have a recommended candidate.
  bool AnalyseIrises();
  // The part of a picture of width x height px where a face wearing the jig with these five
  // marks (picture px) lies, as fractions for `faceSearchArea`; empty for unusable marks.
  static cv::Rect2f FaceSearchAreaAroundJig(const std::array<cv::Point2f, 5>& marks, int width, int height);

  // Copies the six landmarks of each eye from `faceLandmarkPoints`, derives the search radius
  // when `analogizeIrisSize`, and cuts both eye pictures; false when an eye box is unusable.
  bool OnDetect();
  // Sets the eye's box from its landmarks and cuts its grey picture from `texture`; false when
  // the box is empty or does not lie strictly inside the picture.
  bool GenerateEyesArea(Eye& eye);
  // Runs the nine circle searches on the eye picture and fills the nine candidates.
  void DetectIris(Eye& eye);
  // Recommends the candidate of median radius; false (recommendation unchanged) when none has
  // a circle.
  bool DetermineIrisIntelligence(Eye& eye);
  // Places the eye's pupil with the eye locator from its landmarks, its candidates and the full-
  // resolution working picture, and moves the recommended candidate's centre onto it. False
  // (pupil not located, candidates unchanged) without usable landmarks or picture.
  bool LocatePupil(Eye& eye);
  // A candidate's centre in pixels of `texture`, y down from the top row.
  static cv::Point2f CandidateOnPicture(const Eye& eye, const Iris& iris);

  std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool PreviewInitialized() const;
  bool DebugMode() const;
  void RaiseFaceDetectedDone();
  void ShowDebugView(const platform::Ref<platform::RawImage>& view, const cv::Mat& picture) const;
  void LandmarkStep(platform::RenderTexture& source);
  void IrisStep();

  platform::Ref<platform::Component> irisDetectorComponent_;  // keeps `irisDetector` checkable
  EyeLocator eyeLocator_;
  cv::Mat eyeCut_;  // grey, top-down cut of `texture` around one eye
};
