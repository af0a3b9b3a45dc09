/*
 * Finds the canvases that head a UI tree, puts them in drawing order and walks a tree to hand its
 * graphics to a callback. CanvasesInDrawOrder builds on RootCanvases and pairs each canvas with
 * the camera that shows it, or with null for an overlay. Visit carries the pixel mapping and the
 * current clip in its context, which each mask on the way down can only narrow.
 */
#include "platform/ui/canvas_walk.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace CanvasWalk {

namespace {

ClipRect Intersect(const ClipRect& a, const RectInt& b) {
  ClipRect out;
  out.enabled = true;
  if (!a.enabled) {
    out.rect = b;
    return out;
  }
  const int x0 = std::max(a.rect.x, b.x), y0 = std::max(a.rect.y, b.y);
  const int x1 = std::min(a.rect.x + a.rect.width, b.x + b.width);
  const int y1 = std::min(a.rect.y + a.rect.height, b.y + b.height);
  // Rectangles that do not meet give size 0 with the clip still enabled, so nothing shows: spans 0
  // to 100 and 150 to 200 give x0 = 150, x1 = 100 and width 0.
  out.rect = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  return out;
}

bool InMask(uint32_t mask, int layer) {
  // The range check comes first because shifting a 32-bit value by a negative amount or by 32 or
  // more is undefined.
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

}  // namespace

std::vector<Canvas*> RootCanvases(Runtime& rt) {
  std::vector<Canvas*> out;
  for (Scene* scene : {&rt.activeScene(), &rt.keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      for (Canvas* c : scene->root(i)->GetComponentsInChildren<Canvas>(false)) {
        if (!c->isActiveAndEnabled()) continue;
        const SceneObject* p = c->sceneObject().parent();
        // The search starts at the parent, since starting at the object itself would find c. A
        // canvas below another one is left out here.
        if (!p || !p->GetComponentInParent<Canvas>()) out.push_back(c);
      }
    }
  }
  // The stable sort keeps canvases of equal order as collected, those of the active scene before
  // those of the kept scene.
  std::stable_sort(out.begin(), out.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

// The context is passed by value, so a clip set here reaches this object and its descendants but
// not its siblings. A destroyed or inactive object ends the walk for its whole subtree.
void Visit(SceneObject& obj, UiDrawContext ctx, const std::function<void(Graphic&, const UiDrawContext&)>& visit) {
  if (obj.IsDestroyed() || !obj.activeSelf()) return;
  if (RectMask2D* mask = obj.GetComponent<RectMask2D>(); mask && mask->enabled()) {
    if (RectTransform* rt = obj.GetComponent<RectTransform>()) {
      Vec3 w[4];
      rt->GetWorldCorners(w);
      // The corners may be rotated or flipped in pixels, so the clip is the upright box around the
      // four of them.
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const Vec3& p : w) {
        const cv::Point2f q = ctx.ToPixels(p);
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
      }
      // Edges are rounded, not the width, so masks that share an edge also share the pixel
      // boundary: 10.4 to 20.6 becomes 10 to 21, width 11.
      const int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
      ctx.clip = Intersect(
          ctx.clip, {ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0});
    }
  }
  // The object's own graphics come before those of its children, and its own mask already applies
  // to them.
  for (Graphic* g : obj.GetComponents<Graphic>()) {
    if (g->enabled()) visit(*g, ctx);
  }
  for (size_t i = 0; i < obj.childCount(); ++i) Visit(*obj.child(i), ctx, visit);
}

// A world-space canvas appears once for each on-screen camera whose mask includes its layer, and
// not at all if there is none.
std::vector<std::pair<Canvas*, const Camera*>> CanvasesInDrawOrder(Runtime& rt) {
  std::vector<std::pair<Canvas*, const Camera*>> out;
  const std::vector<Canvas*> roots = RootCanvases(rt);
  for (Camera* cam : Camera::allCameras()) {
    if (cam->targetTexture()) continue;  // off-screen cameras take no pointer
    for (Canvas* c : roots) {
      const bool bound = c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera == cam;
      const bool world = c->renderMode == RenderMode::WorldSpace && InMask(cam->cullingMask, c->sceneObject().layer());
      if (bound || world) out.emplace_back(c, cam);
    }
  }
  // Overlays follow all camera entries because they are drawn on top. A camera canvas without a
  // camera joins them, as Canvas::Refresh also places it over the screen.
  for (Canvas* c : roots) {
    if (c->renderMode == RenderMode::ScreenSpaceOverlay ||
        (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera)) {
      out.emplace_back(c, nullptr);
    }
  }
  return out;
}

}  // namespace CanvasWalk
}  // namespace platform
