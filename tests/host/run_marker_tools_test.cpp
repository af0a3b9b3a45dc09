// The result screen's marker tools and options of the jig scene, end to end through the
// runner's script on the demo camera (the rendered astronaut wearing the jig): capture by the
// button, drag the right eye marker, nudge it with the pad, choose a frame type, retake, and
// the back key on the live screen; the pad covers no marker and its hint none of its arrows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app_runner.h"

namespace {

std::string Dump(const AppRunner& app, int frame, const std::string& name) {
  return R"({"frame": )" + std::to_string(frame) + R"(, "dump": ")" + (app.dir() / name).string() + R"("})";
}

double X(const nlohmann::json& dump, const char* role) {
  return AppRunner::Marker(dump, role)["position"][0].get<double>();
}

// Millimetres per picture pixel on the frame's plane, from the right box's width A and its
// corners (the eyes lie a little behind that plane: a few per cent fewer mm per pixel there).
double MmPerPixel(const nlohmann::json& dump) {
  const double width = std::abs(X(dump, "right_lower_inner") - X(dump, "right_upper_outer"));
  return dump["values"]["box_a_right_mm"].get<double>() / width;
}

bool Overlap(const nlohmann::json& a, const nlohmann::json& b) {
  const auto& r = a["rect"];
  const auto& q = b["rect"];
  return r[0].get<double>() < q[0].get<double>() + q[2].get<double>() &&
         q[0].get<double>() < r[0].get<double>() + r[2].get<double>() &&
         r[1].get<double>() < q[1].get<double>() + q[3].get<double>() &&
         q[1].get<double>() < r[1].get<double>() + r[3].get<double>();
}

TEST(RunMarkerTools, DragAndFiveNudgesMoveTheRightEyeMarkerAndPdRightFollows) {
  AppRunner app("marker_tools_drag");
  const std::string script = app.Script({
      R"({"frame": 80, "tap": "CaptureButton"})",
      Dump(app, 140, "before.json"),
      R"({"frame": 145, "drag": {"from": "ResultMarkers/EyeRight", "by": [-40, 0], "frames": 10}})",
      Dump(app, 175, "dragged.json"),
      R"({"frame": 180, "tap": "FinetuningPad/Arrow_Left"})",
      R"({"frame": 183, "tap": "FinetuningPad/Arrow_Left"})",
      R"({"frame": 186, "tap": "FinetuningPad/Arrow_Left"})",
      R"({"frame": 189, "tap": "FinetuningPad/Arrow_Left"})",
      R"({"frame": 192, "tap": "FinetuningPad/Arrow_Left"})",
      Dump(app, 215, "nudged.json"),
  });
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 216 --input " + script), 0) << app.output();

  const nlohmann::json before = app.Json("before.json");
  ASSERT_EQ(before["mode"], "Detect") << before.dump(1);
  ASSERT_TRUE(before["values"]["pd_right_mm"].is_number()) << before.dump(1);
  const double mmPerPx = MmPerPixel(before);
  ASSERT_GT(mmPerPx, 0.1);

  // The pad and its hint lie on the screen, the hint beside the arrows, and no marker (a
  // handle's grab area) under either.
  const nlohmann::json ground = AppRunner::Element(before, "FinetuningPad/Ground");
  const nlohmann::json hint = AppRunner::Element(before, "FinetuningPad/JoystickBlock/Text");
  ASSERT_TRUE(ground.is_object() && hint.is_object()) << before.dump(1);
  for (const nlohmann::json* part : {&ground, &hint}) {
    EXPECT_GE((*part)["rect"][0].get<double>(), 0);
    EXPECT_LE((*part)["rect"][0].get<double>() + (*part)["rect"][2].get<double>(), 1080);
    for (const char* role :
         {"right_eye", "left_eye", "right_upper_outer", "right_lower_inner", "left_upper_outer", "left_lower_inner"})
      EXPECT_FALSE(Overlap(*part, AppRunner::Marker(before, role))) << (*part)["path"] << " covers " << role;
  }
  for (const char* arrow : {"Arrow_Up", "Arrow_Down", "Arrow_Left", "Arrow_Right"}) {
    const nlohmann::json a = AppRunner::Element(before, std::string("FinetuningPad/") + arrow);
    ASSERT_TRUE(a.is_object()) << arrow;
    EXPECT_FALSE(Overlap(hint, a)) << "the hint covers " << arrow;
  }

  // The drag moved the marker outward (picture left). The chain measures PD right from the
  // frame's centre to that eye, so it grows by that distance in mm; its PD-dependent weight
  // then adds the same small amount to both eyes, which PD right minus PD left takes out.
  auto pd = [](const nlohmann::json& dump, const char* key) { return dump["values"][key].get<double>(); };
  auto eyeDifference = [&](const nlohmann::json& dump) { return pd(dump, "pd_right_mm") - pd(dump, "pd_left_mm"); };
  const nlohmann::json dragged = app.Json("dragged.json");
  const double moved = X(before, "right_eye") - X(dragged, "right_eye");
  EXPECT_GT(moved, 20) << "the finger moved 40 px";
  EXPECT_LE(moved, 40.5);
  const double expected = moved * mmPerPx;
  EXPECT_NEAR(eyeDifference(dragged) - eyeDifference(before), expected, 0.2 + 0.06 * expected) << dragged.dump(1);
  EXPECT_NEAR(pd(dragged, "pd_left_mm"), pd(before, "pd_left_mm"), 0.1 * expected) << "the left eye stays";

  // The dragged marker is the pad's target: five taps on the left arrow, 0.1 mm of the jig
  // each, move it 0.5 mm farther out.
  const nlohmann::json nudged = app.Json("nudged.json");
  const double nudge = X(dragged, "right_eye") - X(nudged, "right_eye");
  EXPECT_NEAR(nudge * mmPerPx, 0.5, 0.05) << nudged.dump(1);
  EXPECT_NEAR(eyeDifference(nudged) - eyeDifference(dragged), 0.5, 0.2);
}

TEST(RunMarkerTools, FrameTypeAddsItsAllowanceRetakeClearsTheMarkersAndBackAsksBeforeQuitting) {
  AppRunner app("marker_tools_options");
  const std::string script = app.Script({
      R"({"frame": 80, "tap": "CaptureButton"})",
      Dump(app, 140, "before.json"),
      R"({"frame": 142, "tap": "FrameType/Toggle_Metal"})",
      Dump(app, 160, "metal.json"),
      R"({"frame": 162, "tap": "FrameType/Toggle_Plastic"})",
      Dump(app, 180, "plastic.json"),
      R"({"frame": 182, "tap": "[BTN] Button_Retake"})",
      Dump(app, 185, "retake.json"),
      R"({"frame": 190, "key": "Escape"})",
  });
  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames 200 --input " + script + " --dump-ui " +
                    app.Quoted("end.json")),
            0)
      << app.output();

  const nlohmann::json before = app.Json("before.json");
  ASSERT_TRUE(before["values"]["fh_right_mm"].is_number()) << before.dump(1);
  // Every shown value carries its label and unit.
  for (const char* name : {"Value_PD", "Value_RPD", "Value_LPD", "Value_ROH", "Value_LOH", "Value_Avg"}) {
    EXPECT_EQ(AppRunner::Element(before, std::string("Panel_Detect/") + name + "_Unit")["text"], "mm") << name;
    EXPECT_TRUE(AppRunner::Element(before, std::string("Panel_Detect/") + name + "_Label").is_object()) << name;
  }
  struct Case {
    const char* dump;
    double allowance;
  };
  for (const Case& c : {Case{"metal.json", 0.5}, Case{"plastic.json", 0.75}}) {
    const nlohmann::json after = app.Json(c.dump);
    for (const char* fh : {"fh_right_mm", "fh_left_mm"})
      EXPECT_NEAR(after["values"][fh].get<double>() - before["values"][fh].get<double>(), c.allowance, 0.11)
          << c.dump << " " << fh;
    EXPECT_EQ(after["values"]["pd_total_mm"], before["values"]["pd_total_mm"]) << c.dump;
  }
  EXPECT_EQ(AppRunner::Element(app.Json("plastic.json"), "FrameType/Toggle_Plastic")["on"], true);
  EXPECT_EQ(AppRunner::Element(app.Json("plastic.json"), "FrameType/Toggle_Metal")["on"], false);

  // Retake: the live screen shows none of the result's markers.
  const nlohmann::json retake = app.Json("retake.json");
  EXPECT_EQ(retake["mode"], "Capture");
  for (const auto& e : retake["elements"]) EXPECT_NE(e["type"], "marker") << e.dump();

  // The back key on the live screen asks (a notice) and stays; the run went to its end.
  const nlohmann::json end = app.Json("end.json");
  EXPECT_EQ(end["mode"], "Capture");
  EXPECT_NE(app.output().find("Press back again to quit"), std::string::npos) << app.output();
}

}  // namespace
