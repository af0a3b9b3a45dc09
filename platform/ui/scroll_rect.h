// A scroll view: dragging inside it (or the wheel) moves its content rectangle within the
// viewport, clamped so the content never leaves a gap while it is larger than the viewport.
// Put a RectMask2D on the viewport to clip the content to it.
#pragma once

#include <memory>

#include "platform/runtime/clone_map.h"
#include "platform/runtime/event.h"
#include "platform/runtime/ref.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"

namespace platform {

class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rectangle when not set
  bool horizontal = true;
  bool vertical = true;
  float scrollSensitivity = 20.0f;  // canvas units per wheel step
  Event<Vec2> onValueChanged;       // normalized position after each move

  // 0..1 per axis: x 0 = left edge shown, y 1 = top edge shown. (0, 1) when nothing scrolls.
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 position);
  // Moves the content by canvas units and clamps it.
  void ScrollBy(Vec2 units);

  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;
  void OnScroll(const PointerEventData& e) override;
  std::unique_ptr<Component> Clone() const override;
  void OnCloned(const CloneMap& map) override;

 private:
  RectTransform* View() const;
  // Content and viewport edges in the viewport's space: x0, x1, y0, y1 each.
  void Bounds(float content[4], float view[4]) const;
  bool dragging_ = false;
};

}  // namespace platform
