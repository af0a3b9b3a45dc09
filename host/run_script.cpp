/*
 * Turns a script of JSON lines into a checked list of events in frame order, then plays that list
 * on a runtime. ParseRunScript hands one line at a time to LineParser, sorts what comes back and
 * refuses gestures that overlap. ScriptPlayer walks the sorted list with two separate cursors,
 * BeforeFrame for input and AfterFrame for files, so both must be called with rising frame
 * numbers. The player leans on what the parser has checked: known key names, at least one frame in
 * a drag, one gesture at a time.
 */
#include "host/run_script.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <nlohmann/json.hpp>
#include <set>

#include "host/ui_dump.h"
#include "platform/input/device_keys.h"
#include "platform/input/input.h"
#include "platform/render/screen.h"
#include "platform/runtime/runtime.h"

namespace {

using json = nlohmann::json;

// One parser serves the whole script; error() belongs to the line that failed last. Fail returns
// false, so a check can store its message and leave in one statement.
class LineParser {
 public:
  LineParser(int lastFrame, int width, int height) : lastFrame_(lastFrame), width_(width), height_(height) {}

  // One event from a parsed line; false with error().
  bool Parse(const json& doc, ScriptEvent& e) {
    if (!doc.is_object()) return Fail("an event is a JSON object");
    static const std::set<std::string> kActions = {"tap", "drag", "hold", "key", "type", "dump", "screenshot"};
    std::string action;
    for (const auto& [key, value] : doc.items()) {
      // "frames" passes at the top level beside "hold" alone; a tap with "frames" is refused as an
      // unknown key, and a drag carries its own inside its object.
      if (key == "frame" || (key == "frames" && doc.contains("hold"))) continue;
      if (!kActions.count(key)) return Fail("unknown key \"" + key + "\"");
      if (!action.empty()) return Fail("one event a line: both \"" + action + "\" and \"" + key + "\"");
      action = key;
    }
    if (action.empty()) return Fail("no event (tap, drag, hold, key, type, dump or screenshot)");
    if (!Integer(doc, "frame", 1, lastFrame_, e.frame)) return false;
    // The loop above found this key in the document. The const operator[] needs that, as it cannot
    // insert a missing key.
    const json& v = doc[action];
    if (action == "tap") {
      e.kind = ScriptEvent::Kind::Tap;
      return Point(v, "tap", e.at);
    }
    if (action == "hold") {
      e.kind = ScriptEvent::Kind::Hold;
      return Point(v, "hold", e.at) && Integer(doc, "frames", 1, lastFrame_, e.frames);
    }
    if (action == "drag") {
      e.kind = ScriptEvent::Kind::Drag;
      if (!v.is_object()) return Fail("\"drag\" takes {\"from\", \"to\" or \"by\", \"frames\"}");
      for (const auto& [key, value] : v.items()) {
        if (key != "from" && key != "to" && key != "by" && key != "frames")
          return Fail("unknown key \"" + key + "\" in \"drag\"");
      }
      if (!v.contains("from")) return Fail("\"drag\" needs \"from\"");
      // The two are equal when both are present or both are missing, so exactly one passes.
      if (v.contains("to") == v.contains("by")) return Fail("\"drag\" needs one of \"to\" and \"by\"");
      // The minimum of 1 also keeps BeforeFrame from dividing by zero when it spreads the drag
      // over its frames.
      if (!Point(v["from"], "from", e.at) || !Integer(v, "frames", 1, lastFrame_, e.frames)) return false;
      e.by = v.contains("by");
      // An offset may be negative, such as [-40, 0], so it is not held to the screen's bounds.
      if (e.by) return Pair(v["by"], "by", e.to.x, e.to.y, false);
      // The end is read as a pair of pixels, not as a Point: an object path is refused here and
      // e.to.path stays empty.
      return Pair(v["to"], "to", e.to.x, e.to.y, true);
    }
    if (!v.is_string() || v.get<std::string>().empty()) return Fail("\"" + action + "\" takes a non-empty string");
    e.text = v.get<std::string>();
    if (action == "key") {
      e.kind = ScriptEvent::Kind::Key;
      // The lookup is a test of the name; BeforeFrame looks the key up again from the text.
      platform::DeviceKey key;
      if (!platform::DeviceKeyByName(e.text, key))
        return Fail("unknown key \"" + e.text + "\" (VolumeUp, VolumeDown, Escape, Left, Right, Up, Down)");
      return true;
    }
    e.kind = action == "type"   ? ScriptEvent::Kind::Type
             : action == "dump" ? ScriptEvent::Kind::Dump
                                : ScriptEvent::Kind::Screenshot;
    return true;
  }

