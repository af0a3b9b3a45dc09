#pragma once
// The iris scene's debug switch and its tuning panels: a corner toggle sets the detection
// controller's debug mode and shows the panels; the lens panel (picture only) steps the lens
// opacity, lens size, eye drop and eye-shape scale, reads the real iris size from a typed PD
// and offers the tracker look; the iris-size panel (live preview only) steps the desired iris
// size and the circle search's range and thresholds; the effect controls step skin tone,
// sharpen and LUT blend and switch the blur mode. Every control shows its read-out.

#include "platform/runtime/scene.h"

class IrisDetector;
namespace platform {
class SceneObject;
class Toggle;
}  // namespace platform

// Makes the full-screen root "DebugTuning" on `canvas`, hidden while debug mode is off. Made
// before the mode panels, so each mode's panel draws over it (Compare covers it).
platform::SceneObject* MakeIrisTuningRoot(platform::Scene& scene, platform::SceneObject* canvas,
                                          const IrisDetector& detector);
// Builds the panels under `root` (from MakeIrisTuningRoot) and the switch under `switchParent`
// (the Capture panel) and wires their read-outs into `detector`; returns the switch.
platform::Toggle* BuildIrisTuningPanel(platform::Scene& scene, platform::SceneObject* root,
                                       platform::SceneObject* switchParent, IrisDetector& detector);
