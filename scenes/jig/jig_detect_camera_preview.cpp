/*
 * Turns each new camera frame into live guidance for holding the device in front of the jig, and
 * decides when a capture may be offered. _Update fetches a frame, UpdatePreview runs the detector
 * and derives distance, turn and tilt from it, and helpers pass these on to the markers, texts,
 * cross-hair and guide circle. The verdict ends up in m_bPositionGood, which UpdateCaptureOffer
 * turns into a button or an automatic countdown. The order matters: the distance guides are
 * updated before the verdict, because a visible distance text vetoes it.
 */
#include "scenes/jig/jig_detect_camera_preview.h"

#include <cmath>
#include <string>

#include "app/arabic_text_shaper.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "app/text_language.h"
#include "engine/fast_code.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene_object.h"

namespace {

const platform::Color kWhite = platform::Color::White();
const platform::Color kRed = platform::Color::Red();

// Compares before switching, so calling this on every frame with the same value doesn't activate
// or deactivate the object again. A missing reference is ignored, which makes the scene objects
// optional.
void Show(const platform::Ref<platform::SceneObject>& object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}
void Paint(const platform::Ref<platform::Image>& image, const platform::Color& c) {
  if (image) image->color = c;
}
void ShowImage(const platform::Ref<platform::Image>& image, bool active) {
  if (image && image->sceneObject().activeSelf() != active) image->sceneObject().SetActive(active);
}
// Leaves z as it is, so a marker keeps its depth in the scene while it follows the jig.
void PlaceXY(platform::SceneObject& object, float x, float y) {
  platform::Vec3 p = object.localPosition();
  p.x = x;
  p.y = y;
  object.SetLocalPosition(p);
}
// Does nothing if the object, its renderer or its material is absent.
void PaintMaterial(const platform::Ref<platform::SceneObject>& object, const platform::Color& c) {
  if (!object) return;
  if (auto* renderer = object->GetComponent<platform::Renderer>(); renderer && renderer->material())
    renderer->material()->SetMainColor(c);
}

}  // namespace

// The checker works through a pointer to this object's own angle manager, so the two must live
// together.
JigDetectCameraPreview::JigDetectCameraPreview() {
  simpleChecker.m_angleManager = &cameraAngleMgr;
}

// When the auto button exists, its visibility decides and m_bAutoMode isn't consulted. A visible
// button means manual mode, since it is then the way to switch over to automatic.
bool JigDetectCameraPreview::IsManualMode() const {
  return go_autoButton ? go_autoButton->activeSelf() : !m_bAutoMode;
}

// Without a UI control the preview behaves as in the Capture mode.
int JigDetectCameraPreview::CurrentMode() const {
  return ui_control ? ui_control->currentMode() : JigPreviewFlow::MODE_Capture;
}

// A key with no translation is returned as its own text, so a gap shows up on screen instead of as
// an empty label. In that case the result refers to the caller's string, which must outlive it; a
// temporary key would leave a dangling reference.
const std::string& JigDetectCameraPreview::Localized(const std::string& key) const {
  const platform::LocalizationTable& table =
      localization ? *localization : SingletonSettings::getInstance().localization();
  if (const std::string* t = table.Find(key)) return *t;
  return key;
}

// `shown` remembers the address of the key, not its text. Callers must therefore pass strings that
// stay in place, as the static keys in this code do.
void JigDetectCameraPreview::ShowText(const Ref<platform::Text>& text, const Ref<ArabicTextShaper>& shaper, bool arabic,
                                      const std::string& key, const std::string*& shown) {
  if (arabic && shaper) {
    // Without this test the Arabic text would be fixed and shaped again on every frame.
    if (shown == &key && shaper->sceneObject().activeSelf()) return;  // already laid out
    Show(shaper->sceneObject().ref(), true);
    shaper->SetText(TextLanguage::FixArabText(Localized(key)));
    shaper->Shape();
  } else if (text) {
    Show(text->sceneObject().ref(), true);
    const std::string& t = Localized(key);
    // The text is assigned only if it differs, which spares an unchanged label the assignment on
    // each frame.
    if (text->text != t) text->text = t;
  }
  shown = &key;
}