  const std::string& error() const { return error_; }
  bool Fail(const std::string& what) {
    error_ = what;
    return false;
  }

 private:
  bool Integer(const json& doc, const char* key, int low, int high, int& out) {
    const auto it = doc.find(key);
    if (it == doc.end()) return Fail(std::string("\"") + key + "\" is missing");
    // 5 passes and 5.0 does not. The range is compared as long long, before the value is narrowed
    // to int.
    if (!it->is_number_integer() || it->get<long long>() < low || it->get<long long>() > high) {
      return Fail(std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high));
    }
    out = it->get<int>();
    return true;
  }
  // [x, y] of finite numbers; on the screen when `onScreen`.
  bool Pair(const json& v, const char* what, float& x, float& y, bool onScreen) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
      return Fail(std::string("\"") + what + "\" takes [x, y]");
    const double px = v[0].get<double>(), py = v[1].get<double>();
    if (!std::isfinite(px) || !std::isfinite(py)) return Fail(std::string("\"") + what + "\" takes finite numbers");
    // The far edges are outside: on a screen 1080 wide, x = 1079 passes and x = 1080 fails.
    if (onScreen && (px < 0 || py < 0 || px >= width_ || py >= height_)) {
      return Fail(std::string("\"") + what + "\" lies off the " + std::to_string(width_) + " x " +
                  std::to_string(height_) + " screen");
    }
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    return true;
  }
  // A path is stored as written. Whether an object answers to it shows when Locate looks for it
  // during the run.
  bool Point(const json& v, const char* what, ScriptPoint& p) {
    if (v.is_string()) {
      p.path = v.get<std::string>();
      if (p.path.empty()) return Fail(std::string("\"") + what + "\" takes [x, y] or an object path");
      return true;
    }
    if (!v.is_array()) return Fail(std::string("\"") + what + "\" takes [x, y] or an object path");
    return Pair(v, what, p.x, p.y, true);
  }

  int lastFrame_, width_, height_;
  std::string error_;
};

}  // namespace

// With frame 10 and frames 5, a hold is released at 15; a drag moves on frames 11 to 15 and is
// released at 16. A tap at 10 is released at 11.
int ScriptEvent::lastPointerFrame() const {
  switch (kind) {
    case Kind::Tap:
      return frame + 1;
    case Kind::Hold:
      return frame + frames;
    case Kind::Drag:
      return frame + frames + 1;
    default:
      return frame;
  }
}

// On failure `events` may still hold the lines read before the bad one, so use it after a true
// return.
bool ParseRunScript(std::istream& in, int lastFrame, int width, int height, std::vector<ScriptEvent>& events,
                    std::string& error) {
  events.clear();
  LineParser parser(lastFrame, width, height);
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // An empty line passes this test too, since all_of is true for an empty range. The loop header
    // counts skipped lines, so messages keep the file's numbering.
    if (std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); })) continue;
    // The false turns exceptions off: bad JSON comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    ScriptEvent e;
    e.line = line;
    if (doc.is_discarded()) {
      error = "line " + std::to_string(line) + ": not JSON";
      return false;
    }
    if (!parser.Parse(doc, e)) {
      error = "line " + std::to_string(line) + ": " + parser.error();
      return false;
    }
    // The finger must be up by the end of the run: with 100 frames, a tap at frame 100 is refused
    // because it lifts at 101.
    if (e.usesPointer() && e.lastPointerFrame() > lastFrame) {
      error = "line " + std::to_string(line) + ": the finger is released at frame " +
              std::to_string(e.lastPointerFrame()) + ", after the last frame " + std::to_string(lastFrame);
      return false;
    }
    events.push_back(std::move(e));
  }
  // Both of the player's cursors stop at the first event of a later frame, so they need this
  // order.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  // One finger: a gesture starts after the previous one's release.
  const ScriptEvent* previous = nullptr;
  for (const ScriptEvent& e : events) {
    if (!e.usesPointer()) continue;
    // The release frame itself is still taken: after a tap at 10, released at 11, the next gesture
    // may start at 12.
    if (previous && e.frame <= previous->lastPointerFrame()) {
      error = "line " + std::to_string(e.line) + ": starts at frame " + std::to_string(e.frame) +
              " while the gesture of line " + std::to_string(previous->line) + " lasts until frame " +
              std::to_string(previous->lastPointerFrame());
      return false;
    }
    previous = &e;
  }
  return true;
}

