/*
 * Draws boxes, labels and buttons straight into the target texture and decides clicks while
 * drawing. DrawAll walks the root objects of the active and the kept scene and hands each active,
 * enabled component a fresh Gui, so every component's layout column starts at the top again. Gui
 * keeps no memory between frames; the press that a later release must match lives in g_press,
 * which all buttons share.
 */
#include "platform/ui/immediate_gui.h"

#include <cmath>
#include <string>

#include "platform/input/input.h"
#include "platform/render/material.h"
#include "platform/render/raster.h"
#include "platform/render/texture.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/text_layout.h"

namespace platform {

namespace {

// The control pressed and not yet released, by its rectangle.
struct PressState {
  bool active = false;
  RectF rect;
};
PressState g_press;

bool Contains(const RectF& r, float x, float y) {
  // The right and far edges are excluded, so of two buttons that share an edge only one takes the
  // hit.
  return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

// The rectangle is a button's only identity between frames. The comparison is exact, so a button
// that moves or resizes while held gets no click.
bool SameRect(const RectF& a, const RectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

Gui::Gui(Texture& target, int) : target_(target) {}

RectF Gui::ToScreen(const RectF& g) const {
  // Flips y, as the target's origin is at the bottom: in a target 600 high, a box at y 10 with
  // height 30 gets its lower edge at 560.
  return {g.x, static_cast<float>(target_.height()) - g.y - g.height, g.width, g.height};
}

void Gui::Box(const RectF& rect) {
  static const Material kMaterial("UI/Default");
  const RectF s = ToScreen(rect);
  const cv::Point2f c[4] = {{s.x, s.y}, {s.x, s.y + s.height}, {s.x + s.width, s.y + s.height}, {s.x + s.width, s.y}};
  Raster::DrawQuad(target_, c, kMaterial, Color(0.15f, 0.15f, 0.15f, 0.85f), nullptr);
}

void Gui::Label(const RectF& rect, const std::string& text) {
  const RectF s = ToScreen(rect);
  TextSettings t;
  t.fontSize = fontSize;
  t.width = s.width;
  t.height = s.height;
  t.verticalOverflow = VerticalWrapMode::Overflow;
  TextLayoutEngine::Draw(target_, TextLayoutEngine::Layout(text, t), t, s.x, s.y, 1, textColor);
}

bool Gui::Button(const RectF& rect, const std::string& text) {
  Box(rect);
  const RectF s = ToScreen(rect);
  TextSettings t;
  t.fontSize = fontSize;
  t.width = s.width;
  t.height = s.height;
  t.alignment = TextAnchor::MiddleCenter;
  TextLayoutEngine::Draw(target_, TextLayoutEngine::Layout(text, t), t, s.x, s.y, 1, textColor);
  // The pointer in GUI pixels.
  const Vec3 m = Input::touchCount() > 0 ? Vec3{Input::GetTouch(0).position.x, Input::GetTouch(0).position.y, 0}
                                         : Input::mousePosition();
  const float gx = m.x, gy = static_cast<float>(target_.height()) - m.y;
  // The press is recorded before the release is tested, so a press and release within one frame
  // still count as a click.
  if (Input::GetMouseButtonDown(0) && Contains(rect, gx, gy)) g_press = {true, rect};
  if (Input::GetMouseButtonUp(0) && g_press.active && SameRect(g_press.rect, rect)) {
    g_press.active = false;
    // The release uses up the press either way; sliding off the button before letting go gives
    // false.
    return Contains(rect, gx, gy);
  }
  return false;
}

bool Gui::LayoutButton(const std::string& text, float width, float height) {
  const RectF r{0, cursorY_, width, height};
  cursorY_ += height;
  return Button(r, text);
}

void Gui::LayoutLabel(const std::string& text, float width) {
  TextSettings t;
  t.fontSize = fontSize;
  t.width = width;
  const float h = std::ceil(TextLayoutEngine::PreferredHeight(text, t));
  Label({0, cursorY_, width, h}, text);
  cursorY_ += h;
}

void ImmediateGui::DrawAll(Runtime& runtime, Texture& target) {
  // Drops a press that no button claimed on release. The release frame itself is spared, because
  // Button still needs the press then.
  if (!Input::GetMouseButton(0) && !Input::GetMouseButtonUp(0)) g_press.active = false;
  for (Scene* scene : {&runtime.activeScene(), &runtime.keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      for (ImmediateGui* g : scene->root(i)->GetComponentsInChildren<ImmediateGui>(false)) {
        if (!g->isActiveAndEnabled()) continue;
        Gui gui(target, static_cast<int>(runtime.time().frameCount));
        g->OnGUI(gui);
      }
    }
  }
}

}  // namespace platform
