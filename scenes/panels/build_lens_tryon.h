#pragma once
// The contact-lens try-on of both measuring scenes, placed into the screen flow's Result and
// Compare panels: the lens catalog browser (grid of the catalog's lenses, bottom brand bar and
// colour swatches, line-up list, titles) in a lens panel that slides up from the bottom, the
// three-step filter popup that opens when the try-on first shows, the four snapshot slots
// (ScreenshotSave on the flow controller's object) in a strip that slides down from the top,
// day/night, and the Compare panel with the four snapshots, their enlarged views and sharing.

#include <functional>

#include "platform/runtime/scene.h"

class IrisDetector;
class LensSortPopup;
class LoadDB;
class LoadDBimg;
class ScreenshotSave;
class UIControl;
namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

struct LensTryOnObjects {
  LoadDB* catalog = nullptr;                      // query state, on "LensCatalog"
  LoadDBimg* grid = nullptr;                      // grid and bottom-bar builder
  LensSortPopup* popup = nullptr;                 // filter popup
  ScreenshotSave* slots = nullptr;                // snapshot slots on the flow controller's object
  platform::SceneObject* lensPanel = nullptr;     // slides between y -650 and 0
  platform::SceneObject* slotPanel = nullptr;     // slides between y 235 and 0
  platform::SceneObject* comparePanel = nullptr;  // the Compare mode's panel
  platform::SceneObject* view = nullptr;          // the object the try-on's views are in
};

// Number of snapshot slots.
inline constexpr int kSnapshotSlots = 4;

// Fills the Result (3) and Compare (4) panels of `ui` and wires the try-on into `ui` and
// `detector`; `mainCamera` is the view the snapshots keep. Back goes to the Detect mode.
LensTryOnObjects BuildLensTryOn(platform::Scene& scene, platform::SceneObject* canvas, UIControl& ui,
                                IrisDetector& detector, platform::Camera& mainCamera);
// The same with the try-on's views in `view` (a full-screen object shown in the Result mode) and
// its Back running `back`; the Compare mode's panel is filled as above.
LensTryOnObjects BuildLensTryOnView(platform::Scene& scene, platform::SceneObject* canvas, UIControl& ui,
                                    IrisDetector& detector, platform::Camera& mainCamera, platform::SceneObject* view,
                                    std::function<void()> back);
