/*
 * Moves the iris scene between the live preview and an analysed still picture, and passes control
 * values on to the detector, the eyes and the lens overlays. Capture_Preview stops the preview and
 * starts the analysis, OnIrisDetected brings up the eyes and then the lenses on the recommended
 * candidates, and Capture_new returns to the preview. LateUpdate runs in both states and chooses
 * by the detector's capture flag what to refresh. References to other objects are tested before
 * use, so a scene may leave them out.
 */
#include "scenes/flow/iris_detector.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/texture_loader.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "scenes/face/face_image_effect_manager.h"
#include "scenes/tools/demo_canvas.h"
#include "scenes/tools/pinch_zoom.h"

namespace {
void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}
// A component is switched through the object that owns it, so everything else on that object goes
// with it.
template <class T>
void SetActive(const platform::Ref<T>& component, bool active) {
  if (component) component->sceneObject().SetActive(active);
}
void SetText(const platform::Ref<platform::Text>& text, const std::string& value) {
  if (text) text->text = value;
}
// A typed decimal number and nothing else.
bool ParseNumber(const std::string& s, float& out) {
  if (s.empty()) return false;
  // strtof reports a range error through errno but never clears it, so an old error would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // Refuses a range error, text without a number, anything left after the number, and a
  // spelled-out inf or nan: "62.5" passes, "62.5mm" does not.
  if (errno != 0 || end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}
std::string F1(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  return buf;
}
}  // namespace

// The timed call in Capture_Preview names visivlePoint by this same string, so the two must stay
// equal. The candidate messages go to ShowLeftCandidates and ShowRightCandidates, not to the
// methods that bear the messages' names.
IrisDetector::IrisDetector() {
  AddMessageHandler("MoveMainCamera", &IrisDetector::MoveMainCamera);
  AddMessageHandler("visivlePoint", &IrisDetector::visivlePoint);
  AddMessageHandler("ShowIrisCandidateForLeft", &IrisDetector::ShowLeftCandidates);
  AddMessageHandler("ShowIrisCandidateForRight", &IrisDetector::ShowRightCandidates);
  AddMessageHandler("LensColliderActive", &IrisDetector::LensColliderActive);
}

std::string IrisDetector::F3(float value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(value));
  return buf;
}

// Null without an analysis and also when the analysis has no detector behind it, so callers test
// the result each time.
FaceDetector* IrisDetector::Detector() const {
  return faceDetector ? faceDetector->faceDetectorComponent() : nullptr;
}

void IrisDetector::HideBoundPoints() {
  if (leftEye) leftEye->HideBoundPoints();
  if (rightEye) rightEye->HideBoundPoints();
}

void IrisDetector::ShowEyes(bool shown) {
  SetActive(leftEye, shown);
  SetActive(rightEye, shown);
}

void IrisDetector::Start() {
  runtime().SetKeepScreenOn(true);
  SetActive(goLeftTexturesDebug, debugMode);
  SetActive(goRightTexturesDebug, debugMode);
}

void IrisDetector::OnPauseChanged(bool paused) {
  platform::LogDebug(std::string("Pause : ") + (paused ? "True" : "False"));
}

void IrisDetector::OnCameraPreviewInitialized() {
  runtime().SetTargetFrameRate(60);
  previewInitialized = true;
  if (cameraPreview && platform::Screen::height() > 0 && cameraPreview->height > 0) {
    // Either way the view stays inside the preview. A 1080 x 1920 screen (0.5625) with a 720 x 960
    // preview (0.75) fits the height: o = 480, a view of 540 x 960. A 1200 x 1600 screen (0.75)
    // with a 720 x 1280 preview (0.5625) fits the width: o = 720 / 0.75 / 2 = 480, a view of 720 x
    // 960.
    const float a = static_cast<float>(platform::Screen::width()) / static_cast<float>(platform::Screen::height());
    const float p = static_cast<float>(cameraPreview->width) / static_cast<float>(cameraPreview->height);
    // Fit the preview's width on a screen wider than the preview, else its height.
    const float o =
        a > p ? static_cast<float>(cameraPreview->width) / a * 0.5f : static_cast<float>(cameraPreview->height) * 0.5f;
    cameraHeight = static_cast<int>(2 * o);
    cameraWidth = static_cast<int>(a * static_cast<float>(cameraHeight));
    if (auto* camera = GetComponent<platform::Camera>()) camera->orthographicSize = o;
  }
  // The analysis and the masks are prepared whatever the preview's size.
  if (faceDetector) faceDetector->Initialize();
  // The masks read the main camera's orthographic size while initialising, so they come after the
  // size is set above.
  if (eyeMask) eyeMask->Initialize();
  if (faceLandmarkMask) faceLandmarkMask->Initialize();
  HideBoundPoints();
  sceneObject().SendMessage("changeCameraOrthographicSize", {}, platform::MessageMode::NotRequired);
  sceneObject().SendMessage("UpdatePause", true, platform::MessageMode::NotRequired);
}

