// Set-up side of the jig preview: camera model, layout and detection areas from the real frame
// size, and the two capture options with the mask reminder.
#include <cmath>
#include <string>

#include "app/arabic_text_shaper.h"
#include "app/prefs_defines.h"
#include "engine/detection_areas.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scene_object.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/preview/camera_info_control.h"

namespace {

void Show(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}
}  // namespace

// Finds the widget by address and records its layout on the first request, so that request must
// come before anything scales the widget. The reference points into a vector and is good only
// until the next push_back.
const JigDetectCameraPreview::ScaledLayout& JigDetectCameraPreview::LayoutAtStart(platform::RectTransform& rt) {
  for (const ScaledLayout& stored : m_layoutAtStart)
    if (stored.rt.get() == &rt) return stored;
  m_layoutAtStart.push_back(
      {platform::Ref<platform::RectTransform>(&rt), rt.sceneObject().localPosition().y, rt.sizeDelta()});
  return m_layoutAtStart.back();
}

void JigDetectCameraPreview::ScaleFromStart(platform::RectTransform* rt, float s, bool y, bool width, bool height) {
  if (rt == nullptr) return;
  // Taken as a copy, so it does not depend on the vector staying where it is.
  const ScaledLayout base = LayoutAtStart(*rt);
  if (y) {
    platform::Vec3 p = rt->sceneObject().localPosition();
    p.y = base.localY * s;
    rt->sceneObject().SetLocalPosition(p);
  }
  // A side that is not selected keeps its current size, not its start size. Scaling from the start
  // values makes repeated calls independent: a height of 40 becomes 60 at s = 1.5 and then 80 at s
  // = 2, not 120.
  rt->SetSizeDelta({width ? base.size.x * s : rt->sizeDelta().x, height ? base.size.y * s : rt->sizeDelta().y});
}

void JigDetectCameraPreview::_Start() {
  // The pose solver starts as its own component would: outputs cleared, then DelayCompute.
  simpleChecker.Start();
  StartRoutine(DelayCompute());
  // The shapers start disabled; the per-frame step enables them while the language is Arabic.
  if (!arabic_text_status && text_status) arabic_text_status = text_status->GetComponent<ArabicTextShaper>();
  if (!arabic_text_DistStatus && text_DistStatus)
    arabic_text_DistStatus = text_DistStatus->GetComponent<ArabicTextShaper>();
  if (arabic_text_status) arabic_text_status->SetEnabled(false);
  if (arabic_text_DistStatus) arabic_text_DistStatus->SetEnabled(false);

  CameraInfoControl info;
  // The back camera is looked up only when the camera list could be read; otherwise the fields
  // keep what CameraInfoControl started with.
  if (info.GetCameraInfos()) info.GetBackCameraInfo();
  // Must be set before _OnFrameSourceInitialized hands it to the camera model.
  fCameraFOV = info.fBackCamHFOV;
  strResult = "1. SetCameraInfo => hfov = " + std::to_string(info.fBackCamHFOV) +
              ", vfov = " + std::to_string(info.fBackCamVFOV) + "\n";
  platform::LogDebug(strResult);
}

platform::Routine JigDetectCameraPreview::DelayCompute() {
  co_await platform::FixedStep();
  simpleChecker.DelayComputeStep();
}

// Runs again after a camera switch, so each step has to be repeatable: sizes come from constants
// or the start layout, and detectors and filters are set up anew for the new frame size.
void JigDetectCameraPreview::_OnFrameSourceInitialized() {
  const float s = scaleRatio;
  // The camera model follows the real frame: the pose solver reads frame pixels, so a model
  // fixed at one size would misjudge the distance for every other camera size.
  if (!cameraAngleMgr.SetCameraInfoWideFOV({static_cast<float>(width), static_cast<float>(height)}, fCameraFOV))
    platform::LogWarning("JigDetectCameraPreview: no camera field of view; distances stay unsolved");
  strResult += "   frame " + std::to_string(width) + " x " + std::to_string(height) + "\n";

  if (text_autoCount) text_autoCount->fontSize = static_cast<int>(s * 60.0f);
  if (text_autoCapture) text_autoCapture->fontSize = static_cast<int>(s * 30.0f);
  PreviewDetectionInitialized();
  PreciseDetectionInitialized();
  // The click handlers double as set-up: they bring buttons and mode in line with the stored
  // option and write the same value back.
  if (PrefsDefines::getAutoCaptureMode())
    OnClicked_AutoCapture();
  else
    OnClicked_MenualCapture();
  SettingsWearingMask();
}

