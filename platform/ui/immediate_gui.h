// Immediate-mode drawing for developer test screens: a component derived from ImmediateGui
// draws buttons and labels in OnGUI each frame, after every camera and canvas, and learns in
// the same call whether a button was clicked (pressed and released inside it). Rectangles are
// GUI pixels: origin at the screen's top-left corner, y down. The Layout* calls stack elements
// in a column from the top-left corner.
#pragma once

#include <memory>
#include <string>

#include "platform/render/color.h"
#include "platform/render/sprite.h"
#include "platform/runtime/component.h"

namespace platform {

class Runtime;
class Texture;

class Gui {
 public:
  Gui(Texture& target, int frame);

  // A button with a centred label; true in the frame of a click on it.
  bool Button(const RectF& rect, const std::string& text);
  // A text in the rectangle, upper left, white.
  void Label(const RectF& rect, const std::string& text);
  // A dark box.
  void Box(const RectF& rect);
  // The same stacked in a column (width x height; a label takes its text's height).
  bool LayoutButton(const std::string& text, float width, float height);
  void LayoutLabel(const std::string& text, float width = 600);

  int fontSize = 24;
  Color textColor = Color::White();

 private:
  RectF ToScreen(const RectF& gui) const;
  Texture& target_;
  float cursorY_ = 0;
};

class ImmediateGui : public Component {
 public:
  // Draws this component's GUI; called once per frame while active and enabled.
  virtual void OnGUI(Gui& gui) = 0;

  // Draws every active, enabled ImmediateGui of the runtime into `target`.
  static void DrawAll(Runtime& runtime, Texture& target);
};

}  // namespace platform
