// The jig scene's popups and the result screen as an operator goes through them, driven by the
// runner's scripted input on the demo camera: Save on the result screen writes the screen into
// the pictures folder and counts the use; the settings popup's language list stores the language,
// which a second run on the same data folder keeps; the measuring-mode switch opens the iris
// scene and the iris scene's popup switches back; the prescription keypad fills the form; an
// open popup takes the device keys: a volume key does not capture behind it, the back key
// closes it, and a capture closes the instructions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/app_runner.h"

namespace {

// The demo camera offers the capture from about frame 60 after the jig scene loads; the values
// stand about 20 frames after the capture.
constexpr int kCaptureTap = 80;
constexpr int kResultTap = 130;

std::string Tap(int frame, const std::string& what) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "tap": ")" + what + R"("})";
}
std::string Dump(int frame, const AppRunner& app, const std::string& name) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "dump": ")" + (app.dir() / name).string() + R"("})";
}
std::string Text(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json e = AppRunner::Element(dump, path);
  return e.is_object() ? e.value("text", "") : "<" + path + " not on screen>";
}
std::vector<std::filesystem::path> Pictures(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".png") found.push_back(entry.path());
  return found;
}

// Uses of a tracked action counted in the data folder's preference file, summed over the days.
int TrackedUses(const std::filesystem::path& prefs, const std::string& key) {
  std::ifstream in(prefs);
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const std::regex item("<Item key=\"" + key + "\"[^>]*>([0-9,]*)</Item>");
  int uses = 0;
  for (auto m = std::sregex_iterator(s.begin(), s.end(), item); m != std::sregex_iterator(); ++m) {
    std::stringstream days((*m)[1].str());
    for (std::string day; std::getline(days, day, ',');) uses += std::stoi(day);
  }
  return uses;
}

// An account for the usage tracking, through the environment.
const char* kAccount =
    "KESTRALON_BACKOFFICE_ACCOUNT_ID=optician1 KESTRALON_BACKOFFICE_ACCOUNT_NUMBER=1234567890123456789";

TEST(RunPanels, SaveOnTheResultScreenWritesTheScreenIntoThePicturesFolderAndCountsTheUse) {
  AppRunner app("run_panels_save");
  const std::string script = app.Script({Tap(kCaptureTap, "CaptureButton"), Tap(kResultTap, "Button_Result"),
                                         Dump(135, app, "result.json"), Tap(140, "ResultActions/Button_Save")});
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 175 --data " + app.Quoted("data") + " --input " + script +
                        " --dump-ui " + app.Quoted("end.json"),
                    kAccount),
            0)
      << app.output();
  const nlohmann::json result = app.Json("result.json");
  EXPECT_EQ(result["mode"], "Result");
  EXPECT_TRUE(result["values"]["pd_total_mm"].is_number()) << result["values"].dump();
  ASSERT_TRUE(AppRunner::Element(result, "ResultActions/Button_Save").is_object());

  const std::vector<std::filesystem::path> pictures = Pictures(app.dir() / "data" / "pictures");
  ASSERT_EQ(pictures.size(), 1u) << app.output();
  EXPECT_EQ(pictures[0].filename().string().rfind("Kestralon_", 0), 0u) << pictures[0];
  std::ifstream png(pictures[0], std::ios::binary);
  char magic[8] = {};
  png.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(pictures[0]), 10000u) << "the whole screen, not an empty picture";
  // Saving leaves the result screen as it was; the use is counted once, the capture too.
  EXPECT_EQ(app.Json("end.json")["mode"], "Result");
  const std::filesystem::path prefs = app.dir() / "data" / "data" / "prefs.dat";
  EXPECT_EQ(TrackedUses(prefs, "RESULT_SAVE_INTO_PHONE"), 1);
  EXPECT_EQ(TrackedUses(prefs, "PHOTO_TAKING_MANUAL"), 1);
  EXPECT_EQ(TrackedUses(prefs, "RESULT_SEND_TO_EMAIL"), 0);
}

