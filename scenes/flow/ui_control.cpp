/*
 * Runs the measuring screen as a state machine whose state is currentMode, with nMode as the same
 * value for indexing panels and guides. Button handlers first drive the detector, then call
 * ChangeMode, which sets or removes the face-done listener, switches panels and ends in the
 * _ChangeMode hook. A capture goes through Check with the back camera, or through the countdown to
 * Detect with the front one; a retake leads back to Capture. Compare views share SLotArray and
 * ncompareZoom. Mailing and printing start a screen capture and go on in its completion callback.
 * Scene references are tested before use, so a scene may leave them unset.
 */
#include "scenes/flow/ui_control.h"

#include "app/android_bridge_binding.h"
#include "app/label_build.h"
#include "app/app_info.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "platform/log/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace {
// Must equal the size of SLotArray, since the slot code checks its indices against this number.
constexpr int kSlotCount = 4;

void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}
const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}
}  // namespace

// Makes SetLensTexture reachable by message name, so the string has to match what senders use.
UIControl::UIControl() {
  AddMessageHandler("SetLensTexture", &UIControl::SetLensTexture);
}

// _Start comes first so that a derived controller is set up before the first ChangeMode reaches
// its _ChangeMode hook.
void UIControl::Start() {
  _Start();
  ChangeMode(currentMode);
}

FaceAnalysis* UIControl::Face() const {
  return CS_irisdetector ? CS_irisdetector->faceDetector.get() : nullptr;
}

// Addresses the detector's scene object rather than the component, so the receiver can be another
// component on that object. NotRequired lets the message go without a handler.
void UIControl::SendToDetector(const char* method, const platform::MessageArg& arg) {
  if (CS_irisdetector) CS_irisdetector->sceneObject().SendMessage(method, arg, platform::MessageMode::NotRequired);
}

// The order matters: the mode is stored before panels, guides and the hook read it. A mode value
// beyond the end of Go_Steps matches no index and therefore hides every panel.
void UIControl::ChangeMode(MODE mode) {
  if (mode == MODE::Check) {
    // The callback can arrive after this controller is gone, so it holds a Ref and tests it
    // instead of using a bare this pointer.
    platform::Ref<UIControl> self(this);
    if (FaceAnalysis* face = Face())
      face->SetListenerFaceDetectedDone([self] {
        if (self) self->cbCheckFaceDetectedDone();
      });
  } else {
    // Typed inputs are cleared here only on entering Capture, so moving between Detect, Result and
    // Compare does not clear them.
    if (mode == MODE::Capture && CS_distanceresult) CS_distanceresult->ResetParameter();
    // Outside Check a late face result must not reach cbCheckFaceDetectedDone, which rearranges
    // the Check panel.
    if (FaceAnalysis* face = Face()) face->ResetListenerFaceDetectedDone();
  }
  currentMode = mode;
  nMode = static_cast<int>(mode);
  for (size_t i = 0; i < Go_Steps.size(); ++i) SetActive(Go_Steps[i], static_cast<int>(i) == nMode);
  if (ShowMeGuide) Guide();
  if (CS_irisdetector) CS_irisdetector->HideIrisCandidate();
  // Runs last, so an override sees the new currentMode with panels and guides already switched.
  _ChangeMode(mode);
}

// Works as a toggle on what is visible. With guide 0 showing, entering mode 2 hides guide 0 and
// shows guide 2; a second call in mode 2 hides guide 2 again, and so does entering the same mode
// twice. An index without a guide is skipped.
void UIControl::Guide() {
  for (size_t i = 0; i < GO_Guides.size(); ++i) {
    if (!GO_Guides[i]) continue;
    if (GO_Guides[i]->activeInHierarchy())
      GO_Guides[i]->SetActive(false);
    else if (static_cast<int>(i) == nMode)
      GO_Guides[i]->SetActive(true);
  }
}

void UIControl::CameraCapture() {
  // The selfie countdown already counts down to this capture: a second request is the same photo.
  if (GO_selfiCountdown && GO_selfiCountdown->activeSelf()) return;
  if (auto tracking = SingletonSettings::getInstance().backOfficeTrackingManager()) {
    if (PrefsDefines::getAutoCaptureMode())
      tracking->UseMenu_PhotoTaking_Auto();
    else
      tracking->UseMenu_PhotoTaking_Menual();
  }
  // The requested facing decides the branch; the actual facing is only logged. Without a detector,
  // camera control or source the pointer is null and the back-camera branch runs.
  platform::FrameSource* source =
      CS_irisdetector && CS_irisdetector->webcamControl ? CS_irisdetector->webcamControl->source() : nullptr;
  if (source != nullptr && source->RequestedIsFrontFacing()) {
    platform::LogDebug(std::string("CS_irisdetector.webcamControl = ") + TrueFalse(source->IsFrontFacing()));
    // Only the countdown object is shown here, and the mode does not change yet. CaptureSelfi
    // later takes the picture and enters Detect without passing Check.
    SetActive(GO_selfiCountdown, true);
  } else {
    if (CS_irisdetector) CS_irisdetector->Capture_Preview();
    SendToDetector("SetCamera", false);
    ChangeMode(MODE::Check);
  }
  // Reached by both branches: with the front camera the recompute already starts together with the
  // countdown, and CaptureSelfi does not start it itself.
  if (CS_distanceresult) CS_distanceresult->recomputeStart(true);
}

