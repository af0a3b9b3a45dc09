#include "platform/render/compositor.h"

#include <algorithm>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/screen.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/graphic.h"
#include "platform/ui/immediate_gui.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

namespace platform {
namespace Compositor {

namespace {

template <class T>
std::vector<T*> Collect(Runtime& rt) {
  std::vector<T*> out;
  for (Scene* scene : {&rt.activeScene(), &rt.keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      for (T* c : scene->root(i)->GetComponentsInChildren<T>(false)) {
        if (c->isActiveAndEnabled()) out.push_back(c);
      }
    }
  }
  return out;
}

bool InMask(uint32_t mask, int layer) { return layer >= 0 && layer < 32 && ((mask >> layer) & 1u); }

}  // namespace

void DrawCanvas(Canvas& canvas, Texture& target, const Camera* camera) {
  canvas.Refresh();
  UiLayout::Run(canvas.sceneObject());
  UiDrawContext ctx;
  ctx.target = &target;
  ctx.canvas = &canvas;
  ctx.camera = camera;
  CanvasWalk::Visit(canvas.sceneObject(), ctx,
                    [](Graphic& g, const UiDrawContext& c) { g.DrawGraphic(c); });
}

void RenderCamera(Camera& camera) {
  Runtime* rt = Runtime::Current();
  Texture& target = camera.targetTexture() ? static_cast<Texture&>(*camera.targetTexture())
                                           : static_cast<Texture&>(Screen::image());
  std::vector<ImageEffect*> effects;
  for (size_t i = 0; i < camera.sceneObject().componentCount(); ++i) {
    Component* c = camera.sceneObject().component(i);
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (auto* e = dynamic_cast<ImageEffect*>(c)) effects.push_back(e);
  }
  Texture* draw = &target;
  RenderTexturePtr& src = camera.effectSource_;
  RenderTexturePtr& dst = camera.effectDest_;
  if (!effects.empty()) {
    if (!src || src->width() != target.width() || src->height() != target.height()) {
      src = RenderTexture::Create(target.width(), target.height());
      dst = RenderTexture::Create(target.width(), target.height());
    }
    target.pixels().copyTo(src->pixels());
    draw = src.get();
  }
  RenderContext ctx;
  ctx.target = draw;
  ctx.camera = &camera;
  ctx.clip.enabled = true;
  ctx.clip.rect = {static_cast<int>(camera.rectX * target.width() + 0.5f),
                   static_cast<int>(camera.rectY * target.height() + 0.5f), camera.pixelWidth(),
                   camera.pixelHeight()};
  if (camera.clearFlags == CameraClearFlags::SolidColor) {
    Raster::Clear(*draw, camera.backgroundColor, ctx.clip);
  }
  if (rt) {
    struct Item {
      Renderer* renderer;
      float depth;
      size_t order;
    };
    std::vector<Item> items;
    size_t order = 0;
    for (Renderer* r : Collect<Renderer>(*rt)) {
      if (!InMask(camera.cullingMask, r->sceneObject().layer())) continue;
      items.push_back({r, camera.WorldToScreenPoint(r->sceneObject().worldPosition()).z, order++});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
      }
      return a.depth > b.depth;  // farther first
    });
    for (const Item& it : items) it.renderer->Draw(ctx);
    for (Canvas* c : CanvasWalk::RootCanvases(*rt)) {
      const bool bound = c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera == &camera;
      const bool world = c->renderMode == RenderMode::WorldSpace &&
                         InMask(camera.cullingMask, c->sceneObject().layer());
      if (bound || world) DrawCanvas(*c, *draw, &camera);
    }
  }
  if (!effects.empty()) {
    for (ImageEffect* e : effects) {
      dst->Release();
      e->OnRenderImage(*src, *dst);
      std::swap(src, dst);
    }
    src->pixels().copyTo(target.pixels());
  }
}

void RenderFrame(Runtime& runtime) {
  Raster::Clear(Screen::image(), Color::Black());
  for (Camera* c : Camera::allCameras()) RenderCamera(*c);
  for (Canvas* c : CanvasWalk::RootCanvases(runtime)) {
    if (c->renderMode == RenderMode::ScreenSpaceOverlay ||
        (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera)) {
      DrawCanvas(*c, Screen::image(), nullptr);
    }
  }
  ImmediateGui::DrawAll(runtime, Screen::image());
}

}  // namespace Compositor
}  // namespace platform
