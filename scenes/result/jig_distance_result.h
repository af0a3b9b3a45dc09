#pragma once
// The result screen of the jig scene. At a capture the detection-scene controller writes the
// camera image size and the five jig marks found on the levelled picture; the screen draws the
// jig crosses, sizes the box lines and places the eye markers from the jig's length on screen,
// and every 0.2 s hands the marks, the box corners and the eye markers to the jig solver chain
// (pose, box, PD, fitting height) and shows the values to 0.1 mm with warning colours. It also
// receives the settings object's language notice "OnMessage_UpdateLangauge".
//
// Markers are plain scene objects whose world positions are read and mapped back to picture
// pixels as (x + W/2, H/2 - y). The crosses and the eye zones are laid out 100 units above the
// plain picture mapping: the scene puts their parents 100 units down so they land on the picture.

#include <array>
#include <string>
#include <vector>

#include "engine/measurement_chain.h"
#include "scenes/lens_overlay/iris_lens.h"
#include "scenes/result/distance_result.h"

class JigDetectCameraPreview;

class JigDistanceResult : public DistanceResult {
 public:
  static constexpr float kOverlayOffsetY = 100;  // crosses and eye zones above the picture mapping
  inline static const platform::Color COLOR_WARNING{255 / 255.f, 235 / 255.f, 4 / 255.f, 1};
  inline static const platform::Color COLOR_VALUE{110 / 255.f, 110 / 255.f, 110 / 255.f, 1};

  // An eye search zone in overlay units (y up), with the fallback eye point used when no iris
  // candidate lies in it.
  struct LensSafeZone {
    float left = 0, top = 0, right = 0, bottom = 0;
    platform::Vec2 fallback;
  };

  JigDistanceResult();

  // Sets W, H, W/2, H/2 (picture px).
  void SetScreen(int witdh, int height);
  // Jig mark index 0 .. 4 (Left .. Right), picture px; other indices are ignored.
  void SetJigResultValue(int index, platform::Vec2 v);
  // Stores whether the capture found the jig; false also hides the crosses and ffa markers.
  void SetJigResults(bool bResult);
  // Face-form-angle point 0 top, 1 bottom, picture px; (0, 0) means none.
  void SetFfaResultValue(int index, platform::Vec2 v);
  bool isCheckFfaTopPoint() const;
  bool isCheckFfaBottomPoint() const;
  // Shows or hides the box lines, the fitting-height boxes, the eye markers and both lens
  // overlays; hiding also hides the frame-box corners (the layout shows them again after a capture with a face).
  void SetActiveDetectObjects(bool bActive);
  // Language notice: shows the Arabic or the common layout groups.
  void OnMessage_UpdateLangauge();

  // One recompute pass (the routine runs it every 0.2 s).
  void JigMeasurePass();
  // 1 mm of the jig on screen (SingletonSettings::GetJigDistance1mm).
  float OneMillimetre() const override;
  // Marks the layout of a new capture as pending: the passes show "--.-" until visibleLines
  // has placed the markers (the detection-scene controller calls it at each capture).
  void SetLayoutPending() { bLayoutPending = true; }
  // A value with exactly one decimal; "--.-" when it is not a finite number.
  static std::string FormatValue(float v);
  // Fitting heights above 8 mm plus half of box B (strictly) are implausible.
  static bool IsFittingHeightWarning(float fLOH, float fROH, float fBoxB);
  // Monocular PDs that differ by more than 3 mm (strictly) are implausible.
  static bool IsPdWarning(float fRPD, float fLPD);

  int nScreenWidth = 0;   // picture width W, px; set at capture
  int nScreenHeight = 0;  // picture height H, px
  float fScreenHalfW = 0;
  float fScreenHalfH = 0;
  TextRef text_boxb;
  float BOXB = 0;  // box height B, mm
  ObjectRef go_jigResults;
  std::array<ObjectRef, 5> gos_jigResult, gos_jigResult_x, gos_jigResult_y;
  bool bJigResult = false;
  std::array<platform::Vec2, 5> vecJigResults{};  // jig marks, picture px
  std::array<ObjectRef, 2> gos_ffaResult, gos_ffaResult_x, gos_ffaResult_y;
  std::array<platform::Vec2, 2> vecFfaResults{};  // (0, 0) = none
  // The solver chain; the four links under their screen names.
  MeasurementChain chain;
  SimpleAngleCheck2& simpleChecker = chain.pose;
  OhValueCorrector2& ohValue = chain.oh;
  BoxValueCorrector2& boxValue = chain.box;
  PdValueCorrector2& pdValue = chain.pd;
  // Owner of the camera model shared with the live preview; absent: the pose cannot be solved.
  platform::Ref<JigDetectCameraPreview> cameraPreview;
  float fLensSize = 0;               // lens overlay size, overlay units (10 mm)
  LensSafeZone zoneLeft, zoneRight;  // eye zones: left = eye marker 0 (picture right)
  // The lens overlays of eye marker 0 (left = true) and 1; absent: the markers take the zones'
  // fallback points.
  platform::Ref<IrisLens> irisLensLeft, irisLensRight;
  ObjectRef go_warning_text;  // may be unset
  ObjectRef go_warning_pd, go_warning_fh;
  std::vector<TextRef> texts_pd_unit, texts_fh_unit;
  std::vector<ObjectRef> gos_warning_common_ui, gos_warning_arabic_ui;
  std::vector<ObjectRef> gos_common_ui, gos_arabic_ui;

 protected:
  void Start() override;
  // The pose solver's start routine: one Compute after the next fixed step.
  platform::Routine DelayCompute();
  void _visibleLines() override;
  void _eyePointRecalc() override;
  void _LineScaling() override;
  platform::Routine CalculatuionParameter() override;

 private:
  float JigLength() const;
  bool bLayoutPending = false;  // a capture's markers are not laid out yet
  void HideJigMarks();
  void PaintValues(bool fhWarning, bool pdWarning);
};
