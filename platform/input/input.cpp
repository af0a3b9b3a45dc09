/*
 * Collects raw input as queued events and turns them, once per frame, into the state that the
 * Input calls read. The source methods append to one queue; NewFrame clears what lasts a single
 * frame, then hands the events to Apply in arrival order and stops at the first one that must
 * wait. Acceleration and the gyroscope values bypass the queue and are written directly. Sources,
 * frame step and readers all share the one object that Get returns.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace platform {

InputSystem& InputSystem::Get() {
  static InputSystem system;
  return system;
}

// Assigning a fresh object clears every field at once, so the mouse simulation setting is saved
// first and put back: it is configuration, not input state.
void InputSystem::Reset() {
  const bool simulate = simulateMouseWithTouches;
  *this = InputSystem();
  simulateMouseWithTouches = simulate;
}

void InputSystem::Push(Event e) {
  queue_.push_back(std::move(e));
}

namespace {
// The event type is a template parameter because InputSystem::Event is private: a free function
// cannot name it, while the member functions that call this one can.
template <class E, class K>
E MakeEvent(K kind, int id = 0, float x = 0, float y = 0) {
  E e;
  e.kind = kind;
  e.id = id;
  e.x = x;
  e.y = y;
  return e;
}
}  // namespace

void InputSystem::TouchDown(int id, float x, float y) {
  Push(MakeEvent<Event>(EventKind::TouchDown, id, x, y));
}
void InputSystem::TouchMove(int id, float x, float y) {
  Push(MakeEvent<Event>(EventKind::TouchMove, id, x, y));
}
void InputSystem::TouchUp(int id, float x, float y) {
  Push(MakeEvent<Event>(EventKind::TouchUp, id, x, y));
}
void InputSystem::TouchCancel(int id) {
  Push(MakeEvent<Event>(EventKind::TouchCancel, id));
}
void InputSystem::MouseMove(float x, float y) {
  Push(MakeEvent<Event>(EventKind::MouseMove, 0, x, y));
}
void InputSystem::MouseButton(int button, bool down) {
  Event e = MakeEvent<Event>(EventKind::MouseButton, button);
  e.down = down;
  Push(e);
}
void InputSystem::MouseWheel(float dx, float dy) {
  Push(MakeEvent<Event>(EventKind::Wheel, 0, dx, dy));
}
void InputSystem::Key(KeyCode key, bool down) {
  Event e = MakeEvent<Event>(EventKind::Key, static_cast<int>(key));
  e.down = down;
  Push(e);
}
void InputSystem::Text(const std::string& utf8) {
  Event e = MakeEvent<Event>(EventKind::Text);
  e.text = utf8;
  Push(e);
}
// Not queued: the value is visible to readers at once and stays until the next call, as NewFrame
// does not reset it.
void InputSystem::SetAcceleration(Vec3 g) {
  acceleration_ = g;
}
void InputSystem::SetGyroRotationRate(Vec3 r) {
  gyroRate_ = r;
}

// The order matters: last frame's finished touches and one-frame sets must be gone before events
// are applied, since Apply decides from them whether an event has to wait.
void InputSystem::NewFrame() {
  // Ended and cancelled touches leave; the others become stationary until an event moves them.
  fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.ending; }),
                 fingers_.end());
  for (Finger& f : fingers_) {
    f.touch.phase = TouchPhase::Stationary;
    f.touch.deltaPosition = {};
    // Deltas are measured from where the finger stood at the start of the frame, so several moves
    // add up: from x 100, moves to 110 and then 130 leave a delta of 30, not 20.
    f.previous = f.touch.position;
    f.changedThisFrame = false;
  }
  buttonsDown_.clear();
  buttonsUp_.clear();
  keysDown_.clear();
  keysUp_.clear();
  wheel_ = {};
  typed_.clear();
  touchedThisFrame_.clear();
  // An event is removed only once Apply accepts it. A refused one stays at the front and holds
  // back everything behind it, even events of other fingers or keys, which keeps the arrival
  // order.
  while (!queue_.empty()) {
    if (!Apply(queue_.front())) break;
    queue_.pop_front();
  }
  // Runs after the queue, so while a finger is down its position wins over a MouseMove of the same
  // frame. When the first finger has been removed, the next one in the list takes over the
  // position.
  if (simulateMouseWithTouches && !fingers_.empty()) {
    const Finger& first = fingers_.front();
    mouse_ = {first.touch.position.x, first.touch.position.y, 0};
  }
}

// Returns true when the event is finished with, which includes events that change nothing, such as
// a move of an unknown finger; false asks NewFrame to offer it again next frame.
bool InputSystem::Apply(const Event& e) {
  auto find = [this](int id) {
    return std::find_if(fingers_.begin(), fingers_.end(), [id](const Finger& f) { return f.touch.fingerId == id; });
  };
  // Press, release, press of one button queued together take three frames: the release waits
  // because the button is in buttonsDown_, then the second press waits because it is in
  // buttonsUp_. Repeated presses of a held button are dropped.
  auto mouseButton = [this](int button, bool down) {
    if (down) {
      if (buttonsHeld_.count(button)) return true;
      if (buttonsUp_.count(button)) return false;  // released this frame: press next frame
      buttonsHeld_.insert(button);
      buttonsDown_.insert(button);
    } else {
      if (!buttonsHeld_.count(button)) return true;
      if (buttonsDown_.count(button)) return false;  // pressed this frame: release next frame
      buttonsHeld_.erase(button);
      buttonsUp_.insert(button);
    }
    return true;
  };
  switch (e.kind) {
    case EventKind::TouchDown: {
      auto it = find(e.id);
      if (it != fingers_.end()) {
        if (it->ending) return false;  // lifted this frame; the new touch starts next frame
        return true;                   // already down
      }
      Finger f;
      f.touch.fingerId = e.id;
      f.touch.position = {e.x, e.y};
      f.touch.phase = TouchPhase::Began;
      f.previous = f.touch.position;
      f.changedThisFrame = true;
      fingers_.push_back(f);
      // Only a finger that goes down alone presses button 0. A finger lifted this frame is still
      // in the list and counts, so a touch that starts beside it does not press.
      if (simulateMouseWithTouches && fingers_.size() == 1) {
        mouse_ = {e.x, e.y, 0};
        if (!mouseButton(0, true)) return false;
      }
      return true;
    }
    case EventKind::TouchMove: {
      auto it = find(e.id);
      if (it == fingers_.end()) return true;
      if (it->ending) return false;
      it->touch.position = {e.x, e.y};
      it->touch.deltaPosition = {e.x - it->previous.x, e.y - it->previous.y};
      // A finger that lands and moves in the same frame stays Began, otherwise readers would miss
      // the start of the touch.
      if (it->touch.phase != TouchPhase::Began) it->touch.phase = TouchPhase::Moved;
      return true;
    }
    case EventKind::TouchUp:
    case EventKind::TouchCancel: {
      auto it = find(e.id);
      if (it == fingers_.end()) return true;
      // NewFrame turns Began into Stationary before it applies events, so the waiting lift or
      // cancel gets past this check next frame.
      if (it->touch.phase == TouchPhase::Began) return false;  // seen down for one frame first
      if (e.kind == EventKind::TouchUp) {
        it->touch.position = {e.x, e.y};
        it->touch.deltaPosition = {e.x - it->previous.x, e.y - it->previous.y};
        it->touch.phase = TouchPhase::Ended;
      } else {
        it->touch.phase = TouchPhase::Canceled;
      }
      // The finger stays listed for the rest of this frame so that readers can see Ended or
      // Canceled; the next NewFrame removes it.
      it->ending = true;
      if (simulateMouseWithTouches && it == fingers_.begin()) {
        mouse_ = {it->touch.position.x, it->touch.position.y, 0};
        if (!mouseButton(0, false)) return false;
      }
      return true;
    }
    case EventKind::MouseMove:
      mouse_ = {e.x, e.y, 0};
      mouseSeen_ = true;
      return true;
    case EventKind::MouseButton:
      mouseSeen_ = true;
      return mouseButton(e.id, e.down);
    case EventKind::Wheel:
      // Wheel events of one frame add up, and NewFrame sets the sum back to zero.
      wheel_ = {wheel_.x + e.x, wheel_.y + e.y};
      return true;
    // Keys follow the same waiting rules as mouse buttons, so auto-repeated presses of a held key
    // do not count as new ones.
    case EventKind::Key: {
      const KeyCode k = static_cast<KeyCode>(e.id);
      if (e.down) {
        if (keysHeld_.count(k)) return true;
        if (keysUp_.count(k)) return false;
        keysHeld_.insert(k);
        keysDown_.insert(k);
      } else {
        if (!keysHeld_.count(k)) return true;
        if (keysDown_.count(k)) return false;
        keysHeld_.erase(k);
        keysUp_.insert(k);
      }
      return true;
    }
    case EventKind::Text:
      typed_ += e.text;
      return true;
  }
  return true;
}

// ---- Input ----

int Input::touchCount() {
  return static_cast<int>(InputSystem::Get().fingers_.size());
}

Touch Input::GetTouch(int index) {
  const auto& f = InputSystem::Get().fingers_;
  if (index < 0 || index >= static_cast<int>(f.size())) return {};
  return f[static_cast<size_t>(index)].touch;
}

Vec3 Input::mousePosition() {
  return InputSystem::Get().mouse_;
}
bool Input::mousePresent() {
  return InputSystem::Get().mouseSeen_;
}
bool Input::GetMouseButton(int b) {
  return InputSystem::Get().buttonsHeld_.count(b) > 0;
}
bool Input::GetMouseButtonDown(int b) {
  return InputSystem::Get().buttonsDown_.count(b) > 0;
}
bool Input::GetMouseButtonUp(int b) {
  return InputSystem::Get().buttonsUp_.count(b) > 0;
}
Vec2 Input::mouseScrollDelta() {
  return InputSystem::Get().wheel_;
}
bool Input::GetKey(KeyCode k) {
  return InputSystem::Get().keysHeld_.count(k) > 0;
}
bool Input::GetKeyDown(KeyCode k) {
  return InputSystem::Get().keysDown_.count(k) > 0;
}
bool Input::GetKeyUp(KeyCode k) {
  return InputSystem::Get().keysUp_.count(k) > 0;
}
// Mouse buttons count too, and so does a first touch while it simulates button 0.
bool Input::anyKeyDown() {
  return !InputSystem::Get().keysDown_.empty() || !InputSystem::Get().buttonsDown_.empty();
}
std::string Input::inputString() {
  return InputSystem::Get().typed_;
}
Vec3 Input::acceleration() {
  return InputSystem::Get().acceleration_;
}
bool Input::gyroEnabled() {
  return InputSystem::Get().gyroEnabled_;
}
void Input::SetGyroEnabled(bool enabled) {
  InputSystem::Get().gyroEnabled_ = enabled;
}
Vec3 Input::gyroRotationRate() {
  return InputSystem::Get().gyroRate_;
}
Vec3 Input::gyroRotationRateUnbiased() {
  return InputSystem::Get().gyroRate_;
}

}  // namespace platform
