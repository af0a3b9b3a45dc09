// A small built-in scene for the desktop window and its tests, "WindowDemo": a camera over a
// textured quad, a triangle fan and a line, and an overlay canvas with a title, a button that
// counts taps, a toggle pair and a text input. The back key (Escape) quits; a volume key shows
// its notice. Everything in it is deterministic, so a window frame equals a headless frame.
#pragma once

namespace platform {

class SceneRegistry;

constexpr const char* kWindowDemoScene = "WindowDemo";

// Registers "WindowDemo".
void RegisterWindowDemoScene(SceneRegistry& registry);

}  // namespace platform
