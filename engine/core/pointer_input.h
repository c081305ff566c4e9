#pragma once
// Pointer input: touches by finger id and the mouse, fed by a scripted pointer stream.
//
// Nothing on these machines produces touches, so input comes from samples (position, phase,
// finger id, time) that the player, the tests or the scripts push. A sample becomes visible
// at the first frame whose real time has reached its time (0: the next frame). Each frame
// shows at most one sample per finger, so a press and its release in one burst still take two
// frames, as on a device. Finger id kMouse (−1) drives the mouse's left button instead of a
// touch. The state advances once per frame, the first time anything reads it.
#include <cstddef>

#include "engine/core/input.h"
#include "engine/math/vector.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;
  Vector2 rawPosition;  // where the touch began
  TouchPhase phase = TouchPhase::Began;
  float deltaTime = 0;
  int tapCount = 1;
};

struct PointerSample {
  Vector2 position;
  TouchPhase phase = TouchPhase::Began;
  int fingerId = 0;
  double time = 0;  // real time since start-up at which it shows; 0 = next frame
  Vector2 scroll;   // mouse wheel delta (mouse samples)
};

namespace Input {

// The mouse's finger id.
inline constexpr int kMouse = -1;

// Whether the device reports touches (mobile platforms do; settable for tests).
bool touchSupported();
void setTouchSupported(bool v);
void resetTouchSupported();

int touchCount();
// Index 0 .. touchCount − 1; an empty touch (finger −1) out of range.
Touch GetTouch(int index);
// The touch of that finger this frame, if any.
const Touch* FindTouch(int fingerId);

Vector2 mousePosition();
Vector2 mouseScrollDelta();
bool mousePresent();
// Button 0 only (the scripted pointer has one button).
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);

// The scripted pointer stream.
void Push(const PointerSample& sample);
void Press(int fingerId, const Vector2& position, double time = 0);
void Move(int fingerId, const Vector2& position, double time = 0);
void Release(int fingerId, const Vector2& position, double time = 0);
void Scroll(const Vector2& position, const Vector2& delta, double time = 0);
size_t pendingCount();
// Forgets every touch, the mouse state and pending samples (also done for a new world).
void Reset();

// Brings the state to the current frame; every reader calls it.
void Advance();

}  // namespace Input

}  // namespace engine
