/*
 * Finds what lies under each pointer and calls the matching handler interfaces on it. Process
 * brings canvas layout up to date, then passes each touch, or the mouse, to Handle, which does the
 * hit test, updates the hover chain and takes the pointer through press, drag and release. Targets
 * are found by climbing from the hit object to the nearest ancestor that has an active handler of
 * the wanted kind. PointerState keeps a pointer's targets and flags between frames, keyed by
 * pointer id.
 */
#include "platform/ui/event_system.h"

#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_walk.h"
#include "platform/ui/collider.h"
#include "platform/ui/layout.h"

namespace platform {

namespace {

EventSystem* g_current = nullptr;

template <class I>
std::vector<I*> HandlersOn(SceneObject* obj) {
  std::vector<I*> out;
  if (!obj || obj->IsDestroyed()) return out;
  for (size_t i = 0; i < obj->componentCount(); ++i) {
    Component* c = obj->component(i);
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (I* h = dynamic_cast<I*>(c)) out.push_back(h);
  }
  return out;
}

template <class I>
SceneObject* FindHandler(SceneObject* obj) {
  // The search starts at the hit object itself, so a press on a button's label, which has no
  // handler of its own, reaches the button above it.
  for (SceneObject* o = obj; o != nullptr; o = o->parent()) {
    if (!HandlersOn<I>(o).empty()) return o;
  }
  return nullptr;
}

template <class I, class F>
void Execute(SceneObject* obj, F&& call) {
  // The handler list is built before the first call, so each component is checked again just
  // before its turn: one marked destroyed by an earlier handler is passed over.
  for (I* h : HandlersOn<I>(obj)) {
    auto* c = dynamic_cast<Component*>(h);
    if (c && !c->IsDestroyed()) call(*h);
  }
}

bool InsideQuad(const cv::Point2f q[4], Vec2 p, const ClipRect& clip) {
  // The clip rectangle is half-open: its left and bottom edges count as inside, its right and top
  // edges do not.
  if (clip.enabled && (p.x < clip.rect.x || p.y < clip.rect.y || p.x >= clip.rect.x + clip.rect.width ||
                       p.y >= clip.rect.y + clip.rect.height)) {
    return false;
  }
  int sign = 0;
  for (int k = 0; k < 4; ++k) {
    const cv::Point2f a = q[k], b = q[(k + 1) % 4];
    // The cross product's sign tells on which side of edge a-b the point lies. Inside a convex
    // quad the four signs agree, whichever way the corners wind. For the square (0,0), (0,10),
    // (10,10), (10,0) the point (5,5) gives -50 on each edge, while (15,5) gives -150, -50, then
    // +50 and is rejected. A zero, on the edge's line, decides nothing.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    if (s == 0) continue;
    if (sign == 0)
      sign = s;
    else if (s != sign)
      return false;
  }
  return true;
}

}  // namespace

// Remembers the system that was current so the destructor can put it back, which suits systems
// destroyed in the reverse order of their making.
EventSystem::EventSystem(Runtime& runtime) : runtime_(runtime), previous_(g_current) {
  g_current = this;
}

EventSystem::~EventSystem() {
  if (g_current == this) g_current = previous_;
}

EventSystem* EventSystem::current() {
  return g_current;
}

SceneObject* EventSystem::RaycastUI(Vec2 screen) const {
  SceneObject* hit = nullptr;
  for (auto& [canvas, camera] : CanvasWalk::CanvasesInDrawOrder(runtime_)) {
    UiDrawContext ctx;
    ctx.canvas = canvas;
    ctx.camera = camera;
    CanvasWalk::Visit(canvas->sceneObject(), ctx, [&](Graphic& g, const UiDrawContext& c) {
      if (!g.raycastTarget || !g.isActiveAndEnabled()) return;
      cv::Point2f q[4];
      g.PixelCorners(c, q);
      if (InsideQuad(q, screen, c.clip)) hit = &g.sceneObject();  // later drawn = on top
    });
  }
  return hit;
}

SceneObject* EventSystem::RaycastColliders(Vec2 screen) const {
  Camera* cam = Camera::main();
  if (!cam) {
    // With no main camera, the last camera in the list that draws to the screen, not to a texture,
    // stands in.
    const auto all = Camera::allCameras();
    for (auto it = all.rbegin(); it != all.rend() && !cam; ++it) {
      if (!(*it)->targetTexture()) cam = *it;
    }
  }
  if (!cam) return nullptr;
  SceneObject* best = nullptr;
  float bestDepth = 0;
  for (Scene* scene : {&runtime_.activeScene(), &runtime_.keptScene()}) {
    for (size_t i = 0; i < scene->rootCount(); ++i) {
      for (BoxCollider* b : scene->root(i)->GetComponentsInChildren<BoxCollider>(false)) {
        if (!b->isActiveAndEnabled()) continue;
        const int layer = b->sceneObject().layer();
        // The range test comes before the shift because cullingMask has one bit for each of the
        // layers 0 to 31. A collider on a layer the camera does not draw takes no hits.
        if (layer < 0 || layer >= 32 || !((cam->cullingMask >> layer) & 1u)) continue;
        // The screen point is projected back to the depth of the object's own position, so the
        // test happens in one plane per object. The smallest depth wins, and on a tie the first
        // one found stays.
        const float depth = cam->WorldToScreenPoint(b->sceneObject().worldPosition()).z;
        const Vec3 world = cam->ScreenToWorldPoint({screen.x, screen.y, depth});
        if (!b->ContainsWorldPoint(world)) continue;
        if (!best || depth < bestDepth) {
          best = &b->sceneObject();
          bestDepth = depth;
        }
      }
    }
  }
  return best;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // Pointers are ordered by id, so when there is no mouse entry the default -1 falls back to the
  // lowest finger id.
  if (it == pointers_.end() && pointerId == -1 && !pointers_.empty()) it = pointers_.begin();
  return it != pointers_.end() && it->second.overUi;
}

void EventSystem::SetSelectedGameObject(SceneObject* object) {
  SceneObject* old = selected_.get();
  if (old == object) return;
  // The new selection is stored before the callbacks run, so a handler that asks for the current
  // selection already gets the new object.
  selected_ = object;
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (object) Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

// Sends exits from the old object upwards and enters from the top of the new chain downwards,
// leaving shared ancestors alone. Moving from A/B/C to A/B/D exits C and enters D, while A and B
// hear nothing. A null hit has no common ancestor, so the whole old chain is exited.
void EventSystem::UpdateHover(PointerState& s, SceneObject* hit) {
  SceneObject* old = s.hovered.get();
  if (old == hit) return;
  // Exit from the old chain up to the common ancestor, enter the new chain below it.
  std::vector<SceneObject*> oldChain, newChain;
  for (SceneObject* o = old; o; o = o->parent()) oldChain.push_back(o);
  for (SceneObject* o = hit; o; o = o->parent()) newChain.push_back(o);
  SceneObject* common = nullptr;
  for (SceneObject* o : oldChain) {
    if (hit && hit->IsChildOf(o)) {
      common = o;
      break;
    }
  }
  s.data.pointerEnter = hit;
  for (SceneObject* o : oldChain) {
    if (o == common) break;
    Execute<IPointerExitHandler>(o, [&](IPointerExitHandler& h) { h.OnPointerExit(s.data); });
  }
  for (auto it = newChain.rbegin(); it != newChain.rend(); ++it) {
    if (common && (*it == common || common->IsChildOf(*it))) continue;
    Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(s.data); });
  }
  s.hovered = hit;
}

