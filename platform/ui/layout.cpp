/*
 * Sizes and places UI rectangles from the top of an object tree down. UiLayout::Run first fits an
 * object to its content, then lets its layout group arrange the children, and only then descends,
 * so a nested group works with the size its parent gave it. Preferred sizes flow the other way: a
 * group asks UiLayout::PreferredSize for its children, which may ask a nested group in turn. Both
 * directions use LayoutChildren, so measuring and placing consider the same children.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace platform {

namespace {

// Collects the children that take part in layout, in child order; the others get no space and no
// gap.
std::vector<RectTransform*> LayoutChildren(const SceneObject& obj) {
  std::vector<RectTransform*> out;
  for (size_t i = 0; i < obj.childCount(); ++i) {
    SceneObject* c = obj.child(i);
    if (!c || c->IsDestroyed() || !c->activeSelf()) continue;
    RectTransform* rt = c->GetComponent<RectTransform>();
    if (!rt) continue;
    if (const LayoutElement* le = c->GetComponent<LayoutElement>(); le && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Places `child` with its top-left corner `left`, `top` units in from the parent's top-left
// corner and the given size.
void Place(RectTransform& child, float left, float top, float w, float h) {
  // Both anchors sit on the parent's top-left corner, so the size delta is the size itself and the
  // position counts from that corner.
  child.anchorMin = child.anchorMax = {0.0f, 1.0f};
  child.SetSizeDelta({w, h});
  // The position is that of the pivot, with y up, hence the minus. A 100 x 40 child with a centred
  // pivot at left 10, top 20 gets (60, -40).
  child.SetAnchoredPosition({left + child.pivot.x * w, -(top + (1.0f - child.pivot.y) * h)});
}

float AlignOffset(float free, int part) {
  // Part 0 puts nothing before the content, 1 half of the free space, 2 all of it. Free space may
  // be negative: -20 with part 1 gives -10, so the content sticks out equally on both sides.
  return part == 0 ? 0 : part == 1 ? free * 0.5f : free;
}

}  // namespace

// The first source that answers wins: a non-negative LayoutElement value, then an enabled group,
// then the largest enabled graphic. Each axis is decided separately, so an element may fix the
// width and leave the height to the content.
float UiLayout::PreferredSize(const SceneObject& obj, int axis) {
  if (const LayoutElement* le = obj.GetComponent<LayoutElement>()) {
    const float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
    if (v >= 0) return v;
  }
  if (const LayoutGroup* g = obj.GetComponent<LayoutGroup>(); g && g->enabled()) {
    return g->PreferredSize(axis);
  }
  float best = 0;
  for (const Graphic* g : obj.GetComponents<Graphic>()) {
    if (!g->enabled()) continue;
    best = std::max(best, axis == 0 ? g->preferredWidth() : g->preferredHeight());
  }
  return best;
}

// ---- horizontal and vertical ----

float HorizontalOrVerticalLayoutGroup::PreferredSize(int axis) const {
  const auto children = LayoutChildren(sceneObject());
  // True when the axis is the stacking direction. Along it the sizes and gaps add up, across it
  // the largest child counts: heights 30, 40 and 50 with spacing 5 and padding 10 above and below
  // give 150 in a column.
  const bool along = (axis == 1) == vertical_;
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  float total = 0;
  for (RectTransform* c : children) {
    const float s = control ? UiLayout::PreferredSize(c->sceneObject(), axis) : (axis == 0 ? c->size().x : c->size().y);
    total = along ? total + s : std::max(total, s);
  }
  if (along && children.size() > 1) total += spacing * static_cast<float>(children.size() - 1);
  const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
  return total + pad;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const auto children = LayoutChildren(sceneObject());
  if (children.empty()) return;
  const Vec2 size = self->size();
  const float innerW = size.x - padding.left - padding.right;
  const float innerH = size.y - padding.top - padding.bottom;
  const int a = static_cast<int>(childAlignment);
  // The alignment value is read as a 3 x 3 table by rows: 5 gives column 2 and row 1, the right
  // end of the middle row.
  const int col = a % 3, row = a / 3;
  const size_t n = children.size();
  // Sizes along both axes.
  std::vector<float> w(n), h(n);
  for (size_t i = 0; i < n; ++i) {
    const SceneObject& o = children[i]->sceneObject();
    w[i] = childControlWidth ? UiLayout::PreferredSize(o, 0) : children[i]->size().x;
    h[i] = childControlHeight ? UiLayout::PreferredSize(o, 1) : children[i]->size().y;
  }
  const float gaps = spacing * static_cast<float>(n - 1);
  if (vertical_) {
    // Across the stacking direction each child can have the full inner width, as nothing shares
    // it.
    if (childControlWidth && childForceExpandWidth) std::fill(w.begin(), w.end(), innerW);
    float used = gaps;
    for (float v : h) used += v;
    // Only spare room is shared out, in equal parts: inner height 200 with 140 used gives three
    // children 20 more each. When the children need more than there is, they keep their sizes and
    // run over.
    if (childControlHeight && childForceExpandHeight && used < innerH) {
      const float extra = (innerH - used) / static_cast<float>(n);
      for (float& v : h) v += extra;
      // Nothing is left free now, so the alignment below adds no offset.
      used = innerH;
    }
    float top = padding.top + AlignOffset(innerH - used, row);
    for (size_t i = 0; i < n; ++i) {
      const float left = padding.left + AlignOffset(innerW - w[i], col);
      Place(*children[i], left, top, w[i], h[i]);
      top += h[i] + spacing;
    }
  } else {
    if (childControlHeight && childForceExpandHeight) std::fill(h.begin(), h.end(), innerH);
    float used = gaps;
    for (float v : w) used += v;
    if (childControlWidth && childForceExpandWidth && used < innerW) {
      const float extra = (innerW - used) / static_cast<float>(n);
      for (float& v : w) v += extra;
      used = innerW;
    }
    float left = padding.left + AlignOffset(innerW - used, col);
    for (size_t i = 0; i < n; ++i) {
      const float top = padding.top + AlignOffset(innerH - h[i], row);
      Place(*children[i], left, top, w[i], h[i]);
      left += w[i] + spacing;
    }
  }
}

// ---- grid ----

int GridLayoutGroup::Columns(int count, float width) const {
  switch (constraint) {
    case Constraint::FixedColumnCount:
      return std::max(1, constraintCount);
    case Constraint::FixedRowCount: {
      const int rows = std::max(1, constraintCount);
      // Rounds up so that all cells fit: 7 cells in 3 rows need 3 columns.
      return std::max(1, (count + rows - 1) / rows);
    }
    case Constraint::Flexible:
      break;
  }
  const float inner = width - padding.left - padding.right;
  // A row has one gap fewer than cells, so one spacing is added before dividing: inner width 320,
  // cells of 100 and spacing 10 give 330 / 110 = 3. The small addend keeps a rounding error from
  // losing a column that just fits.
  const int cols = static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x)));
  return std::max(1, cols);
}

float GridLayoutGroup::PreferredSize(int axis) const {
  const int n = static_cast<int>(LayoutChildren(sceneObject()).size());
  const RectTransform* self = GetComponent<RectTransform>();
  int cols = 1;
  if (axis == 0) {
    // A flexible grid does not look at its current width here but aims at a near-square block: 10
    // cells ask for 4 columns.
    cols = constraint == Constraint::Flexible
               ? std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))))
               : Columns(n, 0);
    return padding.left + padding.right + cols * cellSize.x + std::max(0, cols - 1) * spacing.x;
  }
  // The height depends on the current width, so the width must be settled first; Run fits the
  // horizontal axis before the vertical one for this.
  cols = Columns(n, self ? self->size().x : 0);
  const int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  return padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
}

void GridLayoutGroup::Arrange() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  const auto children = LayoutChildren(sceneObject());
  const int n = static_cast<int>(children.size());
  if (n == 0) return;
  const Vec2 size = self->size();
  int cols = Columns(n, size.x);
  int rows = (n + cols - 1) / cols;
  // Filling by columns makes the row count lead, and the columns follow from it: 5 cells with room
  // for 4 columns give 2 rows, then 3 columns. The alignment below thus uses the block really
  // filled.
  if (startAxis == Axis::Vertical && constraint != Constraint::FixedColumnCount) {
    rows = constraint == Constraint::FixedRowCount ? std::max(1, constraintCount) : rows;
    cols = (n + rows - 1) / rows;
  }
  const float blockW = cols * cellSize.x + (cols - 1) * spacing.x;
  const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  const int a = static_cast<int>(childAlignment);
  const float x0 = padding.left + AlignOffset(size.x - padding.left - padding.right - blockW, a % 3);
  const float y0 = padding.top + AlignOffset(size.y - padding.top - padding.bottom - blockH, a / 3);
  const bool right = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool lower = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int c = startAxis == Axis::Horizontal ? i % cols : i / rows;
    int r = startAxis == Axis::Horizontal ? i / cols : i % rows;
    // Mirrors the index inside the block: with 3 columns, cell 3 moves from column 0 to column 2.
    // The start corner changes only the filling order; where the block lies is up to
    // childAlignment.
    if (right) c = cols - 1 - c;
    if (lower) r = rows - 1 - r;
    Place(*children[static_cast<size_t>(i)], x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y),
          cellSize.x, cellSize.y);
  }
}

// ---- the pass ----

void UiLayout::Run(SceneObject& obj) {
  // Skips the whole subtree, not just this object.
  if (obj.IsDestroyed() || !obj.activeSelf()) return;
  RectTransform* rt = obj.GetComponent<RectTransform>();
  if (rt) {
    rt->Sync();
    if (const ContentSizeFitter* f = obj.GetComponent<ContentSizeFitter>(); f && f->enabled()) {
      if (f->horizontalFit != ContentSizeFitter::FitMode::Unconstrained) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, PreferredSize(obj, 0));
      }
      if (f->verticalFit != ContentSizeFitter::FitMode::Unconstrained) {
        rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, PreferredSize(obj, 1));
      }
    }
    if (LayoutGroup* g = obj.GetComponent<LayoutGroup>(); g && g->enabled()) g->Arrange();
  }
  // Objects without a RectTransform are passed through, so rectangles below them are still laid
  // out.
  for (size_t i = 0; i < obj.childCount(); ++i) Run(*obj.child(i));
}

}  // namespace platform
