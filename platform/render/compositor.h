// The software compositor: each frame it clears the screen to black, renders every enabled
// camera in depth order (renderers of its culling layers, then the canvases bound to it, then
// its after-render hooks), then draws the screen-space overlay canvases in sorting order and
// last the immediate-mode GUI. It runs at the frame loop's render step (FrameServices plugs it
// in); Camera::Render uses the same camera pass on demand.
#pragma once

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

}  // namespace Compositor
}  // namespace platform
