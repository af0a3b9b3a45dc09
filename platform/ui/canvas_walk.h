// Walks the canvases of a runtime in drawing order, shared by the compositor (drawing) and the
// event system (hit tests), so what is hit is what is drawn on top.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/graphic.h"

namespace platform {

class Canvas;
class Runtime;
class SceneObject;

namespace CanvasWalk {

// Canvases that are not inside another canvas, active and enabled, by sorting order (stable).
std::vector<Canvas*> RootCanvases(Runtime& runtime);
// Visits every enabled graphic of the tree below `root` in drawing order (parents before
// children, siblings in order), with the context's clip narrowed by RectMask2D elements.
void Visit(SceneObject& root, UiDrawContext context, const std::function<void(Graphic&, const UiDrawContext&)>& visit);
// Every canvas of the runtime in drawing order, each with the camera that draws it (null for
// overlay canvases, which come last).
std::vector<std::pair<Canvas*, const class Camera*>> CanvasesInDrawOrder(Runtime& runtime);

}  // namespace CanvasWalk
}  // namespace platform
