/*
 * Measures fitting heights, PD and box height from five jig points and the overlay markers. The
 * setters store a capture's points in picture pixels, and the layout hooks turn them into overlay
 * positions for lines, marks, eyes and corners. A timed pass then reads the markers back as
 * picture pixels, runs the chain and writes the texts and warning colours. The distance between
 * jig points 0 and 4 counts as 108 mm and scales the whole layout. SetScreen has to come before
 * any layout or measurement, because both conversions use the half sizes.
 */
#include "scenes/result/jig_distance_result.h"

#include <cmath>
#include <cstdio>

#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "engine/fast_code.h"
#include "platform/log/log.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scene_object.h"
#include "scenes/jig/jig_detect_camera_preview.h"

using platform::Vec2;
using platform::Vec3;

namespace {

// The helpers below accept unwired scene references, so callers need no null checks of their own.
void SetActive(const platform::Ref<platform::SceneObject>& o, bool active) {
  if (o) o->SetActive(active);
}

void ScaleObject(const platform::Ref<platform::SceneObject>& o, Vec3 s) {
  if (o) o->transform().localScale = s;
}

void Paint(const platform::Ref<platform::Text>& t, const platform::Color& c) {
  if (t) t->color = c;
}

// Every copy of a value shows the warning: each copy is on a screen the operator reads.
void PaintCopies(const std::vector<platform::Ref<platform::Text>>& texts, const platform::Color& c) {
  for (const auto& t : texts) Paint(t, c);
}

}  // namespace

JigDistanceResult::JigDistanceResult() {
  // Registered at construction so that the handler already exists when Start sends the language
  // message.
  AddMessageHandler("OnMessage_UpdateLangauge", &JigDistanceResult::OnMessage_UpdateLangauge);
}

void JigDistanceResult::Start() {
  // The pose solver starts as its own component would: outputs cleared, then DelayCompute.
  simpleChecker.Start();
  StartRoutine(DelayCompute());
  SingletonSettings& settings = SingletonSettings::getInstance();
  // The target has to be set before the message is sent, so that this object receives it and shows
  // the right language group.
  settings.SetSendMessageTarget(&sceneObject());
  settings.SendMessage_UpdateLanguage();
}

platform::Routine JigDistanceResult::DelayCompute() {
  co_await platform::FixedStep();
  simpleChecker.DelayComputeStep();
}

void JigDistanceResult::SetScreen(int witdh, int height) {
  nScreenWidth = witdh;
  nScreenHeight = height;
  // Dividing by 2.f keeps the half pixel of an odd size: 1081 gives 540.5.
  fScreenHalfW = witdh / 2.f;
  fScreenHalfH = height / 2.f;
}

void JigDistanceResult::SetJigResultValue(int index, Vec2 v) {
  // An index outside 0 to 4 is ignored and leaves the stored points unchanged.
  if (index >= 0 && index < 5) vecJigResults[index] = v;
}

// A failed result hides the marks at once; a successful one leaves showing them to _visibleLines,
// which first positions them.
void JigDistanceResult::SetJigResults(bool bResult) {
  bJigResult = bResult;
  if (!bResult) HideJigMarks();
}

void JigDistanceResult::SetFfaResultValue(int index, Vec2 v) {
  if (index >= 0 && index < 2) vecFfaResults[index] = v;
}

// Zero doubles as "not set": both coordinates must differ from zero, so (0, 300) counts as no
// point.
bool JigDistanceResult::isCheckFfaTopPoint() const {
  return !FastCode::IsEpslionEqual(vecFfaResults[0].x, 0) && !FastCode::IsEpslionEqual(vecFfaResults[0].y, 0);
}

bool JigDistanceResult::isCheckFfaBottomPoint() const {
  return !FastCode::IsEpslionEqual(vecFfaResults[1].x, 0) && !FastCode::IsEpslionEqual(vecFfaResults[1].y, 0);
}

void JigDistanceResult::SetActiveDetectObjects(bool bActive) {
  for (auto* group : {&BoxA_R, &BoxB_R, &BoxA_L, &BoxB_L, &MH_Box_R, &MH_Box_L, &IrisPoint}) {
    for (const ObjectRef& o : *group) SetActive(o, bActive);
  }
  for (IrisLens* lens : {irisLensLeft.get(), irisLensRight.get()})
    if (lens != nullptr) lens->sceneObject().SetActive(bActive);
  // The corners are shown by the layout when a face was found; hiding takes them off as well.
  if (!bActive) {
    for (auto* group : {&ZigPointL, &ZigPointR})
      for (const ObjectRef& o : *group) SetActive(o, false);
  }
}

