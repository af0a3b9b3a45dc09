// A scene object: a named node of a scene with a parent, ordered children, an active flag,
// a placement (Transform) and components. Objects are made by Scene::CreateObject,
// Runtime::CreateObject or Runtime::Instantiate and owned by their scene (roots) or parent.
// Destroy() takes effect at once (callbacks run, Refs read absent, lookups skip it); the
// memory is released at the end of the frame, so raw pointers stay valid until then.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/message.h"
#include "platform/runtime/ref.h"
#include "platform/runtime/transform.h"

namespace platform {

class Runtime;
class Scene;

class SceneObject : public Tracked {
 public:
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  Runtime& runtime() const { return *runtime_; }
  // The scene that holds this object (the kept-objects scene for objects kept across loads).
  Scene& scene() const { return *scene_; }
  Ref<SceneObject> ref() { return Ref<SceneObject>(this); }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  // Free tag and layer for the render and input layers; "" and 0 by default.
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // ---- hierarchy ----
  SceneObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  // The child at `index` in order, nullptr outside 0..childCount()-1.
  SceneObject* child(size_t index) const;
  // Position among its siblings (or among the scene's roots).
  size_t siblingIndex() const;
  // Moves this object under `parent` (nullptr: a root of the parent's scene, or of its own
  // scene), last among the children. With keepWorld the world placement is kept. Refused
  // (false) when `parent` is this object, one of its descendants, or destroyed.
  bool SetParent(SceneObject* parent, bool keepWorld = true);
  // True when `ancestor` is this object or lies above it.
  bool IsChildOf(const SceneObject* ancestor) const;
  // A descendant by name or by a relative path "a/b/c" of names, inactive ones included;
  // nullptr when none. Each step takes the first child of that name.
  SceneObject* FindChild(std::string_view path) const;
  // The first descendant (depth-first, pre-order) with that name, inactive ones included.
  SceneObject* FindDescendant(std::string_view name) const;
  // Path from the root, "root/child/grandchild".
  std::string path() const;

  // ---- activation ----
  bool activeSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool activeInHierarchy() const;
  // Activating calls Awake (first time) and OnEnable on the subtree's components; deactivating
  // calls OnDisable and stops their routines.
  void SetActive(bool active);

  // ---- placement ----
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Vec3 localPosition() const { return transform_.localPosition; }
  void SetLocalPosition(Vec3 p) { transform_.localPosition = p; }
  Vec3 worldPosition() const;
  void SetWorldPosition(Vec3 p);
  Quaternion worldRotation() const;
  void SetWorldRotation(Quaternion q);
  // Product of the scales along the parent chain (exact for unrotated or uniform scales).
  Vec3 lossyScale() const;
  // A point of this object's local space in world space, and back.
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;

  // ---- components ----
  // Adds a component made from the arguments; its Awake and OnEnable run at once when the
  // object is active in the hierarchy (deferred inside a scene build or copy). nullptr when
  // the object is destroyed.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // The first live component of type T (or derived) on this object; nullptr when none.
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // The first T on this object or below (depth-first); inactive objects only with the flag.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The first T on this object or above.
  template <class T>
  T* GetComponentInParent() const;
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t index) const;

  // ---- messages ----
  // Delivers the message to every component of this object that answers it (enabled or not),
  // in component order. A destroyed object ignores it silently; an inactive one receives
  // nothing (an error in ReceiverRequired mode, like no receiver). Returns the number of
  // components that took it.
  int SendMessage(std::string_view method, const MessageArg& arg = {},
                  MessageMode mode = MessageMode::ReceiverRequired);
  // A text literal argument is a string (never a truth value).
  template <size_t N>
  int SendMessage(std::string_view method, const char (&text)[N], MessageMode mode = MessageMode::ReceiverRequired) {
    return SendMessage(method, MessageArg(std::string(text)), mode);
  }
  // The same to this object and every active descendant, depth-first.
  int BroadcastMessage(std::string_view method, const MessageArg& arg = {},
                       MessageMode mode = MessageMode::ReceiverRequired);

  // Destroys this object, its children and its components (see the header comment).
  void Destroy();

 private:
  friend class Runtime;
  friend class Scene;

  SceneObject(Runtime& runtime, Scene& scene, std::string name);
  Component* AttachComponent(std::unique_ptr<Component> component);
  int DeliverMessage(std::string_view method, const MessageArg& arg);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

  Runtime* runtime_;
  Scene* scene_;
  SceneObject* parent_ = nullptr;
  std::string name_;
  std::string tag_;
  int layer_ = 0;
  bool activeSelf_ = true;
  Transform transform_;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// ---- templates ----

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  return AttachComponent(std::move(component)) ? raw : nullptr;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (T* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
void SceneObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const {
  if (IsDestroyed()) return;
  if (!includeInactive && !activeInHierarchy()) return;
  for (const auto& c : components_) {
    if (c->IsDestroyed()) continue;
    if (T* t = dynamic_cast<T*>(c.get())) {
      out.push_back(t);
      if (firstOnly) return;
    }
  }
  for (const auto& child : children_) {
    child->CollectInChildren(out, includeInactive, firstOnly);
    if (firstOnly && !out.empty()) return;
  }
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, true);
  return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  CollectInChildren(out, includeInactive, false);
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
  for (const SceneObject* o = this; o != nullptr; o = o->parent_) {
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}

}  // namespace platform