void JigDetectCameraPreview::ClearText(const Ref<platform::Text>& text, const Ref<ArabicTextShaper>& shaper,
                                       bool arabic, const std::string*& shown) {
  if (arabic && shaper) {
    Show(shaper->sceneObject().ref(), false);
    // Shaping the empty text is needed just once; later calls find the source text empty and skip
    // it.
    if (!shaper->sourceText().empty()) {
      shaper->SetText(std::string());
      shaper->Shape();
    }
  } else if (text) {
    Show(text->sceneObject().ref(), false);
    text->text.clear();
  }
  // Forgetting the key makes the next ShowText lay the text out again, even if it is the same
  // message.
  shown = nullptr;
}

// ---- per frame ----------------------------------------------------------------------------

void JigDetectCameraPreview::_Update() {
  // With no new frame the method leaves everything as the last frame set it, so the smoothing
  // counts camera frames, not display updates.
  const cv::Mat* frame = NewFrame();
  if (!frame) return;
  // The overlays are computed from the same frame that is then copied to the texture, so marks and
  // picture belong together.
  UpdatePreview(*frame);
  CopyToTexture(*frame);
}

void JigDetectCameraPreview::MoveMarkers() {
  const float x0 = static_cast<float>(ruler.dbX[0]), y0 = static_cast<float>(ruler.dbY[0]);
  const float x4 = static_cast<float>(ruler.dbX[4]), y4 = static_cast<float>(ruler.dbY[4]);
  // The marker size follows the distance between the first and last ruler points: 540 pixels apart
  // gives 540 / 108 * 8 = 40. Markers thus shrink as the jig moves away.
  const float s = std::sqrt((x4 - x0) * (x4 - x0) + (y4 - y0) * (y4 - y0)) / 108.0f * 8.0f;
  for (int i = 0; i < 5; ++i) {
    // Image coordinates start at the top left with y down; the overlay starts at the centre with y
    // up, shifted up by 100. In a 640 x 480 frame, point (320, 240) lands at (0, 100) and point
    // (320, 0) at (0, 340).
    const float X = static_cast<float>(ruler.dbX[i] - width / 2.0);
    const float Y = static_cast<float>(100.0 - (ruler.dbY[i] - height / 2.0));
    if (rts_jigResult[i]) {
      PlaceXY(rts_jigResult[i]->sceneObject(), X, Y);
      rts_jigResult[i]->SetSizeDelta({s, s});
    }
    if (gos_jigResult[i]) gos_jigResult[i]->SetLocalPosition({X, Y, 0});
    // The two bars of a mark are stretched along one axis each, so they grow in length but not in
    // thickness.
    if (gos_jigResult_x[i]) gos_jigResult_x[i]->transform().localScale = {s, 1, 1};
    if (gos_jigResult_y[i]) gos_jigResult_y[i]->transform().localScale = {1, s, 1};
  }
}

