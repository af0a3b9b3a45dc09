// The guided tutorial walked the way an operator goes through it, in one scripted run of the jig
// scene on the demo camera (the rendered jig sweeping 38 to 49 cm and back): opened from the
// settings menu, every task met by doing it (the distance, the ten-second hold, the centring and
// the good position by the moving jig; the arrow-pad exercise by a tap and two holds; the drag
// exercise by two drags; the customer form by typing and a frame-type toggle), the answers shown
// again on the next page, the last page's Finish back to the live screen.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/app_runner.h"

namespace {

// Whether the dump shows the page's task state "Task" or "Done" in the page of `page`.
bool PageShows(const nlohmann::json& dump, const std::string& page, const std::string& state) {
  const std::string prefix = "Canvas/" + page + "/Card/" + state + "/";
  for (const nlohmann::json& e : dump["elements"])
    if (e["path"].get<std::string>().rfind(prefix, 0) == 0) return true;
  return false;
}

// Centre of an element of the dump, screen pixels.
std::vector<double> Centre(const nlohmann::json& dump, const std::string& path) {
  const nlohmann::json e = AppRunner::Element(dump, path);
  return {e["rect"][0].get<double>() + e["rect"][2].get<double>() / 2,
          e["rect"][1].get<double>() + e["rect"][3].get<double>() / 2};
}

TEST(RunTutorial, EveryPageFromTheSettingsMenuToFinishWithEachTaskMetByDoingIt) {
  AppRunner app("run_tutorial");
  std::vector<std::string> lines;
  auto event = [&](int frame, const std::string& body) {
    lines.push_back("{\"frame\": " + std::to_string(frame) + ", " + body + "}");
  };
  auto tap = [&](int frame, const std::string& path) { event(frame, "\"tap\": \"" + path + "\""); };
  auto dump = [&](int frame, const std::string& name) {
    event(frame, "\"dump\": \"" + (app.dir() / name).string() + "\"");
  };
  auto next = [&](int frame, const std::string& page) { tap(frame, "Tutorial_Step" + page + "/Bar/Button_Next"); };

  tap(5, "Button_Settings");
  tap(12, "Menu_Tutorial/Button");
  dump(14, "step0.json");
  next(18, "0");
  next(22, "0A");
  // Step 1 waits out the one-second entry delay, then turns done in the jig's good distances.
  dump(60, "step1_entering.json");
  dump(125, "step1.json");
  next(130, "1");
  // Step 2: one second of delay, then ten seconds counted down.
  dump(400, "step2_counting.json");
  dump(740, "step2.json");
  next(745, "2");
  dump(800, "step3.json");
  next(805, "3");
  // Step 4 is done only while the position is good: the demo jig is there again at ~935-965.
  for (int f : {940, 950, 960}) dump(f, "step4_" + std::to_string(f) + ".json");
  next(970, "4");
  next(974, "5");
  next(978, "6A");
  // Arrow pad: tap the marker (it sits 60 left and 40 below its guide), then hold right, then down.
  dump(1030, "step6_start.json");
  event(1035, "\"tap\": [480, 920]");
  event(1040, "\"hold\": [655, 1460], \"frames\": 66");
  event(1110, "\"hold\": [540, 1575], \"frames\": 48");
  dump(1165, "step6.json");
  next(1170, "6B");
  // Drags: both markers up onto their guides.
  event(1225, "\"drag\": {\"from\": [240, 1160], \"by\": [140, -260], \"frames\": 10}");
  event(1240, "\"drag\": {\"from\": [840, 1160], \"by\": [-140, -260], \"frames\": 10}");
  dump(1255, "step7.json");
  next(1260, "7");
  tap(1315, "Tutorial_Step8/Form/Input_CustomerName");
  event(1318, "\"type\": \"Jane Doe\"");
  tap(1321, "Tutorial_Step8/Form/Input_CustomerRefNo");
  event(1324, "\"type\": \"A-1024\"");
  dump(1326, "step8_no_frame_type.json");
  tap(1327, "Tutorial_Step8/Form/FrameTypes/Metal");
  dump(1331, "step8.json");
  next(1335, "8");
  dump(1338, "step9.json");
  int f = 1340;
  for (const char* page : {"9", "10", "11", "12"}) {
    next(f, page);
    f += 4;
  }
  dump(f, "step13.json");
  tap(f + 2, "Tutorial_Step13/Bar/Button_Finish");
  const int frames = f + 6;

  ASSERT_EQ(app.Run("run --scene JigDetector_Android --frames " + std::to_string(frames) + " --input " +
                    app.Script(lines) + " --dump-ui " + app.Quoted("end.json")),
            0)
      << app.output();

  EXPECT_EQ(app.Json("step0.json")["mode"], "Tutorial_Step0");
  const nlohmann::json entering = app.Json("step1_entering.json");
  EXPECT_EQ(entering["mode"], "Tutorial_Step1");
  EXPECT_TRUE(PageShows(entering, "Tutorial_Step1", "Task"));
  EXPECT_TRUE(PageShows(app.Json("step1.json"), "Tutorial_Step1", "Done"));

  const nlohmann::json counting = app.Json("step2_counting.json");
  EXPECT_TRUE(PageShows(counting, "Tutorial_Step2", "Task"));
  const std::string count = AppRunner::Element(counting, "Tutorial_Step2/Timer")["text"];
  EXPECT_GT(std::stoi(count), 0);
  EXPECT_LT(std::stoi(count), 10);
  EXPECT_TRUE(PageShows(app.Json("step2.json"), "Tutorial_Step2", "Done"));
  EXPECT_TRUE(PageShows(app.Json("step3.json"), "Tutorial_Step3", "Done"));
  bool step4Done = false;
  for (int g : {940, 950, 960})
    step4Done = step4Done || PageShows(app.Json("step4_" + std::to_string(g) + ".json"), "Tutorial_Step4", "Done");
  EXPECT_TRUE(step4Done);

  // The exercise marker starts off its guide; the pad puts it within the guide's 5 units.
  const nlohmann::json start = app.Json("step6_start.json");
  EXPECT_TRUE(PageShows(start, "Tutorial_Step6B", "Task"));
  const std::vector<double> from = Centre(start, "Tutorial_Step6B/Exercise/Object1");
  EXPECT_NEAR(from[0], 480, 1);
  EXPECT_NEAR(from[1], 920, 1);
  const nlohmann::json placed = app.Json("step6.json");
  EXPECT_TRUE(PageShows(placed, "Tutorial_Step6B", "Done"));
  const std::vector<double> at = Centre(placed, "Tutorial_Step6B/Exercise/Object1");
  EXPECT_NEAR(at[0], 540, 5);
  EXPECT_NEAR(at[1], 960, 5);
  EXPECT_TRUE(PageShows(app.Json("step7.json"), "Tutorial_Step7", "Done"));

  EXPECT_TRUE(PageShows(app.Json("step8_no_frame_type.json"), "Tutorial_Step8", "Task"));
  const nlohmann::json form = app.Json("step8.json");
  EXPECT_TRUE(PageShows(form, "Tutorial_Step8", "Done"));
  EXPECT_FALSE(AppRunner::Element(form, "Tutorial_Step8/Form/Block").is_null());
  // The next page repeats the answers: name, reference number and the chosen frame type.
  const nlohmann::json summary = app.Json("step9.json");
  EXPECT_EQ(AppRunner::Element(summary, "Tutorial_Step9/Form/Input_CustomerName")["text"], "Jane Doe");
  EXPECT_EQ(AppRunner::Element(summary, "Tutorial_Step9/Form/Input_CustomerRefNo")["text"], "A-1024");
  EXPECT_EQ(AppRunner::Element(summary, "Tutorial_Step9/Form/FrameTypes/Metal")["on"], true);
  EXPECT_EQ(AppRunner::Element(summary, "Tutorial_Step9/Form/FrameTypes/Plastic")["on"], false);

  EXPECT_EQ(app.Json("step13.json")["mode"], "Tutorial_Step13");
  EXPECT_EQ(app.Json("end.json")["mode"], "Capture");
}

}  // namespace
