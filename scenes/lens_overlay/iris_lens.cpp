#include "scenes/lens_overlay/iris_lens.h"

#include "platform/log/log.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/collider.h"
#include "scenes/face/face_overlay_space.h"

namespace {
// Shortest form of a float in log lines ("12.5", "-3").
std::string Num(float v) {
  std::string s = std::to_string(v);
  if (s.find('.') != std::string::npos) {
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}
}  // namespace

IrisLens::IrisLens() = default;

void IrisLens::Start() {
  irisIndex = 4;
  if (platform::Material* m = LensMaterial()) m->SetMainTexture(txTracker);
}

platform::Material* IrisLens::LensMaterial() const {
  if (!trLens) return nullptr;
  auto* renderer = trLens->GetComponent<platform::Renderer>();
  return renderer ? renderer->material() : nullptr;
}

const FaceDetector::Eye* IrisLens::EyeRecord() const {
  if (!faceDetector) return nullptr;
  return left ? &faceDetector->leftEye : &faceDetector->rightEye;
}

void IrisLens::SetIrisIndex(int index) {
  if (index < 0 || index >= kCandidateCount) return;
  irisIndex = index;
  platform::LogDebug((left ? "Left Iris Index=" : "Right Iris Index=") + std::to_string(index));
}

void IrisLens::SetLensTracker() {
  platform::LogDebug("SetLensTracker");
  trackMode = true;
  if (platform::Material* m = LensMaterial()) {
    m->SetTexture("_ContactLens", txTracker);
    m->SetColor("_Color", {0, 1, 0, 128 / 255.f});
    m->SetTexture("_EyeMask", txWhite);
  }
}

void IrisLens::SetLens(platform::TexturePtr texture, platform::Color colour) {
  platform::LogDebug("SetLens");
  trackMode = false;
  if (platform::Material* m = LensMaterial()) {
    m->SetTexture("_ContactLens", std::move(texture));
    m->SetColor("_Color", colour);
  }
}

void IrisLens::SetLensSize(float scale) {
  irisSizeOptimize = scale;
  if (trLens) trLens->transform().localScale = {scale, scale, 1};
}

void IrisLens::ResetLensPosition() {
  if (trLens) trLens->SetLocalPosition({0, 0, 0});
}

void IrisLens::SetLensColliderActive(bool active) {
  if (!trLens) return;
  for (platform::BoxCollider* c : trLens->GetComponentsInChildren<platform::BoxCollider>(true)) c->SetEnabled(active);
}

platform::Vec2 IrisLens::CandidateOverlayPoint(const FaceDetector::Eye& eye, const FaceDetector::Iris& iris) const {
  return PictureOverlayPoint(
      {static_cast<float>(eye.x) + iris.point.x, static_cast<float>(eye.y + eye.height) - iris.point.y});
}

platform::Vec2 IrisLens::PictureOverlayPoint(cv::Point2f picture) const {
  if (!faceDetector) return {picture.x, -picture.y};
  const platform::Vec3 world = FaceScreenToWorld(*faceDetector, FacePointToScreen(*faceDetector, picture));
  // The overlay is placed by local position: a parent moved off the origin (the jig scene lays
  // its eye markers out 100 units up) is taken off, so candidates and zones share one frame.
  const platform::SceneObject* parent = sceneObject().parent();
  if (parent == nullptr) return {world.x, -world.y};
  const platform::Vec3 local = parent->InverseTransformPoint({world.x, -world.y, 0});
  return {local.x, local.y};
}

void IrisLens::SetLensSafeZone(float fLeft, float fTop, float fRight, float fBottom, float fBaseEyeX, float fBaseEyeY) {
  vtSafeZoneLT = {fLeft, fTop, 1};
  platform::LogDebug("vtSafeZoneLT.x = " + Num(fLeft) + ", vtSafeZoneLT.y = " + Num(fTop));
  vtSafeZoneRB = {fRight, fBottom, 0};
  platform::LogDebug("vtSafeZoneRB.x = " + Num(fRight) + ", vtSafeZoneRB.y = " + Num(fBottom));
  // The eye point is the pupil the face analysis located from this side's landmarks and
  // candidates, when it lies in the zone; the zone's base point otherwise.
  bool found = false;
  const FaceDetector::Eye* eye = EyeRecord();
  if (eye != nullptr && eye->pupilLocated) {
    const platform::Vec2 p = PictureOverlayPoint(eye->pupil);
    platform::LogDebug("!!! eye_iris pupil => x : " + Num(p.x) + ", y = " + Num(p.y));
    if (p.x >= fLeft && p.x <= fRight && p.y >= fBottom && p.y <= fTop) {
      vtEyePoint = {p.x, p.y, 0};
      found = true;
    }
  }
  if (found) {
    platform::LogDebug("!!! eye_iris is corrected.");
  } else {
    platform::LogDebug("!!! eye_iris is incorrected.");
    vtEyePoint = {fBaseEyeX, fBaseEyeY, 0};
  }
  platform::LogDebug("!!! eye_iris => x : " + Num(vtEyePoint.x) + ", y = " + Num(vtEyePoint.y));
  eyePointSettled = true;
}

void IrisLens::UpdateIrisLens(const FaceDetector::Eye& eye) {
  platform::Transform& t = sceneObject().transform();
  float s = irisSizeOptimize;
  if (jigMode) {
    t.localPosition = {vtEyePoint.x, vtEyePoint.y, t.localPosition.z};
  } else {
    const FaceDetector::Iris& c = eye.iris[static_cast<size_t>(irisIndex)];
    const platform::Vec2 p = CandidateOverlayPoint(eye, c);
    t.localPosition = {p.x, p.y, t.localPosition.z};
    const int pictureHeight = faceDetector && faceDetector->texture ? faceDetector->texture->height() : 0;
    const float cameraHeight = irisDetector ? static_cast<float>(irisDetector->cameraHeight) : 0.0f;
    // No working picture: no size rather than a division by zero.
    s = pictureHeight > 0 ? c.size * (cameraHeight / static_cast<float>(pictureHeight)) * 2 : 0.0f;
  }
  if (trLens) trLens->transform().localScale = {s, s, 1};
}

void IrisLens::LateUpdate() {
  if (!irisDetector || !irisDetector->previewInitialized) return;
  // Jig mode needs no eye record; iris mode without one places nothing.
  static const FaceDetector::Eye kNoEye{};
  const FaceDetector::Eye* eye = EyeRecord();
  if (eye != nullptr || jigMode) UpdateIrisLens(eye != nullptr ? *eye : kNoEye);
  if (jigMode && trLens && trLens->activeSelf() != eyePointSettled) trLens->SetActive(eyePointSettled);
  platform::Transform& t = sceneObject().transform();
  if (trackMode) {
    t.localScale = {1, 1, 1};
    return;
  }
  if (eyeMask && eyeMask->renderTexture) {
    if (platform::Material* m = LensMaterial()) m->SetTexture("_EyeMask", eyeMask->renderTexture);
  }
  // In jig mode irisSizeOptimize is the lens diameter the quad already has (world units): scaling
  // the object by it again would draw the lens that size squared, over the whole face.
  const float s = jigMode ? 1.0f : irisSizeOptimize;
  t.localScale = {s, s, 1};
}