// The two groups exclude each other: the lens, candidate and PD controls belong to a captured
// picture, the desired iris size to the live preview.
void IrisDetector::ShowPicturePanels(bool picture) {
  SetActive(goLensListPanel, picture);
  SetActive(goLensOptimizePanel, picture);
  SetActive(goShowIrisCandidateButtonForLeft, picture);
  SetActive(goShowIrisCandidateButtonForRight, picture);
  if (inputFieldPD) inputFieldPD->sceneObject().SetActive(picture);
  SetActive(goDesireIrisSizePanel, !picture);
}

void IrisDetector::Capture_Preview() {
  if (cameraPreview) cameraPreview->PausePreview();
  HideBoundPoints();
  if (webcamControl) webcamControl->SetEnabled(false);
  if (cameraPreview) cameraPreview->SetEnabled(false);
  _Capture_Preview();
  if (faceDetector) faceDetector->Capture();
  // The eyes stay hidden until OnIrisDetected shows them, since LateUpdate leaves them alone while
  // a picture is captured.
  ShowEyes(false);
  ShowPicturePanels(true);
  sceneObject().SendMessage("UpdatePause", false, platform::MessageMode::NotRequired);
  // Delayed, so whether a face was found is read when the call runs, not now.
  Invoke("visivlePoint", 0.5);
}

void IrisDetector::Capture_new() {
  platform::LogDebug("Capture New");
  if (cameraPreview) cameraPreview->ResumePreview();
  HideBoundPoints();
  SetActive(leftIrisLens, false);
  SetActive(rightIrisLens, false);
  // A lens dragged or nudged on this picture starts the next one on its candidate again.
  ResetIrisLensPos();
  if (faceDetector) faceDetector->Preview();
  ShowEyes(false);
  ShowPicturePanels(false);
  if (webcamControl) webcamControl->SetEnabled(true);
  if (cameraPreview) cameraPreview->SetEnabled(true);
  sceneObject().SendMessage("UpdatePause", true, platform::MessageMode::NotRequired);
  invisivlePoint();
  _Capture_new();
}

// A missing analysis counts as no face.
void IrisDetector::visivlePoint() {
  if (distancResult) distancResult->visibleLines(faceDetector && faceDetector->faceDetected());
}

// The points are moved far down instead of being deactivated, so placing them again is enough to
// bring them back.
void IrisDetector::invisivlePoint() {
  for (const ObjectRef& point : PDDetectPoint)
    if (point) point->SetLocalPosition({0, -1000, 0});
}

void IrisDetector::LateUpdate() {
  if (auto* camera = GetComponent<platform::Camera>()) {
    // Done each frame and ahead of the returns below, so the masks keep the scale of the picture
    // when the view is zoomed, during a capture too.
    for (MaskCamera* mask : {static_cast<MaskCamera*>(eyeMask.get()), static_cast<MaskCamera*>(faceLandmarkMask.get())})
      if (auto* maskCamera = mask ? mask->GetComponent<platform::Camera>() : nullptr)
        maskCamera->orthographicSize = camera->orthographicSize;
  }
  if (!faceDetector) return;
  // On a captured picture only the size read-out is refreshed; doing so each frame lets it follow
  // a newly typed distance or a moved lens.
  if (faceDetector->onCapture()) {
    GenerateRealIrisSize();
    return;
  }
  ShowEyes(faceDetector->faceDetected());
  SetActive(faceLandmark, faceDetector->faceDetected());
}

