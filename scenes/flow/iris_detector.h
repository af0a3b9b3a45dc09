#pragma once
// The detection-scene controller of both measuring scenes, on the main-camera object beside the
// orthographic camera and the pinch-zoom tool. It sizes the main camera to the camera preview,
// freezes the preview for a capture and releases it for a retake, shows the panels that belong
// to a captured picture, and forwards lens pictures and opacity to both lens overlays. The
// screen-flow controller (UIControl) drives it; JigDetector fills the two capture hooks.

#include <string>
#include <vector>

#include "platform/camera/camera_frame_source_component.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/runtime/routine.h"
#include "scenes/face/eye.h"
#include "scenes/face/face_detection_controller.h"
#include "scenes/face/face_landmark_primitives.h"
#include "scenes/face/mask_camera.h"
#include "scenes/flow/face_analysis.h"
#include "scenes/flow/lens_overlay.h"
#include "scenes/flow/result_screen.h"
#include "scenes/preview/camera_preview.h"
#include "scenes/result/finetuning.h"

class IrisDetector : public platform::Component, public FaceDetectionController {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  IrisDetector();

  // Bound to the camera preview's onInitialized: sizes the main camera to the preview and
  // initialises the face analysis.
  void OnCameraPreviewInitialized();
  // Capture: pauses the preview, stops frame work, runs the capture hook, starts the face
  // analysis, shows the picture panels; visivlePoint runs 0.5 s later.
  void Capture_Preview();
  // Retake: resumes the preview and the frame work, hides the lens overlays with their quads back
  // on their candidates, back to the live panels, then the hook.
  void Capture_new();
  // Lays the result overlay out with the face flag of this moment.
  void visivlePoint();
  // Parks the result's pupil markers off screen at (0, -1000, 0).
  void invisivlePoint();
  // Hides the iris-candidate picker (the scene's DemoCanvas) and lets the pinch zoom work again.
  void HideIrisCandidate();
  // The scene's candidate picker shows the nine candidates of the left / right eye (shown when
  // bActive); its panel goIrisCandidatePanel sits at anchored position (0, 0).
  void ShowIrisCandidateForLeft(bool bActive);
  void ShowIrisCandidateForRight(bool bActive);
  // Bound to the face detector's onIrisDetected: eye markers shown, tracker look and the
  // recommended candidate on both overlays at once, overlays shown two frames later.
  void OnIrisDetected();
  // Tracker look on both overlays.
  void SetLensTracker();
  // Both overlays' lens quads back on their overlays (after a candidate pick).
  void ResetIrisLensPos();
  // Box colliders of both lens quads on or off (message "LensColliderActive" of the pinch zoom).
  void LensColliderActive(bool blensCollider);
  // Iris diameters from the typed PD (inputFieldPD, mm) and the overlays' distance into
  // textRealIrisSize; "" when the PD is not a number or the overlays coincide.
  void GenerateRealIrisSize();
  // Older capture toggle: captures a live preview with a face, releases a paused one.
  void Capture();
  // Camera over one lens overlay at the closest zoom: (x + 7.5, y - 60) for the left,
  // (x - 7.5, y - 60) for the right.
  void MoveMainCamera(bool bLeft);
  // This object back to the origin at the widest zoom.
  void ResetPosMainCamera();
  // Front/back camera through the preview.
  void SwitchCamera();
  // Gives both lens overlays the texture with the current opacity.
  void SetLensTexture(platform::TexturePtr texture);
  // Resource path of lens picture index 1 .. 10 ("Textures/ContactLens/lens_01" ..); "lens_00"
  // for any other index.
  static std::string LensResourcePath(int index);
  // Loads that lens picture (none when the path holds no picture) and applies it as SetLensTexture.
  void SetLens(int index);
  // Opacity of both lens overlays' colour: the value truncated to an int, used as a byte (300
  // gives alpha 44); the read-out shows that byte.
  void SetLensOpacity(float value);
  // White with currentLensAlpha as a byte (300 reads 44).
  platform::Color LensColour() const;

