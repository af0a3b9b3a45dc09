// The lens try-on as an operator goes through it with the built program's scripted input. The
// iris scene: the rendered face is captured and submitted, the frame sizes typed; the values are
// the iris measurement on the placed markers and follow a dragged marker; then the try-on: the
// filter popup (brand, colour, diameter), a lens picked from the grid onto both eyes, two
// snapshots into slots, Compare, and one slot erased; every control of each screen can be tapped
// (none lies under another, with the candidate picker open or the debug panels shown), and the
// back key and the try-on's Back return to the markers with the values kept; the pad nudges a
// chosen marker. The jig scene: the try-on over its result screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "tests/host/app_runner.h"

namespace {

using nlohmann::json;

float Text(const json& dump, const std::string& path) {
  const json e = AppRunner::Element(dump, path);
  return e.is_null() ? NAN : std::stof(e["text"].get<std::string>());
}

// Picture pixels of a marker role.
cv::Point2f At(const json& dump, const std::string& role) {
  const json m = AppRunner::Marker(dump, role);
  if (m.is_null()) return {NAN, NAN};
  return {m["position"][0].get<float>(), m["position"][1].get<float>()};
}

// The iris measurement of the shown values on the dumped markers (frame 2 x 53 + 18 mm, no
// frame type): the outer box width is the scale, the centre lies between the inner corners.
struct Expected {
  float total, right, left;
};
Expected IrisValues(const json& dump) {
  const cv::Point2f lo = At(dump, "left_upper_outer"), li = At(dump, "left_lower_inner");
  const cv::Point2f ro = At(dump, "right_upper_outer"), ri = At(dump, "right_lower_inner");
  const cv::Point2f e0 = At(dump, "left_eye"), e1 = At(dump, "right_eye");
  const float s = 124.0f / std::fabs(ro.x - lo.x);
  const float centre = (li.x + ri.x) / 2;
  const float lpd = std::fabs(centre - e0.x) * s, rpd = std::fabs(centre - e1.x) * s;
  const float k = std::fabs(lo.x - li.x), l = std::fabs(ro.x - ri.x);
  const float ratio = std::max(k, l) / std::min(k, l);
  const float lpdc = lpd > rpd ? lpd : lpd * ratio, rpdc = lpd > rpd ? rpd * ratio : rpd;
  const float m = lpd > rpd ? rpd : lpd;
  const float add = (lpd + rpd <= 58 ? 1.5f : 2.2f) - m * (ratio - 1);
  return {lpdc + rpdc + add, rpdc + add / 2, lpdc + add / 2};
}

// Mean colour of a screenshot around a screen point.
cv::Scalar MeanAround(const std::string& png, cv::Point2f p, int half) {
  const cv::Mat shot = cv::imread(png, cv::IMREAD_COLOR);
  if (shot.empty()) return cv::Scalar::all(-1);
  const cv::Rect box(static_cast<int>(p.x) - half, static_cast<int>(p.y) - half, 2 * half, 2 * half);
  return cv::mean(shot(box & cv::Rect(0, 0, shot.cols, shot.rows)));
}

// Screen centre of an eye's lens in a dump: the lens is the lower square of the marker's rect
// (the drag handle stands above it).
cv::Point2f LensOnScreen(const json& dump, const std::string& role) {
  const json r = AppRunner::Marker(dump, role)["rect"];
  const float x = r[0].get<float>(), y = r[1].get<float>(), w = r[2].get<float>(), h = r[3].get<float>();
  return {x + w / 2, y + h - w / 2};
}

// Pairs of tappable controls of one dump (buttons, toggles, input fields) that overlap by more
// than a pixel, a control and its own parts aside: what the later one covers cannot be tapped.
std::vector<std::string> OverlappingControls(const json& dump) {
  std::vector<const json*> controls;
  for (const json& e : dump["elements"]) {
    const std::string type = e["type"];
    if ((type == "button" || type == "toggle" || type == "input") && e["interactable"] == true &&
        e["rect"][2].get<float>() > 0)
      controls.push_back(&e);
  }
  std::vector<std::string> found;
  for (size_t i = 0; i < controls.size(); ++i) {
    for (size_t j = i + 1; j < controls.size(); ++j) {
      const json &a = *controls[i], &b = *controls[j];
      const std::string pa = a["path"], pb = b["path"];
      if (pb.rfind(pa + "/", 0) == 0 || pa.rfind(pb + "/", 0) == 0) continue;
      const auto& ra = a["rect"];
      const auto& rb = b["rect"];
      const float ox = std::min(ra[0].get<float>() + ra[2].get<float>(), rb[0].get<float>() + rb[2].get<float>()) -
                       std::max(ra[0].get<float>(), rb[0].get<float>());
      const float oy = std::min(ra[1].get<float>() + ra[3].get<float>(), rb[1].get<float>() + rb[3].get<float>()) -
                       std::max(ra[1].get<float>(), rb[1].get<float>());
      if (ox > 1 && oy > 1) found.push_back(pa + " " + ra.dump() + " under " + pb + " " + rb.dump());
    }
  }
  return found;
}

TEST(IrisTryOnFlow, EveryControlCanBeTappedAndBackReturnsToTheMarkersWithTheValues) {
  AppRunner app("iris_reach");
  auto dump = [&](int frame, const char* name) {
    return "{\"frame\": " + std::to_string(frame) + ", \"dump\": \"" + (app.dir() / name).string() + "\"}";
  };
  // With the debug panels shown; the sizes are typed while the left eye's candidate picker is open.
  const std::string script = app.Script({
      R"({"frame": 20, "tap": "Toggle_Debug"})",
      dump(30, "capture.json"),
      R"({"frame": 40, "tap": "CaptureButton"})",
      dump(75, "check.json"),
      R"({"frame": 80, "tap": "[BTN] Button_summit"})",
      R"({"frame": 95, "tap": "BTN_CandidateLeft"})",
      dump(105, "picker.json"),
      R"({"frame": 108, "tap": "Input_X"})",
      R"({"frame": 110, "type": "53"})",
      R"({"frame": 112, "tap": "Input_C"})",
      R"({"frame": 114, "type": "18"})",
      dump(130, "typed.json"),
      R"({"frame": 132, "tap": "[BTN] TryOn"})",
      dump(140, "popup.json"),
      R"({"frame": 142, "key": "Escape"})",
      dump(146, "result.json"),
      R"({"frame": 147, "tap": "[BTN] Night"})",
      dump(149, "night.json"),
      R"({"frame": 150, "tap": "[BTN] Day"})",
      R"({"frame": 152, "tap": "[BTN] Slots"})",
      dump(154, "day.json"),
      R"({"frame": 156, "tap": "[BTN] Back"})",
      dump(160, "back.json"),
      R"({"frame": 162, "tap": "[BTN] TryOn"})",
      R"({"frame": 166, "key": "Escape"})",
      dump(170, "backkey.json"),
      R"({"frame": 172, "tap": "[BTN] TryOn"})",
      R"({"frame": 176, "tap": "[BTN] Compare"})",
      dump(180, "compare.json"),
  });
  ASSERT_EQ(app.Run("run --scene Detector_Android --frames 185 --input " + script), 0) << app.output();

  for (const char* name :
       {"capture.json", "check.json", "picker.json", "typed.json", "result.json", "day.json", "compare.json"}) {
    const std::vector<std::string> overlaps = OverlappingControls(app.Json(name));
    EXPECT_TRUE(overlaps.empty()) << name << ": " << overlaps.front();
  }
  // The face guide shows on the live picture only.
  EXPECT_FALSE(AppRunner::Element(app.Json("capture.json"), "Canvas/CaptureGuide").is_null());
  EXPECT_TRUE(AppRunner::Element(app.Json("check.json"), "Canvas/CaptureGuide").is_null());
  // The picker shows, and the sizes typed beside it give values.
  const json picker = app.Json("picker.json");
  EXPECT_FALSE(AppRunner::Element(picker, "IrisCandidatePanel/Candidate0").is_null());
  const json typed = app.Json("typed.json");
  EXPECT_EQ(AppRunner::Element(typed, "Input_X")["text"], "53");
  EXPECT_EQ(AppRunner::Element(typed, "Input_C")["text"], "18");
  ASSERT_TRUE(typed["values"].is_object());
  EXPECT_GT(typed["values"]["pd_total_mm"].get<float>(), 40.0f);
  EXPECT_FALSE(AppRunner::Element(typed, "Panel_Detect/ResultTxt").is_null()) << "the debug switch shows the figures";

  // The filter popup opens with the try-on; the back key closes it and stays in the try-on.
  EXPECT_FALSE(AppRunner::Element(app.Json("popup.json"), "LensSortPopup/Box").is_null());
  const json result = app.Json("result.json");
  EXPECT_EQ(result["mode"], "Result");
  EXPECT_TRUE(AppRunner::Element(result, "LensSortPopup/Box").is_null());
  EXPECT_TRUE(AppRunner::Element(result, "Panel_Settings/Frame").is_null()) << "Back opened the settings";
  // Night and Day reach the lens opacity (its debug read-out); Slots brings the slot strip down.
  EXPECT_EQ(AppRunner::Element(app.Json("night.json"), "LensOpacity_Value")["text"], "50");
  const json day = app.Json("day.json");
  EXPECT_EQ(AppRunner::Element(day, "LensOpacity_Value")["text"], "125");
  EXPECT_EQ(AppRunner::Element(day, "SlotPanel")["rect"][1], 0.0);

  // Back, by its button and by the back key: the markers with the typed sizes and the same values.
  for (const char* name : {"back.json", "backkey.json"}) {
    const json back = app.Json(name);
    EXPECT_EQ(back["mode"], "Detect") << name;
    EXPECT_TRUE(AppRunner::Element(back, "Panel_Settings/Frame").is_null()) << name;
    EXPECT_EQ(AppRunner::Element(back, "Input_X")["text"], "53") << name;
    EXPECT_EQ(back["values"], typed["values"]) << name;
  }
  EXPECT_EQ(app.Json("compare.json")["mode"], "Compare");
}

TEST(IrisTryOnFlow, ThePadNudgesATappedMarkerByATenthOfAMillimetreAndARetakePutsItBack) {
  AppRunner app("iris_pad");
  auto dump = [&](int frame, const char* name) {
    return "{\"frame\": " + std::to_string(frame) + ", \"dump\": \"" + (app.dir() / name).string() + "\"}";
  };
  // The right eye's drag handle stands 60 px above its lens on the full view.
  const std::string script = app.Script({
      R"({"frame": 40, "tap": "CaptureButton"})",
      R"({"frame": 80, "tap": "[BTN] Button_summit"})",
      R"({"frame": 95, "tap": "Input_X"})",
      R"({"frame": 97, "type": "53"})",
      R"({"frame": 99, "tap": "Input_C"})",
      R"({"frame": 101, "type": "18"})",
      dump(125, "placed.json"),
      R"({"frame": 127, "tap": [425, 990]})",
      dump(132, "chosen.json"),
      R"({"frame": 135, "tap": "FinetuningPad/Arrow_Right"})",
      dump(145, "step.json"),
      R"({"frame": 147, "hold": "FinetuningPad/Arrow_Right", "frames": 30})",
      dump(185, "held.json"),
      R"({"frame": 190, "key": "Escape"})",
      dump(195, "retake.json"),
      R"({"frame": 200, "tap": "CaptureButton"})",
      R"({"frame": 240, "tap": "[BTN] Button_summit"})",
      dump(265, "again.json"),
  });
  ASSERT_EQ(app.Run("run --scene Detector_Android --frames 270 --input " + script), 0) << app.output();

  const json placed = app.Json("placed.json");
  ASSERT_TRUE(placed["values"].is_object());
  EXPECT_FALSE(AppRunner::Element(placed, "FinetuningPad/JoystickBlock").is_null()) << "no marker chosen yet";
  EXPECT_TRUE(AppRunner::Element(app.Json("chosen.json"), "FinetuningPad/JoystickBlock").is_null());

  // One tap: 0.1 mm on the typed frame's scale (2 x 53 + 18 mm over the outer box width).
  const float pxPerMm = std::fabs(At(placed, "left_upper_outer").x - At(placed, "right_upper_outer").x) / 124.0f;
  const json step = app.Json("step.json"), held = app.Json("held.json");
  EXPECT_NEAR(At(step, "right_eye").x - At(placed, "right_eye").x, 0.1f * pxPerMm, 0.1f);
  EXPECT_FLOAT_EQ(At(step, "right_eye").y, At(placed, "right_eye").y);
  EXPECT_FLOAT_EQ(At(held, "left_eye").x, At(placed, "left_eye").x);
  // Held 0.6 s: a step a frame after 0.2 s, and one at the release.
  const float steps = (At(held, "right_eye").x - At(step, "right_eye").x) / (0.1f * pxPerMm);
  EXPECT_GT(steps, 15);
  EXPECT_LT(steps, 26);
  // The values follow: the right eye came nearer the frame's centre.
  EXPECT_LT(step["values"]["pd_right_mm"].get<float>(), placed["values"]["pd_right_mm"].get<float>());
  EXPECT_LT(held["values"]["pd_right_mm"].get<float>(), step["values"]["pd_right_mm"].get<float>() - 1.0f);

  // The back key retakes: the markers leave the screen. The next picture has both placed anew,
  // the nudges gone: the demo camera has moved on by a step, 1 cm farther (40 to 41 cm), so the
  // eyes lie about 2.5 % nearer together than on the first picture before the nudges.
  const json retake = app.Json("retake.json");
  EXPECT_EQ(retake["mode"], "Capture");
  EXPECT_TRUE(AppRunner::Marker(retake, "right_eye").is_null());
  const json again = app.Json("again.json");
  EXPECT_EQ(again["mode"], "Detect");
  auto apart = [](const json& d) { return At(d, "left_eye").x - At(d, "right_eye").x; };
  EXPECT_GT(apart(placed) - apart(held), 5.0f);
  EXPECT_NEAR(apart(again), 0.975f * apart(placed), 1.5f);
}

TEST(IrisTryOnFlow, MeasuresOnTheRenderedFaceThenTriesLensesOnAndComparesSnapshots) {
  AppRunner app("iris_tryon_flow");
  auto dump = [&](int frame, const char* name) {
    return "{\"frame\": " + std::to_string(frame) + ", \"dump\": \"" + (app.dir() / name).string() + "\"}";
  };
  auto shot = [&](int frame, const char* name) {
    return "{\"frame\": " + std::to_string(frame) + ", \"screenshot\": \"" + (app.dir() / name).string() + "\"}";
  };
  const std::string script = app.Script({
      R"({"frame": 40, "tap": "CaptureButton"})",
      dump(75, "check.json"),
      R"({"frame": 80, "tap": "[BTN] Button_summit"})",
      dump(95, "untyped.json"),
      R"({"frame": 100, "tap": "Input_X"})",
      R"({"frame": 102, "type": "53"})",
      R"({"frame": 104, "tap": "Input_C"})",
      R"({"frame": 106, "type": "18"})",
      dump(131, "typed.json"),
      // The right eye's drag handle, 60 px above its lens on the full view.
      R"({"frame": 135, "drag": {"from": [425, 990], "by": [30, 0], "frames": 10}})",
      dump(170, "dragged.json"),
      R"({"frame": 175, "tap": "[BTN] TryOn"})",
      dump(185, "popup.json"),
      R"({"frame": 190, "tap": "[BTN] Next"})",
      R"({"frame": 193, "tap": "Page_Brand/Buttons/Korva"})",
      R"({"frame": 196, "tap": "[BTN] Next"})",
      R"({"frame": 199, "tap": "Page_Color/Buttons/Blue"})",
      R"({"frame": 202, "tap": "[BTN] Next"})",
      R"({"frame": 205, "tap": "Diameter1"})",
      R"({"frame": 208, "tap": "[BTN] Next"})",
      R"({"frame": 211, "tap": "[BTN] Lens"})",
      dump(225, "grid.json"),
      shot(225, "tracker.png"),
      R"({"frame": 230, "tap": "LensGrid/Korva/korva_blue_1"})",
      shot(240, "blue.png"),
      R"({"frame": 245, "tap": "[BTN] Slots"})",
      R"({"frame": 255, "tap": "[BTN] SlotSave0"})",
      R"({"frame": 260, "tap": "ColorBar/Gray"})",
      dump(265, "gray.json"),
      R"({"frame": 270, "tap": "LensGrid/Korva/korva_gray_1"})",
      R"({"frame": 275, "tap": "[BTN] SlotSave1"})",
      dump(280, "slots.json"),
      R"({"frame": 285, "tap": "[BTN] Compare"})",
      dump(290, "compare.json"),
      R"({"frame": 295, "tap": "CompareSlot1"})",
      dump(300, "zoom.json"),
      R"({"frame": 305, "tap": "[BTN] ZoomClose"})",
      R"({"frame": 310, "tap": "[BTN] CompareBack"})",
      R"({"frame": 315, "tap": "[BTN] SlotErase0"})",
      R"({"frame": 320, "tap": "[BTN] Compare"})",
      dump(325, "erased.json"),
  });
  ASSERT_EQ(app.Run("run --scene Detector_Android --frames 330 --input " + script), 0) << app.output();

  // A face was found: submit offered; no value before the sizes are typed.
  const json check = app.Json("check.json");
  EXPECT_EQ(check["mode"], "Check");
  EXPECT_FALSE(AppRunner::Element(check, "[BTN] Button_summit").is_null());
  const json untyped = app.Json("untyped.json");
  EXPECT_EQ(AppRunner::Element(untyped, "Panel_Detect/Value_PD")["text"], "--.-");
  EXPECT_FALSE(AppRunner::Marker(untyped, "right_eye").is_null()) << "the lens overlays are the eye markers";
  EXPECT_TRUE(AppRunner::Element(app.Json("typed.json"), "Panel_Detect/ResultTxt").is_null())
      << "the working figures show with the debug switch only";

  // Typed sizes: numbers, and exactly the iris measurement on the markers (to the 0.1 shown).
  for (const char* name : {"typed.json", "dragged.json"}) {
    const json d = app.Json(name);
    const Expected e = IrisValues(d);
    EXPECT_NEAR(Text(d, "Panel_Detect/Value_PD"), e.total, 0.051) << name;
    EXPECT_NEAR(Text(d, "Panel_Detect/Value_RPD"), e.right, 0.051) << name;
    EXPECT_NEAR(Text(d, "Panel_Detect/Value_LPD"), e.left, 0.051) << name;
  }
  // The drag moved the right eye marker to the right; the left one stayed.
  const json typed = app.Json("typed.json"), dragged = app.Json("dragged.json");
  EXPECT_GT(At(dragged, "right_eye").x - At(typed, "right_eye").x, 10.0f);
  EXPECT_FLOAT_EQ(At(dragged, "left_eye").x, At(typed, "left_eye").x);
  EXPECT_NE(Text(dragged, "Panel_Detect/Value_RPD"), Text(typed, "Panel_Detect/Value_RPD"));

  // The filter popup opened with the try-on, one button per brand (Next needs a choice first).
  const json popup = app.Json("popup.json");
  EXPECT_EQ(popup["mode"], "Result");
  for (const char* brand : {"Korva", "Lindova", "Aurelle", "Vistamar"})
    EXPECT_FALSE(AppRunner::Element(popup, std::string("Page_Brand/Buttons/") + brand).is_null()) << brand;
  // Korva and Blue chosen: the grid holds Korva's blue lens; the bar one button per brand.
  const json grid = app.Json("grid.json");
  EXPECT_TRUE(AppRunner::Element(grid, "LensSortPopup/Box").is_null()) << "popup closed";
  EXPECT_FALSE(AppRunner::Element(grid, "LensGrid/Korva/korva_blue_1").is_null());
  int brandButtons = 0;
  for (const json& e : grid["elements"])
    if (e["path"].get<std::string>().find("BrandBar/BTN_") != std::string::npos && e["type"] == "button")
      ++brandButtons;
  EXPECT_EQ(brandButtons, 4);

  // The picked lens covers both irises: over the lens the green tracker ring gives way to blue.
  for (const char* eye : {"left_eye", "right_eye"}) {
    const cv::Point2f p = LensOnScreen(grid, eye);
    const int half = static_cast<int>(AppRunner::Marker(grid, eye)["rect"][2].get<float>() * 0.4f);
    const cv::Scalar before = MeanAround((app.dir() / "tracker.png").string(), p, half);
    const cv::Scalar after = MeanAround((app.dir() / "blue.png").string(), p, half);
    EXPECT_GT(after[0] - after[1], before[0] - before[1] + 15) << eye << " BGR before " << before << " after " << after;
  }
  EXPECT_FALSE(AppRunner::Element(app.Json("gray.json"), "LensGrid/Korva/korva_gray_1").is_null());

  // Two snapshots kept: both slot frames show, Compare offers both and enlarges one.
  const json slots = app.Json("slots.json");
  EXPECT_FALSE(AppRunner::Element(slots, "SlotFrame0/Favorite0").is_null());
  EXPECT_FALSE(AppRunner::Element(slots, "SlotFrame1/Favorite1").is_null());
  EXPECT_TRUE(AppRunner::Element(slots, "SlotFrame2/Favorite2").is_null());
  const json compare = app.Json("compare.json");
  EXPECT_EQ(compare["mode"], "Compare");
  for (int i = 0; i < 4; ++i) {
    const json slot = AppRunner::Element(compare, "CompareSlot" + std::to_string(i));
    ASSERT_FALSE(slot.is_null()) << i;
    EXPECT_EQ(slot["interactable"], i < 2) << "slot " << i;
  }
  const json zoom = app.Json("zoom.json");
  EXPECT_FALSE(AppRunner::Element(zoom, "CompareZoom1").is_null());
  EXPECT_TRUE(AppRunner::Element(zoom, "CompareZoom0").is_null());
  EXPECT_FALSE(AppRunner::Element(zoom, "[BTN] ZoomNext").is_null());

  // Slot 0 erased: Compare offers slot 1 alone.
  const json erased = app.Json("erased.json");
  EXPECT_EQ(AppRunner::Element(erased, "CompareSlot0")["interactable"], false);
  EXPECT_EQ(AppRunner::Element(erased, "CompareSlot1")["interactable"], true);
}

// The jig scene: the processing indicator turns while the capture is analysed; from the result
// screen the try-on opens over it (its own objects hidden), a lens from the catalog goes on
// both eyes at the lens overlays, a snapshot goes into a slot and Compare shows it; back from
// Compare is the try-on again, and its Back (or the back key) is the result screen as it was.
TEST(IrisTryOnFlow, JigSceneAnalysisIndicatorThenTheTryOnOverTheResultScreen) {
  AppRunner app("jig_tryon_flow");
  auto dump = [&](int frame, const char* name) {
    return "{\"frame\": " + std::to_string(frame) + ", \"dump\": \"" + (app.dir() / name).string() + "\"}";
  };
  auto shot = [&](int frame, const char* name) {
    return "{\"frame\": " + std::to_string(frame) + ", \"screenshot\": \"" + (app.dir() / name).string() + "\"}";
  };
  const std::string script = app.Script({
      dump(79, "live.json"),
      R"({"frame": 80, "tap": "CaptureButton"})",
      dump(80, "analysing.json"),
      dump(90, "analysed.json"),
      R"({"frame": 140, "tap": "Button_Result"})",
      dump(145, "result.json"),
      R"({"frame": 150, "tap": "[BTN] TryOn"})",
      dump(155, "popup.json"),
      R"({"frame": 160, "tap": "[BTN] Next"})",
      R"({"frame": 163, "tap": "Page_Brand/Buttons/Korva"})",
      R"({"frame": 166, "tap": "[BTN] Next"})",
      R"({"frame": 169, "tap": "Page_Color/Buttons/Blue"})",
      R"({"frame": 172, "tap": "[BTN] Next"})",
      R"({"frame": 175, "tap": "Diameter1"})",
      R"({"frame": 178, "tap": "[BTN] Next"})",
      R"({"frame": 181, "tap": "[BTN] Lens"})",
      dump(195, "grid.json"),
      shot(195, "tracker.png"),
      R"({"frame": 200, "tap": "LensGrid/Korva/korva_blue_1"})",
      shot(210, "blue.png"),
      R"({"frame": 215, "tap": "[BTN] Slots"})",
      R"({"frame": 225, "tap": "[BTN] SlotSave0"})",
      dump(230, "slots.json"),
      R"({"frame": 235, "tap": "[BTN] Compare"})",
      dump(240, "compare.json"),
      R"({"frame": 245, "tap": "[BTN] CompareBack"})",
      dump(250, "back.json"),
      R"({"frame": 255, "tap": "[BTN] Back"})",
      dump(260, "closed.json"),
      R"({"frame": 265, "tap": "[BTN] TryOn"})",
      R"({"frame": 270, "key": "Escape"})",
      dump(275, "backkey.json"),
  });
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 277 --input " + script), 0) << app.output();

  // The indicator shows from the capture until the analysis has ended.
  EXPECT_TRUE(AppRunner::Element(app.Json("live.json"), "Canvas_Processing/ProcessingUI").is_null());
  EXPECT_FALSE(AppRunner::Element(app.Json("analysing.json"), "Canvas_Processing/ProcessingUI").is_null());
  EXPECT_TRUE(AppRunner::Element(app.Json("analysed.json"), "Canvas_Processing/ProcessingUI").is_null());

  // The result screen offers the try-on; opening it hides the screen's own objects.
  const json result = app.Json("result.json");
  ASSERT_EQ(result["mode"], "Result");
  EXPECT_FALSE(AppRunner::Element(result, "Panel_Result/TopBar/[BTN] TryOn").is_null());
  const std::string pd = AppRunner::Element(result, "ParamBox/Value_PD")["text"];
  const json popup = app.Json("popup.json");
  EXPECT_TRUE(AppRunner::Element(popup, "ParamBox/Value_PD").is_null());
  EXPECT_TRUE(AppRunner::Element(popup, "ResultActions/Button_Save").is_null());
  EXPECT_FALSE(AppRunner::Element(popup, "LensSortPopup/Box").is_null()) << "the filter popup opens with the try-on";

  // The picked lens covers both irises where the overlays sit on the eye markers.
  const json grid = app.Json("grid.json");
  for (const char* eye : {"left_eye", "right_eye"}) {
    const json r = AppRunner::Marker(grid, eye)["rect"];
    ASSERT_FALSE(r.is_null()) << eye;
    const cv::Point2f p(r[0].get<float>() + r[2].get<float>() / 2, r[1].get<float>() + r[3].get<float>() / 2);
    const cv::Scalar before = MeanAround((app.dir() / "tracker.png").string(), p, 12);
    const cv::Scalar after = MeanAround((app.dir() / "blue.png").string(), p, 12);
    EXPECT_GT(after[0] - after[1], before[0] - before[1] + 15) << eye << " BGR before " << before << " after " << after;
  }

  // One snapshot kept and offered by Compare; back from Compare is the try-on.
  EXPECT_FALSE(AppRunner::Element(app.Json("slots.json"), "SlotFrame0/Favorite0").is_null());
  const json compare = app.Json("compare.json");
  EXPECT_EQ(compare["mode"], "Compare");
  EXPECT_EQ(AppRunner::Element(compare, "CompareSlot0")["interactable"], true);
  EXPECT_EQ(AppRunner::Element(compare, "CompareSlot1")["interactable"], false);
  const json back = app.Json("back.json");
  EXPECT_EQ(back["mode"], "Result");
  EXPECT_FALSE(AppRunner::Element(back, "Panel_TryOn/[BTN] Back").is_null());

  // The try-on's Back: the result screen with its values again.
  const json closed = app.Json("closed.json");
  EXPECT_EQ(closed["mode"], "Result");
  EXPECT_TRUE(AppRunner::Element(closed, "Panel_TryOn/[BTN] Back").is_null());
  EXPECT_EQ(AppRunner::Element(closed, "ParamBox/Value_PD")["text"], pd);
  EXPECT_FALSE(AppRunner::Element(closed, "ResultActions/Button_Save").is_null());
  // Reopened, the back key closes it the same way (the popup stays closed: it opens once).
  const json backKey = app.Json("backkey.json");
  EXPECT_EQ(backKey["mode"], "Result");
  EXPECT_TRUE(AppRunner::Element(backKey, "Panel_TryOn/[BTN] Back").is_null());
  EXPECT_EQ(AppRunner::Element(backKey, "ParamBox/Value_PD")["text"], pd);
}

}  // namespace