// The DemoCanvas closes the candidates if there is one; the bare panel is the fallback. Zooming is
// switched on again in either case.
void IrisDetector::HideIrisCandidate() {
  if (auto* picker = runtime().FindComponent<DemoCanvas>()) {
    picker->HideIrisCandidate();
  } else if (goIrisCandidatePanel) {
    goIrisCandidatePanel->sceneObject().SetActive(false);
  }
  if (auto* zoom = GetComponent<PinchZoom>()) zoom->SetEnabled(true);
}

// Without a DemoCanvas a false bActive does not close the panel; that is left to
// HideIrisCandidate. The panel is put back to its anchor whichever way it was handled.
void IrisDetector::ShowIrisCandidate(bool left, bool bActive) {
  if (auto* picker = runtime().FindComponent<DemoCanvas>()) {
    picker->ShowIrisCandidate(left, bActive);
  } else if (goIrisCandidatePanel && bActive) {
    goIrisCandidatePanel->sceneObject().SetActive(true);
  }
  if (goIrisCandidatePanel) goIrisCandidatePanel->SetAnchoredPosition({0, 0});
}

void IrisDetector::ShowIrisCandidateForLeft(bool bActive) {
  ShowIrisCandidate(true, bActive);
}

void IrisDetector::ShowIrisCandidateForRight(bool bActive) {
  ShowIrisCandidate(false, bActive);
}

void IrisDetector::OnIrisDetected() {
  ShowEyes(true);
  // The landmark shapes follow the found face on the picture too (the eye mask of the lens look).
  SetActive(faceLandmark, true);
  // The routine gives up control at its first wait, so the recommended indices below are set
  // before it activates the lenses.
  StartRoutine(ShowLensesAfterTwoFrames());
  SetLensTracker();
  if (FaceDetector* face = Detector()) {
    if (leftIrisLens) leftIrisLens->SetIrisIndex(face->leftEye.recommendationIris);
    if (rightIrisLens) rightIrisLens->SetIrisIndex(face->rightEye.recommendationIris);
  }
}

platform::Routine IrisDetector::ShowLensesAfterTwoFrames() {
  co_await platform::EndOfFrame();
  co_await platform::EndOfFrame();
  SetActive(leftIrisLens, true);
  SetActive(rightIrisLens, true);
  // Repeated because the call in OnIrisDetected comes before the lens objects are activated here.
  SetLensTracker();
}

void IrisDetector::SetLensTracker() {
  if (leftIrisLens) leftIrisLens->SetLensTracker();
  if (rightIrisLens) rightIrisLens->SetLensTracker();
}

void IrisDetector::ResetIrisLensPos() {
  if (leftIrisLens) leftIrisLens->ResetLensPosition();
  if (rightIrisLens) rightIrisLens->ResetLensPosition();
}

void IrisDetector::LensColliderActive(bool blensCollider) {
  if (leftIrisLens) leftIrisLens->SetLensColliderActive(blensCollider);
  if (rightIrisLens) rightIrisLens->SetLensColliderActive(blensCollider);
}

// The typed number is taken as the real distance between the two lens centres, which gives the
// scale for the lens widths. The read-out is emptied when a lens, the field or a valid number is
// missing, so no old size stays on screen.
void IrisDetector::GenerateRealIrisSize() {
  if (!textRealIrisSize) return;
  float pd = 0;
  if (!leftIrisLens || !rightIrisLens || !inputFieldPD || !ParseNumber(inputFieldPD->text(), pd)) {
    textRealIrisSize->text = "";
    return;
  }
  const platform::Vec3 l = leftIrisLens->sceneObject().worldPosition();
  const platform::Vec3 r = rightIrisLens->sceneObject().worldPosition();
  // Only x and y count, so a difference in depth between the overlays does not change the scale.
  const float d = std::hypot(l.x - r.x, l.y - r.y);
  // Overlays on one point give no scale: no read-out rather than an infinite size.
  if (!(d > 0)) {
    textRealIrisSize->text = "";
    return;
  }
  // pd / d is real length per world unit: 62 typed over a distance of 310 gives 0.2, and a lens 60
  // wide then reads 12.0.
  const float leftSize = leftIrisLens->LensScaleX() * pd / d;
  const float rightSize = rightIrisLens->LensScaleX() * pd / d;
  textRealIrisSize->text = " Right Size: " + F1(rightSize) + "   Left Size: " + F1(leftSize);
}

