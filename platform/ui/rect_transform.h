// The rectangle of a UI element: anchors in its parent's rectangle, a pivot, a size delta and
// an anchored position (the pivot's offset from the anchor reference point), in canvas units
// with y up. The object's local position stays the truth for everything else: writing it (as
// scenes do with SetLocalPosition) moves the anchored position with it, and a change of the
// parent's size moves the element as its anchors say at the next sync (each frame, before
// layout, drawing and hit tests, and on every read here).
#pragma once

#include <memory>

#include "platform/render/sprite.h"
#include "platform/runtime/component.h"
#include "platform/runtime/transform.h"

namespace platform {

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  Vec2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent's rectangle
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};  // 0..1 of this rectangle

  Vec2 anchoredPosition() const;
  void SetAnchoredPosition(Vec2 position);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 size) { sizeDelta_ = size; }
  // Sets the size along one axis for the current anchors (sizeDelta follows).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Corners relative to the anchors (lower-left and upper-right), as the editor shows them.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 offset);
  void SetOffsetMax(Vec2 offset);
  // Anchors, pivot and size in one call (anchors equal: a fixed-size element).
  void Set(Vec2 anchorLow, Vec2 anchorHigh, Vec2 pivotPoint, Vec2 anchored, Vec2 size);

  // The rectangle in the element's own space (lower-left corner and size, canvas units).
  RectF rect() const;
  // Size of the rectangle, canvas units.
  Vec2 size() const;
  // World positions of the corners: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vec3 corners[4]) const;

  // Reconciles the local position with the anchored position (see the header comment).
  void Sync() const;

  std::unique_ptr<Component> Clone() const override { return CloneAs<RectTransform>(*this); }

 private:
  RectTransform* ParentRect() const;
  Vec2 AnchorReference() const;
  void SyncChain() const;

  Vec2 sizeDelta_{100.0f, 100.0f};
  mutable Vec2 anchored_;
  mutable Vec3 written_;
  mutable bool synced_ = false;
};

// The RectTransform of an object, or nullptr.
RectTransform* RectOf(const SceneObject* object);

}  // namespace platform
