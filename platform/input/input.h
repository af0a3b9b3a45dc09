// The runtime's input: touches with phases and finger ids, the mouse, keys (Escape is the
// Android back key), typed text, the accelerometer and the gyroscope. Components read it with
// the static calls of `Input`; it changes only at the input step of each frame
// (InputSystem::NewFrame), so every reader in a frame sees the same state. Sources queue raw
// events: the desktop window live, tests through the same calls (scripted input).
// Positions are screen pixels with the origin at the bottom-left corner, y up.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/transform.h"

namespace platform {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, y up
  Vec2 deltaPosition;  // movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

enum class KeyCode {
  None = 0,
  Escape,  // the Android back key
  Return,
  Backspace,
  Delete,
  Tab,
  Space,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  PageUp,
  PageDown,
  Home,
  End,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,
};

// Reads of the current frame's input.
class Input {
 public:
  static int touchCount();
  // Touch `index` of this frame (0 .. touchCount()-1, ordered by when the finger went down);
  // a default Touch outside the range.
  static Touch GetTouch(int index);
  static bool touchSupported() { return true; }

  // The mouse: on a touch screen it follows the first touch and button 0 is that touch.
  static Vec3 mousePosition();
  // True once a real mouse (not the first touch) has moved or pressed.
  static bool mousePresent();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Wheel movement this frame (y: positive away from the user).
  static Vec2 mouseScrollDelta();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();
  // Text typed this frame (UTF-8); "\b" for a backspace, "\n" for return.
  static std::string inputString();

  // Acceleration in units of gravity (x right, y up along the screen, z out of the screen
  // toward the user is positive): (0, -1, 0) held upright, z = -1 lying face up.
  static Vec3 acceleration();
  // The gyroscope: enabled flag (set by components) and rotation rates in radians per second.
  static bool gyroEnabled();
  static void SetGyroEnabled(bool enabled);
  static Vec3 gyroRotationRate();
  static Vec3 gyroRotationRateUnbiased();
};

// The state behind Input and the queue its sources feed. One per process.
class InputSystem {
 public:
  static InputSystem& Get();

  // Forgets all state and queued events (between tests, or a new host).
  void Reset();
  // The frame's input step: applies queued events in order. An event that would undo an
  // event already applied this frame to the same finger, button or key (a press and release
  // in one frame) waits for the next frame, so every press is seen for one frame at least.
  void NewFrame();

  // ---- sources ----
  void TouchDown(int fingerId, float x, float y);
  void TouchMove(int fingerId, float x, float y);
  void TouchUp(int fingerId, float x, float y);
  void TouchCancel(int fingerId);
  void MouseMove(float x, float y);
  void MouseButton(int button, bool down);
  void MouseWheel(float dx, float dy);
  void Key(KeyCode key, bool down);
  void Text(const std::string& utf8);
  void SetAcceleration(Vec3 g);
  void SetGyroRotationRate(Vec3 radiansPerSecond);
  // When true (default) the first touch also drives the mouse position and button 0.
  bool simulateMouseWithTouches = true;

  // Number of events still queued.
  size_t pendingEvents() const { return queue_.size(); }

 private:
  friend class Input;
  InputSystem() = default;

  enum class EventKind { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseButton, Wheel, Key, Text };
  struct Event {
    EventKind kind = EventKind::Text;
    int id = 0;  // finger, button or key
    float x = 0, y = 0;
    bool down = false;
    std::string text;
  };
  struct Finger {
    Touch touch;
    Vec2 previous;
    bool changedThisFrame = false;
    bool ending = false;
  };

  bool Apply(const Event& e);
  void Push(Event e);

  std::deque<Event> queue_;
  std::vector<Finger> fingers_;  // in order of going down
  Vec3 mouse_;
  bool mouseSeen_ = false;
  std::set<int> buttonsHeld_, buttonsDown_, buttonsUp_;
  std::set<KeyCode> keysHeld_, keysDown_, keysUp_;
  Vec2 wheel_;
  std::string typed_;
  Vec3 acceleration_{0, -1, 0};  // held upright
  Vec3 gyroRate_;
  bool gyroEnabled_ = false;
  std::set<int> touchedThisFrame_;
};

}  // namespace platform