// The two language groups are exclusive, so each switch sets both the shown and the hidden
// objects.
void JigDistanceResult::OnMessage_UpdateLangauge() {
  const bool arabic = PrefsDefines::IsArabicLanguage();
  for (const ObjectRef& o : gos_warning_arabic_ui) SetActive(o, arabic);
  for (const ObjectRef& o : gos_arabic_ui) SetActive(o, arabic);
  for (const ObjectRef& o : gos_warning_common_ui) SetActive(o, !arabic);
  for (const ObjectRef& o : gos_common_ui) SetActive(o, !arabic);
}

bool JigDistanceResult::IsFittingHeightWarning(float fLOH, float fROH, float fBoxB) {
  // The limit lies 8 mm above half the box height: B = 40 gives 28, where 28 passes and 28.1
  // warns. A NaN compares false and raises no warning.
  const float limit = 8 + fBoxB / 2;
  return fLOH > limit || fROH > limit;
}

bool JigDistanceResult::IsPdWarning(float fRPD, float fLPD) {
  // Exactly 3 mm still passes: 33 against 30 is accepted, 33.5 against 30 warns.
  return std::fabs(fRPD - fLPD) > 3.f;
}

float JigDistanceResult::JigLength() const {
  // Straight-line length in picture pixels, so a tilted jig is not measured short. Points (100,
  // 200) and (640, 200) give 540, which is 5 pixels per mm.
  return std::hypot(vecJigResults[4].x - vecJigResults[0].x, vecJigResults[4].y - vecJigResults[0].y);
}

void JigDistanceResult::HideJigMarks() {
  SetActive(go_jigResults, false);
  for (const ObjectRef& o : gos_ffaResult) SetActive(o, false);
}

void JigDistanceResult::_LineScaling() {
  platform::LogDebug("_LineScaling");
  if (!bJigResult) return;
  const float J = JigLength();
  // Hands this capture's length to the settings, which OneMillimetre asks later for the nudge
  // step.
  SingletonSettings::getInstance().jigDistance(J);
  // 65 mm at the jig's scale: J = 540 gives 325 units.
  const float a = J * 65 / 108;
  for (auto* side : {&BoxA_R, &BoxA_L}) {
    for (size_t i = 0; i < side->size(); ++i) SetScale(*side, i, {a, Linethickness, 1});
  }
  // Each line is shifted by half its length, with the signs mirrored between the right and left
  // sides.
  SetLocal(BoxA_R, 0, {-a / 2, 0, 0});
  SetLocal(BoxA_R, 1, {a / 2, 0, 0});
  SetLocal(BoxA_L, 0, {a / 2, 0, 0});
  SetLocal(BoxA_L, 1, {-a / 2, 0, 0});
  // 45 mm at the same scale: J = 540 gives 225 units.
  const float b = J * 45 / 108;
  for (auto* side : {&BoxB_R, &BoxB_L}) {
    for (size_t i = 0; i < side->size(); ++i) SetScale(*side, i, {Linethickness, b, 1});
    SetLocal(*side, 0, {0, -b / 2, 0});
    SetLocal(*side, 1, {0, b / 2, 0});
  }
  // Handles are offset by the full a or b, not half like the lines; a side without handles is
  // skipped.
  auto handles = [](const std::vector<ObjectRef>& v, Vec3 p0, Vec3 p1) {
    if (v.empty()) return;
    SetLocal(v, 0, p0);
    SetLocal(v, 1, p1);
  };
  handles(CylZigPointLOut, {-a, 0, 0}, {0, -b, 0});
  handles(CylZigPointLIn, {a, 0, 0}, {0, b, 0});
  handles(CylZigPointROut, {a, 0, 0}, {0, -b, 0});
  handles(CylZigPointRIn, {-a, 0, 0}, {0, b, 0});
}

void JigDistanceResult::_visibleLines() {
  // Releases JigMeasurePass, which shows blanks while this is set. It is cleared even without a
  // jig result, since bJigResult then keeps the pass blank.
  bLayoutPending = false;
  if (!bJigResult) {
    HideJigMarks();
    return;
  }
  const float J = JigLength();
  for (int i = 0; i < 5; ++i) {
    // Picture points count from the top left with y down, the overlay from the centre with y up.
    // On a 1080 x 1920 picture (640, 200) becomes (100, 760), before kOverlayOffsetY is added.
    const Vec2 p = vecJigResults[i];
    if (gos_jigResult[i])
      gos_jigResult[i]->SetLocalPosition({p.x - fScreenHalfW, fScreenHalfH - p.y + kOverlayOffsetY, 0});
  }
  // Marks are 8 mm long on the jig's scale, 40 units for J = 540, so they grow and shrink with the
  // jig in the picture.
  const float c = J / 108 * 8;
  for (const ObjectRef& o : gos_jigResult_x) ScaleObject(o, {c, 1, 1});
  for (const ObjectRef& o : gos_jigResult_y) ScaleObject(o, {1, c, 1});
  SetActive(go_jigResults, true);
  const bool set[2] = {isCheckFfaTopPoint(), isCheckFfaBottomPoint()};
  for (int i = 0; i < 2; ++i) {
    // A mark without a found point is not touched here; HideJigMarks is what switches these marks
    // off.
    if (!set[i] || !gos_ffaResult[i]) continue;
    gos_ffaResult[i]->SetLocalPosition({vecFfaResults[i].x - fScreenHalfW, fScreenHalfH - vecFfaResults[i].y, 0});
    ScaleObject(gos_ffaResult_x[i], {c, 1, 1});
    ScaleObject(gos_ffaResult_y[i], {1, c / 2, 1});
    gos_ffaResult[i]->SetActive(true);
  }
}

