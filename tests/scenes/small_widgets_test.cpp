// Small widgets of the measuring scenes: the canvas scaling factors, the volume-key capture,
// the press-state skin, the compare-slot check, the toggle panel and the busy indicator.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/render/screen.h"
#include "platform/render/sprite.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/toggle.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/flow/ui_control.h"
#include "scenes/widgets/android_key_manager.h"
#include "scenes/widgets/bottom_color_ui.h"
#include "scenes/widgets/button_i_pointer.h"
#include "scenes/widgets/buttons_click.h"
#include "scenes/widgets/check_zoom_image.h"
#include "scenes/widgets/display_factor.h"
#include "scenes/widgets/processing_ui.h"

namespace {

// Each call makes a new sprite, so two results can be told apart by pointer alone.
platform::SpritePtr NewSprite() {
  return platform::Sprite::Create(platform::Texture::Create(4, 4));
}

// Restores the default screen after a test that changes it.
struct ScreenGuard {
  ~ScreenGuard() { platform::Screen::SetResolution(1080, 1920); }
};

TEST(DisplayFactor, CanvasScaleIsTheScreenHeightOver2340) {
  ScreenGuard guard;
  // For example 1170 / 2340 gives 0.5, and 1920 / 2340 about 0.82. The width stays at 1080 and
  // plays no part in the factor. The first entry names the pair type for the others.
  for (const auto& [height, factor] : {std::pair{2340, 1.0f}, {1170, 0.5f}, {1920, 1920.0f / 2340}}) {
    // The size is set before the host is built, because the factor is worked out in the first
    // frame.
    platform::Screen::SetResolution(1080, height);
    platform::HeadlessHost host;
    platform::SceneObject* canvas = host.runtime().CreateObject("Canvas");
    auto* scaler = canvas->AddComponent<platform::CanvasScaler>();
    canvas->AddComponent<DisplayFactor>();
    host.RunFrames(1);
    EXPECT_FLOAT_EQ(scaler->scaleFactor(), factor) << height;
  }
}

TEST(DisplayFactorCustom, FollowsTheScreenOnlyWhenAskedTo) {
  ScreenGuard guard;
  for (bool follow : {false, true}) {
    platform::Screen::SetResolution(1080, 1920);
    platform::HeadlessHost host;
    platform::SceneObject* canvas = host.runtime().CreateObject("Canvas");
    auto* scaler = canvas->AddComponent<platform::CanvasScaler>();
    auto* display = canvas->AddComponent<DisplayFactorCustom>();
    // The factor is screen height over this height: 1920 / 960 gives 2, and after the change 2400
    // / 960 gives 2.5. Without bApplyUpdate the value from the start stays at 2.
    display->fCustomHeight = 960;
    display->bApplyUpdate = follow;
    host.RunFrames(1);
    EXPECT_FLOAT_EQ(scaler->scaleFactor(), 2.0f) << "own scaler taken at start";
    platform::Screen::SetResolution(1080, 2400);
    host.RunFrames(1);
    EXPECT_FLOAT_EQ(scaler->scaleFactor(), follow ? 2.5f : 2.0f) << follow;
  }
}

TEST(AndroidKeyManager, VolumeKeysCaptureOnlyOnTheLiveScreenUnlessTheCaptureButtonShows) {
  using Mode = UIControl::MODE;
  struct Case {
    std::string arg;
    bool buttonShown;
    Mode mode;
    bool captures;
  };
  // A capture needs the exact text "Up" or "Down", a hidden capture button and the Capture mode.
  // Each refused row breaks one of these: button shown, lower case, empty text, or another mode.
  const Case cases[] = {{"Up", false, Mode::Capture, true},  {"Down", false, Mode::Capture, true},
                        {"Up", true, Mode::Capture, false},  {"up", false, Mode::Capture, false},
                        {"", false, Mode::Capture, false},   {"Up", false, Mode::Detect, false},
                        {"Down", false, Mode::Result, false}};
  for (const Case& c : cases) {
    platform::HeadlessHost host;
    auto& rt = host.runtime();
    auto* flow = rt.CreateObject("UIControl")->AddComponent<JigUIControl>();
    // The flow gets its first frame before the mode is forced, so its start work cannot come after
    // the change.
    host.RunFrames(1);
    flow->ChangeMode(c.mode);
    platform::SceneObject* keys = rt.CreateObject("AndroidKeyManager");
    auto* manager = keys->AddComponent<AndroidKeyManager>();
    manager->uiControl = flow;
    manager->go_btnCapture = rt.CreateObject("btnCapture");
    manager->go_btnCapture->SetActive(c.buttonShown);
    keys->SendMessage("VolumeEvent", platform::MessageArg(c.arg));
    // A capture shows as the move from Capture to Check. In the refused cases the mode has to stay
    // what it was.
    EXPECT_EQ(flow->currentMode, c.captures ? Mode::Check : c.mode) << "\"" << c.arg << "\" " << int(c.mode);
  }
}

TEST(AndroidKeyManager, BackKeyGoesBackOneScreenAndAsksBeforeQuittingTheLiveScreen) {
  using Mode = UIControl::MODE;
  struct Case {
    Mode from, to;
  };
  // Result steps back to Detect, and both Detect and Check step back to Capture. None of these
  // steps may ask the application to quit.
  for (const Case& c :
       {Case{Mode::Result, Mode::Detect}, Case{Mode::Detect, Mode::Capture}, Case{Mode::Check, Mode::Capture}}) {
    platform::HeadlessHost host;
    auto* flow = host.runtime().CreateObject("UIControl")->AddComponent<JigUIControl>();
    host.RunFrames(1);
    flow->ChangeMode(c.from);
    auto* keys = host.runtime().CreateObject("AndroidKeyManager")->AddComponent<AndroidKeyManager>();
    keys->uiControl = flow;
    keys->BackKey();
    EXPECT_EQ(flow->currentMode, c.to) << int(c.from);
    EXPECT_FALSE(host.runtime().quitRequested());
  }
  // A new host without a mode change leaves the flow on the live screen it starts with, where the
  // back key leads to quitting.
  platform::HeadlessHost host;
  auto* flow = host.runtime().CreateObject("UIControl")->AddComponent<JigUIControl>();
  auto* keys = host.runtime().CreateObject("AndroidKeyManager")->AddComponent<AndroidKeyManager>();
  keys->uiControl = flow;
  host.RunFrames(1);
  keys->BackKey();
  EXPECT_FALSE(host.runtime().quitRequested()) << "the first press on the live screen asks";
  host.RunFrames(50);  // 1 s
  // The second press comes one second after the first and still counts as the confirmation.
  keys->BackKey();
  EXPECT_TRUE(host.runtime().quitRequested());
}

TEST(ButtonIPointer, SelectedWhilePressedAndOver) {
  platform::HeadlessHost host;
  platform::SceneObject* object = host.runtime().CreateObject("Button");
  auto* skin = object->AddComponent<ButtonIPointer>();
  skin->image = object->AddComponent<platform::Image>();
  skin->text = host.runtime().CreateObject("Label", object)->AddComponent<platform::Text>();
  const platform::Color normal{0.2f, 0.2f, 0.2f, 1}, selected{1, 0.5f, 0, 1};
  // Entry 0 is the normal look and entry 1 the selected one. The text has the two colours swapped,
  // so mixing up the image and text lists would show.
  skin->colors_image = {normal, selected};
  skin->colors_text = {selected, normal};
  auto normalSprite = NewSprite(), selectedSprite = NewSprite();
  skin->sprites = {normalSprite, selectedSprite};
  platform::PointerEventData e;
  // The sprite decides which state the skin is in, and both colours must agree with it. Every call
  // thus checks all three parts and returns the state for the caller to judge.
  auto state = [&] {
    const bool sel = skin->image->sprite == selectedSprite;
    EXPECT_EQ(sel ? selected : normal, skin->image->color);
    EXPECT_EQ(sel ? normal : selected, skin->text->color);
    return sel;
  };
  skin->OnPointerDown(e);
  EXPECT_TRUE(state());
  // Leaving the button drops the selected look but not the press, which is why entering again
  // brings the look back. Only the release ends the press, so the later enter changes nothing.
  skin->OnPointerExit(e);
  EXPECT_FALSE(state()) << "dragged off";
  skin->OnPointerEnter(e);
  EXPECT_TRUE(state()) << "back on while still down";
  skin->OnPointerUp(e);
  EXPECT_FALSE(state());
  skin->OnPointerEnter(e);
  EXPECT_FALSE(state()) << "hovering without a press";
  EXPECT_EQ(skin->imageBg, nullptr);  // unset parts are skipped
}

TEST(CheckZoomImage, ReportsTheSlotAsShownEachTime) {
  platform::HeadlessHost host;
  auto& rt = host.runtime();
  auto* flow = rt.CreateObject("UIControl")->AddComponent<UIControl>();
  platform::SceneObject* slot = rt.CreateObject("Slot2");
  // The object is inactive while it is wired, so its first report comes when all fields are set.
  slot->SetActive(false);
  auto* check = slot->AddComponent<CheckZoomImage>();
  check->CS_UIControl = flow;
  check->SlotNum = 2;
  check->SlotImage = slot->AddComponent<platform::Image>();
  check->SlotImageButton = slot->AddComponent<platform::Button>();
  // The flag starts as true so that finding it false shows that the widget wrote it, not that it
  // was never touched.
  flow->SLotArray[2] = true;
  slot->SetActive(true);
  EXPECT_FALSE(flow->SLotArray[2]) << "no sprite: empty";
  EXPECT_FALSE(check->SlotImageButton->enabled());
  // Assigning a sprite to a shown slot is not what is tested here: the slot is hidden, filled, and
  // reports again on being shown.
  slot->SetActive(false);
  check->SlotImage->sprite = NewSprite();
  slot->SetActive(true);
  EXPECT_TRUE(flow->SLotArray[2]);
  EXPECT_TRUE(check->SlotImageButton->enabled());
}

TEST(ButtonsClick, PanelAndListFollowTheToggle) {
  platform::HeadlessHost host;
  auto& rt = host.runtime();
  platform::SceneObject* object = rt.CreateObject("Toggle");
  auto* toggle = object->AddComponent<platform::Toggle>();
  auto* click = object->AddComponent<ButtonsClick>();
  click->OBJ_Clicked = rt.CreateObject("Panel");
  click->go_ListObj = rt.CreateObject("List");
  // The panel was created active, and this first frame hides it to match the toggle, which is off.
  host.RunFrames(1);
  EXPECT_FALSE(click->OBJ_Clicked->activeSelf()) << "off at start";
  toggle->SetIsOn(true);
  // Clicked reads the toggle's present state, so the toggle has to be changed before the call.
  click->Clicked();
  EXPECT_TRUE(click->OBJ_Clicked->activeSelf());
  EXPECT_TRUE(click->go_ListObj->activeSelf());
}

TEST(BottomColorUI, ACopiedSwatchPointsAtItsOwnParts) {
  platform::HeadlessHost host;
  auto& rt = host.runtime();
  platform::SceneObject* swatch = rt.CreateObject("Swatch");
  auto* fields = swatch->AddComponent<BottomColorUI>();
  fields->img_Logo = rt.CreateObject("Logo", swatch)->AddComponent<platform::Image>();
  fields->_button = swatch->AddComponent<platform::Button>();
  // Both references point inside the copied tree, so the copy must get its own logo and button.
  // Otherwise changing the copy would alter the original swatch.
  platform::SceneObject* copy = rt.Instantiate(*swatch);
  auto* copied = copy->GetComponent<BottomColorUI>();
  ASSERT_NE(copied, nullptr);
  // The logo is the swatch's only child, so the copy's logo is child 0.
  EXPECT_EQ(&copied->img_Logo->sceneObject(), copy->child(0));
  EXPECT_EQ(copied->_button.get(), copy->GetComponent<platform::Button>());
}

TEST(ProcessingUI, ShownTwiceTurnsWithOneRoutine) {
  platform::HeadlessHost host;  // 0.02 s frames: one step per frame
  platform::SceneObject* object = host.runtime().CreateObject("Processing");
  object->SetActive(false);
  auto* busy = object->AddComponent<ProcessingUI>();
  busy->transform_process = host.runtime().CreateObject("Wheel", object);
  busy->rotateScale_perFrame = -10;
  object->SetActive(true);
  object->SetActive(false);
  // Two activations and the direct call below give three occasions to start the turning. If each
  // left a routine running, the wheel would turn by up to 30 degrees per frame instead of 10.
  object->SetActive(true);
  busy->StartProcessRoutine();
  host.RunFrames(2);
  auto angle = [&] { return busy->transform_process->transform().localRotation.ToEuler().z; };
  for (int frame = 0; frame < 5; ++frame) {
    const float before = angle();
    host.RunFrames(1);
    // Adding 360 before the remainder handles the jump at zero: going from 5 to 355 gives 5 - 355
    // + 360 = 10, and going from 355 to 345 gives 370, which also leaves 10.
    EXPECT_NEAR(std::fmod(before - angle() + 360.0f, 360.0f), 10.0f, 1e-3) << "one step per 0.02 s";
  }
  const float z = angle();
  object->SetActive(false);
  // A routine still running would turn the wheel by 30 degrees in these three frames.
  host.RunFrames(3);
  EXPECT_NEAR(angle(), z, 1e-3) << "hidden: still";
}

}  // namespace
