// The scripted input of `kestralon run`: JSON Lines, one event a line, each at a frame of the
// run. Input events (tap, drag, hold, key, type) go into the same input queue the desktop
// window feeds, at the input step of their frame; dump and screenshot write what the screen
// shows after their frame is drawn. Points are pixels of the screen with the origin at the top
// left, or the path of an object on screen (the centre of its rectangle, found when the event
// starts). One finger does the taps, drags and holds: each starts after the previous release.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class Runtime;
}

// A point of the screen: pixels, origin top left; or an object's path ("Canvas/Panel/Button",
// or its last names "Panel/Button").
struct ScriptPoint {
  std::string path;  // empty: the pixel point
  float x = 0, y = 0;
};

struct ScriptEvent {
  enum class Kind { Tap, Drag, Hold, Key, Type, Dump, Screenshot };
  Kind kind = Kind::Tap;
  int line = 0;      // line of the script, from 1
  int frame = 0;     // frame of the run, from 1
  ScriptPoint at;    // tap, hold, drag start
  ScriptPoint to;    // drag end (a pixel point) unless `by`
  bool by = false;   // drag by (to.x, to.y) pixels from the start
  int frames = 0;    // drag: frames of movement; hold: frames held
  std::string text;  // key name, typed text or output file
  // Frame of the finger's release: a tap lifts at the next frame, a hold after `frames`
  // frames, a drag a frame after its last move; the event's frame for events without a finger.
  int lastPointerFrame() const;
  bool usesPointer() const { return kind == Kind::Tap || kind == Kind::Drag || kind == Kind::Hold; }
};

// Reads a script for a run of `lastFrame` frames on a screen of width x height pixels. Blank
// lines are allowed; any other line that is not one event, an event outside the run, or a
// gesture that overlaps the previous one is an error: false with `error` naming the line
// ("line 3: ..."). The events come back ordered by frame, lines of one frame in file order.
bool ParseRunScript(std::istream& in, int lastFrame, int width, int height, std::vector<ScriptEvent>& events,
                    std::string& error);

// Plays a parsed script on a runtime: BeforeFrame at the input step of each frame (before the
// input system reads its queue), AfterFrame once the frame is drawn. Both return false with
// error() set when an event cannot be carried out (an object path not on screen, a file that
// cannot be written); the run then stops.
class ScriptPlayer {
 public:
  ScriptPlayer(platform::Runtime& runtime, std::vector<ScriptEvent> events);

  bool BeforeFrame(int frame);
  bool AfterFrame(int frame);
  const std::string& error() const { return error_; }
  // Events not carried out yet.
  size_t pending() const { return events_.size() - nextOutput_; }

 private:
  struct Gesture {
    const ScriptEvent* event = nullptr;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, y up
  };
  bool Locate(const ScriptEvent& e, const ScriptPoint& p, float& x, float& y);
  bool Fail(const ScriptEvent& e, const std::string& what);

  platform::Runtime& runtime_;
  std::vector<ScriptEvent> events_;
  size_t nextInput_ = 0, nextOutput_ = 0;
  Gesture gesture_;  // the finger's gesture under way; event null when none
  std::string error_;
};
