#pragma once
// The camera preview of the jig scene. Every camera frame it keeps a copy for a later capture,
// runs the preview mark detection, places the five live markers, solves the jig pose for the
// shooting distance and the head's turn, smooths the turn and the device's own tilt, and drives
// the capture guidance: distance guide, cross-hair in the guide circle, guide colours, the
// move-closer / move-farther and good-position texts, the capture button (manual mode) or the
// one-second automatic countdown (automatic mode). At a capture (the jig detection-scene
// controller calls UpdateCapture with the source paused) it levels the kept frame by the jig's
// roll and runs the precise detection on it. It owns the engine's detection, evaluation and
// smoothing records and the camera model that the jig result screen shares.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "engine/camera_angle_manager.h"
#include "engine/capture_leveller.h"
#include "engine/detection_elements.h"
#include "engine/ffa_detection.h"
#include "engine/me_rect.h"
#include "engine/pattern_search_result.h"
#include "engine/precise_detection.h"
#include "engine/preview_detection.h"
#include "engine/simple_angle_check2.h"
#include "engine/smooth_3_status.h"
#include "engine/smooth_distance.h"
#include "engine/smooth_double.h"
#include "engine/tag_ruler_ex_info.h"
#include "platform/l10n/localization_table.h"
#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/jig/jig_distance_guide.h"
#include "scenes/jig/jig_navibar_control.h"
#include "scenes/jig/jig_preview_flow.h"
#include "scenes/jig/vr_motion.h"
#include "scenes/preview/camera_preview.h"

class ArabicTextShaper;

class JigDetectCameraPreview : public CameraPreview {
 public:
  template <class T>
  using Ref = platform::Ref<T>;
  using ObjectRef = platform::Ref<platform::SceneObject>;

  static constexpr float PREVIEW_DETECTION_AREA_WIDTH = 300;  // reference px of the detection area
  static constexpr float PREVIEW_DETECTION_AREA_HEIGHT = 200;
  static constexpr float PREVIEW_DETECTION_AREA_OFFSET_Y = 160;
  static constexpr int MAX_COUNT_AUTO_CAPTURE = 10;  // 0.1 s steps of the countdown

  JigDetectCameraPreview();

  // Per-frame pipeline on one RGBA frame of the initialised size (read only; one copy is kept);
  // a frame of another size or type is skipped.
  void UpdatePreview(const cv::Mat& rgbaMat);
  // The good-distance window of the guidance and the position status: 40 to 45 cm, both ends
  // included; false for a distance that is not a number.
  static bool IsGoodDistance(float cm) { return cm >= 40.0f && cm <= 45.0f; }

  // Automatic countdown: starts unless manual mode, one is running or a tutorial mode is on.
  void startAutoCaptureCountdown();
  // Stops a running countdown and hides the countdown texts.
  void stopAutoCaptureCountdown();
  // Makes callback the only listener of the end of the countdown.
  void SetListenerAutoCapture(std::function<void()> callback);
  // Drops the listener; with bResetCountdown also clears the smoothed status and stops the countdown.
  void ResetListenerAutoCapture(bool bResetCountdown);
  // True while the countdown routine runs.
  bool IsAutoCaptureCounting() const;

  // Capture options (buttons of the preview screen), stored at once in the preferences.
  void OnClicked_AutoCapture();
  void OnClicked_MenualCapture();
  void OnClicked_WearMask();
  void OnClicked_NoMask();
  // Applies the stored wearing-mask setting.
  void SettingsWearingMask();
  // Opens the three-second mask reminder (not over the instructions or in a tutorial mode).
  void startDownPopup();
  // Closes the reminder.
  void stopDownPopup();
  // Shows or hides the detection area; hiding also hides the live markers. Stops the countdown.
  void SetActiveDetectionArea(bool bActive);
  // Clears the smoothing filters.
  void medianClear();