void EventSystem::Handle(int id, Vec2 pos, Vec2 delta, bool down, bool held, bool up, Vec2 scroll) {
  PointerState& s = pointers_[id];
  s.seen = true;
  PointerEventData& d = s.data;
  d.pointerId = id;
  d.position = pos;
  d.delta = delta;
  d.scrollDelta = scroll;
  SceneObject* hitUi = RaycastUI(pos);
  SceneObject* hit = hitUi ? hitUi : RaycastColliders(pos);
  s.overUi = hitUi != nullptr;
  UpdateHover(s, hit);
  // Down and up are tested separately, so a press and release within one frame run both blocks.
  if (down) {
    d.pressPosition = pos;
    d.eligibleForClick = true;
    d.dragging = false;
    // A press on something with no select handler above it passes null here and so clears the
    // selection.
    SetSelectedGameObject(FindHandler<ISelectHandler>(hit));
    SceneObject* press = FindHandler<IPointerDownHandler>(hit);
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    SceneObject* click = FindHandler<IPointerClickHandler>(hit);
    // The click handler's object stands in when nothing takes the down event. The click target is
    // also kept apart, because the release compares against it and not against pointerPress.
    d.pointerPress = press ? press : click;
    s.clickTarget = click;
    SceneObject* drag = FindHandler<IDragHandler>(hit);
    if (!drag) drag = FindHandler<IBeginDragHandler>(hit);
    d.pointerDrag = drag;
    s.pressed = true;
  } else if (s.pressed && held) {
    SceneObject* drag = d.pointerDrag.get();
    // The distance is measured from the press position, not summed over the path: with a threshold
    // of 10, an offset of (6, 8) is exactly 10 and starts the drag.
    if (drag && !d.dragging && std::hypot(pos.x - d.pressPosition.x, pos.y - d.pressPosition.y) >= dragThreshold) {
      d.dragging = true;
      Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
      SceneObject* press = d.pointerPress.get();
      // When the drag belongs to another object, such as a list around a button, the pressed
      // object gets its up event now and the click is given up. An object that handles both keeps
      // its click.
      if (press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
      }
    }
    if (d.dragging && drag && (delta.x != 0 || delta.y != 0)) {
      Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
    }
  }
  if (up && s.pressed) {
    Execute<IPointerUpHandler>(d.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    SceneObject* clickNow = FindHandler<IPointerClickHandler>(hit);
    // A click needs the same click handler under the pointer at press and at release.
    if (d.eligibleForClick && clickNow && clickNow == s.clickTarget.get()) {
      Execute<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
      Execute<IEndDragHandler>(d.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
    // Cleared only after the up, click and end-drag calls, which still read the press and drag
    // targets from the event data.
    s.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress = nullptr;
    d.pointerDrag = nullptr;
    s.clickTarget = nullptr;
    if (id >= 0) UpdateHover(s, nullptr);  // a lifted finger leaves what it touched
  }
  if (scroll.x != 0 || scroll.y != 0) {
    Execute<IScrollHandler>(FindHandler<IScrollHandler>(hit), [&](IScrollHandler& h) { h.OnScroll(d); });
  }
}

void EventSystem::Process() {
  // Layout runs before the hit tests so they use this frame's rectangles.
  for (Canvas* c : CanvasWalk::RootCanvases(runtime_)) {
    c->Refresh();
    UiLayout::Run(c->sceneObject());
  }
  for (auto& [id, s] : pointers_) s.seen = false;
  const int touches = Input::touchCount();
  if (touches > 0) {
    for (int i = 0; i < touches; ++i) {
      const Touch t = Input::GetTouch(i);
      const bool down = t.phase == TouchPhase::Began;
      const bool up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
      Handle(t.fingerId, t.position, t.deltaPosition, down, !up, up, {});
    }
  } else if (Input::mousePresent()) {
    const Vec3 m = Input::mousePosition();
    const Vec2 pos{m.x, m.y};
    const Vec2 delta{pos.x - lastMouse_.x, pos.y - lastMouse_.y};
    lastMouse_ = pos;
    Handle(-1, pos, delta, Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
           Input::mouseScrollDelta());
  }
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    // A pointer that sent nothing this frame leaves what it hovered and is dropped. A pressed one
    // is kept, so a later release can still finish its press.
    if (!it->second.seen && !it->second.pressed) {
      UpdateHover(it->second, nullptr);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
