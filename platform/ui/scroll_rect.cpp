/*
 * Scrolls by moving the content's anchored position and then measuring both rectangles in the
 * viewport's space to correct any overshoot. Drag, wheel and SetNormalizedPosition all go through
 * ScrollBy, which does the clamping and raises onValueChanged.
 */
#include "platform/ui/scroll_rect.h"

#include <algorithm>

#include "platform/runtime/scene_object.h"
#include "platform/ui/canvas.h"

namespace platform {

RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// Needs a content and a view; callers check both first. Corners 0 and 2 are the lower-left and
// upper-right ones, enough for the four edges.
void ScrollRect::Bounds(float c[4], float v[4]) const {
  RectTransform* ct = content.get();
  RectTransform* vt = View();
  Vec3 cw[4], vw[4];
  ct->GetWorldCorners(cw);
  vt->GetWorldCorners(vw);
  const SceneObject& vo = vt->sceneObject();
  const Vec3 c0 = vo.InverseTransformPoint(cw[0]), c2 = vo.InverseTransformPoint(cw[2]);
  const Vec3 v0 = vo.InverseTransformPoint(vw[0]), v2 = vo.InverseTransformPoint(vw[2]);
  c[0] = c0.x;
  c[1] = c2.x;
  c[2] = c0.y;
  c[3] = c2.y;
  v[0] = v0.x;
  v[1] = v2.x;
  v[2] = v0.y;
  v[3] = v2.y;
}

void ScrollRect::ScrollBy(Vec2 units) {
  RectTransform* ct = content.get();
  if (!ct || !View()) return;
  Vec2 a = ct->anchoredPosition();
  if (horizontal) a.x += units.x;
  if (vertical) a.y += units.y;
  ct->SetAnchoredPosition(a);
  // Clamp: a larger content covers the viewport; a smaller one keeps its left / top edge.
  float c[4], v[4];
  Bounds(c, v);
  float dx = 0, dy = 0;
  // For a view of 0..100, content at 20..320 is pulled back by -20 and content at -250..50 is
  // pushed by 50. Wider content cannot leave a gap on both sides, so at most one test applies.
  if (c[1] - c[0] > v[1] - v[0]) {
    if (c[0] > v[0]) dx = v[0] - c[0];
    if (c[1] < v[1]) dx = v[1] - c[1];
  } else {
    dx = v[0] - c[0];
  }
  if (c[3] - c[2] > v[3] - v[2]) {
    if (c[3] < v[3]) dy = v[3] - c[3];
    if (c[2] > v[2]) dy = v[2] - c[2];
  } else {
    dy = v[3] - c[3];
  }
  if (!horizontal) dx = 0;
  if (!vertical) dy = 0;
  if (dx != 0 || dy != 0) ct->SetAnchoredPosition({ct->anchoredPosition().x + dx, ct->anchoredPosition().y + dy});
  onValueChanged.Invoke(normalizedPosition());
}

Vec2 ScrollRect::normalizedPosition() const {
  if (!content.get() || !View()) return {0, 1};
  float c[4], v[4];
  Bounds(c, v);
  const float freeX = (c[1] - c[0]) - (v[1] - v[0]);
  const float freeY = (c[3] - c[2]) - (v[3] - v[2]);
  // Content at -50..250 in a view of 0..100 has 200 units of free travel, giving 50 / 200 = 0.25.
  const float x = freeX > 0 ? (v[0] - c[0]) / freeX : 0.0f;
  const float y = freeY > 0 ? (v[2] - c[2]) / freeY : 1.0f;
  return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

void ScrollRect::SetNormalizedPosition(Vec2 p) {
  if (!content.get() || !View()) return;
  float c[4], v[4];
  Bounds(c, v);
  const float freeX = (c[1] - c[0]) - (v[1] - v[0]);
  const float freeY = (c[3] - c[2]) - (v[3] - v[2]);
  // Inverse of normalizedPosition: 0.25 with 200 free units puts the left edge 50 before the
  // view's. An axis with no free travel asks for no move, and values outside 0..1 are left to
  // ScrollBy's clamp.
  const float wantX = freeX > 0 ? v[0] - p.x * freeX : c[0];
  const float wantY = freeY > 0 ? v[2] - p.y * freeY : c[2];
  ScrollBy({wantX - c[0], wantY - c[2]});
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
  dragging_ = true;
}
void ScrollRect::OnEndDrag(const PointerEventData&) {
  dragging_ = false;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_) return;
  const Canvas* canvas = sceneObject().GetComponentInParent<Canvas>();
  const float s = canvas ? canvas->scaleFactor() : 1.0f;
  // Deltas come in screen pixels: 30 pixels at a scale factor of 2 move the content 15 canvas
  // units.
  ScrollBy({e.delta.x / s, e.delta.y / s});
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  ScrollBy({-e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

void ScrollRect::OnCloned(const CloneMap& map) {
  content = map.Map(content);
  viewport = map.Map(viewport);
}

std::unique_ptr<Component> ScrollRect::Clone() const {
  // Fields are copied by hand, so a new setting must be added here. Listeners and the drag flag
  // start fresh, and both references name the original's objects until OnCloned maps them.
  auto copy = std::make_unique<ScrollRect>();
  copy->content = content;
  copy->viewport = viewport;
  copy->horizontal = horizontal;
  copy->vertical = vertical;
  copy->scrollSensitivity = scrollSensitivity;
  return copy;
}

}  // namespace platform