TEST(RunPanels, LanguageListStoresTheLanguageAndTheNextRunKeepsIt) {
  AppRunner app("run_panels_language");
  const std::string toggle = "Language/Toggle_Language";
  const std::string status = "TopBar/TextStatus";  // "Good position" once the demo customer stands right
  const std::string first =
      app.Script({Tap(10, "Button_Settings"), Dump(13, app, "open.json"), Tap(14, toggle), Dump(17, app, "list.json"),
                  Tap(18, "Languages/DE"), Dump(21, app, "chosen.json"), Tap(22, "Panel_Settings/Frame/Button_Close")});
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 80 --data " + app.Quoted("data") + " --input " + first +
                    " --dump-ui " + app.Quoted("live.json")),
            0)
      << app.output();
  EXPECT_EQ(Text(app.Json("open.json"), toggle), "ENGLISH");
  EXPECT_TRUE(AppRunner::Element(app.Json("list.json"), "Languages/DE").is_object());
  EXPECT_EQ(Text(app.Json("chosen.json"), toggle), "DEUTSCH");
  EXPECT_EQ(Text(app.Json("live.json"), status), "Gute Position");

  const std::string second = app.Script(
      {Tap(10, "Button_Settings"), Dump(13, app, "again.json"), Tap(14, "Panel_Settings/Frame/Button_Close")},
      "second.jsonl");
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 80 --data " + app.Quoted("data") + " --input " + second +
                    " --dump-ui " + app.Quoted("live2.json")),
            0)
      << app.output();
  EXPECT_EQ(Text(app.Json("again.json"), toggle), "DEUTSCH");
  EXPECT_EQ(Text(app.Json("live2.json"), status), "Gute Position");
}

TEST(RunPanels, UnfoldedLanguageListLiesOnTheScreenOnTheLiveAndTheResultScreen) {
  AppRunner app("run_panels_language_fit");
  const std::string toggle = "Language/Toggle_Language";
  const std::string close = "Panel_Settings/Frame/Button_Close";
  const std::string script =
      app.Script({Tap(10, "Button_Settings"), Tap(14, toggle), Dump(17, app, "live.json"), Tap(18, toggle),
                  Tap(22, close), Tap(kCaptureTap, "CaptureButton"), Tap(kResultTap, "Button_Result"),
                  Tap(135, "Button_Settings"), Tap(139, toggle), Dump(142, app, "result.json")});
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 145 --data " + app.Quoted("data") + " --input " + script),
            0)
      << app.output();
  for (const std::string screen : {"live.json", "result.json"}) {
    SCOPED_TRACE(screen);
    const nlohmann::json dump = app.Json(screen);
    ASSERT_TRUE(dump.is_object());
    // The dump clips rects to the screen: a button cut by the bottom edge ends at 1920 and is lower than the rest.
    int languages = 0;
    double height = -1;
    for (const nlohmann::json& e : dump["elements"]) {
      const std::string path = e.value("path", "");
      if (path.find("/Languages/") == std::string::npos || e.value("type", "") != "button") continue;
      ++languages;
      const nlohmann::json& r = e["rect"];
      if (height < 0) height = r[3].get<double>();
      EXPECT_EQ(r[3].get<double>(), height) << path;
      EXPECT_LT(r[1].get<double>() + r[3].get<double>(), 1920) << path;
    }
    EXPECT_GT(languages, 30);
    EXPECT_TRUE(AppRunner::Element(dump, "Languages/JP").is_object());
  }
}

TEST(RunPanels, MeasuringModeSwitchOpensTheIrisSceneAndItsPopupSwitchesBack) {
  AppRunner app("run_panels_mode");
  const std::string script =
      app.Script({Tap(10, "Button_Settings"), Tap(14, "Menu_AppMode/Button_JigMode"), Dump(18, app, "jig.json"),
                  Tap(20, "Menu_AppMode/Button_IrisMode"), Dump(25, app, "iris.json"), Tap(30, "Button_Settings"),
                  Tap(34, "Menu_AppMode/Button_JigMode")});
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 40 --data " + app.Quoted("data") + " --input " + script +
                    " --dump-ui " + app.Quoted("back.json")),
            0)
      << app.output();
  // The stored mode already is jig: its button leaves the popup open.
  const nlohmann::json jig = app.Json("jig.json");
  EXPECT_EQ(jig["scene"], "JigDetector_Android");
  EXPECT_TRUE(AppRunner::Element(jig, "Menu_AppMode/Button_IrisMode").is_object());
  const nlohmann::json iris = app.Json("iris.json");
  EXPECT_EQ(iris["scene"], "Detector_Android");
  EXPECT_EQ(iris["mode"], "Capture");
  const nlohmann::json back = app.Json("back.json");
  EXPECT_EQ(back["scene"], "JigDetector_Android");
  EXPECT_EQ(back["mode"], "Capture");
}