  // Capture step: levels the kept frame by the last preview roll and runs the precise search.
  void UpdateCapture();
  // Precise search on the levelled frame into jigSearchExResult and rulerEx.
  void UpdatePreciseDetection();
  // Grey edge picture of the kept frame (3 x 3 Gaussian, then |Sobel x| + |Sobel y|, 8 bits).
  // No screen calls it, nor the two searches below.
  cv::Mat SobelEdgeFilter() const;
  // Lens boxes on the levelled frame from rulerEx into jigSearchExResult's box fields; they stay
  // as they were when the search finds none.
  void UpdateBoxDetection();
  // Face-form-angle points on the levelled frame from rulerEx into jigSearchExResult (0 when none).
  void UpdateFfaDetection();
  // Whether the last capture found the jig (the argument is not used).
  bool isJigSearchResult(bool bCheckGood) const {
    (void)bCheckGood;
    return jigSearchExResult.isSearch;
  }

  // True when the last frame's position was good (the capture offer is up).
  bool isPositionGood() const { return m_bPositionGood; }
  // Shooting distance of the last frame, cm; 0 when not solved.
  float lastDistanceCm() const { return m_fDistanceCm; }

  // Scene references (set by the scene builder; missing ones are skipped).
  Ref<platform::RectTransform> rt_detectArea, rt_baseLine;
  Ref<platform::RectTransform> rt_navibarDistance, rt_navibarRA, rt_navibarIA;
  std::vector<Ref<platform::Image>> images_baseLine;
  Ref<platform::Text> text_status, text_DistStatus;
  // Arabic shapers on the two texts' objects; found at start when the scene sets none.
  Ref<ArabicTextShaper> arabic_text_status, arabic_text_DistStatus;
  ObjectRef go_toolTip, go_jigResults;
  std::array<ObjectRef, 5> gos_jigResult, gos_jigResult_x, gos_jigResult_y;
  std::array<Ref<platform::RectTransform>, 5> rts_jigResult;
  std::vector<Ref<platform::Image>> images_jigLine;
  Ref<platform::RectTransform> rt_navigator, rt_navigatorCross;
  std::array<Ref<platform::RectTransform>, 2> rts_navigatorCross;
  Ref<platform::Image> image_crossVLine, image_crossHLine, image_guideVLine, image_guideHLine;
  Ref<platform::Image> image_guideCircle, image_guideCircle2;
  std::array<Ref<platform::Image>, 2> images_guideCircle2;
  ObjectRef go_crossArrowLeft, go_crossArrowRight, go_crossArrowUp, go_crossArrowDown;
  ObjectRef go_captureButton, go_disableButton, go_autoButton, go_menualButton;
  ObjectRef go_panelNoMask, go_panelWearMask;
  ObjectRef go_autoButton2, go_menualButton2, go_panelNoMask2, go_panelWearMask2;
  ObjectRef go_panelDownPopup, go_panelInstructions;
  Ref<vrMotion> motion;
  Ref<platform::Text> text_autoCount, text_autoCapture;
  Ref<platform::Text> ResultTxt;                              // optional developer read-out
  std::string strResult;                                      // developer text of the camera set-up; "" until started
  JigPreviewFlow* ui_control = nullptr;                       // screen-flow controller; null: capture mode, no tutorial
  const platform::LocalizationTable* localization = nullptr;  // texts by key; null shows the keys
  Ref<JigDistanceGuide> distance_guide;
  std::array<Ref<JigDistanceGuide>, 2> distance_guides;  // tutorial copies
  Ref<jigNavibarControl> navibar_distance, navibar_ra, navibar_ia;
  std::array<platform::SpritePtr, 2> sprites_guideCirlce;  // ring: [0] outside, [1] inside

