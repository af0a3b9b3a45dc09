// kestralon run --input: the script's forms as the built program reads them. Every bad line
// stops the run before it starts with its line number (exit 2); a good script of every form
// runs, and its dumps and screenshots are written at their frames.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "tests/host/app_runner.h"

namespace {

// One refused script and the message fragment that proves why. Line numbers in the messages start
// at 1 with the first entry of lines, and an empty entry still takes a number.
struct BadScript {
  std::vector<std::string> lines;
  // Matched as a substring, so an entry may leave out the line prefix and pin only the wording
  // that matters to its case.
  const char* error;  // part of the message after the file name
};

// Each script is run by the real program with --frames 30. The table's bounds depend on that
// number, so changing it means changing the "1 to 30" and "released at frame 31" entries too.
TEST(RunScript, RefusesEveryBadLineWithItsNumber) {
  // The release frames follow from the gesture: a tap lifts one frame after it starts (30 gives
  // 31), a hold after its frames (26 + 5 = 31), a drag one frame later than that (25 + 5 + 1 =
  // 31). The next gesture must start later than the release, so a tap at 5 blocks frame 6 and
  // leaves 7 free.
  const BadScript cases[] = {
      {{"tap 540 1700"}, "line 1: not JSON"},
      {{"[40, \"tap\"]"}, "line 1: an event is a JSON object"},
      {{R"({"frame": 5})"}, "line 1: no event"},
      {{R"({"tap": [10, 10]})"}, "line 1: \"frame\" is missing"},
      {{R"({"frame": 0, "tap": [10, 10]})"}, "line 1: \"frame\" must be a whole number from 1 to 30"},
      {{R"({"frame": 31, "key": "Escape"})"}, "line 1: \"frame\" must be a whole number from 1 to 30"},
      {{R"({"frame": 2.5, "key": "Escape"})"}, "line 1: \"frame\" must be a whole number"},
      {{R"({"frame": 5, "tap": [540, 1700], "key": "Escape"})"}, "line 1: one event a line"},
      {{R"({"frame": 5, "swipe": [10, 10]})"}, "line 1: unknown key \"swipe\""},
      {{R"({"frame": 5, "frames": 3, "tap": [10, 10]})"}, "line 1: unknown key \"frames\""},
      {{R"({"frame": 5, "tap": [1080, 10]})"}, "line 1: \"tap\" lies off the 1080 x 1920 screen"},
      {{R"({"frame": 5, "tap": [10, -1]})"}, "lies off the"},
      {{R"({"frame": 5, "tap": [10]})"}, "line 1: \"tap\" takes [x, y]"},
      {{R"({"frame": 5, "tap": ["a", 1]})"}, "\"tap\" takes [x, y]"},
      {{R"({"frame": 5, "tap": ""})"}, "\"tap\" takes [x, y] or an object path"},
      {{R"({"frame": 5, "key": "Home"})"}, "line 1: unknown key \"Home\""},
      {{R"({"frame": 5, "key": ""})"}, "\"key\" takes a non-empty string"},
      {{R"({"frame": 5, "type": 53})"}, "line 1: \"type\" takes a non-empty string"},
      {{R"({"frame": 5, "dump": ""})"}, "\"dump\" takes a non-empty string"},
      {{R"({"frame": 5, "screenshot": null})"}, "\"screenshot\" takes a non-empty string"},
      {{R"({"frame": 5, "hold": [10, 10]})"}, "line 1: \"frames\" is missing"},
      {{R"({"frame": 5, "hold": [10, 10], "frames": 0})"}, "\"frames\" must be a whole number from 1"},
      {{R"({"frame": 5, "drag": [10, 10]})"}, "\"drag\" takes {"},
      {{R"({"frame": 5, "drag": {"from": [1, 1], "frames": 3}})"}, "\"drag\" needs one of \"to\" and \"by\""},
      {{R"({"frame": 5, "drag": {"from": [1, 1], "to": [2, 2], "by": [1, 1], "frames": 3}})"}, "needs one of"},
      {{R"({"frame": 5, "drag": {"to": [2, 2], "frames": 3}})"}, "\"drag\" needs \"from\""},
      {{R"({"frame": 5, "drag": {"from": [1, 1], "to": [2, 2]}})"}, "\"frames\" is missing"},
      {{R"({"frame": 5, "drag": {"from": [1, 1], "to": [2, 2000], "frames": 2}})"}, "\"to\" lies off the"},
      {{R"({"frame": 5, "drag": {"from": [1, 1], "by": [2, 2], "frames": 2, "speed": 1}})"},
       "unknown key \"speed\" in \"drag\""},
      // The finger must be lifted within the run.
      {{R"({"frame": 30, "tap": [10, 10]})"}, "line 1: the finger is released at frame 31, after the last frame 30"},
      {{R"({"frame": 26, "hold": [10, 10], "frames": 5})"}, "released at frame 31"},
      {{R"({"frame": 25, "drag": {"from": [1, 1], "by": [5, 0], "frames": 5}})"}, "released at frame 31"},
      // Blank lines count; the first bad line is named.
      {{R"({"frame": 5, "key": "Escape"})", "", R"({"frame": 6, "key": "Enter"})", "nonsense"},
       "line 3: unknown key \"Enter\""},
      // One finger: a gesture starts after the previous release, whatever the file order.
      {{R"({"frame": 5, "tap": [10, 10]})", R"({"frame": 6, "tap": [20, 20]})"},
       "line 2: starts at frame 6 while the gesture of line 1 lasts until frame 6"},
      {{R"({"frame": 12, "tap": [10, 10]})", R"({"frame": 10, "hold": [20, 20], "frames": 4})"},
       "line 1: starts at frame 12 while the gesture of line 2 lasts until frame 14"},
  };
  AppRunner app("run_script_bad");
  for (const BadScript& c : cases) {
    // Names the failing case by its first line; this needs every case to have at least one entry.
    SCOPED_TRACE(c.lines.front());
    const std::string script = app.Script(c.lines);
    // EXPECT rather than ASSERT, so one wrong case still lets the rest of the table run.
    EXPECT_EQ(app.Run("run --scene StartUp --frames 30 --input " + script), 2);
    EXPECT_NE(app.output().find(c.error), std::string::npos) << app.output();
    // The exit code alone cannot tell a script refused up front from a run that stopped midway;
    // the absence of this key in the output does.
    EXPECT_EQ(app.output().find("\"active_scene\""), std::string::npos) << "the run started: " << app.output();
  }
  // An unreadable script ends with the same exit code, but its message is about the file and not
  // about a line.
  EXPECT_EQ(app.Run("run --scene StartUp --frames 30 --input " + app.Quoted("missing.jsonl")), 2);
  EXPECT_NE(app.output().find("cannot read the input script"), std::string::npos) << app.output();
}

TEST(RunScript, PlaysEveryFormAndWritesDumpsAndScreenshotsAtTheirFrames) {
  AppRunner app("run_script_good");
  // The gestures occupy frames 2-3, 4-6, 7-10, 11-13 and 14-15, each starting after the previous
  // release and the last one ending within the 16 frames. Keys, text and dumps are not bound by
  // that rule: Left and Right at 5 fall inside the hold, the dump at 9 inside the first drag. The
  // keys at 3 stand after the tap at 14, so file order need not be frame order, and the empty line
  // is accepted.
  const std::string script = app.Script({
      R"({"frame": 2, "tap": [540, 960]})",
      R"({"frame": 4, "hold": [100, 200], "frames": 2})",
      R"({"frame": 7, "drag": {"from": [100, 100], "to": [300, 100], "frames": 2}})",
      R"({"frame": 11, "drag": {"from": "Canvas/Splash", "by": [0, -50], "frames": 1}})",
      R"({"frame": 14, "tap": "Splash"})",
      R"({"frame": 3, "key": "VolumeUp"})",
      R"({"frame": 3, "key": "VolumeDown"})",
      R"({"frame": 5, "key": "Left"})",
      R"({"frame": 5, "key": "Right"})",
      R"({"frame": 6, "key": "Up"})",
      R"({"frame": 6, "key": "Down"})",
      R"({"frame": 8, "type": "53"})",
      "",
      R"({"frame": 9, "dump": ")" + (app.dir() / "at9.json").string() + R"("})",
      R"({"frame": 16, "screenshot": ")" + (app.dir() / "at16.png").string() + R"("})",
  });
  ASSERT_EQ(app.Run("run --scene StartUp --frames 16 --input " + script + " --dump-ui " + app.Quoted("last.json")), 0)
      << app.output();
  const nlohmann::json at9 = app.Json("at9.json");
  // Must stop here on failure: indexing a const JSON value that is not an object by key throws.
  ASSERT_TRUE(at9.is_object()) << app.output();
  EXPECT_EQ(at9["scene"], "StartUp");
  EXPECT_EQ(at9["frame"], 9);
  EXPECT_TRUE(at9["mode"].is_null());  // the start-up scene has no measuring modes
  const nlohmann::json logo = AppRunner::Element(at9, "ProductLogo");
  ASSERT_TRUE(logo.is_object()) << at9.dump();
  EXPECT_EQ(logo["type"], "text");
  EXPECT_EQ(logo["text"], "Kestralon");
  EXPECT_EQ(logo["interactable"], false);
  // Frames count from 1 and the last is included, so the closing dump of a 16-frame run carries
  // 16, the same frame as the screenshot.
  EXPECT_EQ(app.Json("last.json")["frame"], 16);
  const cv::Mat shot = cv::imread((app.dir() / "at16.png").string(), cv::IMREAD_COLOR);
  // imread reports a missing or unreadable file as an empty image, not as an error.
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(shot.cols, 1080);
  EXPECT_EQ(shot.rows, 1920);
}

// Unlike a malformed line, these failures show only while the run is under way, when the event's
// frame is reached. The message therefore gives the frame beside the line, and the exit code is
// again 2.
TEST(RunScript, StopsWithTheLineWhenAnObjectIsNotOnTheScreen) {
  AppRunner app("run_script_missing");
  // The terms panel exists from the start but shows only after the splash.
  const std::string script =
      app.Script({R"({"frame": 2, "key": "Up"})", R"({"frame": 3, "tap": "Terms/ButtonTermsContinue"})"});
  EXPECT_EQ(app.Run("run --scene StartUp --frames 10 --input " + script), 2);
  EXPECT_NE(app.output().find("line 2 (frame 3): no object \"Terms/ButtonTermsContinue\" on the screen"),
            std::string::npos)
      << app.output();
  // Written under its own name, apart from the first script. The dump's folder does not exist, so
  // the line is well formed and only the writing fails.
  const std::string out = app.Script({R"({"frame": 2, "dump": "/nonexistent-folder/dump.json"})"}, "out.jsonl");
  EXPECT_EQ(app.Run("run --scene StartUp --frames 3 --input " + out), 2);
  EXPECT_NE(app.output().find("line 1 (frame 2): cannot write the UI dump"), std::string::npos) << app.output();
}

}  // namespace
