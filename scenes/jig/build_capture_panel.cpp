// The capture panel of the jig scene: what the operator sees on the live preview.
#include <opencv2/imgproc.hpp>
#include <string>

#include "app/label_build.h"

#include "app/arabic_text_shaper.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/jig/jig_detect_camera_preview.h"
#include "scenes/jig/gravity_calculation.h"
#include "scenes/jig/jig_distance_guide.h"
#include "scenes/jig/jig_navibar_control.h"
#include "scenes/jig/jig_layout.h"
#include "scenes/jig/scene_panels.h"
#include "scenes/widgets/capture_button.h"

namespace {

using JigLayout::kCentre;
using platform::Color;
using platform::Ref;
using platform::SceneObject;
using platform::Vec2;
namespace UiBuild = platform::UiBuild;

// A white ring of the guide circle, upright, transparent around it.
platform::SpritePtr RingSprite(const std::string& name, int thickness) {
  cv::Mat rgba(200, 200, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(rgba, {100, 100}, 100 - thickness / 2 - 1, cv::Scalar(255, 255, 255, 255), thickness, cv::LINE_AA);
  platform::SpritePtr sprite = platform::Sprite::Create(platform::Texture::FromMat(rgba, true));
  if (sprite) sprite->name = name;
  return sprite;
}

// Distance guide on the right edge: two lines that close in on the safe zone.
void BuildDistanceGuide(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  preview.distance_guide = MakeDistanceGuide(scene, parent, "DistanceGuide", {1, 0.5f}, {-90, 0});
}

// Cross-hair in the guide circle: the cross follows the head's turn and the device tilt.
void BuildNavigator(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  const NavigatorParts parts = MakeNavigator(scene, parent, "Navigator", {0.5f, 0}, {0, 420});
  SceneObject* navigator = parts.navigator;
  struct Arrow {
    const char* name;
    Vec2 position;
    Ref<SceneObject>* slot;
  };
  for (const Arrow& a : {Arrow{"ArrowLeft", {-170, 0}, &preview.go_crossArrowLeft},
                         Arrow{"ArrowRight", {170, 0}, &preview.go_crossArrowRight},
                         Arrow{"ArrowUp", {0, 170}, &preview.go_crossArrowUp},
                         Arrow{"ArrowDown", {0, -170}, &preview.go_crossArrowDown}}) {
    platform::Text* t = UiBuild::MakeText(scene, navigator, a.name, "\xE2\x96\xB2", 60, kCentre, a.position, {80, 80},
                                          platform::TextAnchor::MiddleCenter, Color::Red());
    *a.slot = t->sceneObject().ref();
    t->sceneObject().SetActive(false);
  }
  preview.rt_navigator = navigator->GetComponent<platform::RectTransform>();
  preview.rt_navigatorCross = parts.cross;
  preview.image_guideCircle = parts.circle;
  preview.image_guideCircle2 = parts.ring;
  preview.image_guideHLine = parts.guideH;
  preview.image_guideVLine = parts.guideV;
  preview.image_crossHLine = parts.crossH;
  preview.image_crossVLine = parts.crossV;
  preview.sprites_guideCirlce = {RingSprite("guide_ring_outside", 10), RingSprite("guide_ring_inside", 22)};
}

// Guidance texts at the top.
void BuildGuidanceTexts(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  SceneObject* top =
      JigLayout::MakePanel(scene, parent, "TopBar", JigLayout::kTop, {0, -110}, {1080, 220}, JigLayout::kShade);
  preview.text_DistStatus = UiBuild::MakeText(scene, top, "TextDistStatus", "", 56, kCentre, {0, 40}, {1040, 90},
                                              platform::TextAnchor::MiddleCenter, Color(1, 0.8f, 0.2f, 1));
  preview.text_status = UiBuild::MakeText(scene, top, "TextStatus", "", 56, kCentre, {0, -50}, {1040, 90},
                                          platform::TextAnchor::MiddleCenter, Color(0.4f, 1, 0.4f, 1));
  // Each guidance line carries its Arabic shaper; the preview switches it on for Arabic.
  preview.text_DistStatus->sceneObject().AddComponent<ArabicTextShaper>();
  preview.text_status->sceneObject().AddComponent<ArabicTextShaper>();
}

// The pair of capture-mode buttons: the one shown offers the other mode ("Auto" while manual).
void CaptureModeButtons(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview, platform::Vec2 at,
                        Ref<SceneObject>& autoSlot, Ref<SceneObject>& manualSlot) {
  platform::Button* autoButton = LabelBuild::MakeButton(scene, parent, "AutoButton", "BTN_AUTO_CAPTURE", kCentre, at,
                                                        {240, 120}, Color::White(), 40);
  platform::Button* manualButton = LabelBuild::MakeButton(scene, parent, "MenualButton", "BTN_MANUAL_CAPTURE", kCentre,
                                                          at, {240, 120}, Color::White(), 40);
  autoSlot = autoButton->sceneObject().ref();
  manualSlot = manualButton->sceneObject().ref();
  Ref<JigDetectCameraPreview> target(&preview);
  autoButton->onClick.AddListener([target] {
    if (target) target->OnClicked_AutoCapture();
  });
  manualButton->onClick.AddListener([target] {
    if (target) target->OnClicked_MenualCapture();
  });
}

// Capture buttons and the capture mode at the bottom; the countdown texts.
void BuildCaptureBar(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview, JigUIControl& ui) {
  SceneObject* bottom =
      JigLayout::MakePanel(scene, parent, "BottomBar", JigLayout::kBottom, {0, 130}, {1080, 260}, JigLayout::kShade);
  platform::Button* capture = LabelBuild::MakeButton(scene, bottom, "CaptureButton", "BTN_CAPTURE", kCentre, {0, 0},
                                                     {320, 160}, JigLayout::kGreen, 48);
  platform::Button* disabled = LabelBuild::MakeButton(scene, bottom, "DisableButton", "BTN_CAPTURE", kCentre, {0, 0},
                                                      {320, 160}, JigLayout::kGrey, 48);
  disabled->SetInteractable(false);
  capture->sceneObject().SetActive(false);
  preview.go_captureButton = capture->sceneObject().ref();
  preview.go_disableButton = disabled->sceneObject().ref();
  auto* press = capture->sceneObject().AddComponent<CaptureButton>();
  press->uiControl = &ui;
  press->preview = &preview;
  CaptureModeButtons(scene, bottom, preview, {-380, 0}, preview.go_autoButton, preview.go_menualButton);

  // The countdown texts: laid out by the preview's set-up, never shown.
  platform::Text* count = UiBuild::MakeText(scene, parent, "TextAutoCount", "", 60, kCentre, {0, 200}, {300, 120},
                                            platform::TextAnchor::MiddleCenter, Color::White());
  count->sceneObject().SetActive(false);
  preview.text_autoCount = count;
  platform::Text* autoCapture =
      LabelBuild::MakeLabel(scene, parent, "TextAutoCapture", "TEXT_AUTO_CAPTURE", 30, kCentre, {0, 120}, {400, 60},
                            platform::TextAnchor::MiddleCenter, Color::White());
  autoCapture->sceneObject().SetActive(false);
  preview.text_autoCapture = autoCapture;
}

// The base line across the capture area and the line along the jig's place, coloured by the
// preview: green when the jig is found and its marks are good, white otherwise.
void BuildBaseLine(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  // On a 1080 x 1920 frame the capture area runs from frame row 667 to 1200, and the picture
  // shows frame rows on the same screen rows, so the strip's centre is 27 pixels above the
  // screen's centre. The set-up sets the strip's height from the frame.
  SceneObject* base = UiBuild::MakeRect(scene, parent, "BaseLine", kCentre, {0, 27}, {1080, 533});
  preview.rt_baseLine = base->GetComponent<platform::RectTransform>();
  platform::Image* top = JigLayout::MakeDecoration(scene, base, "BaseLineTop", {0.5f, 1}, {0, 0}, {1080, 3});
  platform::Image* bottom = JigLayout::MakeDecoration(scene, base, "BaseLineBottom", {0.5f, 0}, {0, 0}, {1080, 3});
  preview.images_baseLine = {top, bottom};
  // The jig sits on the preview area's middle row (frame row 866 on a 1080 x 1920 frame).
  platform::Image* jigLine =
      JigLayout::MakeDecoration(scene, base, "JigLine", kCentre, {0, 67}, {800, 4}, Color(1, 1, 1, 0.6f));
  preview.images_jigLine = {jigLine};
}

// One indicator bar: a ground and a centre section along the bar, an icon at each end and the
// thumb in the middle. Sizes are those of the 720-high reference frame; the preview scales the
// bar, the thumb and the icons with the frame (its layout scale).
jigNavibarControl* MakeNavibar(platform::Scene& scene, SceneObject* parent, const std::string& name, Vec2 position,
                               Vec2 size, bool vertical, Ref<platform::RectTransform>& slot) {
  SceneObject* barObject = UiBuild::MakeRect(scene, parent, name, kCentre, position, size);
  auto* bar = barObject->AddComponent<jigNavibarControl>();
  bar->rt_navibar = barObject->GetComponent<platform::RectTransform>();
  slot = bar->rt_navibar;
  SceneObject* ground = UiBuild::MakeStretched(scene, barObject, "Ground");
  auto* groundImage = ground->AddComponent<platform::Image>();
  groundImage->color = Color(1, 1, 1, 0.35f);
  groundImage->raycastTarget = false;
  // The middle third of the bar: the range the customer should stay in.
  SceneObject* centre = scene.CreateObject("Centre", barObject);
  const Vec2 low = vertical ? Vec2{0, 1 / 3.0f} : Vec2{1 / 3.0f, 0};
  const Vec2 high = vertical ? Vec2{1, 2 / 3.0f} : Vec2{2 / 3.0f, 1};
  centre->AddComponent<platform::RectTransform>()->Set(low, high, {0.5f, 0.5f}, {0, 0}, {0, 0});
  auto* centreImage = centre->AddComponent<platform::Image>();
  centreImage->color = Color(0.2f, 0.9f, 0.3f, 0.6f);
  centreImage->raycastTarget = false;
  bar->image_bg_center = centreImage;
  const platform::SpritePtr dot = RingSprite("navibar_dot", 100);
  const Vec2 ends[2] = {vertical ? Vec2{0.5f, 0} : Vec2{0, 0.5f}, vertical ? Vec2{0.5f, 1} : Vec2{1, 0.5f}};
  for (int i = 0; i < 2; ++i) {
    platform::Image* icon = JigLayout::MakeDecoration(scene, barObject, i == 0 ? "IconLow" : "IconHigh", ends[i],
                                                      {0, 0}, {10, 10}, Color(1, 1, 1, 0.8f));
    icon->sprite = dot;
    bar->images_icon.push_back(icon);
  }
  platform::Image* thumb =
      JigLayout::MakeDecoration(scene, barObject, "Thumb", kCentre, {0, 0}, {14, 14}, Color::White());
  thumb->sprite = dot;
  bar->rt_thumb = thumb->rectTransform();
  bar->image_thumb = thumb;
  bar->sprites_thumb = {dot};
  return bar;
}

// The three indicator bars around the search area (frame rows 667 to 1066 on the 1080 x 1920
// frame, screen y 293 to -106 from the centre): the distance just above it, the turn under the
// base line, the tilt along its left side.
void BuildNavibars(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  preview.navibar_distance =
      MakeNavibar(scene, parent, "NavibarDistance", {0, 330}, {300, 8}, false, preview.rt_navibarDistance);
  preview.navibar_ra = MakeNavibar(scene, parent, "NavibarRA", {0, -101}, {800, 8}, false, preview.rt_navibarRA);
  preview.navibar_ia = MakeNavibar(scene, parent, "NavibarIA", {-470, 35}, {20, 150}, true, preview.rt_navibarIA);
}

// The device tilt read-out in the top bar's left corner.
void BuildTiltReadout(platform::Scene& scene, SceneObject* top) {
  platform::Text* text = UiBuild::MakeText(scene, top, "TiltReadout", "", 24, {0, 0.5f}, {70, 0}, {120, 90},
                                           platform::TextAnchor::MiddleLeft, Color(1, 1, 1, 0.7f));
  text->sceneObject().AddComponent<GravityCalculation>()->ratationText = text;
}

// The hint while the position is not good, under the guidance texts.
void BuildToolTip(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  SceneObject* tip = UiBuild::MakeRect(scene, parent, "ToolTip", JigLayout::kTop, {0, -420}, {1000, 110});
  JigLayout::MakeDecoration(scene, tip, "Ground", kCentre, {0, 0}, {1000, 110}, JigLayout::kShade);
  LabelBuild::MakeLabel(scene, tip, "Text", "DESC_PREVIEW_TOOLTIP", 34, kCentre, {0, 0}, {960, 100},
                        platform::TextAnchor::MiddleCenter, Color::White());
  preview.go_toolTip = tip->ref();
}

// The wearing-mask option: one of two panels shows the current setting; a tap switches it.
void MaskOption(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview, platform::Vec2 at,
                Ref<SceneObject>& noMask, Ref<SceneObject>& wearMask) {
  platform::Button* off = LabelBuild::MakeButton(scene, parent, "Panel_NoMask", "BTN_MASK_OFF", kCentre, at, {280, 100},
                                                 Color::White(), 34);
  platform::Button* on = LabelBuild::MakeButton(scene, parent, "Panel_WearMask", "BTN_MASK_ON", kCentre, at, {280, 100},
                                                Color(1, 0.85f, 0.3f, 1), 34);
  noMask = off->sceneObject().ref();
  wearMask = on->sceneObject().ref();
  Ref<JigDetectCameraPreview> target(&preview);
  off->onClick.AddListener([target] {
    if (target) target->OnClicked_WearMask();
  });
  on->onClick.AddListener([target] {
    if (target) target->OnClicked_NoMask();
  });
}

// The three-second reminder that opens while the mask option is on.
void BuildDownPopup(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  SceneObject* popup = JigLayout::MakePanel(scene, parent, "Panel_DownPopup", kCentre, {0, 250}, {900, 220});
  LabelBuild::MakeLabel(scene, popup, "Text", "DESC_MASK_DOWN", 40, kCentre, {0, 0}, {860, 200},
                        platform::TextAnchor::MiddleCenter, Color::White());
  popup->SetActive(false);
  preview.go_panelDownPopup = popup->ref();
}

// The instructions: how to take the picture, with the second copies of both capture options.
// While they are open no mask reminder opens.
void BuildInstructions(platform::Scene& scene, SceneObject* parent, JigDetectCameraPreview& preview) {
  // Nearly opaque: the guidance and the hint under its top edge would read through it.
  SceneObject* panel = JigLayout::MakePanel(scene, parent, "Panel_Instructions", kCentre, {0, 0}, {960, 1100},
                                            Color(0.06f, 0.06f, 0.07f, 0.96f));
  LabelBuild::MakeLabel(scene, panel, "Title", "TITLE_INSTRUCTIONS", 52, JigLayout::kTop, {0, -80}, {900, 100},
                        platform::TextAnchor::MiddleCenter, Color::White());
  LabelBuild::MakeLabel(scene, panel, "Text", "DESC_INSTRUCTIONS", 38, kCentre, {0, 120}, {880, 600},
                        platform::TextAnchor::UpperLeft, Color::White());
  CaptureModeButtons(scene, panel, preview, {-200, -300}, preview.go_autoButton2, preview.go_menualButton2);
  MaskOption(scene, panel, preview, {200, -300}, preview.go_panelNoMask2, preview.go_panelWearMask2);
  platform::Button* close = LabelBuild::MakeButton(scene, panel, "Button_Close", "BTN_CLOSE", JigLayout::kBottom,
                                                   {0, 90}, {300, 110}, Color::White(), 40);
  Ref<SceneObject> self = panel->ref();
  close->onClick.AddListener([self] {
    if (self) self->SetActive(false);
  });
  panel->SetActive(false);
  preview.go_panelInstructions = panel->ref();

  platform::Button* open = LabelBuild::MakeButton(scene, parent, "Button_Instructions", "BTN_INSTRUCTIONS", kCentre,
                                                  {400, -630}, {200, 100}, Color::White(), 34);
  open->onClick.AddListener([self] {
    if (self) self->SetActive(true);
  });
}

}  // namespace

JigDistanceGuide* MakeDistanceGuide(platform::Scene& scene, SceneObject* parent, const std::string& name,
                                    platform::Vec2 anchor, platform::Vec2 position) {
  SceneObject* guideObject = UiBuild::MakeRect(scene, parent, name, anchor, position, {80, 520});
  auto* guide = guideObject->AddComponent<JigDistanceGuide>();
  guide->go_guide = guideObject->ref();
  platform::Image* upperZone = JigLayout::MakeDecoration(scene, guideObject, "SafeAreaUpper", kCentre, {0, 70},
                                                         {60, 60}, guide->color_zone_normal);
  platform::Image* lowerZone = JigLayout::MakeDecoration(scene, guideObject, "SafeAreaBottom", kCentre, {0, -70},
                                                         {60, 60}, guide->color_zone_normal);
  platform::Image* upper = JigLayout::MakeDecoration(scene, guideObject, "Upper", kCentre, {0, 200}, {80, 8});
  platform::Image* lower = JigLayout::MakeDecoration(scene, guideObject, "Bottom", kCentre, {0, -200}, {80, 8});
  guide->image_safeArea_upper = upperZone;
  guide->image_safeArea_bottom = lowerZone;
  guide->image_upper = upper;
  guide->image_bottom = lower;
  guide->rt_image_upper = upper->rectTransform();
  guide->rt_image_bottom = lower->rectTransform();
  guideObject->SetActive(false);
  return guide;
}

NavigatorParts MakeNavigator(platform::Scene& scene, SceneObject* parent, const std::string& name,
                             platform::Vec2 anchor, platform::Vec2 position) {
  NavigatorParts parts;
  parts.navigator = UiBuild::MakeRect(scene, parent, name, anchor, position, {260, 260});
  SceneObject* navigator = parts.navigator;
  parts.circle =
      JigLayout::MakeDecoration(scene, navigator, "GuideCircle", kCentre, {0, 0}, {260, 260}, Color(0, 0, 0, 0.5f));
  parts.circle->sprite = RingSprite("guide_circle", 120);
  parts.ring = JigLayout::MakeDecoration(scene, navigator, "GuideCircle2", kCentre, {0, 0}, {160, 160});
  parts.ring->sceneObject().SetActive(false);
  parts.guideH = JigLayout::MakeDecoration(scene, navigator, "GuideHLine", kCentre, {0, 0}, {260, 3});
  parts.guideV = JigLayout::MakeDecoration(scene, navigator, "GuideVLine", kCentre, {0, 0}, {3, 260});
  SceneObject* cross = UiBuild::MakeRect(scene, navigator, "Cross", kCentre, {0, 0}, {120, 120});
  parts.cross = cross->GetComponent<platform::RectTransform>();
  parts.crossH = JigLayout::MakeDecoration(scene, cross, "CrossHLine", kCentre, {0, 0}, {120, 8});
  parts.crossV = JigLayout::MakeDecoration(scene, cross, "CrossVLine", kCentre, {0, 0}, {8, 120});
  return parts;
}

void BuildCapturePanel(platform::Scene& scene, SceneObject* panel, JigDetectCameraPreview& preview, JigUIControl& ui) {
  panel->GetComponent<platform::RectTransform>()->SetSizeDelta({1080, 1920});
  BuildBaseLine(scene, panel, preview);
  BuildGuidanceTexts(scene, panel, preview);
  BuildTiltReadout(scene, panel->FindDescendant("TopBar"));
  BuildToolTip(scene, panel, preview);
  BuildCaptureBar(scene, panel, preview, ui);
  MaskOption(scene, panel, preview, {-380, -630}, preview.go_panelNoMask, preview.go_panelWearMask);
  BuildDistanceGuide(scene, panel, preview);
  BuildNavigator(scene, panel, preview);
  BuildNavibars(scene, panel, preview);
  BuildDownPopup(scene, panel, preview);
  BuildInstructions(scene, panel, preview);
}
