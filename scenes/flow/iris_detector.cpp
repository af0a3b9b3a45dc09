#include "scenes/flow/iris_detector.h"

#include <cstdint>

#include "platform/log/log.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/render/texture_loader.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"
#include "scenes/tools/pinch_zoom.h"

namespace {
void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}
}  // namespace

IrisDetector::IrisDetector() {
  AddMessageHandler("MoveMainCamera", &IrisDetector::MoveMainCamera);
  AddMessageHandler("visivlePoint", &IrisDetector::visivlePoint);
  AddMessageHandler("ShowIrisCandidateForLeft", &IrisDetector::ShowLeftCandidates);
  AddMessageHandler("ShowIrisCandidateForRight", &IrisDetector::ShowRightCandidates);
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
  if (!cameraPreview || platform::Screen::height() <= 0 || cameraPreview->height <= 0) return;
  const float a = static_cast<float>(platform::Screen::width()) / static_cast<float>(platform::Screen::height());
  const float p = static_cast<float>(cameraPreview->width) / static_cast<float>(cameraPreview->height);
  // Fit the preview's width on a screen wider than the preview, else its height.
  const float o =
      a > p ? static_cast<float>(cameraPreview->width) / a * 0.5f : static_cast<float>(cameraPreview->height) * 0.5f;
  cameraHeight = static_cast<int>(2 * o);
  cameraWidth = static_cast<int>(a * static_cast<float>(cameraHeight));
  if (auto* camera = GetComponent<platform::Camera>()) camera->orthographicSize = o;
  if (faceDetector) faceDetector->Initialize();
  sceneObject().SendMessage("changeCameraOrthographicSize", {}, platform::MessageMode::NotRequired);
  sceneObject().SendMessage("UpdatePause", true, platform::MessageMode::NotRequired);
}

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
  if (webcamControl) webcamControl->SetEnabled(false);
  if (cameraPreview) cameraPreview->SetEnabled(false);
  _Capture_Preview();
  if (faceDetector) faceDetector->Capture();
  SetActive(leftEye, false);
  SetActive(rightEye, false);
  ShowPicturePanels(true);
  sceneObject().SendMessage("UpdatePause", false, platform::MessageMode::NotRequired);
  Invoke("visivlePoint", 0.5);
}

void IrisDetector::Capture_new() {
  platform::LogDebug("Capture New");
  if (cameraPreview) cameraPreview->ResumePreview();
  if (leftIrisLens) leftIrisLens->sceneObject().SetActive(false);
  if (rightIrisLens) rightIrisLens->sceneObject().SetActive(false);
  if (faceDetector) faceDetector->Preview();
  SetActive(leftEye, false);
  SetActive(rightEye, false);
  ShowPicturePanels(false);
  if (webcamControl) webcamControl->SetEnabled(true);
  if (cameraPreview) cameraPreview->SetEnabled(true);
  sceneObject().SendMessage("UpdatePause", true, platform::MessageMode::NotRequired);
  invisivlePoint();
  _Capture_new();
}

void IrisDetector::visivlePoint() {
  if (distancResult) distancResult->visibleLines(faceDetector && faceDetector->faceDetected());
}

void IrisDetector::invisivlePoint() {
  for (const ObjectRef& point : PDDetectPoint)
    if (point) point->SetLocalPosition({0, -1000, 0});
}

void IrisDetector::LateUpdate() {
  if (!faceDetector || faceDetector->onCapture()) return;
  SetActive(leftEye, faceDetector->faceDetected());
  SetActive(rightEye, faceDetector->faceDetected());
}

void IrisDetector::HideIrisCandidate() {
  if (goIrisCandidatePanel) goIrisCandidatePanel->sceneObject().SetActive(false);
  if (auto* zoom = GetComponent<PinchZoom>()) zoom->SetEnabled(true);
}

void IrisDetector::ShowIrisCandidateForLeft(bool bActive) {
  if (!goIrisCandidatePanel) return;
  goIrisCandidatePanel->sceneObject().SetActive(bActive);
  goIrisCandidatePanel->SetAnchoredPosition({0, 0});
}

void IrisDetector::ShowIrisCandidateForRight(bool bActive) {
  ShowIrisCandidateForLeft(bActive);
}

void IrisDetector::MoveMainCamera(bool bLeft) {
  const platform::Ref<LensOverlay>& lens = bLeft ? leftIrisLens : rightIrisLens;
  if (!lens) return;
  const platform::Vec3 p = lens->sceneObject().localPosition();
  sceneObject().SetLocalPosition({p.x + (bLeft ? 7.5f : -7.5f), p.y - 60, 0});
  SetOrthographicSize(false);
}

void IrisDetector::SetOrthographicSize(bool widest) {
  auto* camera = GetComponent<platform::Camera>();
  auto* zoom = GetComponent<PinchZoom>();
  if (camera != nullptr && zoom != nullptr) camera->orthographicSize = widest ? zoom->zoomMax : zoom->zoomMin;
}

void IrisDetector::ResetPosMainCamera() {
  sceneObject().SetLocalPosition({0, 0, 0});
  SetOrthographicSize(true);
}

void IrisDetector::SwitchCamera() {
  if (cameraPreview) cameraPreview->SwitchCamera();
}

platform::Color IrisDetector::LensColour() const {
  const auto alpha = static_cast<std::uint8_t>(currentLensAlpha);
  return {1, 1, 1, static_cast<float>(alpha) / 255.f};
}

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
  if (index >= 1 && index <= 10) suffix = (index < 10 ? "0" : "") + std::to_string(index);
  return "Textures/ContactLens/lens_" + suffix;
}

void IrisDetector::SetLens(int index) {
  SetLensTexture(platform::LoadTexture(runtime().resources(), LensResourcePath(index)));
}

void IrisDetector::SetLensOpacity(float value) {
  currentLensAlpha = static_cast<int>(value);
  ApplyLens();
  if (textLensOpacity) textLensOpacity->text = std::to_string(currentLensAlpha);
}
