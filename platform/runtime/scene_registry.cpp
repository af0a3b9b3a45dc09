/*
 * Stores scene builders by name for later lookup; Find returns a pointer to the stored builder, or
 * nullptr for an unknown name, and Contains rests on it.
 */
#include "platform/runtime/scene_registry.h"

namespace platform {

bool SceneRegistry::Register(std::string name, SceneBuilder builder) {
  if (name.empty() || !builder) return false;
  // Registering a name again replaces its earlier builder.
  builders_.insert_or_assign(std::move(name), std::move(builder));
  return true;
}

bool SceneRegistry::Contains(std::string_view name) const {
  return Find(name) != nullptr;
}

const SceneBuilder* SceneRegistry::Find(std::string_view name) const {
  const auto it = builders_.find(name);
  return it == builders_.end() ? nullptr : &it->second;
}

std::vector<std::string> SceneRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) names.push_back(name);
  return names;
}

}  // namespace platform