void UIControl::CaptureSelfi() {
  if (CS_irisdetector) CS_irisdetector->Capture_Preview();
  SendToDetector("SetCamera", false);
  ChangeMode(MODE::Detect);
}

// Counterpart of a capture: the preview restarts, ChangeMode clears the result inputs, the zoom is
// reset and the recompute routine stops.
void UIControl::CameraRetake() {
  if (CS_irisdetector) CS_irisdetector->Capture_new();
  ChangeMode(MODE::Capture);
  CameraReset();
  if (CS_distanceresult) CS_distanceresult->recomputeStart(false);
}

void UIControl::CameraReset() {
  SendToDetector("ResetZoomPos");
}

void UIControl::Home() {
  platform::LogDebug("Home");
  platform::LogDebug("Reset");
  Reset();
}

// ResetSlot goes to this controller's own scene object, where a sibling component may handle it; a
// missing receiver is accepted.
void UIControl::Reset() {
  CameraRetake();
  sceneObject().SendMessage("ResetSlot", {}, platform::MessageMode::NotRequired);
}

void UIControl::CameraSwitching() {
  if (CS_irisdetector) CS_irisdetector->SwitchCamera();
  CameraReset();
}

void UIControl::CameraResult() {
  SendToDetector("ResetZoomPos");
  SendToDetector("SetCamera", true);
  ChangeMode(MODE::Result);
}

void UIControl::BacktoDetection() {
  ChangeMode(MODE::Detect);
  if (CS_irisdetector) CS_irisdetector->ResetPosMainCamera();
}

void UIControl::Pen() {
  if (CS_pentool) CS_pentool->enablePen();
}

void UIControl::CameraCompare() {
  ChangeMode(MODE::Compare);
}
void UIControl::CameraCapturePassed() {
  ChangeMode(MODE::Detect);
}

// Returns early when the Check panel is absent. The buttons are found by their exact object names,
// so renaming one in the scene silently skips its step.
void UIControl::cbCheckFaceDetectedDone() {
  const size_t check = static_cast<size_t>(MODE::Check);
  if (check >= Go_Steps.size() || !Go_Steps[check]) return;
  const bool face = Face() != nullptr && Face()->faceDetected();
  platform::SceneObject* retake = Go_Steps[check]->FindDescendant("[BTN] Button_Retake");
  platform::SceneObject* submit = Go_Steps[check]->FindDescendant("[BTN] Button_summit");
  if (retake != nullptr) {
    platform::Vec3 p = retake->localPosition();
    // With a face, retake moves to x = -300 to leave room for submit; without one it sits at 0 and
    // submit is hidden. y and z keep their values.
    p.x = face ? -300.f : 0.f;
    retake->SetLocalPosition(p);
  }
  if (submit != nullptr) submit->SetActive(face);
}

// The usage event is reported even when no detector is set. The camera moves before the candidates
// open, with true standing for the left side.
void UIControl::ShowIrisCandidateForLeft(bool bActive) {
  if (auto tracking = SingletonSettings::getInstance().backOfficeTrackingManager())
    tracking->UseMenu_AdjustMarkers_Left();
  if (!CS_irisdetector) return;
  CS_irisdetector->MoveMainCamera(true);
  CS_irisdetector->ShowIrisCandidateForLeft(bActive);
}

void UIControl::ShowIrisCandidateForRight(bool bActive) {
  if (auto tracking = SingletonSettings::getInstance().backOfficeTrackingManager())
    tracking->UseMenu_AdjustMarkers_Right();
  if (!CS_irisdetector) return;
  CS_irisdetector->MoveMainCamera(false);
  CS_irisdetector->ShowIrisCandidateForRight(bActive);
}

void UIControl::MainCameraMove(bool bLeft) {
  if (CS_irisdetector) CS_irisdetector->MoveMainCamera(bLeft);
}

void UIControl::LensPanelShow() {
  LensPanelActive(!bLensPanel);
}

void UIControl::LensPanelActive(bool bActive) {
  SendToDetector("SetCamera", bLensPanel);
  if (RT_Lenspanel) RT_Lenspanel->SetAnchoredPosition(bLensPanel ? platform::Vec2{0, 0} : platform::Vec2{0, -650});
  bLensPanel = bActive;
}