void JigDistanceResult::_eyePointRecalc() {
  platform::LogDebug("_eyePointRecalc");
  if (!bJigResult) return;
  const float J = JigLength();
  const float mm = J / 108;
  fLensSize = J * 10 / 108;
  const Vec2* P = vecJigResults.data();
  // Heights hang from jig point 2: the zone runs from 10 to 25 mm below it, and the fallback lies
  // 26 mm below it and 32 mm to either side. At 5 units per mm that is 50 to 125 units down, with
  // the fallback 130 down and 160 across.
  const float top = (fScreenHalfH - P[2].y + kOverlayOffsetY) - 10 * mm;
  const float bottom = top - 15 * mm;
  const float base = top - 16 * mm;
  // The subject's left eye appears on the picture's right, so its zone spans points 3 to 4 and the
  // right eye's spans 0 to 1.
  zoneLeft = {P[3].x - fScreenHalfW, top, P[4].x - fScreenHalfW, bottom, {P[2].x - fScreenHalfW + 32 * mm, base}};
  zoneRight = {P[0].x - fScreenHalfW, top, P[1].x - fScreenHalfW, bottom, {P[2].x - fScreenHalfW - 32 * mm, base}};
  // Each lens overlay settles its eye point on the iris candidates inside its zone; without an
  // overlay the eye marker takes the zone's fallback point.
  const LensSafeZone* zones[2] = {&zoneLeft, &zoneRight};
  IrisLens* lenses[2] = {irisLensLeft.get(), irisLensRight.get()};
  for (size_t i = 0; i < 2; ++i) {
    Vec2 eye = zones[i]->fallback;
    if (IrisLens* lens = lenses[i]) {
      const LensSafeZone& z = *zones[i];
      // Size and zone go in before vtEyePoint is read, so that the eye point used belongs to this
      // capture's zone.
      lens->SetLensSize(fLensSize);
      lens->SetLensSafeZone(z.left, z.top, z.right, z.bottom, z.fallback.x, z.fallback.y);
      eye = {lens->vtEyePoint.x, lens->vtEyePoint.y};
    }
    if (i >= IrisPoint.size() || !IrisPoint[i]) continue;
    // Only x and y are replaced; keeping z preserves the marker's depth in the scene.
    const Vec3 old = IrisPoint[i]->localPosition();
    IrisPoint[i]->SetLocalPosition({eye.x, eye.y, old.z});
  }
  // Read back after both markers have moved, because boxReposition expects world positions and
  // builds the corners around them.
  const Vec3 e0 = WorldPos(IrisPoint, 0), e1 = WorldPos(IrisPoint, 1);
  boxReposition(e0, e1, true, std::hypot(e0.x - e1.x, e0.y - e1.y));
}

// Replaces the base routine, so recomputeStart drives the jig measurement here instead of the iris
// one.
platform::Routine JigDistanceResult::CalculatuionParameter() {
  for (;;) {
    co_await platform::WaitSeconds(0.2);
    JigMeasurePass();
  }
}

