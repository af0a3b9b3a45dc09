/*
 * Rebuilds one two-point segment in every late update from the current positions of two markers,
 * so the line follows markers that moved earlier in the frame. No position is kept between frames,
 * and a hidden or unset marker empties the line until both are active again.
 */
#include "scenes/result/result_box_line.h"

#include "platform/render/line_renderer.h"
#include "platform/runtime/scene_object.h"

void ResultBoxLine::LateUpdate() {
  auto* line = GetComponent<platform::LineRenderer>();
  if (line == nullptr) return;
  if (!a || !b || !a->activeInHierarchy() || !b->activeInHierarchy()) {
    line->SetPositionCount(0);
    return;
  }
  const platform::Vec3 p = a->worldPosition(), q = b->worldPosition();
  constexpr float z = -1;  // in front of the picture
  platform::Vec3 from, to;
  // With a at (10, 90) and b at (60, 20), Top runs from (10, 90) to (60, 90) and Inner from (60,
  // 90) to (60, 20).
  switch (edge) {
    case Edge::Top:
      from = {p.x, p.y, z}, to = {q.x, p.y, z};
      break;
    case Edge::Bottom:
      from = {p.x, q.y, z}, to = {q.x, q.y, z};
      break;
    case Edge::Outer:
      from = {p.x, p.y, z}, to = {p.x, q.y, z};
      break;
    case Edge::Inner:
      from = {q.x, p.y, z}, to = {q.x, q.y, z};
      break;
    case Edge::Drop:
      from = {p.x, p.y, z}, to = {p.x, q.y, z};
      break;
    case Edge::Tick:
      from = {p.x - kTickHalfLength, p.y, z}, to = {p.x + kTickHalfLength, p.y, z};
      break;
  }
  line->useWorldSpace = true;
  line->SetPositionCount(2);  // no allocation once the line has its two points
  line->SetPosition(0, from);
  line->SetPosition(1, to);
}
