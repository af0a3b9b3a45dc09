#pragma once
// The screen-flow controller of both measuring scenes: it holds the screen mode, shows that
// mode's panel and guide and carries out the operator's steps: capture (back camera at once,
// front camera after the selfie countdown), retake, home, result and compare views, the lens and
// compare panels, the compare slots' enlarged view, day/night lens opacity, the settings popup
// with the jig/iris app-mode switch, and saving, mailing and printing the result screen. Buttons
// call its operations; JigUIControl fills the three virtual steps in the jig scene.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/android_screen_capture.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/result_screen.h"
#include "scenes/tools/control_pen_tool.h"

class UIControl : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;

  enum class MODE : std::int32_t {
    Capture = 0,
    Check = 1,
    Detect = 2,
    Result = 3,
    Compare = 4,
    Tutorial_Step0 = 5,
    Tutorial_Step0A = 6,
    Tutorial_Step1 = 7,
    Tutorial_Step2 = 8,
    Tutorial_Step3 = 9,
    Tutorial_Step4 = 10,
    Tutorial_Step5 = 11,
    Tutorial_Step6A = 12,
    Tutorial_Step6B = 13,
    Tutorial_Step7 = 14,
    Tutorial_Step8 = 15,
    Tutorial_Step9 = 16,
    Tutorial_Step10 = 17,
    Tutorial_Step11 = 18,
    Tutorial_Step12 = 19,
    Tutorial_Step13 = 20,
  };
  static constexpr const char* SCENE_IRIS = "Detector_Android";
  static constexpr const char* SCENE_JIG = "JigDetector_Android";

  UIControl();

  // Enters a mode: face-done listener, result reset on Capture, panel, guide, candidate picker
  // hidden, then _ChangeMode.
  void ChangeMode(MODE mode);
  // Toggles the guides: the shown ones hide, the current mode's hidden one shows.
  void Guide();
  // Capture button (also the automatic countdown and the volume keys): reports the photo
  // event, then captures (back camera: to Check) or starts the selfie countdown (front camera).
  // Ignored while the selfie countdown runs.
  void CameraCapture();
  // End of the selfie countdown: captures and goes straight to Detect.
  void CaptureSelfi();
  // Back to the live preview and Capture; stops the result's recompute.
  void CameraRetake();
  // Pinch zoom back to the origin and the widest view.
  void CameraReset();
  void Home();
  void Reset();
  void CameraSwitching();
  void CameraResult();
  void BacktoDetection();
  void CameraCompare();
  void CameraCapturePassed();
  // Switches the pen tool.
  void Pen();
  // Iris scene's check: retake centred alone without a face, moved aside with submit with one.
  virtual void cbCheckFaceDetectedDone();

  // Reports the marker adjustment, moves the camera to that lens and opens its candidates.
  void ShowIrisCandidateForLeft(bool bActive = true);
  void ShowIrisCandidateForRight(bool bActive = true);
  void MainCameraMove(bool bLeft);
  void LensPanelShow();
  void LensPanelActive(bool bActive);
  void ComparePanelShow();
  void ComparePanelActive(bool bActive);
  // Snapshot slot nSlot (0..3) holds a picture or not; other slots are ignored.
  void SlotNumCheck(int nSlot, bool bSlot);
  void ShowCompareZoom(int idx);
  void HideCompareZoom();
  // Next / previous filled slot (wrapping) becomes the enlarged one; none: nothing changes.
  void Slide_plus_CompareZoom();
  void Slide_Minus_CompareZoom();
  void changeComapreZoomImage(int idx);
  void SetLight_Day();
  void SetLight_Night();
  // Lens opacity 125 for index 0 (day), 50 otherwise (night).
  void SetlightEffect(int idx);
  void OnClicked_Settings();
  void OnClicked_Settings_Close();
  // The back key's first step: closes the popup on top (the settings popup here); true when one
  // was open, false when the back key should act on the screen itself.
  virtual bool ClosePopup();
  // True while a popup of this controller is open (the settings popup here): the device keys
  // then leave the screen behind it alone.
  virtual bool IsPopupOpen() const;
  // Switch the stored app mode; loads the other scene only when the mode changed.
  void OnClicked_Settings_IrisMode();
  void OnClicked_Settings_JigMode();
  // Result screen into the gallery (save), then shared (mail) or printed (print).
  void OnClicked_Result_Save();
  void OnClicked_Result_Mail();
  void OnClicked_Result_Print();
  void OnMainCaptureComplete(const std::string& dateInfo, const std::string& fileLoc, const std::string& fileName);
  void OnPrintCaptureComplete(const std::string& dateInfo, const std::string& fileLoc, const std::string& fileName);
  // Share ("plain/text") / print (portrait, fit) request of a gallery picture; false when no
  // Android side took it (logged and toasted).
  bool OpenSendMail(const std::string& subject, const std::string& attachment);
  bool OpenSendPrinting(const std::string& subject, const std::string& attachment);
  // Receiver of "SetLensTexture": forwarded to the detection-scene controller.
  void SetLensTexture(platform::TexturePtr texture);
  // "<product name> Screenshot <dateInfo>".
  static std::string ScreenshotSubject(const std::string& dateInfo);

  // Scene references (missing ones are skipped).
  platform::Ref<IrisDetector> CS_irisdetector;
  platform::Ref<ControlPenTool> CS_pentool;
  platform::Ref<ResultScreen> CS_distanceresult;
  platform::Ref<AndroidScreenCapture> CS_androidScreenCapture;
  std::vector<ObjectRef> Go_Steps;   // one panel per mode value
  std::vector<ObjectRef> GO_Guides;  // one guide per mode value
  platform::Ref<platform::RectTransform> RT_Lenspanel, RT_Comparepanel;
  std::vector<ObjectRef> GO_Compare_Zoom;  // one enlarged view per slot
  ObjectRef GO_Compare_zoom_options;
  platform::SpritePtr currentLensSprite;  // the lens chosen last
  ObjectRef GO_selfiCountdown;            // showing it starts the countdown
  MODE currentMode = MODE::Capture;       // also the mode entered at start
  int nMode = 0;
  bool ShowMeGuide = true;
  int ncompareZoom = 0;
  ObjectRef go_panelSettings;
  platform::Ref<platform::Image> img_IrisMode, img_JigMode;
  std::array<platform::SpritePtr, 2> sprites_iris_mode, sprites_jig_mode;  // 0 not chosen, 1 chosen
  bool bLensPanel = true;
  bool bComparePanel = true;
  std::array<bool, 4> SLotArray{};

 protected:
  void Start() override;
  virtual void _Start() {}
  virtual void _ChangeMode(MODE mode) { (void)mode; }
  // Where the face analysis and the pinch zoom live (through the detection controller).
  FaceAnalysis* Face() const;
  void SendToDetector(const char* method, const platform::MessageArg& arg = {});

 private:
  void ShowModeImages(bool iris);
  void ShowOnlyZoom(int idx);
  void ShowAndroidFailure(const std::string& key);  // logs and toasts the text of a localization key
};
