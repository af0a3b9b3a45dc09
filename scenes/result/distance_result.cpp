/*
 * Turns marker positions on the captured picture and two typed frame sizes into eye distances in
 * millimetres. While measuring is on, a routine calls IrisMeasurePass every 0.2 s; it takes the
 * scale from the outer markers, whose real distance is mdSum, and writes the texts. Separately,
 * visibleLines places the lines and markers from the two eye points. Both paths write Dist[1], the
 * distance between the eyes in world units.
 */
#include "scenes/result/distance_result.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/runtime/scene_object.h"

using platform::SceneObject;
using platform::Vec3;

namespace {

constexpr const char* kEmptyValue = "--.-";

// A typed frame size: a finite decimal number and nothing else; false for anything else.
bool ParseSize(const platform::Ref<platform::InputField>& field, float& out) {
  if (!field || field->text().empty()) return false;
  const std::string& s = field->text();
  // strtof sets errno on a range error but never clears it, so an old error would reject a good
  // number. "52.5" passes, "52.5mm" stops short of the end, "1e99" overflows, and "inf" is left to
  // the isfinite test.
  errno = 0;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  if (errno != 0 || end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

std::string NonFinite(float v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "Infinity" : "-Infinity";
}

}  // namespace

float DistanceResult::RoundTenth(float v) {
  // Single precision throughout; rintf rounds halves to even in the default rounding mode.
  const float q = v / 0.1f;
  // 63.27 becomes 633 tenths and so 63.3; 0.25 gives exactly 2.5 and rounds to the even 2, so 0.2.
  return std::rint(q) * 0.1f;
}

std::string DistanceResult::FormatShortest(float v) {
  const float r = RoundTenth(v);
  // A value without a geometric answer (a zero width) is no measurement.
  if (!std::isfinite(r)) return kEmptyValue;
  char buf[32];
  // Seven significant digits hide the float noise of the multiplication by 0.1f. A whole value
  // loses its decimals: 64 prints as "64", where FormatF1 prints "64.0".
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(r));
  return buf;
}

std::string DistanceResult::FormatF1(float v) {
  const float r = RoundTenth(v);
  if (!std::isfinite(r)) return NonFinite(r);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(r));
  return buf;
}

void DistanceResult::TintRenderers(SceneObject* root, const platform::Color& c, bool skipLocked) {
  if (root == nullptr || root->IsDestroyed()) return;
  for (platform::Renderer* r : root->GetComponentsInChildren<platform::Renderer>(true)) {
    // Parts with "(Lock)" in their name keep their own colour when the caller asks for it.
    if (skipLocked && r->sceneObject().name().find("(Lock)") != std::string::npos) continue;
    platform::Material* m = r->material();
    const platform::Color own = m->color();
    // Only red, green and blue change; the material's own opacity stays.
    m->SetMainColor({c.r, c.g, c.b, own.a});
  }
}

void DistanceResult::SetTexts(const std::vector<TextRef>& texts, const std::string& value) {
  for (const TextRef& t : texts) {
    if (t) t->text = value;
  }
}

void DistanceResult::ShowEmptyValues() {
  SetTexts(text_PD, kEmptyValue);
  SetTexts(text_RPD, kEmptyValue);
  SetTexts(text_LPD, kEmptyValue);
  SetTexts(text_ROH, kEmptyValue);
  SetTexts(text_LOH, kEmptyValue);
  if (text_Avg) text_Avg->text = kEmptyValue;
}

// A missing object yields a default Vec3, which looks like a real position, so a caller that
// measures must check the markers first, as IrisMeasurePass does.
Vec3 DistanceResult::WorldPos(const std::vector<ObjectRef>& objects, size_t index) {
  if (index >= objects.size() || !objects[index]) return {};
  return objects[index]->worldPosition();
}

void DistanceResult::SetLocal(const std::vector<ObjectRef>& objects, size_t index, Vec3 p) {
  if (index < objects.size() && objects[index]) objects[index]->SetLocalPosition(p);
}

void DistanceResult::SetScale(const std::vector<ObjectRef>& objects, size_t index, Vec3 s) {
  if (index < objects.size() && objects[index]) objects[index]->transform().localScale = s;
}

