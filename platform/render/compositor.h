// The software compositor: each frame it clears the screen to black, renders every enabled
// camera in depth order (renderers of its culling layers, then the canvases bound to it, then
// its after-render hooks), then draws the screen-space overlay canvases in sorting order and
// last the immediate-mode GUI. It runs at the frame loop's render step (FrameServices plugs it
// in); Camera::Render uses the same camera pass on demand. Toasts, when a source is set, are
// drawn over everything at the bottom of the screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

class Camera;
class Canvas;
class Runtime;
class Texture;

namespace Compositor {

// Draws the whole frame into Screen::image().
void RenderFrame(Runtime& runtime);
// One camera into its target (the screen or its render texture), with its hooks.
void RenderCamera(Camera& camera);
// Lays out and draws one canvas tree into `target` (overlay: canvas units are screen pixels;
// camera and world canvases map through `camera`).
void DrawCanvas(Canvas& canvas, Texture& target, const Camera* camera);
// The texts of the toasts on screen now, asked once per frame (the host wires it to the
// Android bridge's active toasts); an empty function draws none.
void SetToastSource(std::function<std::vector<std::string>()> source);
// Draws toast texts as dark boxes with white text near the bottom of `target`.
void DrawToasts(Texture& target, const std::vector<std::string>& texts);

}  // namespace Compositor
}  // namespace platform
