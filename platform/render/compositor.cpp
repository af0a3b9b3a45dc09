/*
 * Paints a frame back to front, so the order of the passes decides what ends up on top.
 * RenderFrame clears the screen image and calls RenderCamera for each camera. That pass gathers,
 * filters and sorts renderers, then hands the canvases it owns to DrawCanvas. The overlay pass
 * uses the same DrawCanvas with no camera. A camera with image effects draws into buffers kept on
 * the camera between frames, and its result is copied back to the target at the end. The toast
 * source is the one piece of state held here.
 */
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
#include "platform/ui/text_layout.h"

namespace platform {
namespace Compositor {

namespace {

// Roots of the active scene come before those of the kept scene. The stable sort in RenderCamera
// falls back on this order when two renderers tie.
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

std::function<std::vector<std::string>()>& ToastSource() {
  static std::function<std::vector<std::string>()> source;
  return source;
}

// The range test comes first because shifting a 32-bit mask by a negative count or by 32 or more
// is undefined. Mask 5 (binary 101) accepts layers 0 and 2.
bool InMask(uint32_t mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

}  // namespace

void DrawCanvas(Canvas& canvas, Texture& target, const Camera* camera) {
  // Layout runs after the refresh and before the walk, so the graphics are drawn with this frame's
  // rectangles.
  canvas.Refresh();
  UiLayout::Run(canvas.sceneObject());
  UiDrawContext ctx;
  ctx.target = &target;
  ctx.canvas = &canvas;
  ctx.camera = camera;
  CanvasWalk::Visit(canvas.sceneObject(), ctx, [](Graphic& g, const UiDrawContext& c) { g.DrawGraphic(c); });
}

void RenderCamera(Camera& camera) {
  Runtime* rt = Runtime::Current();
  Texture& target =
      camera.targetTexture() ? static_cast<Texture&>(*camera.targetTexture()) : static_cast<Texture&>(Screen::image());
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
    // Testing src alone is enough: both buffers are created together at one size, and the later
    // swaps only exchange them.
    if (!src || src->width() != target.width() || src->height() != target.height()) {
      src = RenderTexture::Create(target.width(), target.height());
      dst = RenderTexture::Create(target.width(), target.height());
    }
    // The buffer starts from the target's present pixels. Whatever the clear does not cover, such
    // as the area outside the viewport, would otherwise be replaced by stale buffer content on the
    // copy back.
    target.pixels().copyTo(src->pixels());
    draw = src.get();
  }
  RenderContext ctx;
  ctx.target = draw;
  ctx.camera = &camera;
  ctx.clip.enabled = true;
  // Adding 0.5 before the cast rounds to the nearest pixel: rectX 0.25 on a 1080-wide target gives
  // 270.5, so 270.
  ctx.clip.rect = {static_cast<int>(camera.rectX * target.width() + 0.5f),
                   static_cast<int>(camera.rectY * target.height() + 0.5f), camera.pixelWidth(), camera.pixelHeight()};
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
    // Sorting order wins over depth: a renderer of order 1 covers one of order 0 even when it is
    // farther away.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.renderer->sortingOrder != b.renderer->sortingOrder) {
        return a.renderer->sortingOrder < b.renderer->sortingOrder;
      }
      return a.depth > b.depth;  // farther first
    });
    for (const Item& it : items) it.renderer->Draw(ctx);
    // Canvases come after the whole renderer loop, so they cover renderers of any sorting order.
    for (Canvas* c : CanvasWalk::RootCanvases(*rt)) {
      const bool bound = c->renderMode == RenderMode::ScreenSpaceCamera && c->worldCamera == &camera;
      const bool world =
          c->renderMode == RenderMode::WorldSpace && InMask(camera.cullingMask, c->sceneObject().layer());
      if (bound || world) DrawCanvas(*c, *draw, &camera);
    }
  }
  if (!effects.empty()) {
    for (ImageEffect* e : effects) {
      dst->Release();
      e->OnRenderImage(*src, *dst);
      // The swap makes each effect's output the next one's input, and leaves the last result in
      // src.
      std::swap(src, dst);
    }
    src->pixels().copyTo(target.pixels());
  }
}

void RenderFrame(Runtime& runtime) {
  Raster::Clear(Screen::image(), Color::Black());
  for (Camera* c : Camera::allCameras()) RenderCamera(*c);
  for (Canvas* c : CanvasWalk::RootCanvases(runtime)) {
    // A camera-space canvas with no camera would be matched by no camera pass, so it is drawn here
    // as an overlay.
    if (c->renderMode == RenderMode::ScreenSpaceOverlay ||
        (c->renderMode == RenderMode::ScreenSpaceCamera && !c->worldCamera)) {
      DrawCanvas(*c, Screen::image(), nullptr);
    }
  }
  ImmediateGui::DrawAll(runtime, Screen::image());
  if (ToastSource()) DrawToasts(Screen::image(), ToastSource()());
}

void SetToastSource(std::function<std::vector<std::string>()> source) {
  ToastSource() = std::move(source);
}

void DrawToasts(Texture& target, const std::vector<std::string>& texts) {
  // Sized for the reference portrait width of 1080 pixels.
  const float s = static_cast<float>(target.width()) / 1080.0f;
  // The lowest box starts a tenth of the way up: y = 192 on a target 1920 high.
  float bottom = static_cast<float>(target.height()) * 0.1f;
  static const Material kBox("UI/Default");
  for (const std::string& text : texts) {
    TextSettings t;
    t.fontSize = 40;
    t.width = 900;
    t.alignment = TextAnchor::MiddleCenter;
    // Text wraps at 900 units and the box adds 80 of padding: a text 300 wide gets a box of 380,
    // and the widest box is 980.
    const float w = std::min(900.0f, TextLayoutEngine::PreferredWidth(text, t)) + 80;
    const float h = TextLayoutEngine::PreferredHeight(text, t) + 40;
    t.width = w;
    t.height = h;
    const float x0 = (target.width() - w * s) * 0.5f;
    const cv::Point2f c[4] = {{x0, bottom}, {x0, bottom + h * s}, {x0 + w * s, bottom + h * s}, {x0 + w * s, bottom}};
    Raster::DrawQuad(target, c, kBox, Color(0.2f, 0.2f, 0.2f, 0.9f), nullptr);
    TextLayoutEngine::Draw(target, TextLayoutEngine::Layout(text, t, s), t, x0, bottom, s, Color::White());
    // Later texts stack upwards, with a gap of 20 reference units.
    bottom += (h + 20) * s;
  }
}

}  // namespace Compositor
}  // namespace platform
