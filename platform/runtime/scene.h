// A scene: the root objects of one loaded screen, built in code by a SceneBuilder (see
// scene_registry.h). The runtime holds the active scene and a second scene of objects kept
// across loads (Runtime::KeepAcrossLoads). A scene owns its roots; roots own their children.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/scene_object.h"

namespace platform {

class Runtime;

class Scene {
 public:
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  Runtime& runtime() const { return *runtime_; }
  // True for the scene of objects kept across loads.
  bool isKeptScene() const { return kept_; }

  // A new active object named `name`, last root of this scene or last child of `parent`
  // (which decides the scene when given).
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  size_t rootCount() const { return roots_.size(); }
  // The root at `index`, nullptr outside the range.
  SceneObject* root(size_t index) const;
  // An object by name, or by path "a/b" ("/a/b" starts at a root), inactive ones included;
  // nullptr when none. A plain name matches at any depth, depth-first.
  SceneObject* Find(std::string_view nameOrPath) const;

 private:
  friend class Runtime;
  friend class SceneObject;

  Scene(Runtime& runtime, std::string name, bool kept);

  Runtime* runtime_;
  std::string name_;
  bool kept_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace platform
