// The jig scene's popups and panels as its builder places them, driven by taps at the centres
// of their buttons on a headless host: the settings popup (menu by mode, language list,
// measuring-mode switch to the iris scene, debug switch), the notice pages, the check panels,
// the result screen with its prescription form and keypad, Save, day/night and the camera
// switch with the selfie countdown; the long texts of the result screen fit their places in
// every language.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/android_bridge_binding.h"
#include "app/android_screen_capture.h"
#include "app/language_codes.h"
#include "app/prefs_defines.h"
#include "app/singleton_settings.h"
#include "app/tracking_reporter.h"
#include "platform/android/android_bridge_recording.h"
#include "platform/camera/camera_info_binding.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/runtime/headless_host.h"
#include "platform/runtime/scene_object.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/flow/iris_detector.h"
#include "scenes/flow/jig_ui_control.h"
#include "scenes/iris/iris_scene_builder.h"
#include "scenes/jig/jig_scene_builder.h"
#include "scenes/preview/camera_preview.h"
#include "tools/lib/jig_scene.h"

namespace {

using Mode = UIControl::MODE;
using platform::SceneObject;

// Both photo calls raise one counter, while the four result actions append a short tag to one
// list, so a test can check which actions were reported, how often and in what order. The marker
// calls are overridden with empty bodies and leave no trace.
class CountingTracking : public TrackingReporter {
 public:
  void UseMenu_PhotoTaking_Auto() override { ++photos; }
  void UseMenu_PhotoTaking_Menual() override { ++photos; }
  void UseMenu_AdjustMarkers_Right() override {}
  void UseMenu_AdjustMarkers_Left() override {}
  void UseMenu_Result_AddPrescription() override { events.push_back("prescription"); }
  void UseMenu_Result_SendToEmail() override { events.push_back("mail"); }
  void UseMenu_Result_SaveIntoPhone() override { events.push_back("save"); }
  void UseMenu_Result_Printing() override { events.push_back("print"); }
  std::vector<std::string> events;
  int photos = 0;
};

// A test calls Open first, which loads the scene and fills `ui`; it then acts through Tap and
// reads the outcome through Shown, TextAt or the controller itself. Both the runtime and the clock
// come from `host`, so the tests advance only by the frames they run.
class JigScreenPanels : public ::testing::Test {
 protected:
  JigScreenPanels() : services(host.runtime()), bridge(&host.clock()), binding(host.runtime(), bridge) {
    // The process id in the file name keeps test processes that run side by side from writing over
    // each other's camera settings.
    const auto settings = std::filesystem::temp_directory_path() /
                          ("kestralon_jig_panels_camera_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to the camera binding.
    std::ofstream(settings) << R"({"cameras": [{"index": 0, "horizontal_fov_deg": 60.0}]})";
    platform::CameraInfoBinding::SetSettingsFile(settings.string());
    host.UseAssets(KESTRALON_SOURCE_DIR "/assets");
    platform::Screen::SetResolution(1080, 1920);
    // The input system is shared by the whole process. Resetting it here and in the destructor
    // keeps a finger or key left down by one test from reaching the next.
    platform::InputSystem::Get().Reset();
    // Granted before any scene runs, so the Save, Mail and Print taps can put their images in the
    // gallery with no permission request to answer.
    bridge.Grant(AndroidScreenCapture::StoragePermission(33));

    fixtures::JigScene scene;
    scene.distance_mm = 425;
    fixtures::JigTruth truth;
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function with a value,
    // which a constructor does not allow.
    EXPECT_TRUE(fixtures::RenderJigScene(scene, frame, truth));
    // The source captures `this` and reads `frame` at each delivery, so the fixture must outlive
    // the scenes that use it. One rendered picture serves as the whole camera stream.
    auto source = [this](const platform::Clock* clock) {
      platform::FrameSourceSettings s;
      // With this pacing a poll is enough to get a picture, so the tests need not wait for a
      // camera's frame interval.
      s.pacing = platform::FramePacing::EveryPoll;
      return platform::CreateSyntheticFrameSource(
          s,
          [this](int, double, cv::Mat& rgba) {
            // A deep copy: code that draws on or converts the delivered picture cannot alter the
            // `frame` that later polls reuse.
            frame.copyTo(rgba);
            return true;
          },
          {}, clock);
    };
    // Scenes are loaded by name, so both must be registered before Open. The iris scene is needed
    // by the tests that switch the measuring mode and gets the same pictures.
    RegisterJigScene(host.runtime().scenes(), source);
    RegisterIrisScene(host.runtime().scenes(), source);
  }
  // The settings singleton outlives the test and Open gave it a pointer to `tracking`. The pointer
  // is cleared here, while that member still exists.
  ~JigScreenPanels() override {
    platform::InputSystem::Get().Reset();
    SingletonSettings::getInstance().backOfficeTrackingManager(nullptr);
  }

  // Loads the jig scene and lets it start; usage events then go to `tracking`.
  void Open() {
    // The assertions below return from Open alone, so when one fails `ui` is left as it was, null
    // in a fresh fixture.
    ASSERT_TRUE(host.LoadScene(kJigSceneName));
    host.RunFrames(3);
    ui = host.runtime().FindComponent<JigUIControl>();
    ASSERT_NE(ui, nullptr);
    // Set only after the first frames, so whatever the scene reports while starting is not
    // counted. Tests can then compare the event list and the photo count exactly.
    SingletonSettings::getInstance().backOfficeTrackingManager(&tracking);
  }
  // A missing object is reported with its path but does not stop the test; callers get null and
  // must check it before use where the path could fail.
  SceneObject* Find(const std::string& path) {
    SceneObject* o = host.runtime().Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  // Visibility takes the parents into account: an active object under a hidden panel is not shown.
  // A path that matches nothing also gives false, so a false result alone does not prove that the
  // object exists.
  bool Shown(const std::string& path) {
    SceneObject* o = host.runtime().Find(path);
    return o != nullptr && o->activeInHierarchy();
  }
  // The placeholder is returned when the object or its text component is absent, so the comparison
  // in the test fails with a readable value instead of a null access.
  std::string TextAt(const std::string& path) {
    SceneObject* o = Find(path);
    auto* text = o ? o->GetComponent<platform::Text>() : nullptr;
    return text ? text->text : "<no text>";
  }
  // A finger down and up at the centre of the object's rectangle (screen pixels, y up).
  void Tap(const std::string& path) {
    SceneObject* o = Find(path);
    ASSERT_NE(o, nullptr);
    // Without this check a tap on a hidden button would go to whatever lies at the same place, and
    // the test would fail later with a misleading message.
    ASSERT_TRUE(o->activeInHierarchy()) << path << " is hidden";
    platform::Vec3 c[4];
    platform::RectOf(o)->GetWorldCorners(c);
    // Corners 0 and 2 are diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230).
    const float x = (c[0].x + c[2].x) / 2, y = (c[0].y + c[2].y) / 2;
    // A frame runs between down and up so that the press is seen before the release. The two
    // frames after it let the click and what it changes take effect before the test looks.
    platform::InputSystem::Get().TouchDown(0, x, y);
    host.RunFrames(1);
    platform::InputSystem::Get().TouchUp(0, x, y);
    host.RunFrames(2);
  }

  // Declared first because the members below are built from its runtime and clock; members are
  // destroyed in reverse order, so they also go before it.
  platform::HeadlessHost host;
  platform::FrameServices services;
  platform::RecordingAndroidBridge bridge;
  AndroidBridgeBinding binding;
  CountingTracking tracking;
  cv::Mat frame;
  // Found in the loaded scene and not owned. It refers to the jig scene's controller, so the tests
  // that move to the iris scene stop using it from then on.
  JigUIControl* ui = nullptr;
};

const std::string kPopup = "Canvas/Panel_Settings";
const std::string kMenu = kPopup + "/Frame/Menu";

TEST_F(JigScreenPanels, SettingsMenuFollowsTheModeAndCloses) {
  Open();
  EXPECT_FALSE(Shown(kPopup));
  Tap("Canvas/Button_Settings");
  ASSERT_TRUE(Shown(kPopup));
  // Capture: no Home entry; the tutorial and the measuring-mode entries from the top.
  EXPECT_FALSE(Shown(kMenu + "/Menu_Home"));
  EXPECT_TRUE(Shown(kMenu + "/Menu_Tutorial"));
  EXPECT_TRUE(Shown(kMenu + "/Menu_AppMode"));
  // Measured while the popup shows the two Capture entries, as the base for the taller frame
  // expected on the result screen.
  const float frameHeight = platform::RectOf(Find(kPopup + "/Frame"))->sizeDelta().y;
  Tap(kPopup + "/Frame/Button_Close");
  EXPECT_FALSE(Shown(kPopup));

  // On the result screen all three entries, in a frame 160 taller; Home retakes.
  ui->ChangeMode(Mode::Result);
  Tap("Canvas/Button_Settings");
  EXPECT_TRUE(Shown(kMenu + "/Menu_Home"));
  EXPECT_FLOAT_EQ(platform::RectOf(Find(kPopup + "/Frame"))->sizeDelta().y, frameHeight + 160);
  Tap(kMenu + "/Menu_Home/Button");
  EXPECT_FALSE(Shown(kPopup));
  EXPECT_EQ(ui->currentMode, Mode::Capture);

  // The tutorial entry closes the popup and opens the first tutorial page.
  Tap("Canvas/Button_Settings");
  Tap(kMenu + "/Menu_Tutorial/Button");
  EXPECT_FALSE(Shown(kPopup));
  EXPECT_EQ(ui->currentMode, Mode::Tutorial_Step0);
}

TEST_F(JigScreenPanels, LanguageListStoresTheChosenLanguageAndRelabelsTheScreen) {
  Open();
  const std::string place = kPopup + "/Frame/Language";
  Tap("Canvas/Button_Settings");
  // The first opening selects the default (English) for an empty stored code.
  EXPECT_EQ(TextAt(place + "/Toggle_Language/Text"), "ENGLISH");
  EXPECT_FALSE(Shown(place + "/Languages"));
  Tap(place + "/Toggle_Language");
  ASSERT_TRUE(Shown(place + "/Languages"));
  Tap(place + "/Languages/DE");
  EXPECT_EQ(PrefsDefines::getPrefsLanguageCode(), "DE");
  EXPECT_EQ(TextAt(place + "/Toggle_Language/Text"), "DEUTSCH");
  // The check marks lie inside the list, so seeing this one also shows that a choice leaves the
  // list unfolded. That is what gives the closing step below something to fold.
  EXPECT_TRUE(Shown(place + "/Languages/DE/Check"));
  EXPECT_FALSE(Shown(place + "/Languages/EN/Check"));
  // Closing folds the list.
  Tap(kPopup + "/Frame/Button_Close");
  Tap("Canvas/Button_Settings");
  EXPECT_FALSE(Shown(place + "/Languages"));
}

TEST_F(JigScreenPanels, MeasuringModeSwitchOpensTheIrisSceneAndStoresTheMode) {
  Open();
  Tap("Canvas/Button_Settings");
  // The jig mode is already the stored one: nothing happens.
  Tap(kMenu + "/Menu_AppMode/Button_JigMode");
  EXPECT_EQ(host.runtime().activeScene().name(), kJigSceneName);
  Tap(kMenu + "/Menu_AppMode/Button_IrisMode");
  // Added to the frames that Tap already runs, so that the scene change is complete before the
  // active scene is read.
  host.RunFrames(2);
  EXPECT_EQ(host.runtime().activeScene().name(), UIControl::SCENE_IRIS);
  EXPECT_EQ(PrefsDefines::getSettingsAppMode(), PrefsDefines::VALUE_IRIS_APP_MODE);
}

TEST_F(JigScreenPanels, PopupOnTheBaseControllerPausesTheLivePreviewAndSwitchesBackToTheJigScene) {
  Open();
  Tap("Canvas/Button_Settings");
  Tap(kMenu + "/Menu_AppMode/Button_IrisMode");
  host.RunFrames(2);
  ASSERT_EQ(host.runtime().activeScene().name(), UIControl::SCENE_IRIS);
  // The iris scene's controller is the base one: its popup is go_panelSettings.
  auto* iris = host.runtime().FindComponent<UIControl>();
  ASSERT_NE(iris, nullptr);
  // The lookup by base type would also accept the jig controller, so this makes sure that the one
  // found belongs to the iris scene and that the popup below is driven by the base class alone.
  ASSERT_EQ(dynamic_cast<JigUIControl*>(iris), nullptr);
  Tap("Canvas/Button_Settings");
  ASSERT_TRUE(Shown(kPopup));
  EXPECT_TRUE(iris->CS_irisdetector->cameraPreview->IsPausePreview()) << "paused in Capture while open";
  EXPECT_FALSE(Shown(kMenu + "/Menu_Tutorial")) << "the tutorial belongs to the jig scene";
  // The tap above stored the iris mode, so its button must carry picture 1 of its pair once the
  // popup is open.
  EXPECT_EQ(iris->img_IrisMode->sprite, iris->sprites_iris_mode[1]);
  Tap(kPopup + "/Frame/Button_Close");
  EXPECT_FALSE(Shown(kPopup));
  EXPECT_FALSE(iris->CS_irisdetector->cameraPreview->IsPausePreview());
  Tap("Canvas/Button_Settings");
  Tap(kMenu + "/Menu_AppMode/Button_JigMode");
  host.RunFrames(2);
  EXPECT_EQ(host.runtime().activeScene().name(), kJigSceneName);
  EXPECT_EQ(PrefsDefines::getSettingsAppMode(), PrefsDefines::VALUE_JIG_APP_MODE);
}

TEST_F(JigScreenPanels, ThreeTapsOnTheAppNameShowTheDiagnosticLineThreeMoreHideIt) {
  Open();
  ASSERT_TRUE(ui->go_debug_text);
  EXPECT_FALSE(ui->go_debug_text->activeSelf());
  Tap("Canvas/Button_Settings");
  // Round 0 starts hidden: two taps change nothing and the third shows the line. Round 1 starts
  // shown: two taps leave it and the third hides it. The tally of taps must therefore start again
  // after each third tap.
  for (int round = 0; round < 2; ++round) {
    Tap(kPopup + "/Frame/Footer/Button_About");
    Tap(kPopup + "/Frame/Footer/Button_About");
    EXPECT_EQ(ui->go_debug_text->activeSelf(), round == 1);
    Tap(kPopup + "/Frame/Footer/Button_About");
    EXPECT_EQ(ui->go_debug_text->activeSelf(), round == 0);
  }
}

TEST_F(JigScreenPanels, NoticeTurnsItsPagesByContinueAndByIndicatorAndClosesAfterTheLast) {
  Open();
  Tap("Canvas/Button_Settings");
  Tap(kPopup + "/Frame/Footer/Button_Notice");
  EXPECT_FALSE(Shown(kPopup));
  ASSERT_TRUE(Shown("Canvas/Panel_Notice"));
  // Gives the number of the page shown, -1 when none is and 0 when several are. With pages 2 and 4
  // visible, `shown` goes from -1 to 2 and then to 0, so an overlap cannot pass for a valid page.
  auto page = [&] {
    int shown = -1;
    for (int i = 1; i <= 5; ++i)
      if (Shown("Canvas/Panel_Notice/Page" + std::to_string(i))) shown = shown == -1 ? i : 0;
    return shown;
  };
  EXPECT_EQ(page(), 1);
  Tap("Canvas/Panel_Notice/Button_Continue");
  EXPECT_EQ(page(), 2);
  Tap("Canvas/Panel_Notice/Indicator5");
  EXPECT_EQ(page(), 5);
  // The arrays count from 0, so page 5 is entry 4. Sprite 0 marks the current page and sprite 1
  // another page; page 2, visited earlier, must have gone back to the latter.
  EXPECT_EQ(ui->images_page[4]->sprite, ui->sprites_page[0]);
  EXPECT_EQ(ui->images_page[1]->sprite, ui->sprites_page[1]);
  Tap("Canvas/Panel_Notice/Button_Continue");
  EXPECT_FALSE(Shown("Canvas/Panel_Notice"));
}

TEST_F(JigScreenPanels, CheckPanelsAnswersStoreTheMaskOptionOrRetake) {
  Open();
  ui->CameraCapture();
  ASSERT_EQ(ui->currentMode, Mode::Check);
  // The test raises the panel itself, so the answers are checked without depending on what the
  // capture makes of the picture.
  ui->go_panelCheckMask->SetActive(true);
  host.RunFrames(1);
  Tap("Canvas/Panel_CheckMask/Button_Yes");
  // Yes does not retake at once: it stores the option and leads to a second panel, whose OK
  // returns to Capture.
  EXPECT_TRUE(PrefsDefines::getWearingMask());
  EXPECT_FALSE(Shown("Canvas/Panel_CheckMask"));
  ASSERT_TRUE(Shown("Canvas/Panel_CheckEnsure"));
  Tap("Canvas/Panel_CheckEnsure/Button_OK");
  EXPECT_EQ(ui->currentMode, Mode::Capture);
  EXPECT_FALSE(Shown("Canvas/Panel_CheckEnsure"));

  struct Answer {
    const char* panel;
    const char* button;
  };
  // Both answers go straight back to Capture with no second panel. Each round therefore needs a
  // capture of its own.
  for (const Answer& a : {Answer{"Panel_CheckMask", "Button_No"}, Answer{"Panel_CheckLight", "Button_OK"}}) {
    SCOPED_TRACE(a.panel);
    ui->CameraCapture();
    Find(std::string("Canvas/") + a.panel)->SetActive(true);
    host.RunFrames(1);
    Tap(std::string("Canvas/") + a.panel + "/" + a.button);
    EXPECT_EQ(ui->currentMode, Mode::Capture);
    EXPECT_FALSE(Shown(std::string("Canvas/") + a.panel));
  }
}

const std::string kResult = "Canvas/Panel_Result";

TEST_F(JigScreenPanels, PrescriptionKeypadFillsTheFormAndTheFormClosesWithBack) {
  Open();
  ui->ChangeMode(Mode::Result);
  host.RunFrames(1);
  // The rest height of the box, taken before the form opens. Opening must raise it by 400 and
  // closing must bring it back to exactly this value.
  const float boxY = Find(kResult + "/ParamBox")->localPosition().y;
  Tap(kResult + "/ParamBox/Button_AddPrescription");
  EXPECT_EQ(tracking.events, std::vector<std::string>{"prescription"});
  ASSERT_TRUE(Shown(kResult + "/Prescription"));
  EXPECT_FLOAT_EQ(Find(kResult + "/ParamBox")->localPosition().y, boxY + 400);
  // The form swaps the top bar's back button for its own, so that going back closes the form first
  // and does not leave the result screen.
  EXPECT_TRUE(Shown(kResult + "/TopBar/Button_BackForm"));
  EXPECT_FALSE(Shown(kResult + "/TopBar/Button_Back"));

  struct Entry {
    const char* button;
    std::vector<const char*> keys;
    const char* shown;
  };
  const std::string form = kResult + "/Prescription/";
  // The sign may come last and still goes in front: 1.25 then + gives +1.25. The axis ends at 18
  // and not 19, which fits 195 being held at 180 before Back drops the last digit. The frame box
  // keeps two digits, so the 3 is refused and 54 stays. The two escaped bytes are the UTF-8 form
  // of the ordinal sign after the number.
  for (const Entry& e :
       {Entry{"Row_R/Button_Sph", {"1", ".", "2", "5", "+"}, "+1.25"},
        Entry{"Row_R/Button_Axis", {"1", "9", "5", "Back"}, "18\xC2\xBA"}, Entry{"Row_L/Button_Add", {"2"}, "2"},
        Entry{"Row_Frame/Button_BoxA", {"5", "4", "3"}, "54"}}) {
    SCOPED_TRACE(e.button);
    Tap(form + e.button);
    ASSERT_TRUE(Shown(kResult + "/Keypad"));
    for (const char* key : e.keys) Tap(kResult + "/Keypad/Key_" + key);
    // Read before Done, so this is the text as typed: the Add value is still a bare 2 here.
    EXPECT_EQ(TextAt(form + e.button + "/Text"), e.shown);
    Tap(kResult + "/Keypad/Key_Done");
    EXPECT_FALSE(Shown(kResult + "/Keypad"));
  }
  // Done completes the value by its rules.
  EXPECT_EQ(ui->result_prescription[7]->text, "2.00");
  EXPECT_EQ(ui->result_prescription[0]->text, "+1.25");

  // Frame data by the system keyboard.
  Tap(form + "Row_Frame/Input_FrameData");
  EXPECT_TRUE(Shown(kResult + "/Block"));
  platform::InputSystem::Get().Text("full rim\n");  // Return ends the edit
  host.RunFrames(1);
  EXPECT_EQ(ui->if_result_prescription_frame_data->text(), "full rim");
  EXPECT_FALSE(Shown(kResult + "/Block"));

  // The form's own button must go first: only when the form is closed does the ordinary back
  // button return and lead to Detect.
  Tap(kResult + "/TopBar/Button_BackForm");
  EXPECT_FALSE(Shown(kResult + "/Prescription"));
  EXPECT_FLOAT_EQ(Find(kResult + "/ParamBox")->localPosition().y, boxY);
  Tap(kResult + "/TopBar/Button_Back");
  EXPECT_EQ(ui->currentMode, Mode::Detect);
  // A retake resets the form.
  ui->CameraRetake();
  EXPECT_EQ(ui->result_prescription[0]->text, "0.00");
}

TEST_F(JigScreenPanels, SaveMailAndPrintPutTheScreenInTheGalleryAndReportTheirUse) {
  Open();
  ui->ChangeMode(Mode::Result);
  host.RunFrames(1);
  for (const char* name : {"Button_Save", "Button_Mail", "Button_Print"}) {
    Tap(kResult + "/ResultActions/" + name);
    host.RunFrames(5);
  }
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(tracking.events, (std::vector<std::string>{"save", "mail", "print"}));
  // Three images for three taps, because mail and print also put the screen in the gallery. Save
  // alone adds neither a share nor a print job.
  EXPECT_EQ(bridge.inserted_images.size(), 3u);
  EXPECT_EQ(bridge.shares.size(), 1u);
  EXPECT_EQ(bridge.prints.size(), 1u);
}

TEST_F(JigScreenPanels, DayAndNightSetTheLensOpacity) {
  Open();
  ui->ChangeMode(Mode::Result);
  host.RunFrames(1);
  // Night is tapped before Day, so that both buttons have to set their own value, 50 and then 125.
  Tap(kResult + "/DayNight/Toggle_Night");
  EXPECT_EQ(ui->CS_irisdetector->currentLensAlpha, 50);
  Tap(kResult + "/DayNight/Toggle_Day");
  EXPECT_EQ(ui->CS_irisdetector->currentLensAlpha, 125);
}

TEST_F(JigScreenPanels, FrontCameraCaptureCountsDownThenCapturesIntoDetect) {
  Open();
  Tap("Canvas/Panel_Capture/BottomBar/Button_SwitchCamera");
  host.RunFrames(5);
  ui->CameraCapture();
  // With the front camera the capture only starts the countdown, so the mode must not change yet;
  // the photo comes when the number overlay goes.
  EXPECT_EQ(ui->currentMode, Mode::Capture);
  ASSERT_TRUE(Shown("Canvas/SelfiCountdown"));
  host.RunFrames(10);
  EXPECT_EQ(TextAt("Canvas/SelfiCountdown/Number"), "4");
  // A second press during the countdown is the same photo: counted once, the countdown goes on.
  EXPECT_EQ(tracking.photos, 1);
  ui->CameraCapture();
  EXPECT_EQ(tracking.photos, 1);
  host.RunFrames(30);
  EXPECT_EQ(TextAt("Canvas/SelfiCountdown/Number"), "3");
  // The limit of 250 ends the wait if the countdown never finishes, and the assertion then fails
  // instead of the test hanging.
  ASSERT_GT(host.RunUntil([&] { return !Shown("Canvas/SelfiCountdown"); }, 250), 0);
  EXPECT_EQ(ui->currentMode, Mode::Detect);
}

// Code points of a UTF-8 text that a layout places as glyphs (spaces and line breaks excepted).
int Printed(const std::string& utf8) {
  int n = 0;
  // Continuation bytes of UTF-8 have the form 10xxxxxx and are skipped, so a code point counts
  // once, at its first byte. For the bytes C3 A9 20 61 the count is 2: C3 and 61 count, A9 is a
  // continuation and 20 a space.
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80 && c != ' ' && c != '\n') ++n;
  return n;
}

TEST_F(JigScreenPanels, WarningLineAndPadHintShowTheirWholeTextInEveryLanguage) {
  Open();
  ui->ChangeMode(Mode::Detect);
  host.RunFrames(1);
  SingletonSettings& settings = SingletonSettings::getInstance();
  for (const char* path : {"Canvas/Panel_Detect/Warning/WarningText", "Canvas/Panel_Detect/Warning/WarningText_Arabic",
                           "Canvas/Panel_Detect/FinetuningPad/JoystickBlock/Text"}) {
    SceneObject* o = Find(path);
    ASSERT_NE(o, nullptr);
    auto* text = o->GetComponent<platform::Text>();
    ASSERT_NE(text, nullptr);
    for (const char* code : kLanguageCodes) {
      settings.changeLanguage(code);
      // Changing the language is followed by a refresh so that the text component holds the new
      // wording before its layout is taken.
      settings.RefreshTextLanguage();
      const platform::TextLayout layout = text->CurrentLayout();
      int placed = 0;
      for (const platform::PlacedGlyph& g : layout.glyphs)
        if (g.codePoint != U' ') ++placed;
      // Equal counts mean that no character was cut off at the edge of the box. Spaces are left
      // out on both sides, so a layout that drops them at a line end does not fail.
      EXPECT_EQ(placed, Printed(text->text)) << path << " in " << code << ": \"" << text->text << "\" at size "
                                             << layout.fontSize << " on " << layout.lineCount << " lines";
      // The text may shrink to fit its box, but not below the smallest size set on the component.
      EXPECT_GE(layout.fontSize, text->resizeTextMinSize) << path << " in " << code;
    }
  }
  // The settings singleton keeps its language after this test, so English is put back for the
  // tests that follow.
  settings.changeLanguage("EN");
  settings.RefreshTextLanguage();
}

TEST_F(JigScreenPanels, BackKeyClosesThePopupOnTopBeforeLeavingTheScreen) {
  Open();
  // The key is released and a frame run each time, so that the next call is a new press and not
  // the same key still held down.
  auto back = [&] {
    platform::InputSystem::Get().Key(platform::KeyCode::Escape, true);
    host.RunFrames(1);
    platform::InputSystem::Get().Key(platform::KeyCode::Escape, false);
    host.RunFrames(1);
  };
  Tap("Canvas/Button_Settings");
  back();
  EXPECT_FALSE(Shown(kPopup));
  Tap("Canvas/Button_Settings");
  Tap(kPopup + "/Frame/Footer/Button_Notice");
  back();
  EXPECT_FALSE(Shown("Canvas/Panel_Notice"));
  // The two presses went to the popups alone; neither may have moved the screen out of Capture.
  EXPECT_EQ(ui->currentMode, Mode::Capture);

  // On the result screen: the keypad's value, then the form, then back to the markers.
  ui->ChangeMode(Mode::Result);
  host.RunFrames(1);
  Tap(kResult + "/ParamBox/Button_AddPrescription");
  // Opens the keypad over the form, which gives three layers. Each press below removes one: the
  // keypad, the form, then the result screen itself.
  Tap(kResult + "/Prescription/Row_R/Button_Cyl");
  back();
  EXPECT_FALSE(Shown(kResult + "/Keypad"));
  EXPECT_TRUE(Shown(kResult + "/Prescription"));
  back();
  EXPECT_FALSE(Shown(kResult + "/Prescription"));
  EXPECT_EQ(ui->currentMode, Mode::Result);
  back();
  EXPECT_EQ(ui->currentMode, Mode::Detect);
}

}  // namespace
