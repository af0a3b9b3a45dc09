// The jig scene's overlays as the operator sees them, driven by the runner's scripted input on the
// demo camera (a 1080 x 1920 frame, one screen pixel per frame pixel): on the live screen the
// search-area frame on the preview search area, a frame around each of the five jig marks, the
// three indicator bars laid out for the frame and kept through camera switches, the tilt
// read-out; on the result screen the company logo, and the mirrored Arabic layout of the values
// that a language change swaps in while the screen is open.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/host/app_runner.h"

namespace {

constexpr int kCaptureTap = 80;

std::string Tap(int frame, const std::string& what) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "tap": ")" + what + R"("})";
}
std::string Dump(int frame, const AppRunner& app, const std::string& name) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "dump": ")" + (app.dir() / name).string() + R"("})";
}

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

// The rectangle of an element on screen; fails the test when it is not listed.
Rect RectOf(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json e = AppRunner::Element(dump, path);
  EXPECT_TRUE(e.is_object()) << path << " not on screen";
  if (!e.is_object()) return {};
  const auto& r = e["rect"];
  return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

void ExpectSameRect(const nlohmann::json& a, const nlohmann::json& b, const std::string& path) {
  const Rect p = RectOf(a, path), q = RectOf(b, path);
  EXPECT_NEAR(p.x, q.x, 0.05) << path;
  EXPECT_NEAR(p.y, q.y, 0.05) << path;
  EXPECT_NEAR(p.w, q.w, 0.05) << path;
  EXPECT_NEAR(p.h, q.h, 0.05) << path;
}

const char* const kBars[3] = {"NavibarDistance", "NavibarRA", "NavibarIA"};

TEST(RunJigOverlays, LiveScreenFramesTheSearchAreaAndTheMarksAndLaysTheBarsOutForTheFrame) {
  AppRunner app("run_jig_overlays_live");
  const std::string script = app.Script({Dump(60, app, "live.json"), Tap(62, "Button_SwitchCamera"),
                                         Tap(100, "Button_SwitchCamera"), Dump(140, app, "switched.json")});
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 140 --input " + script), 0) << app.output();
  const nlohmann::json live = app.Json("live.json");

  // The preview search area of a 1080 x 1920 frame: columns 140 to 940, rows 667 to 1066.
  const Rect area = RectOf(live, "DetectAreaCanvas/DetectAreaHolder/DetectArea");
  EXPECT_NEAR(area.x, 140, 0.5);
  EXPECT_NEAR(area.y, 667, 0.5);
  EXPECT_NEAR(area.w, 800, 0.5);
  EXPECT_NEAR(area.h, 399, 0.5);

  // One square frame per mark, 8 mm of the 108 mm jig, all inside the search area.
  std::vector<Rect> marks;
  for (int i = 0; i < 5; ++i) marks.push_back(RectOf(live, "JigResults/MarkFrames/Frame" + std::to_string(i)));
  const double jig = std::hypot(marks[4].cx() - marks[0].cx(), marks[4].cy() - marks[0].cy());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("mark " + std::to_string(i));
    EXPECT_NEAR(marks[i].w, jig / 108 * 8, 0.2);
    EXPECT_NEAR(marks[i].h, marks[i].w, 0.05);
    EXPECT_GT(marks[i].x, area.x);
    EXPECT_LT(marks[i].x + marks[i].w, area.x + area.w);
    EXPECT_GT(marks[i].y, area.y);
    EXPECT_LT(marks[i].y + marks[i].h, area.y + area.h);
    if (i > 0) {
      EXPECT_GT(marks[i].cx(), marks[i - 1].cx()) << "left to right";
    }
  }

  // The bars from their reference sizes times the layout scale 1920 / 720: the distance bar as
  // wide as the search area just above it, the turn bar under the base line, the tilt bar along
  // the search area's left side; each thumb in its bar's middle.
  const Rect distance = RectOf(live, "NavibarDistance/Ground");
  EXPECT_NEAR(distance.w, area.w, 0.5);
  EXPECT_NEAR(distance.h, 8 * 1920.0 / 720, 0.1);
  EXPECT_LT(distance.y + distance.h, area.y);
  const Rect turn = RectOf(live, "NavibarRA/Ground");
  EXPECT_GT(turn.y, RectOf(live, "BaseLine/BaseLineBottom").y);
  EXPECT_NEAR(turn.h, 8 * 1920.0 / 720, 0.1);
  const Rect tilt = RectOf(live, "NavibarIA/Ground");
  EXPECT_NEAR(tilt.h, 150 * 1920.0 / 720, 0.1);
  EXPECT_NEAR(tilt.cy(), area.cy(), 1.0);
  EXPECT_LT(tilt.x + tilt.w, area.x);
  for (const char* bar : kBars) {
    const Rect ground = RectOf(live, std::string(bar) + "/Ground");
    const Rect thumb = RectOf(live, std::string(bar) + "/Thumb");
    EXPECT_NEAR(thumb.w, 14 * 1920.0 / 720, 0.1) << bar;
    EXPECT_NEAR(thumb.cx(), ground.cx(), 0.1) << bar;  // the dump rounds to 0.1
    EXPECT_NEAR(thumb.cy(), ground.cy(), 0.1) << bar;
  }
  EXPECT_EQ(AppRunner::Element(live, "TopBar/TiltReadout")["text"], "0\n0") << "the device stands upright";

  // Each camera start lays the bars and the search area out again, from the sizes they started
  // with: two switches later nothing has grown.
  const nlohmann::json switched = app.Json("switched.json");
  for (const char* bar : kBars)
    for (const char* part : {"/Ground", "/Thumb", "/IconLow", "/IconHigh"})
      ExpectSameRect(live, switched, std::string(bar) + part);
  ExpectSameRect(live, switched, "DetectAreaCanvas/DetectAreaHolder/DetectArea");
}

