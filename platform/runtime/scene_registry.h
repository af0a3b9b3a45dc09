// The scenes the app knows, each built in code by a builder function under its name
// ("JigDetector_Android", "Detector_Android", the start-up scene). Hosts register every
// builder once; Runtime::LoadScene looks the name up here.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;

// Creates the scene's objects and components and wires them. Awake and OnEnable of what it
// creates run after it returns, in creation order, so the builder may set fields first.
using SceneBuilder = std::function<void(Scene& scene)>;

class SceneRegistry {
 public:
  // Registers or replaces the builder of a scene; false for an empty name or no builder.
  bool Register(std::string name, SceneBuilder builder);
  bool Contains(std::string_view name) const;
  // The builder, or nullptr when the name is unknown.
  const SceneBuilder* Find(std::string_view name) const;
  // Registered names, sorted.
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, SceneBuilder, std::less<>> builders_;
};

}  // namespace platform
