#pragma once
// The result overlay of the measuring scenes: two eye markers, the frame-box corners around
// them, the box lines and fitting-height boxes, the frame-type toggles, the two typed frame sizes
// and the value texts. The iris scene uses it as it is: the typed frame width sets the picture's
// scale. The jig scene's JigDistanceResult keeps the layout and replaces the measurement. The
// screen-flow controller starts the 0.2 s recompute at a capture and stops it at a retake.
//
// Overlay coordinates: one scene unit per picture pixel, x right, y up, origin at the picture
// centre. Markers are plain scene objects whose world positions are read; values are mm.

#include <string>
#include <vector>

#include "platform/render/color.h"
#include "platform/runtime/component.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/transform.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

class DistanceResult : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;
  using TextRef = platform::Ref<platform::Text>;

  DistanceResult() = default;

  // True starts the recompute routine (CalculatuionParameter), stopping a running one first;
  // false stops every routine of this component.
  void recomputeStart(bool bStart);
  // Lays the overlay out around the eye markers (line scaling, corners shown when bFaceDetect).
  void visibleLines(bool bFaceDetect);
  // Scales and places the box lines from the eye markers' distance (stored in Dist[1]).
  void LineScaling(bool bFaceDetect);
  // Places the four corners around the two eye positions (world units), fDist the eye distance;
  // shows them exactly when bFaceDetect.
  void boxReposition(platform::Vec3 leftPos, platform::Vec3 rightPos, bool bFaceDetect, float fDist);
  // Restores COLOR_NORMAL on the lines, the fitting-height boxes and the eye markers.
  void ResetLineColor();
  // Frame-type toggle handler: takes the toggle's name and sets the allowance.
  void ToggleValueChanged(platform::Toggle* change);
  // Clears both inputs and shows "--.-" in every value text.
  void ResetParameter();

  const std::string& _FrameType_string() const { return FrameType_string; }
  // The first switched-on toggle of the group, or null.
  platform::Toggle* currentSelection() const;

  // One pass of the iris measurement (the routine runs it every 0.2 s).
  void IrisMeasurePass();
  // Overlay length of 1 mm on this screen's scale, the fine-tuning pad's step unit: here the
  // outer box width over the frame width (2 X + C, mdSum until typed); 0 without both outer
  // corners.
  virtual float OneMillimetre() const;

  // Rounds to 0.1 mm in single precision, halves to the even neighbour.
  static float RoundTenth(float v);
  // Rounded value in the shortest general form (62.3, 62); "NaN" / "Infinity" as such.
  static std::string FormatShortest(float v);
  // Rounded value with exactly one decimal ("31.0"); "NaN" / "Infinity" as such.
  static std::string FormatF1(float v);
  // Colours every renderer of root and its descendants: rgb of c, each keeps its own alpha;
  // with skipLocked objects whose name contains "(Lock)" keep their colour.
  static void TintRenderers(platform::SceneObject* root, const platform::Color& c, bool skipLocked);

  // Scene wiring (missing entries are skipped).
  std::vector<ObjectRef> ZigPointL, ZigPointR;  // [0] outer upper, [1] inner lower corner
  std::vector<ObjectRef> BoxA_R, BoxB_R, BoxA_L, BoxB_L;
  std::vector<ObjectRef> MH_Box_R, MH_Box_L;
  std::vector<ObjectRef> CylZigPointLOut, CylZigPointLIn, CylZigPointROut, CylZigPointRIn;
  std::vector<ObjectRef> CenterLine;
  std::vector<ObjectRef> IrisPoint;                        // [0] eye shown further right (subject's left), [1] other
  std::vector<float> Dist = std::vector<float>(4, 0.f);    // working distances, overlay units
  std::vector<TextRef> ResultTxt;                          // the first receives the diagnostic text
  platform::Ref<platform::InputField> measuringDistanceX;  // lens width X, mm
  platform::Ref<platform::InputField> measuringDistanceC;  // bridge width C, mm
  std::vector<TextRef> text_PD, text_RPD, text_LPD;
  TextRef text_Avg;
  std::vector<TextRef> text_ROH, text_LOH;
  float mdX = 53;     // lens width, mm
  float mdC = 18;     // bridge width, mm
  float mdSum = 124;  // frame width used as scale, mm
  float Linethickness = 0.5f;
  float FrameType_Aberration = 0;  // 0, -0.75 (metal) or -1.5 (plastic), mm
  std::string FrameType_string;    // name of the chosen frame-type toggle; "" when none
  platform::Ref<platform::ToggleGroup> togglegroup_FrameType;
  platform::Color COLOR_NORMAL{115 / 255.f, 209 / 255.f, 61 / 255.f, 1};
  float LineScaleSizeX = 0.9f;
  float LineScaleSizeY = 0.6f;
  float LPD = 0, RPD = 0;                  // PD per eye, mm
  float LPD_correct = 0, RPD_correct = 0;  // after the box-ratio weighting, mm
  float correctPD = 0;
  float correctValue = 0;
  float correctRatio = 0;
  float LOH = 0, ROH = 0;  // fitting height per eye, mm

 protected:
  virtual void _visibleLines() {}
  virtual void _eyePointRecalc() {}
  virtual void _LineScaling() {}
  // The recompute routine: waits 0.2 s, computes, repeats until stopped.
  virtual platform::Routine CalculatuionParameter();

  // Writes one text into every copy.
  static void SetTexts(const std::vector<TextRef>& texts, const std::string& value);
  // Every PD, OH and average text reads "--.-".
  void ShowEmptyValues();
  static platform::Vec3 WorldPos(const std::vector<ObjectRef>& objects, size_t index);
  static void SetLocal(const std::vector<ObjectRef>& objects, size_t index, platform::Vec3 p);
  static void SetScale(const std::vector<ObjectRef>& objects, size_t index, platform::Vec3 s);

 private:
  platform::RoutineHandle recomputeRoutine_;  // the running recompute, or none
};
