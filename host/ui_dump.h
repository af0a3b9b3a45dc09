// What the screen shows, read back for scripts and tests of `kestralon run`: every visible UI
// element and result marker with its screen rectangle, the screen mode of the measuring scene
// and the result values it shows. Read it between frames (after a frame is drawn).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {
class Runtime;
class SceneObject;
}  // namespace platform

// One element of the screen. A button, toggle or input field is one element with the text of
// its label; the graphics inside it are listed only for finding by path.
struct UiElement {
  const platform::SceneObject* object = nullptr;
  std::string path;                           // "Canvas/Panel/Button"
  std::string type;                           // text, button, toggle, input, image or marker
  std::string text;                           // shown text ("" for images and markers)
  std::string key;                            // localization key of a localized label; "" for other texts
  int missingGlyphs = -1;                     // characters of the text no font draws; -1 without a text
  bool cut = false;                           // the text does not show whole in its rectangle
  float x = 0, y = 0, width = 0, height = 0;  // screen pixels, origin top left
  bool interactable = false;
  bool isToggle = false, on = false;
  std::string role;  // markers: right_eye, left_eye, right_upper_outer, ...
  bool hasPosition = false;
  float px = 0, py = 0;  // markers: pixels of the captured picture, origin top left
  bool listed = true;    // false: part of a listed element, or drawn invisibly
};

// Every element of the screen in drawing order (markers last), listed or not.
std::vector<UiElement> CollectUiElements(platform::Runtime& runtime);
// Centre of the topmost element at `path` (exactly, or the last names of its path), screen
// pixels with the origin top left; false when no such element is on screen.
bool FindOnScreen(platform::Runtime& runtime, const std::string& path, float& x, float& y);
// The dump: {"scene", "frame", "mode", "elements", "values"}; `frame` the frames run so far.
nlohmann::ordered_json DumpUi(platform::Runtime& runtime, int frame);
// Writes the screen image of the last frame as PNG; false when it cannot be written.
bool WriteScreenPng(const std::string& file);
// Writes DumpUi to `file`; false with `error` when it cannot be written.
bool WriteUiDump(platform::Runtime& runtime, int frame, const std::string& file, std::string& error);