void UIControl::ComparePanelShow() {
  ComparePanelActive(!bComparePanel);
}

void UIControl::ComparePanelActive(bool bActive) {
  if (RT_Comparepanel)
    RT_Comparepanel->SetAnchoredPosition(bComparePanel ? platform::Vec2{0, 0} : platform::Vec2{0, 235});
  bComparePanel = bActive;
}

void UIControl::SlotNumCheck(int nSlot, bool bSlot) {
  platform::LogDebug("Slot num = " + std::to_string(nSlot) + " , Slot bool = " + TrueFalse(bSlot));
  if (nSlot >= 0 && nSlot < kSlotCount) SLotArray[static_cast<size_t>(nSlot)] = bSlot;
}

// At most one view stays active; an index that matches no slot, such as -1, hides them all.
void UIControl::ShowOnlyZoom(int idx) {
  for (size_t i = 0; i < GO_Compare_Zoom.size(); ++i) SetActive(GO_Compare_Zoom[i], static_cast<int>(i) == idx);
}

void UIControl::ShowCompareZoom(int idx) {
  ncompareZoom = idx;
  ShowOnlyZoom(idx);
  SetActive(GO_Compare_zoom_options, true);
}

void UIControl::HideCompareZoom() {
  ShowOnlyZoom(-1);
  SetActive(GO_Compare_zoom_options, false);
}

// Tries the three other slots in rising order and stops at the first filled one. From slot 2 with
// only 0 and 2 filled, k = 1 gives 3, which is empty, and k = 2 gives 4 % 4 = 0, which is shown.
// The current slot is never tried.
void UIControl::Slide_plus_CompareZoom() {
  for (int k = 1; k < kSlotCount; ++k) {
    const int s = (ncompareZoom + k) % kSlotCount;
    platform::LogDebug("Next slot =" + std::to_string(s));
    // ShowCompareZoom stores its index unchecked, and a negative one can leave a negative
    // remainder, so s is tested before it indexes the array.
    if (s >= 0 && SLotArray[static_cast<size_t>(s)]) {
      ncompareZoom = s;
      changeComapreZoomImage(s);
      return;
    }
  }
}

void UIControl::Slide_Minus_CompareZoom() {
  for (int k = 1; k < kSlotCount; ++k) {
    // Stepping below zero wraps by adding the slot count: from slot 0, k = 1 gives -1 and then 3.
    int s = ncompareZoom - k;
    if (s < 0) s += kSlotCount;
    if (s >= 0 && s < kSlotCount && SLotArray[static_cast<size_t>(s)]) {
      ncompareZoom = s;
      changeComapreZoomImage(s);
      return;
    }
  }
}

// The argument is ignored and ncompareZoom decides, so callers must store the new slot before
// calling.
void UIControl::changeComapreZoomImage(int idx) {
  (void)idx;
  ShowOnlyZoom(ncompareZoom);
}

void UIControl::SetLight_Day() {
  SetlightEffect(0);
}
void UIControl::SetLight_Night() {
  SetlightEffect(1);
}

void UIControl::SetlightEffect(int idx) {
  if (CS_irisdetector) CS_irisdetector->SetLensOpacity(idx == 0 ? 125.f : 50.f);
}

// Exactly one of the two images gets its chosen sprite: iris true picks index 1 for iris and 0 for
// jig, false the reverse.
void UIControl::ShowModeImages(bool iris) {
  if (img_IrisMode) img_IrisMode->sprite = sprites_iris_mode[iris ? 1 : 0];
  if (img_JigMode) img_JigMode->sprite = sprites_jig_mode[iris ? 0 : 1];
}

void UIControl::OnClicked_Settings() {
  // The live preview runs in Capture, so only there is it paused behind the popup; closing applies
  // the same mode test before resuming.
  if (currentMode == MODE::Capture && CS_irisdetector && CS_irisdetector->cameraPreview)
    CS_irisdetector->cameraPreview->PausePreview();
  ShowModeImages(SingletonSettings::getInstance().isIrisAppMode());
  SetActive(go_panelSettings, true);
}

void UIControl::OnClicked_Settings_Close() {
  if (currentMode == MODE::Capture && CS_irisdetector && CS_irisdetector->cameraPreview)
    CS_irisdetector->cameraPreview->ResumePreview();
  SetActive(go_panelSettings, false);
}

bool UIControl::IsPopupOpen() const {
  return go_panelSettings && go_panelSettings->activeSelf();
}

bool UIControl::ClosePopup() {
  if (!go_panelSettings || !go_panelSettings->activeSelf()) return false;
  // Goes through the close handler rather than hiding the panel directly, so the paused preview
  // resumes as well.
  OnClicked_Settings_Close();
  return true;
}