  // Records owned for the scene's lifetime.
  cv::Mat rgbaPreviewMat;  // copy of the newest frame; levelled in place by a capture
  MERect rtDetectArea;     // preview search area, frame px
  PreviewDetection previewDetection;
  PatternSearchResult jigSearchResult;      // the current frame
  tagRulerExInfo ruler;                     // marks of the current frame
  SmoothDouble smoothDouble{5};             // turn RA
  SmoothDouble smoothDoubleIa{5};           // device tilt
  Smooth3Status smooth3StatusZigPoint{10};  // mark status (jig line colours)
  Smooth3Status smooth3Status{10};          // capture-position status
  SmoothDistance smoothDistance{10};        // cleared, never fed
  MERect rtDetectExArea;                    // capture search area, frame px
  PreciseDetection preciseDetection;
  FfaDetection ffaDetection;              // face-form-angle search (no screen calls it)
  PatternSearchResult jigSearchExResult;  // the capture result
  tagRulerExInfo rulerEx;                 // marks of the capture, levelled frame px
  CameraAngleManager cameraAngleMgr;      // camera model, shared with the jig result screen
  SimpleAngleCheck2 simpleChecker;        // pose solver of the preview (uses cameraAngleMgr)
  CaptureLeveller leveller;               // the capture's rotation and point mapping
  platform::Color COLOR_GOOD{0, 1, 0, 1};
  platform::Color COLOR_BAD{1, 0.65f, 0, 1};
  float fCameraFOV = 0;  // back camera's field of view along the long side, degrees; 0 unknown

 protected:
  void _Start() override;
  // The pose solver's start routine: one Compute after the next fixed step.
  platform::Routine DelayCompute();
  void _OnFrameSourceInitialized() override;
  void _Update() override;

 private:
  platform::Routine AutoCaptureCountdown();
  platform::Routine DownPopupReminder();
  bool IsManualMode() const;
  int CurrentMode() const;
  const std::string& Localized(const std::string& key) const;
  // Shows a guidance line by key (through its shaper when Arabic); shown caches the key on show.
  void ShowText(const Ref<platform::Text>& text, const Ref<ArabicTextShaper>& shaper, bool arabic,
                const std::string& key, const std::string*& shown);
  void ClearText(const Ref<platform::Text>& text, const Ref<ArabicTextShaper>& shaper, bool arabic,
                 const std::string*& shown);
  void PreviewDetectionInitialized();
  void PreciseDetectionInitialized();
  void MoveMarkers();
  void UpdateDistanceGuides(float D, bool arabic);
  void UpdateCrossHair(bool found, float RAs, float IAs, float J);
  void UpdateGuideCircle(int n, bool inside, bool centred);
  void UpdateCaptureOffer(bool centred, bool arabic);

  // A widget's local y and size as the scene set them, before the first layout scaling.
  struct ScaledLayout {
    platform::Ref<platform::RectTransform> rt;
    float localY = 0;
    platform::Vec2 size;
  };
  const ScaledLayout& LayoutAtStart(platform::RectTransform& rt);
  // Sets local y, width and/or height to the start values times s (null: nothing).
  void ScaleFromStart(platform::RectTransform* rt, float s, bool y, bool width, bool height);

  std::vector<ScaledLayout> m_layoutAtStart;  // filled at the first layout, kept for the scene
  int nAutoCount = 0;
  platform::RoutineHandle autoCaptureCountdown;      // running countdown, or none
  platform::RoutineHandle downPopupRoutine;          // running mask reminder, or none
  std::unique_ptr<platform::Event<>> onAutoCapture;  // exists only while a listener is set
  bool m_bAutoMode = false;                          // mode when go_autoButton is missing from the scene
  bool m_bPositionGood = false;
  bool m_bFrameRefused = false;                // the last frame did not fit the set-up (logged once)
  const std::string* m_distShown = nullptr;    // key on the distance line, null when cleared
  const std::string* m_statusShown = nullptr;  // key on the status line
  float m_fDistanceCm = 0;
  DetectionElements m_elements;  // precise hypotheses, reused
  cv::Mat m_levelled;            // levelling buffer, swapped with rgbaPreviewMat
};