void DistanceResult::recomputeStart(bool bStart) {
  if (bStart) {
    // One routine at a time: a capture while one runs restarts it.
    if (recomputeRoutine_) StopRoutine(recomputeRoutine_);
    recomputeRoutine_ = StartRoutine(CalculatuionParameter());
  } else {
    recomputeRoutine_ = {};
    // This stops the component's other routines as well, not just the measuring one.
    StopAllRoutines();
  }
}

void DistanceResult::visibleLines(bool bFaceDetect) {
  // Must come first: it refreshes Dist[1], which boxReposition then takes as its unit of size.
  LineScaling(false);
  boxReposition(WorldPos(IrisPoint, 0), WorldPos(IrisPoint, 1), bFaceDetect, Dist[1]);
  _visibleLines();
  _eyePointRecalc();
}

void DistanceResult::LineScaling(bool bFaceDetect) {
  (void)bFaceDetect;
  const Vec3 e0 = WorldPos(IrisPoint, 0), e1 = WorldPos(IrisPoint, 1);
  const float d = std::hypot(e0.x - e1.x, e0.y - e1.y);
  Dist[1] = d;
  // Lengths follow the eye distance, so the boxes grow and shrink with the face in the picture;
  // the thickness stays fixed.
  const float ax = d * LineScaleSizeX, by = d * LineScaleSizeY;
  for (size_t i = 0; i < BoxA_R.size(); ++i) SetScale(BoxA_R, i, {ax, Linethickness, 1});
  for (size_t i = 0; i < BoxA_L.size(); ++i) SetScale(BoxA_L, i, {ax, Linethickness, 1});
  SetLocal(BoxA_R, 0, {-ax / 2, 0, 0});
  SetLocal(BoxA_R, 1, {ax / 2, 0, 0});
  // Left and right mirror each other: index 0 sits at minus half the width on the right side and
  // at plus half on the left.
  SetLocal(BoxA_L, 0, {ax / 2, 0, 0});
  SetLocal(BoxA_L, 1, {-ax / 2, 0, 0});
  for (auto* side : {&BoxB_R, &BoxB_L}) {
    for (size_t i = 0; i < side->size(); ++i) SetScale(*side, i, {Linethickness, by, 1});
    SetLocal(*side, 0, {0, -by / 2, 0});
    SetLocal(*side, 1, {0, by / 2, 0});
  }
  _LineScaling();
}

// Places the markers at fixed fractions of the eye distance, index 0 outside and index 1 inside.
// With fDist 200, the left pair lands at (+100, +30) and (-70, -80) from its eye and the right
// pair mirrors this in x. The left eye is expected at the greater x. The flag only shows or hides
// the markers; they are moved either way.
void DistanceResult::boxReposition(Vec3 leftPos, Vec3 rightPos, bool bFaceDetect, float fDist) {
  SetLocal(ZigPointL, 0, {leftPos.x + 0.5f * fDist, leftPos.y + 0.15f * fDist, 0});
  SetLocal(ZigPointL, 1, {leftPos.x - 0.35f * fDist, leftPos.y - 0.4f * fDist, 0});
  SetLocal(ZigPointR, 0, {rightPos.x - 0.5f * fDist, rightPos.y + 0.15f * fDist, 0});
  SetLocal(ZigPointR, 1, {rightPos.x + 0.35f * fDist, rightPos.y - 0.4f * fDist, 0});
  for (auto* side : {&ZigPointL, &ZigPointR}) {
    for (const ObjectRef& o : *side) {
      if (o) o->SetActive(bFaceDetect);
    }
  }
}

