// The start-up scene end to end on a headless host with the recording Android bridge: the
// splash, the terms panel with the camera permission (granted, refused, asked twice), the
// language panel, the stored options and the change to the jig scene; later launches; the
// company-logo index; the back key.
#include "app/startup/start_up_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/android_bridge_binding.h"
#include "app/prefs_defines.h"
#include "app/startup/auth_logo_animation.h"
#include "app/startup/auth_manager.h"
#include "app/startup/company_logo_index.h"
#include "platform/android/android_bridge_recording.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/prefs/preference_store_memory.h"
#include "platform/runtime/headless_host.h"
#include "platform/ui/frame_services.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {

using platform::SceneObject;

constexpr const char* kCamera = "android.permission.CAMERA";

// Gives each test an empty store, so a plain Launch() is a first run; a test of a later launch
// writes its keys before calling it. Waits are counted in frames, 0.02 s each unless a test sets
// another step.
class StartUpSceneTest : public ::testing::Test {
 protected:
  StartUpSceneTest() : host(&store), services(host.runtime()), bridge(&host.clock()), binding(host.runtime(), bridge) {
    host.UseAssets(KESTRALON_SOURCE_DIR "/assets");
    RegisterStartUpScene(host.runtime().scenes());
    host.runtime().scenes().Register(AuthManager::SCENE_JIG,
                                     [](platform::Scene& scene) { scene.CreateObject("JigScene"); });
    host.SetInputScript([this](int) {
      if (pressBack) platform::InputSystem::Get().Key(platform::KeyCode::Escape, true);
    });
  }
  // The logo source and the input system are process-wide and outlive the fixture, so both are
  // cleared or the next test would inherit them.
  ~StartUpSceneTest() override {
    SetCompanyLogoIndexSource(nullptr);
    platform::InputSystem::Get().Reset();
  }

