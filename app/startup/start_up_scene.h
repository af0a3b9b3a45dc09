#pragma once
// The start-up scene, built in code: the logo splash, the terms panel (two pages, the second
// swapped for company-logo index 6) and the language panel with the language list, wired to
// AuthManager and AuthLogoAnimation. It is the first scene every host loads.

#include "platform/runtime/scene.h"
#include "platform/runtime/scene_registry.h"

// Name under which the start-up scene is registered.
inline constexpr const char* kStartUpSceneName = "StartUp";

// Creates the scene's objects and wires them.
void BuildStartUpScene(platform::Scene& scene);
// Registers BuildStartUpScene under kStartUpSceneName; false when the registry refuses it.
bool RegisterStartUpScene(platform::SceneRegistry& registry);