void DistanceResult::ResetLineColor() {
  for (auto* side : {&MH_Box_R, &MH_Box_L}) {
    for (const ObjectRef& o : *side) TintRenderers(o.get(), COLOR_NORMAL, false);
  }
  auto paint = [this](const std::vector<ObjectRef>& v, size_t i) {
    if (i >= v.size() || !v[i]) return;
    if (auto* r = v[i]->GetComponent<platform::Renderer>()) r->material()->SetMainColor(COLOR_NORMAL);
  };
  // The size of BoxA_R bounds the loop for the four lists; paint skips an index that a shorter
  // list lacks.
  for (size_t i = 0; i < BoxA_R.size(); ++i) {
    paint(BoxA_R, i);
    paint(BoxB_R, i);
    paint(BoxA_L, i);
    paint(BoxB_L, i);
  }
  for (const ObjectRef& eye : IrisPoint) {
    if (!eye) continue;
    // The eye's own renderer takes COLOR_NORMAL with its opacity, whereas the tint below leaves
    // opacities alone and passes over the locked parts.
    if (auto* r = eye->GetComponent<platform::Renderer>()) r->material()->SetMainColor(COLOR_NORMAL);
    TintRenderers(eye.get(), COLOR_NORMAL, true);
  }
}

// Sets the allowance in millimetres that the next pass adds to the typed frame width. A toggle
// going off, or one with another name, sets it to 0. The graphics are then matched to the state of
// the whole group, not just of the toggle that changed.
void DistanceResult::ToggleValueChanged(platform::Toggle* change) {
  if (change == nullptr) return;
  const std::string& name = change->sceneObject().name();
  const bool on = change->isOn();
  FrameType_string = name;
  if (on && name == "Toggle_Metal") {
    FrameType_Aberration = -0.75f;
  } else if (on && name == "Toggle_Plastic") {
    FrameType_Aberration = -1.5f;
  } else {
    FrameType_Aberration = 0;
  }
  if (!on) FrameType_string = "";
  char allowance[32];
  std::snprintf(allowance, sizeof allowance, "%g", static_cast<double>(FrameType_Aberration));
  platform::LogDebug("Toggle : " + name + " , " + (on ? "True" : "False") + " , " + allowance);
  if (togglegroup_FrameType) {
    for (const platform::Ref<platform::Toggle>& t : togglegroup_FrameType->toggles()) {
      if (t && t->graphic) t->graphic->SetEnabled(t->isOn());
    }
  }
}

platform::Toggle* DistanceResult::currentSelection() const {
  if (!togglegroup_FrameType) return nullptr;
  const std::vector<platform::Toggle*> on = togglegroup_FrameType->ActiveToggles();
  return on.empty() ? nullptr : on.front();
}

// A routine still running finds the fields empty on its next pass and leaves the placeholders in
// place.
void DistanceResult::ResetParameter() {
  if (measuringDistanceX) measuringDistanceX->SetText("");
  if (measuringDistanceC) measuringDistanceC->SetText("");
  ShowEmptyValues();
}

// The loop has no end of its own and is stopped through recomputeStart. It waits first, so the
// first values come 0.2 s after the start.
platform::Routine DistanceResult::CalculatuionParameter() {
  for (;;) {
    co_await platform::WaitSeconds(0.2);
    IrisMeasurePass();
  }
}

// World units per millimetre, from the mdSum of the latest pass: 400 units for 120 mm give about
// 3.33. A result of 0 means no scale is known, so test it before dividing; the negated comparison
// also turns away a NaN sum.
float DistanceResult::OneMillimetre() const {
  if (ZigPointL.empty() || ZigPointR.empty() || !ZigPointL[0] || !ZigPointR[0] || !(mdSum > 0)) return 0;
  const float width = std::fabs(WorldPos(ZigPointR, 0).x - WorldPos(ZigPointL, 0).x);
  return std::isfinite(width) ? width / mdSum : 0;
}