// Runs the whole evaluation for one frame, in numbered steps that build on one another. A frame
// that doesn't fit the set-up returns before the first of them, so markers, smoothing and verdict
// keep their previous values.
void JigDetectCameraPreview::UpdatePreview(const cv::Mat& rgbaMat) {
  // A frame that does not match the initialised camera (the source changed size without a new
  // initialisation) is left alone: the detector would refuse it and keep its old ruler.
  if (rgbaMat.cols != width || rgbaMat.rows != height || rgbaMat.type() != CV_8UC4) {
    // The flag limits the warning to the first of a run of refused frames; an accepted frame
    // clears it, so a later mismatch is logged again.
    if (!m_bFrameRefused)
      platform::LogWarning("JigDetectCameraPreview: frame " + std::to_string(rgbaMat.cols) + " x " +
                           std::to_string(rgbaMat.rows) + " does not match the camera set-up");
    m_bFrameRefused = true;
    return;
  }
  m_bFrameRefused = false;
  // 1-2: keep the frame for a capture (reused buffer); the detector only reads the frame.
  rgbaMat.copyTo(rgbaPreviewMat);
  previewDetection.Detection(rgbaMat, -1);
  previewDetection.GetRuler(0, ruler);

  // 3-4: live markers.
  Show(go_jigResults, ruler.bReady);
  // The points are overwritten only when the ruler is ready. Otherwise isSearch alone is cleared,
  // and the calculation further down still runs on that state.
  if (ruler.bReady) {
    jigSearchResult.isSearch = true;
    for (int i = 0; i < 5; ++i)
      jigSearchResult.setAtIndex(i, static_cast<float>(ruler.dbX[i]), static_cast<float>(ruler.dbY[i]));
    MoveMarkers();
  } else {
    jigSearchResult.isSearch = false;
  }

  // 5: developer read-out.
  if (ResultTxt)
    ResultTxt->text = (cameraFrameSource && cameraFrameSource->source() ? cameraFrameSource->source()->Description()
                                                                        : std::string()) +
                      "\n" + strResult + "\n";

  // 6-7: evaluation and pose.
  jigSearchResult.calculate();
  // `n` and `found` are separate tests: the count gates the pose and the guide circle, whereas
  // `found` gates the line colours and the capture verdict.
  const int n = jigSearchResult.getSearchedCount();
  const bool found = jigSearchResult.isSearch;
  float D = 0, IA = 0, RA = 0;
  bool marksColoured = false;
  if (n >= 1) {
    RA = jigSearchResult.ra;
    const bool areaOk = jigSearchResult.bDistanceAreaCheck;
    for (int i = 0; i < 5; ++i)
      simpleChecker.m_vt2JigPoints[i] = {static_cast<float>(ruler.dbX[i]), static_cast<float>(ruler.dbY[i])};
    // The turn from the search result serves as a fallback and is replaced if the checker
    // succeeds. On failure D and IA stay 0, and the distance guides read a D of 0 as no
    // measurement. The factor 0.1 converts millimetres to centimetres, so 400 becomes 40.
    if (simpleChecker.Compute()) {
      D = simpleChecker.m_fMmDistanceToTheSubject * 0.1f;
      IA = simpleChecker.m_fIA;
      RA = simpleChecker.m_fRA;
    }
    if (ResultTxt) {
      std::string lines = "D = " + std::to_string(D) + ", IA = " + std::to_string(IA) + ", RA = " + std::to_string(RA) +
                          ", W = " + std::to_string(width) + ", H = " + std::to_string(height);
      for (const cv::Point2f& p : simpleChecker.m_vt2JigPoints)
        lines += "\n(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
      ResultTxt->text += lines;
    }
    // A tilt that is not a number fails the "at least -5" test.
    if (!(IA >= -5.0f) || !areaOk)
      smooth3StatusZigPoint.PushBad();
    else
      smooth3StatusZigPoint.PushGood();
    // The colour follows the smoothed verdict, not this frame alone. If the area check fails, the
    // lines and marks keep their last colour and only the base line falls back to white.
    if (areaOk) {
      const platform::Color& c = smooth3StatusZigPoint.isGood() ? COLOR_GOOD : COLOR_BAD;
      for (const auto& image : images_jigLine) Paint(image, c);
      for (int i = 0; i < 5; ++i) {
        PaintMaterial(gos_jigResult_x[i], c);
        PaintMaterial(gos_jigResult_y[i], c);
      }
      marksColoured = true;
    }
  }
  m_fDistanceCm = D;

  // 8-9: distance guidance and base line.
  const bool arabic = TextLanguage::WritesArabicScript();
  if (arabic_text_DistStatus && arabic_text_DistStatus->enabled() != arabic) arabic_text_DistStatus->SetEnabled(arabic);
  UpdateDistanceGuides(D, arabic);
  for (const auto& image : images_baseLine) Paint(image, found && marksColoured ? COLOR_GOOD : kWhite);

  // 10: smoothed turn and device tilt.
  const float RAs = smoothDouble.Push(n >= 1 ? RA : 0.0) ? static_cast<float>(smoothDouble._dbOutValue()) : 0.0f;
  // J is the tilt allowed at the current turn, so that both together stay in a circle of radius 5.
  // A turn of 3 gives a ratio of 0.6 and J = 4; a turn of 0 gives 5. Capping the ratio at 1 keeps
  // acos defined and makes J 0 for a turn of 5 or more.
  const float ratio = std::fmin(std::fabs(RAs) / 5.0f, 1.0f);
  const float angle = static_cast<float>(std::acos(static_cast<double>(ratio)));
  const float J = static_cast<float>(5.0 * std::sin(static_cast<double>(angle)));
  // The tilt shown by the cross-hair comes from the motion component, not from IA, which is
  // measured in the image. Without that component it counts as 0.
  const float tilt = motion ? motion->_rx : 0.0f;
  const float IAs = smoothDoubleIa.Push(tilt) ? static_cast<float>(smoothDoubleIa._dbOutValue()) : 0.0f;

  // 11-12: cross-hair and guide circle.
  UpdateCrossHair(found, RAs, IAs, J);
  // The limits are inclusive: with a turn of 3, a tilt of 4 is still inside and 4.5 isn't.
  const bool inside = n >= 1 && RAs >= -5.0f && RAs <= 5.0f && IAs >= -J && IAs <= J;
  bool centred = false, ok = false;
  if (n >= 1 && inside) {
    // The centred zone is the narrower one, with a turn up to 3 and 0.6 of the allowed tilt: at a
    // turn of 3 the tilt limit is 0.6 * 4 = 2.4.
    const float j6 = 0.6f * J;
    centred = RAs >= -3.0f && RAs <= 3.0f && IAs >= -j6 && IAs <= j6;
    if (centred) {
      const bool copy0 = !(ui_control && ui_control->IsTutorialDone(CurrentMode()));
      // Snaps the cross to the exact middle. This has to come after UpdateCrossHair, which has
      // just placed it at its measured offset.
      if (rt_navigatorCross) rt_navigatorCross->sceneObject().SetLocalPosition({0, 0, 0});
      if (copy0 && rts_navigatorCross[0]) rts_navigatorCross[0]->sceneObject().SetLocalPosition({0, 0, 0});
      if (rts_navigatorCross[1]) rts_navigatorCross[1]->sceneObject().SetLocalPosition({0, 0, 0});
    }
    // Uses this frame's distance and tilt unsmoothed, and is required anywhere inside the circle,
    // not just when centred.
    ok = IsGoodDistance(D) && IA >= -5.0f;
  }
  UpdateGuideCircle(n, inside, centred);

  // 13-15: position status and the capture offer.
  if (n == 0)
    smooth3Status.PushNone();
  else if (inside && ok)
    smooth3Status.PushGood();
  else
    smooth3Status.PushBad();
  if (arabic_text_status && arabic_text_status->enabled() != arabic) arabic_text_status->SetEnabled(arabic);
  // `found` belongs to this frame, so losing the jig withdraws the offer at once even if the
  // smoothed status is still good. An active distance text also blocks it, so the user isn't told
  // to move and to capture at the same time.
  m_bPositionGood = !smooth3Status.isNone() && smooth3Status.isGood() && found &&
                    (!text_DistStatus || !text_DistStatus->sceneObject().activeSelf());
  UpdateCaptureOffer(centred, arabic);
}