void UIControl::OnClicked_Settings_IrisMode() {
  // A false return means there is no mode change to carry out, so the running scene is not
  // reloaded and its state survives.
  if (!SingletonSettings::getInstance().setIrisAppMode()) return;
  ShowModeImages(true);
  runtime().LoadScene(SCENE_IRIS);
}

void UIControl::OnClicked_Settings_JigMode() {
  if (!SingletonSettings::getInstance().setJigAppMode()) return;
  ShowModeImages(false);
  runtime().LoadScene(SCENE_JIG);
}

std::string UIControl::ScreenshotSubject(const std::string& dateInfo) {
  return AppInfo::productName() + " Screenshot " + dateInfo;
}

// Setting an empty callback keeps a mail or print handler from an earlier request from running for
// a plain save.
void UIControl::OnClicked_Result_Save() {
  if (auto tracking = SingletonSettings::getInstance().backOfficeTrackingManager())
    tracking->UseMenu_Result_SaveIntoPhone();
  if (!CS_androidScreenCapture) return;
  // The callback is replaced before the request, also when a running capture ignores it.
  CS_androidScreenCapture->SetCallbackComplete({});
  CS_androidScreenCapture->capture();
}

void UIControl::OnClicked_Result_Mail() {
  if (auto tracking = SingletonSettings::getInstance().backOfficeTrackingManager())
    tracking->UseMenu_Result_SendToEmail();
  if (!CS_androidScreenCapture) return;
  // Sharing has to wait for the picture's file location, which arrives with the completion
  // callback; the Ref is tested then because the scene may have closed in between.
  platform::Ref<UIControl> self(this);
  CS_androidScreenCapture->SetCallbackComplete(
      [self](const std::string& d, const std::string& l, const std::string& n) {
        if (self) self->OnMainCaptureComplete(d, l, n);
      });
  CS_androidScreenCapture->capture();
}

void UIControl::OnClicked_Result_Print() {
  if (auto tracking = SingletonSettings::getInstance().backOfficeTrackingManager()) tracking->UseMenu_Result_Printing();
  if (!CS_androidScreenCapture) return;
  platform::Ref<UIControl> self(this);
  CS_androidScreenCapture->SetCallbackComplete(
      [self](const std::string& d, const std::string& l, const std::string& n) {
        if (self) self->OnPrintCaptureComplete(d, l, n);
      });
  CS_androidScreenCapture->capture();
}

void UIControl::OnMainCaptureComplete(const std::string& dateInfo, const std::string& fileLoc,
                                      const std::string& fileName) {
  (void)fileName;
  OpenSendMail(ScreenshotSubject(dateInfo), fileLoc);
}

void UIControl::OnPrintCaptureComplete(const std::string& dateInfo, const std::string& fileLoc,
                                       const std::string& fileName) {
  (void)fileName;
  OpenSendPrinting(ScreenshotSubject(dateInfo), fileLoc);
}

// The log takes TextOf and the toast DrawnTextOf of the same key. The screen capture's toast
// helper is preferred, then the bridge; with neither, only the log entry remains.
void UIControl::ShowAndroidFailure(const std::string& key) {
  platform::LogError("UIControl: " + LabelBuild::TextOf(key));
  const std::string text = LabelBuild::DrawnTextOf(key);
  if (CS_androidScreenCapture && CS_androidScreenCapture->CS_android_toast)
    CS_androidScreenCapture->CS_android_toast->showToastOnUiThread(text);
  else if (platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge())
    bridge->ShowToast(text);
}

bool UIControl::OpenSendMail(const std::string& subject, const std::string& attachment) {
  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  platform::ShareRequest request;  // "plain/text", empty address and text, read access granted
  request.subject = subject;
  request.attachment = attachment;
  // A missing bridge and a refused request end alike, with a message for the user and false.
  if (bridge == nullptr || !bridge->StartShare(request)) {
    ShowAndroidFailure("DESC_NO_MAIL_APP");
    return false;
  }
  return true;
}

bool UIControl::OpenSendPrinting(const std::string& subject, const std::string& attachment) {
  platform::AndroidBridge* bridge = AndroidBridgeBinding::Bridge();
  platform::PrintRequest request;  // portrait, scaled to fit
  request.job_name = subject;
  request.attachment = attachment;
  if (bridge == nullptr || !bridge->StartPrint(request)) {
    ShowAndroidFailure("DESC_NO_PRINT_APP");
    return false;
  }
  return true;
}

void UIControl::SetLensTexture(platform::TexturePtr texture) {
  if (CS_irisdetector) CS_irisdetector->SetLensTexture(std::move(texture));
}