TEST(RunPanels, PrescriptionKeypadFillsTheForm) {
  AppRunner app("run_panels_prescription");
  std::vector<std::string> lines = {Tap(kCaptureTap, "CaptureButton"), Tap(kResultTap, "Button_Result"),
                                    Tap(133, "Button_AddPrescription")};
  int frame = 136;
  // Each value: its button, then keys; Done completes the value by its rules.
  const std::vector<std::pair<std::string, std::vector<std::string>>> entries = {
      {"Row_R/Button_Sph", {"1", ".", "2", "5", "Done"}},
      {"Row_R/Button_Axis", {"9", "5", "Done"}},
      {"Row_L/Button_Cyl", {"0", ".", "7", "+", "Done"}},
      {"Row_Frame/Button_DBL", {"1", "8", "Done"}},
  };
  for (const auto& [button, keys] : entries) {
    lines.push_back(Tap(frame, button));
    frame += 3;
    for (const std::string& key : keys) {
      lines.push_back(Tap(frame, "Keypad/Key_" + key));
      frame += 3;
    }
  }
  const std::string script = app.Script(lines);
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames " + std::to_string(frame + 2) + " --input " + script +
                    " --dump-ui " + app.Quoted("form.json")),
            0)
      << app.output();
  const nlohmann::json form = app.Json("form.json");
  EXPECT_EQ(form["mode"], "Result");
  EXPECT_EQ(Text(form, "Row_R/Button_Sph"), "-1.25");
  EXPECT_EQ(Text(form, "Row_R/Button_Axis"), "95\xC2\xBA");
  EXPECT_EQ(Text(form, "Row_L/Button_Cyl"), "+0.70");
  EXPECT_EQ(Text(form, "Row_Frame/Button_DBL"), "18");
  EXPECT_EQ(Text(form, "Row_L/Button_Sph"), "0.00") << "untouched values keep their start";
  EXPECT_TRUE(AppRunner::Element(form, "Keypad/Key_Done").is_null()) << "the keypad closes with Done";
}

TEST(RunPanels, PopupsTakeTheDeviceKeysAndTheInstructionsCloseWithTheirScreen) {
  AppRunner app("run_panels_keys");
  // Each popup as the operator opens it while the capture is offered: a volume key leaves it and
  // the live screen alone, the back key closes it and nothing else.
  struct Popup {
    const char* name;
    std::vector<std::string> open;  // what to tap, three frames apart
    const char* shown;              // an element on screen while it is open
  };
  const Popup popups[] = {
      {"settings", {"Button_Settings"}, "Panel_Settings/Frame/Button_Close"},
      {"notice", {"Button_Settings", "Footer/Button_Notice"}, "Panel_Notice/Button_Continue"},
      {"instructions", {"Button_Instructions"}, "Panel_Instructions/Button_Close"},
  };
  std::vector<std::string> lines;
  int frame = 66;
  for (const Popup& p : popups) {
    for (const std::string& tap : p.open) {
      lines.push_back(Tap(frame, tap));
      frame += 3;
    }
    lines.push_back(R"({"frame": )" + std::to_string(frame) + R"(, "key": "VolumeUp"})");
    lines.push_back(Dump(frame + 2, app, std::string(p.name) + "_open.json"));
    lines.push_back(R"({"frame": )" + std::to_string(frame + 3) + R"(, "key": "Escape"})");
    lines.push_back(Dump(frame + 5, app, std::string(p.name) + "_closed.json"));
    frame += 6;
  }
  // The instructions open over the live screen, a capture by the button leaves them behind,
  // and the live screen after the retake shows them closed.
  lines.push_back(Tap(frame, "Button_Instructions"));
  const int capture = frame + 3;
  lines.push_back(Tap(capture, "CaptureButton"));
  lines.push_back(Dump(capture + 30, app, "captured.json"));
  lines.push_back(Tap(capture + 32, "Panel_Detect/[BTN] Button_Retake"));
  const std::string script = app.Script(lines);
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames " + std::to_string(capture + 36) + " --input " + script +
                    " --dump-ui " + app.Quoted("live.json")),
            0)
      << app.output();
  for (const Popup& p : popups) {
    const nlohmann::json open = app.Json(std::string(p.name) + "_open.json");
    EXPECT_EQ(open["mode"], "Capture") << p.name << ": a volume key captured behind the popup";
    EXPECT_TRUE(AppRunner::Element(open, p.shown).is_object()) << p.name;
    EXPECT_TRUE(AppRunner::Element(open, "CaptureButton").is_object()) << p.name << ": the capture was not offered";
    const nlohmann::json closed = app.Json(std::string(p.name) + "_closed.json");
    EXPECT_EQ(closed["mode"], "Capture") << p.name;
    EXPECT_TRUE(AppRunner::Element(closed, p.shown).is_null()) << p.name << ": the back key left it open";
  }
  const nlohmann::json captured = app.Json("captured.json");
  EXPECT_NE(captured["mode"], "Capture");
  EXPECT_TRUE(AppRunner::Element(captured, "Panel_Instructions/Button_Close").is_null());
  const nlohmann::json live = app.Json("live.json");
  EXPECT_EQ(live["mode"], "Capture");
  EXPECT_TRUE(AppRunner::Element(live, "Panel_Instructions/Button_Close").is_null()) << "open again after the retake";
  EXPECT_TRUE(AppRunner::Element(live, "Button_Instructions").is_object());
}

}  // namespace