void JigDetectCameraPreview::UpdateDistanceGuides(float D, bool arabic) {
  // Once the current mode's tutorial step is done, copy 0 is left alone and keeps the state in
  // which it was completed.
  const bool copy0 = !(ui_control && ui_control->IsTutorialDone(CurrentMode()));
  // A distance of 0 stands for no measurement, so guides and text are hidden instead of asking the
  // user to move.
  if (FastCode::IsEpslionEqual(D, 0)) {
    if (distance_guide) distance_guide->SetActive(false);
    if (copy0 && distance_guides[0]) distance_guides[0]->SetActive(false);
    if (distance_guides[1]) distance_guides[1]->SetActive(false);
    ClearText(text_DistStatus, arabic_text_DistStatus, arabic, m_distShown);
    return;
  }
  auto place = [D](const Ref<JigDistanceGuide>& guide) {
    if (!guide) return;
    Show(guide->go_guide, true);
    guide->SetDistance(D);
  };
  place(distance_guide);
  if (copy0) place(distance_guides[0]);
  place(distance_guides[1]);
  if (IsGoodDistance(D)) {
    if (ui_control) ui_control->CheckTutorialStep(JigPreviewFlow::MODE_Tutorial_Step1, true, false);
    ClearText(text_DistStatus, arabic_text_DistStatus, arabic, m_distShown);
  } else {
    static const std::string kFar = "DESC_PREVIEW_MOVE_FAR", kCloser = "DESC_PREVIEW_MOVE_CLOSER";
    // Reached only for a distance outside the good range: 35 asks the user to move away, and a
    // larger value such as 90 to come closer.
    ShowText(text_DistStatus, arabic_text_DistStatus, arabic, D < 40.0f ? kFar : kCloser, m_distShown);
  }
}

