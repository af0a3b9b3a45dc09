/*
 * Creates objects in a scene and finds them by name or path. New objects go to the runtime's
 * Attach, which places them under their parent or scene, while lookups start at the roots and
 * leave the lower levels to SceneObject's searches. A destroyed object is skipped along with
 * everything below it.
 */
#include "platform/runtime/scene.h"

#include "platform/runtime/runtime.h"

namespace platform {

Scene::Scene(Runtime& runtime, std::string name, bool kept) : runtime_(&runtime), name_(std::move(name)), kept_(kept) {}

Scene::~Scene() = default;

SceneObject* Scene::CreateObject(std::string name, SceneObject* parent) {
  // A destroyed parent counts as none, so the object becomes a root of this scene.
  if (parent != nullptr && parent->IsDestroyed()) parent = nullptr;
  Scene& target = parent ? parent->scene() : *this;
  std::unique_ptr<SceneObject> object(new SceneObject(*runtime_, target, std::move(name)));
  SceneObject* raw = object.get();
  runtime_->Attach(std::move(object), target, parent);
  return raw;
}

SceneObject* Scene::root(size_t index) const {
  return index < roots_.size() ? roots_[index].get() : nullptr;
}

SceneObject* Scene::Find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  const size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    for (const auto& r : roots_) {
      if (r->IsDestroyed()) continue;
      if (r->name() == nameOrPath) return r.get();
      if (SceneObject* found = r->FindDescendant(nameOrPath)) return found;
    }
    return nullptr;
  }
  if (slash == 0) {  // "/root/child": anchored at a root
    const std::string_view rest = nameOrPath.substr(1);
    // For "/a/b/c", first is "a" and FindChild gets "b/c"; for "/a", next is npos and the root
    // itself is the answer.
    const size_t next = rest.find('/');
    const std::string_view first = rest.substr(0, next);
    for (const auto& r : roots_) {
      if (r->IsDestroyed() || r->name() != first) continue;
      if (next == std::string_view::npos) return r.get();
      if (SceneObject* found = r->FindChild(rest.substr(next + 1))) return found;
    }
    return nullptr;
  }
  // "a/b": the first object named a (at any depth) that has the path b below it.
  const std::string_view first = nameOrPath.substr(0, slash);
  const std::string_view rest = nameOrPath.substr(slash + 1);
  std::vector<const SceneObject*> stack;
  // Pushed in reverse so that the first root is popped first, which gives depth-first order. An
  // object named a without the path b still has its children searched.
  for (size_t i = roots_.size(); i-- > 0;) stack.push_back(roots_[i].get());
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (o->IsDestroyed()) continue;
    if (o->name() == first) {
      if (SceneObject* found = o->FindChild(rest)) return found;
    }
    for (size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
  }
  return nullptr;
}

}  // namespace platform