TEST(RunJigOverlays, ResultScreenShowsTheLogoAndSwapsInTheMirroredArabicLayoutAtALanguageChange) {
  AppRunner app("run_jig_overlays_result");
  const std::string script =
      app.Script({Tap(kCaptureTap, "CaptureButton"), Dump(130, app, "english.json"), Tap(131, "Button_Settings"),
                  Tap(135, "Language/Toggle_Language"), Tap(139, "Languages/ARABIC"),
                  Tap(143, "Panel_Settings/Frame/Button_Close"), Dump(146, app, "arabic.json")});
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 146 --input " + script + " --dump-ui " +
                    app.Quoted("live.json")),
            0)
      << app.output();
  const nlohmann::json english = app.Json("english.json");
  const nlohmann::json arabic = app.Json("arabic.json");
  ASSERT_EQ(english["mode"], "Detect");
  ASSERT_EQ(arabic["mode"], "Detect");

  // The account's logo (the default one) at its own size above the picture's top.
  const Rect logo = RectOf(english, "Panel_Detect/CompanyLogo");
  EXPECT_NEAR(logo.cx(), 540, 0.5);
  EXPECT_LT(logo.y + logo.h, 300);
  EXPECT_NEAR(logo.w, 480, 0.5);
  EXPECT_NEAR(logo.h, 140, 0.5);

  // English: the common rows only. Arabic: the same values, mirrored across the screen's middle
  // (label on the right), and the common rows gone.
  for (const char* name : {"Value_PD", "Value_RPD", "Value_LPD", "Value_ROH", "Value_LOH", "Value_Avg", "Value_BoxB"}) {
    SCOPED_TRACE(name);
    const std::string common = std::string("Panel_Detect/") + name;
    const std::string mirrored = std::string("Panel_Detect/Arabic/") + name;
    EXPECT_TRUE(AppRunner::Element(english, mirrored).is_null());
    EXPECT_TRUE(AppRunner::Element(arabic, common).is_null());
    const nlohmann::json value = AppRunner::Element(arabic, mirrored);
    ASSERT_TRUE(value.is_object());
    const std::string text = AppRunner::Element(english, common)["text"];
    EXPECT_NE(text, "--.-");
    EXPECT_EQ(value["text"], text);
    const Rect left = RectOf(english, common), right = RectOf(arabic, mirrored);
    EXPECT_NEAR(right.x, 1080 - left.x - left.w, 0.05);
    EXPECT_NEAR(right.y, left.y, 0.05);
    EXPECT_GT(RectOf(arabic, mirrored + "_Label").x, right.x);
    EXPECT_LT(RectOf(arabic, mirrored + "_Unit").x, right.x);
  }
  EXPECT_EQ(arabic["values"]["pd_total_mm"], english["values"]["pd_total_mm"]);
}

}  // namespace
