// The app as an operator goes through it, driven by the runner's scripted input on the demo
// camera's rendered face wearing the jig: the first launch from the start-up scene through the
// terms and language panels to the jig scene by taps on the buttons, a capture by tapping the
// capture button, the result read back from the UI dump; and a data folder that makes the next
// launch a returning one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "tests/host/app_runner.h"

namespace {

// The splash ends after about three seconds (150 frames); the demo camera then walks through
// too close, good and too far, with the position good from about 1.2 s to 2.4 s after the
// jig scene loads.
constexpr int kTermsTap = 160;
constexpr int kLanguageTap = 190;  // the jig scene loads at the end of the next frame
constexpr int kCaptureTap = 280;

TEST(RunFlow, FirstLaunchByTapsToTheJigSceneThenCaptureByTheButtonShowsTheResult) {
  AppRunner app("run_flow_first");
  const std::string script = app.Script({
      R"({"frame": 155, "dump": ")" + (app.dir() / "terms.json").string() + R"("})",
      R"({"frame": )" + std::to_string(kTermsTap) + R"(, "tap": "Terms/ButtonTermsContinue"})",
      R"({"frame": 185, "dump": ")" + (app.dir() / "language.json").string() + R"("})",
      R"({"frame": )" + std::to_string(kLanguageTap) + R"(, "tap": "Language/ButtonLanguageContinue"})",
      R"({"frame": 270, "dump": ")" + (app.dir() / "live.json").string() + R"("})",
      R"({"frame": )" + std::to_string(kCaptureTap) + R"(, "tap": "CaptureButton"})",
      R"({"frame": 340, "dump": ")" + (app.dir() / "result.json").string() + R"("})",
      R"({"frame": 342, "key": "VolumeUp"})",
      R"({"frame": 342, "dump": ")" + (app.dir() / "at_volume.json").string() + R"("})",
  });
  ASSERT_EQ(app.Run("run --scene StartUp --frames 350 --data " + app.Quoted("data") + " --input " + script +
                    " --dump-ui " + app.Quoted("after_volume.json")),
            0)
      << app.output();

  const nlohmann::json terms = app.Json("terms.json");
  EXPECT_EQ(terms["scene"], "StartUp");
  const nlohmann::json termsButton = AppRunner::Element(terms, "Terms/ButtonTermsContinue");
  ASSERT_TRUE(termsButton.is_object()) << terms.dump(1);
  EXPECT_EQ(termsButton["type"], "button");
  EXPECT_EQ(termsButton["interactable"], true);
  const nlohmann::json language = app.Json("language.json");
  EXPECT_TRUE(AppRunner::Element(language, "Language/ButtonLanguageContinue").is_object()) << language.dump(1);
  const nlohmann::json english = AppRunner::Element(language, "Languages/EN");
  ASSERT_TRUE(english.is_object());
  EXPECT_EQ(english["text"], "English");

  // The live screen: capture mode, the green capture button offered, no result values.
  const nlohmann::json live = app.Json("live.json");
  EXPECT_EQ(live["scene"], "JigDetector_Android");
  EXPECT_EQ(live["mode"], "Capture");
  const nlohmann::json capture = AppRunner::Element(live, "CaptureButton");
  ASSERT_TRUE(capture.is_object()) << live.dump(1);
  EXPECT_EQ(capture["interactable"], true);
  for (const auto& [key, value] : live["values"].items()) EXPECT_TRUE(value.is_null()) << key;
  EXPECT_TRUE(AppRunner::Marker(live, "right_eye").is_null()) << "markers before a capture";

  // The result screen: values of the rendered customer and the six markers on the picture.
  const nlohmann::json result = app.Json("result.json");
  EXPECT_EQ(result["mode"], "Detect");
  const nlohmann::json& v = result["values"];
  ASSERT_TRUE(v["pd_total_mm"].is_number()) << v.dump();
  EXPECT_NEAR(v["pd_total_mm"].get<double>(), v["pd_right_mm"].get<double>() + v["pd_left_mm"].get<double>(), 0.11);
  EXPECT_GT(v["pd_total_mm"].get<double>(), 55.0);
  EXPECT_LT(v["pd_total_mm"].get<double>(), 75.0);
  for (const char* key : {"fh_right_mm", "fh_left_mm", "distance_mm", "box_a_right_mm", "box_b_left_mm", "dbl_mm"})
    EXPECT_TRUE(v[key].is_number()) << key << " " << v.dump();
  EXPECT_NEAR(v["distance_mm"].get<double>(), 425.0, 30.0);  // the demo camera's good band
  for (const char* role :
       {"right_eye", "left_eye", "right_upper_outer", "right_lower_inner", "left_upper_outer", "left_lower_inner"}) {
    const nlohmann::json m = AppRunner::Marker(result, role);
    ASSERT_TRUE(m.is_object()) << role;
    EXPECT_EQ(m["type"], "marker");
    ASSERT_TRUE(m["position"].is_array()) << role;
  }
  const nlohmann::json right = AppRunner::Marker(result, "right_eye"), left = AppRunner::Marker(result, "left_eye");
  // The customer's right eye shows on the picture's left, both eyes near one height.
  EXPECT_LT(right["position"][0].get<double>() + 150, left["position"][0].get<double>());
  EXPECT_NEAR(right["position"][1].get<double>(), left["position"][1].get<double>(), 20.0);
  // The box corners lie around their eye: outer above, inner below.
  const nlohmann::json outer = AppRunner::Marker(result, "right_upper_outer");
  const nlohmann::json inner = AppRunner::Marker(result, "right_lower_inner");
  EXPECT_LT(outer["position"][0].get<double>(), right["position"][0].get<double>());
  EXPECT_LT(outer["position"][1].get<double>(), right["position"][1].get<double>());
  EXPECT_GT(inner["position"][0].get<double>(), right["position"][0].get<double>());
  EXPECT_GT(inner["position"][1].get<double>(), right["position"][1].get<double>());

  // A volume key on the result screen changes nothing: no new capture, the same values.
  EXPECT_EQ(app.Json("at_volume.json")["mode"], "Detect");  // a capture would pass through Check
  const nlohmann::json afterVolume = app.Json("after_volume.json");
  EXPECT_EQ(afterVolume["mode"], "Detect");
  EXPECT_EQ(afterVolume["values"], result["values"]);
  EXPECT_EQ(AppRunner::Marker(afterVolume, "right_eye"), AppRunner::Marker(result, "right_eye"));

  // The data folder keeps the preferences: the next launch skips the terms and the language.
  EXPECT_TRUE(std::filesystem::is_directory(app.dir() / "data" / "pictures"));
  ASSERT_EQ(app.Run("run --scene StartUp --frames 170 --data " + app.Quoted("data")), 0) << app.output();
  EXPECT_NE(app.output().find("\"active_scene\": \"JigDetector_Android\""), std::string::npos) << app.output();
  // Without it every run is a first launch.
  ASSERT_EQ(app.Run("run --scene StartUp --frames 170 --dump-ui " + app.Quoted("fresh.json")), 0) << app.output();
  EXPECT_TRUE(AppRunner::Element(app.Json("fresh.json"), "Terms/ButtonTermsContinue").is_object());
}

// A volume key on the live screen captures as the button does, sent as the window sends it.
TEST(RunFlow, VolumeKeyOnTheLiveScreenCaptures) {
  AppRunner app("run_flow_volume");
  const std::string script = app.Script({
      R"({"frame": 78, "dump": ")" + (app.dir() / "live.json").string() + R"("})",
      R"({"frame": 80, "key": "VolumeDown"})",
  });
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 82 --input " + script + " --dump-ui " +
                    app.Quoted("after.json")),
            0)
      << app.output();
  EXPECT_EQ(app.Json("live.json")["mode"], "Capture");
  const nlohmann::json after = app.Json("after.json");
  EXPECT_NE(after["mode"], "Capture") << after.dump(1);
  EXPECT_TRUE(AppRunner::Element(after, "Panel_Detect/[BTN] Button_Retake").is_object()) << after.dump(1);
}