  // A failed ASSERT leaves only this helper, not the test that called it; the same holds for
  // Press.
  void Launch() { ASSERT_TRUE(host.LoadScene(kStartUpSceneName)); }
  SceneObject* Find(const char* path) { return host.runtime().Find(path); }
  // True only if the object and its parents are active; a path that finds no object counts as not
  // shown.
  bool Shown(const char* path) {
    SceneObject* object = Find(path);
    return object != nullptr && object->activeInHierarchy();
  }
  std::string ActiveScene() { return host.runtime().activeScene().name(); }
  // Runs until the panel shows; false when it did not within the frames.
  bool RunUntilShown(const char* path, int maxFrames = 400) {
    // 400 frames of 0.02 s are 8 s, well beyond the 2.5 s of the splash, so slow frames do not
    // explain a timeout.
    return host.RunUntil([&] { return Shown(path); }, maxFrames) > 0;
  }
  void Press(const char* path) {
    SceneObject* object = Find(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<platform::Button>()->Press();
  }
  AuthManager* Manager() { return host.runtime().FindComponent<AuthManager>(); }

  // The order matters: the host takes the store's address, services and bridge use the host, and
  // the binding joins runtime and bridge. Members are built in this order and destroyed in
  // reverse, so no user outlives what it uses.
  platform::MemoryPreferenceStore store;
  platform::HeadlessHost host;
  platform::FrameServices services;
  platform::RecordingAndroidBridge bridge;
  AndroidBridgeBinding binding;
  bool pressBack = false;
};

TEST_F(StartUpSceneTest, FirstRunGoesFromTermsThroughCameraAndLanguageToTheJigScene) {
  Launch();
  EXPECT_EQ(host.runtime().targetFrameRate(), 60);
  EXPECT_EQ(PrefsDefines::getPrefsLanguageCode(), "EN");  // the splash applied the default language
  ASSERT_TRUE(RunUntilShown("Canvas/Terms"));
  EXPECT_TRUE(Shown("Canvas/Splash/CompanyLogo"));
  EXPECT_EQ(Find("Canvas/Splash/Text_Version")->GetComponent<platform::Text>()->text, "v 1.0.13");
  EXPECT_FLOAT_EQ(Find("Canvas/Splash/ProductLogoTrack/ProductLogoHolder")->localPosition().x, 218.5f);
  EXPECT_FALSE(Shown("Canvas/Language"));
  EXPECT_TRUE(bridge.permission_requests.empty());

  Press("Canvas/Terms/ButtonTermsContinue");
  // The tap starts a routine that goes on over the next frames. With no answer set the bridge
  // grants the camera, so the terms are stored and the language panel follows.
  ASSERT_TRUE(RunUntilShown("Canvas/Language", 60));
  EXPECT_EQ(bridge.permission_requests, (std::vector<std::vector<std::string>>{{kCamera}}));
  EXPECT_EQ(store.GetString(PrefsDefines::KEY_ACCEPT_TERMS, ""), "TRUE");
  EXPECT_EQ(Find("Canvas/Terms/ButtonTermsContinue")->GetComponent<platform::Image>()->sprite->name,
            "btn_continue_disable");
  EXPECT_EQ(ActiveScene(), kStartUpSceneName);

  Press("Canvas/Language/ButtonLanguageContinue");
  host.RunFrames(1);
  EXPECT_EQ(ActiveScene(), AuthManager::SCENE_JIG);
  EXPECT_EQ(store.GetString(PrefsDefines::KEY_ACCEPT_LANGUAGE, ""), "TRUE");
  EXPECT_EQ(store.GetString(PrefsDefines::KEY_SETTINGS_APP_MODE, ""), "JIG_APP_MODE");
  EXPECT_EQ(bridge.settings_pages_opened, 0);
}

TEST_F(StartUpSceneTest, RefusedCameraOpensTheSettingsPageAndTheButtonWorksAgain) {
  bridge.SetPermissionAnswer(kCamera, false);
  Launch();
  ASSERT_TRUE(RunUntilShown("Canvas/Terms"));
  Press("Canvas/Terms/ButtonTermsContinue");
  ASSERT_GT(host.RunUntil([&] { return bridge.settings_pages_opened > 0; }, 60), 0);
  // Five more frames would expose a routine that opens the page again; the count must stay at 1.
  host.RunFrames(5);
  EXPECT_EQ(bridge.settings_pages_opened, 1);
  EXPECT_TRUE(Shown("Canvas/Terms"));
  EXPECT_FALSE(Shown("Canvas/Language"));
  EXPECT_FALSE(store.HasKey(PrefsDefines::KEY_ACCEPT_TERMS));
  // A refusal lets go of the routine, so the next tap can start a new one. After a grant it stays
  // held, and later taps do nothing.
  EXPECT_FALSE(Manager()->HoldsPermissionRoutine());

  // The user grants it on the settings page and taps continue again: no second dialog.
  bridge.Grant(kCamera);
  Press("Canvas/Terms/ButtonTermsContinue");
  ASSERT_TRUE(RunUntilShown("Canvas/Language", 60));
  // Still the request of the first tap: at the second the camera is already granted, so none is
  // added.
  EXPECT_EQ(bridge.permission_requests.size(), 1u);
  EXPECT_EQ(store.GetString(PrefsDefines::KEY_ACCEPT_TERMS, ""), "TRUE");
}

TEST_F(StartUpSceneTest, TwoQuickTapsStartOnePermissionRoutineAndLaterTapsDoNothing) {
  Launch();
  ASSERT_TRUE(RunUntilShown("Canvas/Terms"));
  Press("Canvas/Terms/ButtonTermsContinue");
  // No frame runs between the two taps, so the second arrives while the first routine is pending
  // and must not start another.
  Press("Canvas/Terms/ButtonTermsContinue");
  ASSERT_TRUE(RunUntilShown("Canvas/Language", 60));
  Press("Canvas/Terms/ButtonTermsContinue");
  host.RunFrames(30);
  EXPECT_EQ(bridge.permission_requests.size(), 1u);
  EXPECT_TRUE(Manager()->HoldsPermissionRoutine());
}

TEST_F(StartUpSceneTest, LaterLaunchesGoFromTheSplashToTheJigSceneInJigMode) {
  store.SetString(PrefsDefines::KEY_ACCEPT_TERMS, "TRUE");
  store.SetString(PrefsDefines::KEY_ACCEPT_LANGUAGE, "TRUE");
  // Differs from the mode expected at the end, so the check shows that the launch overwrites it,
  // while the stored DE must survive.
  store.SetString(PrefsDefines::KEY_SETTINGS_APP_MODE, "IRIS_APP_MODE");
  store.SetString(PrefsDefines::PREFS_KEY_LANGUAGE_CODE, "DE");
  Launch();
  const int frames = host.RunUntil([&] { return ActiveScene() == AuthManager::SCENE_JIG; }, 400);
  ASSERT_GT(frames, 0);
  // 0.5 s slide and 2 s wait at 0.02 s a frame.
  EXPECT_GE(frames, 125);
  EXPECT_LE(frames, 130);
  EXPECT_EQ(store.GetString(PrefsDefines::KEY_SETTINGS_APP_MODE, ""), "JIG_APP_MODE");
  EXPECT_EQ(PrefsDefines::getPrefsLanguageCode(), "DE");
  EXPECT_TRUE(bridge.permission_requests.empty());
}

TEST_F(StartUpSceneTest, TermsAcceptedLanguageNotEndsTheSplashOnTheLanguagePanel) {
  store.SetString(PrefsDefines::KEY_ACCEPT_TERMS, "TRUE");
  Launch();
  ASSERT_TRUE(RunUntilShown("Canvas/Language"));
  EXPECT_FALSE(Shown("Canvas/Terms"));
  Press("Canvas/Language/Languages/DE");  // a language of the list, then continue
  auto labelColour = [&](const char* path) { return Find(path)->GetComponent<platform::Text>()->color; };
  EXPECT_EQ(labelColour("Canvas/Language/Languages/DE/Text"), platform::Color::White());  // marked as chosen
  EXPECT_NE(labelColour("Canvas/Language/Languages/EN/Text"), platform::Color::White());
  Press("Canvas/Language/ButtonLanguageContinue");
  host.RunFrames(1);
  EXPECT_EQ(ActiveScene(), AuthManager::SCENE_JIG);
  EXPECT_EQ(PrefsDefines::getPrefsLanguageCode(), "DE");
}

TEST_F(StartUpSceneTest, CompanyLogoIndexPicksTheLogoAndIndexSixTheOtherSecondTermsPage) {
  struct Case {
    int index;
    const char* logo;
    bool alternativePage;
  };
  // Index 9 is outside the list and falls back to logo 0. Index 3 comes after 6, so the normal
  // second page must return once the other has been shown; each pass reloads the scene on the same
  // host.
  for (const Case& c : {Case{0, "company_logo_0", false}, Case{6, "company_logo_6", true},
                        Case{3, "company_logo_3", false}, Case{9, "company_logo_0", false}}) {
    SCOPED_TRACE(c.index);
    SetCompanyLogoIndexSource([&c] { return c.index; });
    Launch();
    ASSERT_TRUE(RunUntilShown("Canvas/Terms"));
    EXPECT_EQ(Find("Canvas/Terms/CompanyLogo")->GetComponent<platform::Image>()->sprite->name, c.logo);
    EXPECT_EQ(Find("Canvas/Splash/CompanyLogo")->GetComponent<platform::Image>()->sprite->name, c.logo);
    EXPECT_EQ(Shown("Canvas/Terms/Terms2"), !c.alternativePage);
    EXPECT_EQ(Shown("Canvas/Terms/Terms2_alt"), c.alternativePage);
  }
}

TEST_F(StartUpSceneTest, SlideTakesHalfASecondOfFrameTimeAndEndsExactlyAtItsEnd) {
  ASSERT_TRUE(host.SetFrameStep(1.0 / 60.0));
  Launch();
  SceneObject* logo = Find("Canvas/Splash/ProductLogoTrack/ProductLogoHolder");
  // At 1/60 s a frame half a second is 30 frames, so each moves the logo by 218.5 / 30, about
  // 7.28. Frame 3 is compared with frame 2, both within the slide.
  host.RunFrames(2);
  const float first = logo->localPosition().x;
  host.RunFrames(1);
  EXPECT_NEAR(logo->localPosition().x - first, 218.5f / 30.0f, 0.01f);
  EXPECT_FALSE(Shown("Canvas/Splash/CompanyLogo"));
  // That makes 33 frames, three more than the slide needs: the logo must stop at 218.5 and not run
  // past it, and the company logo must be showing by then.
  host.RunFrames(30);
  EXPECT_FLOAT_EQ(logo->localPosition().x, 218.5f);
  EXPECT_TRUE(Shown("Canvas/Splash/CompanyLogo"));
}

TEST_F(StartUpSceneTest, BackKeyAsksFirstAndQuitsOnTheSecondPressDuringTheSplashAndOnAPanel) {
  for (const bool onPanel : {false, true}) {
    SCOPED_TRACE(onPanel);
    platform::HeadlessHost other;
    platform::FrameServices otherServices(other.runtime());
    other.UseAssets(KESTRALON_SOURCE_DIR "/assets");
    RegisterStartUpScene(other.runtime().scenes());
    platform::RecordingAndroidBridge otherBridge(&other.clock());
    AndroidBridgeBinding otherBinding(other.runtime(), otherBridge);
    int pressAt = -1;  // frame of the next press (released the frame after)
    other.SetInputScript([&pressAt](int frame) {
      if (frame == pressAt) platform::InputSystem::Get().Key(platform::KeyCode::Escape, true);
      if (frame == pressAt + 1) platform::InputSystem::Get().Key(platform::KeyCode::Escape, false);
    });
    ASSERT_TRUE(other.LoadScene(kStartUpSceneName));
    if (onPanel)
      ASSERT_GT(other.RunUntil([&] { return other.runtime().Find("Canvas/Terms")->activeSelf(); }, 400), 0);
    else
      other.RunFrames(3);
    auto pressNow = [&](int after) {
      // The key goes down in the next frame and up in the one after, so each call is one press.
      // With frameCount at 3, Escape is down in frame 4, released in 5, and five frames run
      // through 8.
      pressAt = static_cast<int>(other.runtime().time().frameCount) + 1;
      other.RunFrames(after);
    };
    pressNow(5);
    EXPECT_FALSE(other.runtime().quitRequested()) << "the first press only asks";
    ASSERT_FALSE(otherBridge.ActiveToasts().empty());
    EXPECT_EQ(otherBridge.ActiveToasts().back().text, "Press back again to quit");
    other.RunFrames(150);  // 3 s: the question is over
    pressNow(5);
    EXPECT_FALSE(other.runtime().quitRequested()) << "a press after the notice asks again";
    // Follows the press before it by only five frames, 0.1 s, so the question is still open and
    // this one quits.
    pressNow(5);
    EXPECT_TRUE(other.runtime().quitRequested());
    platform::InputSystem::Get().Reset();
  }
}

TEST(CompanyLogoIndex, ReadsTheSourceAndRefusesIndicesOutsideTheLogoList) {
  // The valid range ends at 7, which passes through; 8 and -1 become 0, as does having no source.
  // The value is captured by copy, so the source does not depend on the loop's entry.
  for (const auto& [configured, expected] : std::vector<std::pair<int, int>>{{0, 0}, {7, 7}, {8, 0}, {-1, 0}}) {
    SetCompanyLogoIndexSource([v = configured] { return v; });
    EXPECT_EQ(GetCompanyLogoIndex(), expected) << configured;
  }
  SetCompanyLogoIndexSource(nullptr);
  EXPECT_EQ(GetCompanyLogoIndex(), 0);
}

}  // namespace
