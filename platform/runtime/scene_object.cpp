/*
 * Implements the object tree: moving, activation, lookup, world placement and messages. World
 * values are not stored but computed through the parent chain on each call, so a change to an
 * ancestor shows at once. Moves go through the runtime's Detach and Attach. SetParent and
 * SetActive compare activeInHierarchy before and after, and call ActivateTree or DeactivateTree
 * only when it really changed.
 */
#include "platform/runtime/scene_object.h"

#include <cmath>

#include "platform/log/log.h"
#include "platform/runtime/runtime.h"

namespace platform {

SceneObject::SceneObject(Runtime& runtime, Scene& scene, std::string name)
    : runtime_(&runtime), scene_(&scene), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::child(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

size_t SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == this) return i;
  }
  // Also returned when the object is not in the list, so 0 alone does not prove it is first.
  return 0;
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (o == ancestor) return true;
  }
  return false;
}

bool SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  if (IsDestroyed()) return false;
  // IsChildOf counts the object itself, so this one test rules out both self-parenting and cycles.
  if (parent != nullptr && (parent->IsDestroyed() || parent->IsChildOf(this))) return false;
  if (parent == parent_ && parent != nullptr) return true;
  // These must be read before Detach, because they are computed through the old parent chain.
  const Vec3 worldPos = worldPosition();
  const Quaternion worldRot = worldRotation();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = activeInHierarchy();

  Scene& target = parent ? parent->scene() : *scene_;
  runtime_->Attach(runtime_->Detach(*this), target, parent);

  if (keepWorld) {
    SetWorldPosition(worldPos);
    SetWorldRotation(worldRot);
    const Vec3 parentScale = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3; where the parent
    // scale is 0, the world value is kept as the local one.
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    transform_.localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                             divide(worldScale.z, parentScale.z)};
  }
  // Compared only after the placement is restored, so callbacks run by the activation see the
  // object where it will stay.
  const bool nowActive = activeInHierarchy();
  if (wasActive && !nowActive) runtime_->DeactivateTree(*this);
  if (!wasActive && nowActive) runtime_->ActivateTree(*this);
  return true;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    if (step.empty()) continue;
    const SceneObject* next = nullptr;
    for (const auto& c : current->children_) {
      if (!c->IsDestroyed() && c->name_ == step) {
        next = c.get();
        break;
      }
    }
    // There is no backtracking: if the first child a lacks b, "a/b" fails even when a second child
    // a has one.
    if (next == nullptr) return nullptr;
    current = next;
  }
  // An empty path, or one made only of slashes, never leaves this object and yields nullptr.
  return current == this ? nullptr : const_cast<SceneObject*>(current);
}

SceneObject* SceneObject::FindDescendant(std::string_view name) const {
  for (const auto& c : children_) {
    if (c->IsDestroyed()) continue;
    if (c->name_ == name) return c.get();
    if (SceneObject* found = c->FindDescendant(name)) return found;
  }
  return nullptr;
}

std::string SceneObject::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (!o->activeSelf_ || o->IsDestroyed()) return false;
  }
  return true;
}

void SceneObject::SetActive(bool active) {
  if (IsDestroyed() || activeSelf_ == active) return;
  const bool wasActive = activeInHierarchy();
  // Under an inactive ancestor only the flag changes, since activeInHierarchy is false both before
  // and after.
  activeSelf_ = active;
  const bool nowActive = activeInHierarchy();
  if (wasActive && !nowActive) runtime_->DeactivateTree(*this);
  if (!wasActive && nowActive) runtime_->ActivateTree(*this);
}

Quaternion SceneObject::worldRotation() const {
  return parent_ ? parent_->worldRotation() * transform_.localRotation : transform_.localRotation;
}

void SceneObject::SetWorldRotation(Quaternion q) {
  // World rotation is parent * local, so the local part is the parent's inverse * q, in that
  // order.
  transform_.localRotation = parent_ ? parent_->worldRotation().Inverse() * q : q;
}