// One control for both directions: a paused preview is resumed, a running one is frozen, but only
// if a face is found at that moment. In any other case just the candidates and the eyes are
// hidden.
void IrisDetector::Capture() {
  HideIrisCandidate();
  platform::LogDebug("Capture_ready");
  if (cameraPreview && cameraPreview->IsPausePreview()) {
    platform::LogDebug("Capture");
    cameraPreview->ResumePreview();
    SetActive(leftIrisLens, false);
    SetActive(rightIrisLens, false);
    if (faceDetector) faceDetector->Preview();
    ShowPicturePanels(false);
  } else if (faceDetector && faceDetector->faceDetected()) {
    if (cameraPreview) cameraPreview->PausePreview();
    HideBoundPoints();
    faceDetector->Capture();
    ShowPicturePanels(true);
  }
  // In the live preview this lasts only until LateUpdate next sees a face.
  ShowEyes(false);
}

void IrisDetector::MoveMainCamera(bool bLeft) {
  const platform::Ref<LensOverlay>& lens = bLeft ? leftIrisLens : rightIrisLens;
  if (!lens) return;
  const platform::Vec3 p = lens->sceneObject().localPosition();
  // The lens's local position is used as this object's own, so the two need parents with the same
  // origin and scale. A left lens at (-30, 5) puts the camera at (-22.5, -55); for the right lens
  // the sideways shift is mirrored.
  sceneObject().SetLocalPosition({p.x + (bLeft ? 7.5f : -7.5f), p.y - 60, 0});
  SetOrthographicSize(false);
}

// A smaller orthographic size shows less of the scene, so zoomMin is the closest view. Nothing
// changes unless both the camera and the zoom are on this object.
void IrisDetector::SetOrthographicSize(bool widest) {
  auto* camera = GetComponent<platform::Camera>();
  auto* zoom = GetComponent<PinchZoom>();
  if (camera != nullptr && zoom != nullptr) camera->orthographicSize = widest ? zoom->zoomMax : zoom->zoomMin;
}

// Undoes MoveMainCamera: back to the origin and the widest view.
void IrisDetector::ResetPosMainCamera() {
  sceneObject().SetLocalPosition({0, 0, 0});
  SetOrthographicSize(true);
}

void IrisDetector::SwitchCamera() {
  if (cameraPreview) cameraPreview->SwitchCamera();
}

platform::Color IrisDetector::LensColour() const {
  // Only the low eight bits count: 255 is opaque, 128 about half, and 256 wraps to 0.
  const auto alpha = static_cast<std::uint8_t>(currentLensAlpha);
  return {1, 1, 1, static_cast<float>(alpha) / 255.f};
}

// Texture and colour are sent together, so a change of one must find the current value of the
// other in the members.
void IrisDetector::ApplyLens() {
  if (leftIrisLens) leftIrisLens->SetLens(currentLensTexture, LensColour());
  if (rightIrisLens) rightIrisLens->SetLens(currentLensTexture, LensColour());
}

void IrisDetector::SetLensTexture(platform::TexturePtr texture) {
  currentLensTexture = std::move(texture);
  ApplyLens();
}

std::string IrisDetector::LensResourcePath(int index) {
  std::string suffix = "00";
  // 3 gives "03" and 10 gives "10"; an index outside 1 to 10, such as 0 or 11, falls back to "00".
  if (index >= 1 && index <= 10) suffix = (index < 10 ? "0" : "") + std::to_string(index);
  return "Textures/ContactLens/lens_" + suffix;
}

void IrisDetector::SetLens(int index) {
  SetLensTexture(platform::LoadTexture(runtime().resources(), LensResourcePath(index)));
}

void IrisDetector::SetLensOpacity(float value) {
  // The fraction is dropped, so 127.9 is kept as 127. The label shows the same eight-bit value
  // that LensColour uses.
  currentLensAlpha = static_cast<int>(value);
  ApplyLens();
  SetText(textLensOpacity, std::to_string(static_cast<std::uint8_t>(currentLensAlpha)));
}

// No range is checked here: a step from the first candidate hands -1 to SetIrisIndex.
void IrisDetector::StepIrisIndex(const platform::Ref<LensOverlay>& lens, int step) {
  if (lens) lens->SetIrisIndex(lens->IrisIndex() + step);
}

