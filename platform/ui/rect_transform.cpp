/*
 * Derives a UI rectangle from its parent's and keeps the anchored position and the object's local
 * position in step. Sizes are computed up the parent chain on each call, not stored. Sync
 * recognises an outside move by comparing the local position with the one last written here, so
 * code that writes the local position must record it in written_ as well.
 */
#include "platform/ui/rect_transform.h"

#include <vector>

#include "platform/runtime/scene_object.h"

namespace platform {

RectTransform* RectOf(const SceneObject* object) {
  return object ? object->GetComponent<RectTransform>() : nullptr;
}

RectTransform* RectTransform::ParentRect() const {
  return RectOf(sceneObject().parent());
}

Vec2 RectTransform::size() const {
  Vec2 parent{0, 0};
  if (RectTransform* p = ParentRect()) parent = p->size();
  // With a parent 400 wide, anchors 0.25 and 0.75 and a delta of 100, the width is 200 + 100 =
  // 300. Without a parent rectangle the size is the delta alone.
  return {parent.x * (anchorMax.x - anchorMin.x) + sizeDelta_.x, parent.y * (anchorMax.y - anchorMin.y) + sizeDelta_.y};
}

RectF RectTransform::rect() const {
  const Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vec2 RectTransform::AnchorReference() const {
  RectF p{0, 0, 0, 0};
  if (RectTransform* parent = ParentRect()) p = parent->rect();
  return {p.x + p.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x),
          p.y + p.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y)};
}

void RectTransform::Sync() const {
  SceneObject& obj = sceneObject();
  const Vec3 lp = obj.localPosition();
  const Vec2 ref = AnchorReference();
  // The first sync also lands here, so a position set before it is kept. When neither case holds,
  // anchored_ stands and a changed reference point moves the object instead.
  if (!synced_ || lp.x != written_.x || lp.y != written_.y) {
    anchored_ = {lp.x - ref.x, lp.y - ref.y};  // written from outside: it is the new truth
  }
  const Vec3 next{ref.x + anchored_.x, ref.y + anchored_.y, lp.z};
  if (next.x != lp.x || next.y != lp.y) obj.SetLocalPosition(next);
  written_ = next;
  synced_ = true;
}

void RectTransform::SyncChain() const {
  std::vector<const RectTransform*> chain;
  // World corners depend on the ancestors' positions too, so those are synced as well, up to the
  // first parent without a rectangle.
  for (const RectTransform* r = this; r != nullptr; r = r->ParentRect()) chain.push_back(r);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

Vec2 RectTransform::anchoredPosition() const {
  Sync();
  return anchored_;
}

void RectTransform::SetAnchoredPosition(Vec2 position) {
  Sync();
  anchored_ = position;
  synced_ = true;
  const Vec2 ref = AnchorReference();
  Vec3 lp = sceneObject().localPosition();
  lp.x = ref.x + position.x;
  lp.y = ref.y + position.y;
  sceneObject().SetLocalPosition(lp);
  // Recorded so that the next Sync does not take this write for an outside move.
  written_ = lp;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
  Vec2 parent{0, 0};
  if (RectTransform* p = ParentRect()) parent = p->size();
  if (axis == Axis::Horizontal) {
    sizeDelta_.x = value - parent.x * (anchorMax.x - anchorMin.x);
  } else {
    sizeDelta_.y = value - parent.y * (anchorMax.y - anchorMin.y);
  }
}

Vec2 RectTransform::offsetMin() const {
  const Vec2 a = anchoredPosition();
  return {a.x - sizeDelta_.x * pivot.x, a.y - sizeDelta_.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  const Vec2 a = anchoredPosition();
  return {a.x + sizeDelta_.x * (1 - pivot.x), a.y + sizeDelta_.y * (1 - pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 value) {
  // Read before the delta changes, since this corner must stay put. With a right offset of 100, a
  // new left offset of 20 and pivot 0.5, the delta becomes 80 and the anchored x 60.
  const Vec2 max = offsetMax();
  sizeDelta_ = {max.x - value.x, max.y - value.y};
  SetAnchoredPosition({value.x + sizeDelta_.x * pivot.x, value.y + sizeDelta_.y * pivot.y});
}

void RectTransform::SetOffsetMax(Vec2 value) {
  const Vec2 min = offsetMin();
  sizeDelta_ = {value.x - min.x, value.y - min.y};
  SetAnchoredPosition({min.x + sizeDelta_.x * pivot.x, min.y + sizeDelta_.y * pivot.y});
}

void RectTransform::Set(Vec2 anchorLow, Vec2 anchorHigh, Vec2 pivotPoint, Vec2 anchored, Vec2 sizeValue) {
  // Anchors and pivot go first because SetAnchoredPosition computes the reference point from them.
  anchorMin = anchorLow;
  anchorMax = anchorHigh;
  pivot = pivotPoint;
  sizeDelta_ = sizeValue;
  SetAnchoredPosition(anchored);
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
  SyncChain();
  const RectF r = rect();
  const SceneObject& obj = sceneObject();
  corners[0] = obj.TransformPoint({r.x, r.y, 0});
  corners[1] = obj.TransformPoint({r.x, r.y + r.height, 0});
  corners[2] = obj.TransformPoint({r.x + r.width, r.y + r.height, 0});
  corners[3] = obj.TransformPoint({r.x + r.width, r.y, 0});
}

}  // namespace platform