// Typed text reaches the input field a tap focused: the iris result's lens width.
TEST(RunFlow, TypedTextGoesIntoTheTappedInputField) {
  AppRunner app("run_flow_type");
  const std::string script = app.Script({
      R"({"frame": 20, "tap": "CaptureButton"})",
      R"({"frame": 60, "tap": "Panel_Check/[BTN] Button_summit"})",
      R"({"frame": 92, "tap": "Input_X"})",
      R"({"frame": 95, "type": "53"})",
      R"({"frame": 97, "type": "\n"})",
  });
  ASSERT_EQ(app.Run("run --scene Detector_Android --frames 100 --input " + script + " --dump-ui " +
                    app.Quoted("result.json")),
            0)
      << app.output();
  const nlohmann::json result = app.Json("result.json");
  EXPECT_EQ(result["mode"], "Detect");
  const nlohmann::json x = AppRunner::Element(result, "Input_X"), c = AppRunner::Element(result, "Input_C");
  ASSERT_TRUE(x.is_object() && c.is_object()) << result.dump(1);
  EXPECT_EQ(x["type"], "input");
  EXPECT_EQ(x["text"], "53");
  EXPECT_EQ(c["text"], "");
}

// Toggles show in the dump with their state: a tap on one of a group switches the other off.
TEST(RunFlow, DumpShowsTogglesWithTheirState) {
  AppRunner app("run_flow_toggle");
  const std::string script = app.Script({
      R"({"frame": 80, "tap": "CaptureButton"})",
      R"({"frame": 130, "tap": "Panel_Detect/Button_Result"})",
      R"({"frame": 135, "dump": ")" + (app.dir() / "before.json").string() + R"("})",
      R"({"frame": 137, "tap": "DayNight/Toggle_Night"})",
  });
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 140 --input " + script + " --dump-ui " +
                    app.Quoted("after.json")),
            0)
      << app.output();
  const nlohmann::json before = app.Json("before.json"), after = app.Json("after.json");
  EXPECT_EQ(before["mode"], "Result");
  struct Expected {
    const char* path;
    const char* text;
    bool onBefore, onAfter;
  };
  for (const Expected& t :
       {Expected{"DayNight/Toggle_Day", "Day", true, false}, Expected{"DayNight/Toggle_Night", "Night", false, true}}) {
    const nlohmann::json b = AppRunner::Element(before, t.path), a = AppRunner::Element(after, t.path);
    ASSERT_TRUE(b.is_object() && a.is_object()) << t.path << " " << before.dump(1);
    EXPECT_EQ(b["type"], "toggle");
    EXPECT_EQ(b["text"], t.text);
    EXPECT_EQ(b["on"], t.onBefore) << t.path;
    EXPECT_EQ(a["on"], t.onAfter) << t.path;
  }
}

}  // namespace