// Despite the name no radius changes: this and its three siblings move one lens by one candidate.
void IrisDetector::SetHoughCircleRadiusMinusForLeft() {
  StepIrisIndex(leftIrisLens, -1);
}

void IrisDetector::SetHoughCircleRadiusPlusForLeft() {
  StepIrisIndex(leftIrisLens, +1);
}

void IrisDetector::SetHoughCircleRadiusMinusForRight() {
  StepIrisIndex(rightIrisLens, -1);
}

void IrisDetector::SetHoughCircleRadiusPlusForRight() {
  StepIrisIndex(rightIrisLens, +1);
}

// The label shows the value even when there is no detector to take it; the Hough setters below do
// the same.
void IrisDetector::SetDesireIrisSize(float size) {
  if (FaceDetector* face = Detector()) face->desireIrisSize = size;
  SetText(textDesireIrisSize, F3(size));
}

void IrisDetector::SetHoughCircleRange(float range) {
  // Cut to a whole number before use, so 12.7 is both stored and shown as 12.
  const int r = static_cast<int>(range);
  if (FaceDetector* face = Detector()) face->houghCircleRange = r;
  SetText(textHoughCircleRange, std::to_string(r));
}

void IrisDetector::SetHoughCircleParam1(float value) {
  if (FaceDetector* face = Detector()) face->houghCircleParam1 = value;
  SetText(textHoughCircleParam1, F3(value));
}

void IrisDetector::SetHoughCircleParam2(float value) {
  if (FaceDetector* face = Detector()) face->houghCircleParam2 = value;
  SetText(textHoughCircleParam2, F3(value));
}

void IrisDetector::SetLensSizeOptimize(float value) {
  if (leftIrisLens) leftIrisLens->SetLensSize(value);
  if (rightIrisLens) rightIrisLens->SetLensSize(value);
  // Read back from the left overlay, so the label shows what the overlay holds rather than the
  // value passed in. Without a left lens the label keeps its old text.
  if (leftIrisLens) SetText(textLensSizeOptimize, F3(leftIrisLens->LensSize()));
}

void IrisDetector::SetEyeDropDowmRatio(float value) {
  if (leftEye) leftEye->dropDowmRatio = value;
  if (rightEye) rightEye->dropDowmRatio = value;
  if (leftEye) SetText(textEyeDropDowmRatio, F3(leftEye->dropDowmRatio));
}

void IrisDetector::SetEyeOptimizeScale(float value) {
  // The height factor is the square of the width factor: 1.2 gives (1.2, 1.44) and 0.5 gives (0.5,
  // 0.25), so the eye's proportions change along with its size.
  const platform::Vec2 scale{value, value * value};
  if (leftEye) leftEye->optimizeScale = scale;
  if (rightEye) rightEye->optimizeScale = scale;
  if (leftEye)
    SetText(textEyeOptimizeScale, "(" + F3(leftEye->optimizeScale.x) + ", " + F3(leftEye->optimizeScale.y) + ")");
}

void IrisDetector::SetSkintoneDensity(float value) {
  (void)value;
  if (auto* effects = GetComponent<FaceImageEffectManager>())
    SetText(textSkintoneDensity, F3(effects->skintoneDensity));
}

void IrisDetector::SetSharpen(float value) {
  (void)value;
  if (auto* effects = GetComponent<FaceImageEffectManager>()) SetText(textSharpen, F3(effects->sharpenStrength));
}

void IrisDetector::SetSkintoneBlurMode() {
  auto* effects = GetComponent<FaceImageEffectManager>();
  if (effects == nullptr) return;
  using Mode = FaceImageEffectManager::BlurMode;
  // Any mode other than GaussianBlur switches to GaussianBlur, so the label below needs only two
  // names.
  effects->blurMode = effects->blurMode == Mode::GaussianBlur ? Mode::GrainyBlur : Mode::GaussianBlur;
  SetText(textSkintoneBlurMode, effects->blurMode == Mode::GaussianBlur ? "GaussianBlur" : "GrainyBlur");
}

void IrisDetector::SetLUTIndex(int index) {
  (void)index;
}

void IrisDetector::SetLUTBlendAmount(float value) {
  SetText(textLUTBlendAmount, F3(value));
}