void JigDetectCameraPreview::UpdateCrossHair(bool found, float RAs, float IAs, float J) {
  // The cross moves against the measured values, by 13.5 per unit: a turn of 2 and a tilt of -4
  // put it at (-27, 54).
  const platform::Vec3 P{-RAs * 13.5f, -IAs * 13.5f, 0};
  const bool copy0 = !(ui_control && ui_control->IsTutorialDone(CurrentMode()));
  if (rt_navigatorCross) rt_navigatorCross->sceneObject().SetLocalPosition(P);
  if (copy0 && rts_navigatorCross[0]) rts_navigatorCross[0]->sceneObject().SetLocalPosition(P);
  if (rts_navigatorCross[1]) rts_navigatorCross[1]->sceneObject().SetLocalPosition(P);
  // The strict comparisons match the inclusive limits of the inside test, so a value exactly on
  // the limit shows no arrow. The arrows don't depend on `found`; the up and down ones can appear
  // without a jig, as the tilt comes from the device.
  const bool up = IAs > J, down = IAs<-J, left = RAs> 5.0f, right = RAs < -5.0f;
  Paint(image_crossHLine, !found ? kWhite : (up || down) ? kRed : COLOR_GOOD);
  Paint(image_crossVLine, !found ? kWhite : (left || right) ? kRed : COLOR_GOOD);
  Show(go_crossArrowUp, up);
  Show(go_crossArrowDown, down);
  Show(go_crossArrowLeft, left);
  Show(go_crossArrowRight, right);
  if (rt_navigator) Show(rt_navigator->sceneObject().ref(), true);
}

void JigDetectCameraPreview::UpdateGuideCircle(int n, bool inside, bool centred) {
  const bool copy0 = !(ui_control && ui_control->IsTutorialDone(CurrentMode()));
  // With no points there is nothing to judge, so lines turn white, the circle dark and the rings
  // are hidden.
  if (n < 1) {
    Paint(image_guideHLine, kWhite);
    Paint(image_guideVLine, kWhite);
    Paint(image_guideCircle, {0, 0, 0, 0.5f});
    ShowImage(image_guideCircle2, false);
    if (copy0) ShowImage(images_guideCircle2[0], false);
    ShowImage(images_guideCircle2[1], false);
    return;
  }
  ShowImage(image_guideCircle2, true);
  if (copy0) ShowImage(images_guideCircle2[0], true);
  ShowImage(images_guideCircle2[1], true);
  const platform::Color& line = inside ? COLOR_GOOD : COLOR_BAD;
  Paint(image_guideHLine, line);
  Paint(image_guideVLine, line);
  Paint(image_guideCircle,
        inside ? platform::Color{0, 1, 0, 0.5f} : platform::Color{COLOR_BAD.r, COLOR_BAD.g, COLOR_BAD.b, 0.5f});
  // Index 1 holds the ring for inside and index 0 the one for outside; the main view and the
  // copies share it.
  const platform::SpritePtr& ring = sprites_guideCirlce[inside ? 1 : 0];
  if (image_guideCircle2) image_guideCircle2->sprite = ring;
  if (copy0 && images_guideCircle2[0]) images_guideCircle2[0]->sprite = ring;
  if (images_guideCircle2[1]) images_guideCircle2[1]->sprite = ring;
  if (inside && centred && ui_control) ui_control->CheckTutorialStep(JigPreviewFlow::MODE_Tutorial_Step3, true, false);
}