Vec3 SceneObject::lossyScale() const {
  return parent_ ? Vec3::Scale(parent_->lossyScale(), transform_.localScale) : transform_.localScale;
}

Vec3 SceneObject::worldPosition() const {
  return parent_ ? parent_->TransformPoint(transform_.localPosition) : transform_.localPosition;
}

void SceneObject::SetWorldPosition(Vec3 p) {
  transform_.localPosition = parent_ ? parent_->InverseTransformPoint(p) : p;
}

// Scales, rotates, then translates; InverseTransformPoint undoes these in reverse. Unrotated at x
// = 10 with scale 2, local x = 3 becomes 16, and back (16 - 10) / 2 = 3.
Vec3 SceneObject::TransformPoint(Vec3 local) const {
  return worldPosition() + worldRotation().Rotate(Vec3::Scale(lossyScale(), local));
}

Vec3 SceneObject::InverseTransformPoint(Vec3 world) const {
  const Vec3 v = worldRotation().Inverse().Rotate(world - worldPosition());
  const Vec3 s = lossyScale();
  // An axis scaled to 0 has lost its coordinate, so 0 is returned instead of dividing by zero.
  auto divide = [](float a, float b) { return b != 0.0f ? a / b : 0.0f; };
  return {divide(v.x, s.x), divide(v.y, s.y), divide(v.z, s.z)};
}

// The index counts live components only: with the second of three destroyed, index 1 gives the
// third and index 2 gives nullptr.
Component* SceneObject::component(size_t index) const {
  size_t live = 0;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (live++ == index) return c.get();
  }
  return nullptr;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  if (IsDestroyed()) {
    LogError("AddComponent on the destroyed object " + name_);
    return nullptr;
  }
  Component* raw = component.get();
  // The owner must be set before OnComponentAttached, which may run Awake at once, and
  // GetComponent reads object_.
  raw->object_ = this;
  components_.push_back(std::move(component));
  runtime_->OnComponentAttached(*raw);
  return raw;
}

int SceneObject::DeliverMessage(std::string_view method, const MessageArg& arg) {
  int taken = 0;
  // Handlers may add components or destroy this object, so the loop goes by index and checks the
  // size and the destroyed state anew on each pass.
  for (size_t i = 0; i < components_.size() && !IsDestroyed(); ++i) {
    Component* c = components_[i].get();
    if (!c->IsDestroyed() && c->ReceiveMessage(method, arg)) ++taken;
  }
  return taken;
}

int SceneObject::SendMessage(std::string_view method, const MessageArg& arg, MessageMode mode) {
  if (IsDestroyed()) return 0;
  const int taken = activeInHierarchy() ? DeliverMessage(method, arg) : 0;
  if (taken == 0 && mode == MessageMode::ReceiverRequired) {
    LogError("SendMessage " + std::string(method) + " has no receiver on " + name_);
  }
  return taken;
}

int SceneObject::BroadcastMessage(std::string_view method, const MessageArg& arg, MessageMode mode) {
  if (IsDestroyed()) return 0;
  int taken = 0;
  Ref<SceneObject> self(this);
  if (activeInHierarchy()) {
    taken += DeliverMessage(method, arg);
    // A handler may destroy this object; self then reads absent, which ends the loop and
    // suppresses the error below.
    for (size_t i = 0; self && i < children_.size(); ++i) {
      // Children are asked with NotRequired, so a missing receiver is reported once, for the
      // total, by the object where the broadcast began.
      taken += children_[i]->BroadcastMessage(method, arg, MessageMode::NotRequired);
    }
  }
  if (taken == 0 && mode == MessageMode::ReceiverRequired && self) {
    LogError("BroadcastMessage " + std::string(method) + " has no receiver on " + name_);
  }
  return taken;
}

void SceneObject::Destroy() {
  runtime_->Destroy(this);
}

}  // namespace platform