void JigDetectCameraPreview::PreviewDetectionInitialized() {
  const float s = scaleRatio;
  // The casts drop the fraction, keeping the area on whole units: at s = 1.33 the offset 160 gives
  // 212.8 and is placed at 212.
  const int i160 = static_cast<int>(s * PREVIEW_DETECTION_AREA_OFFSET_Y);
  const int i200 = static_cast<int>(s * PREVIEW_DETECTION_AREA_HEIGHT);
  const int i300 = static_cast<int>(s * PREVIEW_DETECTION_AREA_WIDTH);
  // Marks found in the former frame size mean nothing in the new one.
  jigSearchResult.isSearch = false;
  jigSearchResult.type = Definition::detectionTypeDistance;
  if (rt_detectArea) {
    platform::Vec3 p = rt_detectArea->sceneObject().localPosition();
    p.y = static_cast<float>(i160);
    rt_detectArea->sceneObject().SetLocalPosition(p);
    rt_detectArea->SetSizeDelta({static_cast<float>(i300), rt_detectArea->sizeDelta().y});
  }
  if (rt_baseLine) rt_baseLine->SetSizeDelta({rt_baseLine->sizeDelta().x, static_cast<float>(i200)});
  for (const auto& bar : {navibar_distance, navibar_ra, navibar_ia}) {
    if (!bar) continue;
    bar->SetDetectArea(static_cast<float>(i300), static_cast<float>(i200));
    bar->SetScaleRatio(s);
  }
  // Scaled from the layout the scene started with: a camera switch must not scale again.
  ScaleFromStart(rt_navibarDistance.get(), s, false, true, true);
  for (const auto& rt : {rt_navibarRA, rt_navibarIA}) ScaleFromStart(rt.get(), s, true, false, true);
  // This search area is in frame pixels and separate from the on-screen rectangle sized above;
  // changing one does not move the other.
  rtDetectArea = DetectionAreas::ForFrame(width, height).preview;
  if (!previewDetection.Init(width, height, 4 * width, Definition::detectionTypeDistance, rtDetectArea))
    platform::LogWarning("JigDetectCameraPreview: the preview detector refused the frame size");
  // Samples from before the switch would otherwise weigh on the first values of the new camera.
  medianClear();
  for (const auto& text : {text_autoCapture, text_autoCount})
    if (text) ScaleFromStart(text->rectTransform(), s, true, false, true);
}

void JigDetectCameraPreview::PreciseDetectionInitialized() {
  jigSearchExResult.isSearch = false;
  jigSearchExResult.type = Definition::detectionTypeDistance;
  rtDetectExArea = DetectionAreas::ForFrame(width, height).capture;
  if (!preciseDetection.Init(width, height, 4 * width, Definition::detectionTypeDistance, &rtDetectExArea, 2))
    platform::LogWarning("JigDetectCameraPreview: the precise detector refused the frame size");
}

void JigDetectCameraPreview::medianClear() {
  smoothDouble.clear();
  smoothDoubleIa.clear();
  smooth3StatusZigPoint.clear();
  smooth3Status.clear();
  smoothDistance.clear();
}

// The visible button is the one for the other mode, so a hidden go_autoButton means automatic;
// m_bAutoMode records the same for scenes without that button. No countdown starts here.
void JigDetectCameraPreview::OnClicked_AutoCapture() {
  m_bAutoMode = true;
  Show(go_autoButton, false);
  Show(go_autoButton2, false);
  Show(go_menualButton, true);
  Show(go_menualButton2, true);
  PrefsDefines::setAutoCaptureMode(true);
}

void JigDetectCameraPreview::OnClicked_MenualCapture() {
  // Stopped first, so a countdown already running cannot trigger a capture once the user has
  // chosen manual mode.
  stopAutoCaptureCountdown();
  m_bAutoMode = false;
  Show(go_autoButton, true);
  Show(go_autoButton2, true);
  Show(go_menualButton, false);
  Show(go_menualButton2, false);
  PrefsDefines::setAutoCaptureMode(false);
}

void JigDetectCameraPreview::OnClicked_WearMask() {
  Show(go_panelNoMask, false);
  Show(go_panelNoMask2, false);
  Show(go_panelWearMask, true);
  Show(go_panelWearMask2, true);
  PrefsDefines::SetWearingMask(true);
  startDownPopup();
}

void JigDetectCameraPreview::OnClicked_NoMask() {
  stopDownPopup();
  Show(go_panelNoMask, true);
  Show(go_panelNoMask2, true);
  Show(go_panelWearMask, false);
  Show(go_panelWearMask2, false);
  PrefsDefines::SetWearingMask(false);
}

// With the mask option stored as on, this also opens the reminder, so it can appear at each camera
// set-up and not only after a click.
void JigDetectCameraPreview::SettingsWearingMask() {
  if (PrefsDefines::getWearingMask())
    OnClicked_WearMask();
  else
    OnClicked_NoMask();
}

void JigDetectCameraPreview::startDownPopup() {
  // Closing first leaves at most one reminder routine and restarts the full wait: a second click
  // after 2 s keeps the popup up until 5 s. It also closes an open popup when the check below
  // refuses a new one.
  stopDownPopup();
  const bool instructions = go_panelInstructions && go_panelInstructions->activeSelf();
  if (instructions || CurrentMode() > 4) return;
  Show(go_panelDownPopup, true);
  downPopupRoutine = StartRoutine(DownPopupReminder());
}

void JigDetectCameraPreview::stopDownPopup() {
  if (downPopupRoutine) {
    StopRoutine(downPopupRoutine);
    // The handle is emptied so that a later call does not stop a finished routine; the panel is
    // hidden even when none was running.
    downPopupRoutine = {};
  }
  Show(go_panelDownPopup, false);
}

platform::Routine JigDetectCameraPreview::DownPopupReminder() {
  co_await platform::WaitSeconds(3.0);
  // This stops the very routine it is called from, so it has to remain the last statement.
  stopDownPopup();
}

void JigDetectCameraPreview::SetActiveDetectionArea(bool bActive) {
  if (rt_detectArea) Show(rt_detectArea->sceneObject().ref(), bActive);
  // Showing the area does not bring the markers back; the countdown stops in both directions.
  if (!bActive) Show(go_jigResults, false);
  stopAutoCaptureCountdown();
}