// Expects m_bPositionGood to be set for the current frame. The two branches set the same objects
// in opposite ways, so anything switched on in one needs its counterpart in the other.
void JigDetectCameraPreview::UpdateCaptureOffer(bool centred, bool arabic) {
  if (m_bPositionGood) {
    static const std::string kGood = "DESC_PREVIEW_GOOD";
    ShowText(text_status, arabic_text_status, arabic, kGood, m_statusShown);
    Show(go_toolTip, false);
    if (IsManualMode()) {
      Show(go_disableButton, false);
      Show(go_captureButton, true);
    } else {
      // In automatic mode the capture button stays hidden while the position is good, since the
      // countdown does the capturing. The start is requested on every good frame, and the callee
      // ignores repeats.
      Show(go_disableButton, true);
      Show(go_captureButton, false);
      startAutoCaptureCountdown();
    }
    // Exactly one of the two flags is true: a good position that isn't centred doesn't complete
    // the step.
    if (ui_control) ui_control->CheckTutorialStep(JigPreviewFlow::MODE_Tutorial_Step4, centred, !centred);
    return;
  }
  ClearText(text_status, arabic_text_status, arabic, m_statusShown);
  Show(go_toolTip, true);
  if (ui_control && ui_control->currentMode() == JigPreviewFlow::MODE_Tutorial_Step4 && !ui_control->bTutorialDelay())
    ui_control->_CheckTutorialStep(JigPreviewFlow::MODE_Tutorial_Step4, false);
  Show(go_disableButton, true);
  Show(go_captureButton, false);
  stopAutoCaptureCountdown();
}

// ---- automatic countdown ------------------------------------------------------------------

void JigDetectCameraPreview::startAutoCaptureCountdown() {
  // Refuses in manual mode, while a countdown handle is held, and in tutorial modes, where nothing
  // should be captured automatically.
  if (IsManualMode() || autoCaptureCountdown || CurrentMode() >= JigPreviewFlow::MODE_Tutorial_Step0) return;
  autoCaptureCountdown = StartRoutine(AutoCaptureCountdown());
  if (text_autoCapture) Show(text_autoCapture->sceneObject().ref(), false);
  if (text_autoCount) Show(text_autoCount->sceneObject().ref(), false);
}

void JigDetectCameraPreview::stopAutoCaptureCountdown() {
  if (!autoCaptureCountdown) return;
  StopRoutine(autoCaptureCountdown);
  // Clearing the handle is what allows the next start; without it, startAutoCaptureCountdown would
  // keep returning early.
  autoCaptureCountdown = {};
  if (text_autoCapture) Show(text_autoCapture->sceneObject().ref(), false);
  if (text_autoCount) Show(text_autoCount->sceneObject().ref(), false);
}

bool JigDetectCameraPreview::IsAutoCaptureCounting() const {
  // A held handle isn't enough, because the routine can reach its end without anything here
  // clearing the handle.
  return autoCaptureCountdown && IsRunning(autoCaptureCountdown);
}

platform::Routine JigDetectCameraPreview::AutoCaptureCountdown() {
  // The callback comes after MAX_COUNT_AUTO_CAPTURE waits of 0.1 seconds, so a maximum of 10 would
  // mean one second. The routine then waits once more, counts to -1 and ends, so it is still
  // running for a moment after the callback. With no listener the count simply runs out.
  nAutoCount = MAX_COUNT_AUTO_CAPTURE;
  co_await platform::WaitSeconds(0.1);
  for (;;) {
    --nAutoCount;
    if (nAutoCount < 0) co_return;
    if (nAutoCount == 0 && onAutoCapture) onAutoCapture->Invoke();
    co_await platform::WaitSeconds(0.1);
  }
}

void JigDetectCameraPreview::SetListenerAutoCapture(std::function<void()> callback) {
  // Drops the previous listener but leaves a running countdown alone, which will then call the new
  // callback.
  ResetListenerAutoCapture(false);
  onAutoCapture = std::make_unique<platform::Event<>>();
  onAutoCapture->AddListener(std::move(callback));
}

void JigDetectCameraPreview::ResetListenerAutoCapture(bool bResetCountdown) {
  // Clearing the smoothed position status along with the countdown keeps earlier good frames from
  // counting towards the next offer.
  if (bResetCountdown) {
    smooth3Status.clear();
    stopAutoCaptureCountdown();
  }
  if (onAutoCapture) {
    onAutoCapture->RemoveAllListeners();
    onAutoCapture.reset();
  }
}