  // Tuning controls of the debug panel (buttons and steppers of the scene).
  void SetHoughCircleRadiusMinusForLeft();
  void SetHoughCircleRadiusPlusForLeft();
  void SetHoughCircleRadiusMinusForRight();
  void SetHoughCircleRadiusPlusForRight();
  void SetDesireIrisSize(float size);
  void SetHoughCircleRange(float range);
  void SetHoughCircleParam1(float value);
  void SetHoughCircleParam2(float value);
  void SetLensSizeOptimize(float value);
  void SetEyeDropDowmRatio(float value);
  void SetEyeOptimizeScale(float value);
  void SetSkintoneDensity(float value);
  void SetSharpen(float value);
  void SetSkintoneBlurMode();
  void SetLUTIndex(int index);
  void SetLUTBlendAmount(float value);
  // A value as the read-outs show it: three decimals ("f3").
  static std::string F3(float value);
  // What the face detector reads from this controller.
  bool IsPreviewInitialized() const override { return previewInitialized; }
  bool IsDebugMode() const override { return debugMode; }

  // Scene references (missing ones are skipped).
  bool debugMode = false;
  platform::Ref<CameraPreview> cameraPreview;
  platform::Ref<FaceAnalysis> faceDetector;
  platform::Ref<EyeMask> eyeMask;                    // eye-mask camera
  platform::Ref<FaceLandmarkMask> faceLandmarkMask;  // face-mask camera
  platform::Ref<platform::CameraFrameSourceComponent> webcamControl;
  platform::Ref<Eye> leftEye, rightEye;      // eye-marker overlays
  platform::Ref<FaceLandmark> faceLandmark;  // landmark overlay
  platform::Ref<LensOverlay> leftIrisLens, rightIrisLens;
  int cameraWidth = 0, cameraHeight = 0;  // visible world size of the main camera
  bool previewInitialized = false;
  platform::Ref<platform::Text> textLensOpacity, textLensSizeOptimize, textEyeDropDowmRatio, textEyeOptimizeScale;
  ObjectRef goLensListPanel, goLensOptimizePanel;                                 // picture only
  ObjectRef goShowIrisCandidateButtonForLeft, goShowIrisCandidateButtonForRight;  // picture only
  ObjectRef goDesireIrisSizePanel;                                                // preview only
  platform::Ref<platform::RectTransform> goIrisCandidatePanel;                    // the candidate picker
  platform::Ref<platform::Text> textDesireIrisSize, textHoughCircleRange, textHoughCircleParam1, textHoughCircleParam2;
  platform::Ref<platform::InputField> inputFieldPD;  // picture only
  platform::Ref<platform::Text> textRealIrisSize, textSharpen, textSkintoneDensity, textSkintoneBlurMode,
      textLUTBlendAmount;
  ObjectRef goLeftTexturesDebug, goRightTexturesDebug;
  platform::Ref<ResultScreen> distancResult;
  std::vector<ObjectRef> PDDetectPoint;
  platform::Ref<Finetuning> findtuning;     // the marker fine-tuning pad
  platform::TexturePtr currentLensTexture;  // none until a lens is chosen
  int currentLensAlpha = 128;               // alpha 0..255 of the lens colour

 protected:
  void Start() override;
  void OnPauseChanged(bool paused) override;
  // Mask cameras follow the main camera's size; with a picture the real iris size is
  // refreshed, in the live preview the eye markers and landmarks follow the face flag.
  void LateUpdate() override;
  virtual void _Capture_new() {}
  virtual void _Capture_Preview() {}

 private:
  void ShowLeftCandidates() { ShowIrisCandidateForLeft(true); }
  void ShowRightCandidates() { ShowIrisCandidateForRight(true); }
  void ShowIrisCandidate(bool left, bool bActive);
  void ShowPicturePanels(bool picture);
  void HideBoundPoints();
  void ShowEyes(bool shown);
  void StepIrisIndex(const platform::Ref<LensOverlay>& lens, int step);
  platform::Routine ShowLensesAfterTwoFrames();
  FaceDetector* Detector() const;
  // The main camera at the pinch zoom's widest (zoomMax) or closest (zoomMin) size.
  void SetOrthographicSize(bool widest);
  void ApplyLens();
};