void JigDistanceResult::JigMeasurePass() {
  // Until the layout placed the markers around this capture's eyes there is no answer yet.
  if (!bJigResult || bLayoutPending) {
    ShowEmptyValues();
    if (text_boxb) text_boxb->text = "--.-";
    return;
  }
  std::array<cv::Point2f, 5> jig;
  for (int i = 0; i < 5; ++i) jig[i] = {vecJigResults[i].x, vecJigResults[i].y};
  // Undoes the centring and the y flip, as overlay units equal picture pixels. Reading the markers
  // themselves lets a drag or nudge count in the next pass.
  auto toPicture = [this](const std::vector<ObjectRef>& v, size_t i) {
    const Vec3 w = WorldPos(v, i);
    return cv::Point2f(w.x + fScreenHalfW, fScreenHalfH - w.y);
  };
  JigMarkers markers;
  markers.lower_inner = {toPicture(ZigPointR, 1), toPicture(ZigPointL, 1)};
  markers.upper_outer = {toPicture(ZigPointR, 0), toPicture(ZigPointL, 0)};
  // Every marker pair is ordered right, then left; IrisPoint stores the left eye first, hence the
  // swapped indices.
  markers.eyes = {toPicture(IrisPoint, 1), toPicture(IrisPoint, 0)};
  chain.SetCamera(cameraPreview ? &cameraPreview->cameraAngleMgr : nullptr);
  chain.Run(jig, markers);

  // The frame type adds to the fitting heights only: 20.2 mm becomes 20.7 for metal and 20.95 for
  // plastic, while other types add nothing.
  float offset = 0;
  if (FrameType_string == "Toggle_Metal")
    offset = 0.5f;
  else if (FrameType_string == "Toggle_Plastic")
    offset = 0.75f;
  ROH = ohValue.m_fRightOH + offset;
  LOH = ohValue.m_fLeftOH + offset;
  LPD = pdValue.m_fLPD;
  RPD = pdValue.m_fRPD;
  // No box-ratio weighting is applied in this measurement, so the corrected values equal the raw
  // ones.
  LPD_correct = LPD;
  RPD_correct = RPD;
  correctPD = LPD + RPD;
  BOXB = boxValue.m_fBoxB;

  // A value the chain could not answer (not a number) reads "--.-", like one not computed yet.
  SetTexts(text_PD, FormatValue(correctPD));
  SetTexts(text_RPD, FormatValue(RPD));
  SetTexts(text_LPD, FormatValue(LPD));
  SetTexts(text_ROH, FormatValue(ROH));
  SetTexts(text_LOH, FormatValue(LOH));
  if (text_Avg) text_Avg->text = FormatValue((LOH + ROH) / 2);
  if (text_boxb) text_boxb->text = FormatValue(BOXB);

  // The checks use unrounded values with the offset included, so with B = 40 a height of 28.04
  // warns although it reads 28.0.
  const bool fhWarning = IsFittingHeightWarning(LOH, ROH, BOXB);
  const bool pdWarning = IsPdWarning(RPD_correct, LPD_correct);
  PaintValues(fhWarning, pdWarning);
  SetActive(go_warning_text, fhWarning || pdWarning);

  // The diagnostic text is built only when its target is wired; snprintf cuts a piece that would
  // exceed buf.
  if (!ResultTxt.empty() && ResultTxt[0]) {
    std::string s = "jig";
    char buf[160];
    for (const cv::Point2f& p : jig) {
      std::snprintf(buf, sizeof buf, " (%.1f, %.1f)", p.x, p.y);
      s += buf;
    }
    const char* names[2] = {"R", "L"};
    for (int i = 0; i < 2; ++i) {
      std::snprintf(buf, sizeof buf, "\n%s bottom (%.1f, %.1f) top (%.1f, %.1f) eye (%.1f, %.1f)", names[i],
                    markers.lower_inner[i].x, markers.lower_inner[i].y, markers.upper_outer[i].x,
                    markers.upper_outer[i].y, markers.eyes[i].x, markers.eyes[i].y);
      s += buf;
    }
    std::snprintf(buf, sizeof buf,
                  "\nROH %.2f(%.2f) LOH %.2f(%.2f)\nRA %.2f IA %.2f TA %.2f dist %.1f\n"
                  "RPD %.2f LPD %.2f A %.2f B %.2f",
                  ROH, offset, LOH, offset, simpleChecker.m_fRA, simpleChecker.m_fIA, simpleChecker.m_fTA,
                  simpleChecker.m_fMmDistanceToTheSubject, RPD, LPD, boxValue.m_fBoxA, boxValue.m_fBoxB);
    s += buf;
    ResultTxt[0]->text = s;
  }
}

std::string JigDistanceResult::FormatValue(float v) {
  // FormatF1 would print "NaN" or "Infinity". The average is covered too, as one NaN height makes
  // it NaN.
  return std::isfinite(v) ? FormatF1(v) : std::string("--.-");
}

void JigDistanceResult::PaintValues(bool fhWarning, bool pdWarning) {
  // Both colours are written on every pass, so a warning clears as soon as the values are back in
  // range. The average follows the fitting-height colour.
  const platform::Color& fh = fhWarning ? COLOR_WARNING : COLOR_VALUE;
  PaintCopies(text_ROH, fh);
  PaintCopies(text_LOH, fh);
  Paint(text_Avg, fh);
  for (const TextRef& t : texts_fh_unit) Paint(t, fh);
  const platform::Color& pd = pdWarning ? COLOR_WARNING : COLOR_VALUE;
  PaintCopies(text_PD, pd);
  PaintCopies(text_RPD, pd);
  PaintCopies(text_LPD, pd);
  for (const TextRef& t : texts_pd_unit) Paint(t, pd);
}

float JigDistanceResult::OneMillimetre() const {
  // The scale comes from the length _LineScaling last handed over, not from the typed frame width
  // the base class uses.
  return SingletonSettings::getInstance().GetJigDistance1mm();
}