ScriptPlayer::ScriptPlayer(platform::Runtime& runtime, std::vector<ScriptEvent> events)
    : runtime_(runtime), events_(std::move(events)) {}

bool ScriptPlayer::Fail(const ScriptEvent& e, const std::string& what) {
  error_ = "line " + std::to_string(e.line) + " (frame " + std::to_string(e.frame) + "): " + what;
  return false;
}

// Pixel points and object centres both count y from the top, so they share one flip: on a screen
// 2000 high, y = 300 becomes 1700. x and y are written on success alone.
bool ScriptPlayer::Locate(const ScriptEvent& e, const ScriptPoint& p, float& x, float& y) {
  float sx = p.x, sy = p.y;
  if (!p.path.empty() && !FindOnScreen(runtime_, p.path, sx, sy))
    return Fail(e, "no object \"" + p.path + "\" on the screen");
  x = sx;
  y = static_cast<float>(platform::Screen::height()) - sy;  // the input's screen space has y up
  return true;
}

// The gesture under way is advanced before new events start. On failure the cursor stays on the
// event that failed.
bool ScriptPlayer::BeforeFrame(int frame) {
  platform::InputSystem& in = platform::InputSystem::Get();
  // The finger's gesture under way: moves, then the release.
  if (const ScriptEvent* g = gesture_.event) {
    const int elapsed = frame - g->frame;
    if (frame >= g->lastPointerFrame()) {
      in.TouchUp(0, gesture_.x1, gesture_.y1);
      gesture_ = {};
    } else if (g->kind == ScriptEvent::Kind::Drag) {
      // A drag of 4 frames gives 0.25, 0.5, 0.75 and 1, so the finger reaches its end point one
      // frame before the release.
      const float t = static_cast<float>(elapsed) / static_cast<float>(g->frames);
      in.TouchMove(0, gesture_.x0 + (gesture_.x1 - gesture_.x0) * t, gesture_.y0 + (gesture_.y1 - gesture_.y0) * t);
    }
  }
  for (; nextInput_ < events_.size() && events_[nextInput_].frame <= frame; ++nextInput_) {
    const ScriptEvent& e = events_[nextInput_];
    switch (e.kind) {
      case ScriptEvent::Kind::Tap:
      case ScriptEvent::Kind::Hold:
      case ScriptEvent::Kind::Drag: {
        Gesture g;
        g.event = &e;
        // Both ends are located before TouchDown, so a missing object leaves no finger pressed.
        if (!Locate(e, e.at, g.x0, g.y0)) return false;
        g.x1 = g.x0;
        g.y1 = g.y0;
        if (e.kind == ScriptEvent::Kind::Drag) {
          if (e.by) {
            g.x1 = g.x0 + e.to.x;
            g.y1 = g.y0 - e.to.y;  // script y runs down
          } else if (!Locate(e, e.to, g.x1, g.y1)) {
            return false;
          }
        }
        // The event pointer leads into events_, which must not change while a gesture runs.
        gesture_ = g;
        in.TouchDown(0, g.x0, g.y0);
        break;
      }
      case ScriptEvent::Kind::Key: {
        platform::DeviceKey key;
        // The result can be ignored because ParseRunScript refuses unknown key names.
        platform::DeviceKeyByName(e.text, key);
        platform::PressDeviceKey(runtime_, key);
        break;
      }
      case ScriptEvent::Kind::Type:
        in.Text(e.text);
        break;
      case ScriptEvent::Kind::Dump:
      case ScriptEvent::Kind::Screenshot:
        break;
    }
  }
  return true;
}

// This cursor passes over input events as well, so pending() counts them until their frame is
// drawn. A file that fails to write leaves its event pending.
bool ScriptPlayer::AfterFrame(int frame) {
  for (; nextOutput_ < events_.size() && events_[nextOutput_].frame <= frame; ++nextOutput_) {
    const ScriptEvent& e = events_[nextOutput_];
    if (e.kind == ScriptEvent::Kind::Dump) {
      std::string error;
      if (!WriteUiDump(runtime_, frame, e.text, error)) return Fail(e, error);
    } else if (e.kind == ScriptEvent::Kind::Screenshot && !WriteScreenPng(e.text)) {
      return Fail(e, "cannot write the screenshot " + e.text);
    }
  }
  return true;
}