void DistanceResult::IrisMeasurePass() {
  float x = 0, c = 0;
  if (!ParseSize(measuringDistanceX, x) || !ParseSize(measuringDistanceC, c)) {
    ShowEmptyValues();
    return;
  }
  // Every marker takes part; a missing one leaves nothing to measure.
  for (const std::vector<ObjectRef>* markers : {&ZigPointL, &ZigPointR, &IrisPoint}) {
    if (markers->size() < 2 || !(*markers)[0] || !(*markers)[1]) {
      ShowEmptyValues();
      return;
    }
  }
  mdX = x;
  mdC = c;
  // Two lenses and the bridge: X 50 and C 20 make 120 mm, to which the frame type adds its
  // allowance of zero or less.
  const float baseWidth = mdC + 2 * mdX;
  mdSum = baseWidth + FrameType_Aberration;

  const Vec3 lo = WorldPos(ZigPointL, 0), li = WorldPos(ZigPointL, 1);
  const Vec3 ro = WorldPos(ZigPointR, 0), ri = WorldPos(ZigPointR, 1);
  const Vec3 e0 = WorldPos(IrisPoint, 0), e1 = WorldPos(IrisPoint, 1);
  const float K = std::fabs(lo.x - li.x);
  const float L = std::fabs(ro.x - ri.x);
  // At least 1 for usable markers, and 1 when both sides look equally wide. A side of zero width
  // makes it infinite or NaN, which FormatShortest later shows as the placeholder.
  const float ratio = std::max(K, L) / std::min(K, L);

  Dist[0] = std::fabs(ro.x - lo.x);
  Dist[1] = std::hypot(e0.x - e1.x, e0.y - e1.y);
  Dist[2] = mdSum * Dist[1] / Dist[0];
  Dist[3] = std::fabs((li.x - ri.x) / 2);

  const float liLocalX = ZigPointL.size() > 1 && ZigPointL[1] ? ZigPointL[1]->localPosition().x : 0.f;
  // This is the middle between the inner markers only while the left one has the greater x and its
  // local x equals its world x.
  const float center = liLocalX - Dist[3];
  // Millimetres per world unit. With outer markers at 300 and -100, inner ones at 130 and 70, eyes
  // at 200 and 0 and mdSum 120, it is 0.3; the centre is 100 and both half distances are 30 mm.
  const float s = mdSum / Dist[0];
  LPD = std::fabs(center - e0.x) * s;
  RPD = std::fabs(center - e1.x) * s;
  LOH = std::fabs(e0.y - li.y) * s;
  ROH = std::fabs(ri.y - e1.y) * s;

  float m = 0;
  // The smaller half distance is stretched by the ratio; on a tie the left one is.
  if (LPD > RPD) {
    LPD_correct = LPD;
    RPD_correct = RPD * ratio;
    m = RPD;
  } else {
    LPD_correct = LPD * ratio;
    RPD_correct = RPD;
    m = LPD;
  }
  correctPD = RPD_correct + LPD_correct;
  correctRatio = m * (ratio - 1);
  // Taking correctRatio off again cancels the stretch in the total, so PD is RPD + LPD plus 1.5 or
  // 2.2; only the split between the sides shifts. The example above has 60 mm, over 58, and shows
  // 62.2 with 31.1 a side.
  correctValue = (RPD + LPD <= 58.f ? 1.5f : 2.2f) - correctRatio;

  SetTexts(text_PD, FormatShortest(correctPD + correctValue));
  SetTexts(text_RPD, FormatShortest(RPD_correct + correctValue / 2));
  SetTexts(text_LPD, FormatShortest(LPD_correct + correctValue / 2));
  SetTexts(text_ROH, FormatShortest(ROH));
  SetTexts(text_LOH, FormatShortest(LOH));
  if (text_Avg) text_Avg->text = FormatShortest((LOH + ROH) / 2);

  // The working values go out only when a text is assigned for them; the measurement does not
  // depend on it.
  if (!ResultTxt.empty() && ResultTxt[0]) {
    char buf[640];
    std::snprintf(buf, sizeof buf,
                  "<color=yellow><size=20>K %.2f L %.2f half gap %.2f\n"
                  "outer %.2f sum %.2f base %.2f eye dist %.2f\n"
                  "ratio %.4f centre %.2f\n"
                  "RPD %.2f / %.2f / %.2f  LPD %.2f / %.2f / %.2f\n"
                  "ROH %.2f LOH %.2f\n"
                  "eye mm %.2f PD %.2f correctValue %.2f</size></color>",
                  K, L, Dist[3], Dist[0], mdSum, baseWidth, Dist[1], ratio, center, RPD, RPD_correct,
                  RPD_correct + correctValue / 2, LPD, LPD_correct, LPD_correct + correctValue / 2, ROH, LOH, Dist[2],
                  correctPD + correctValue, correctValue);
    ResultTxt[0]->text = buf;
  }
}
