#pragma once
// Pointer input: touches by finger id and the mouse, fed by a scripted pointer stream.
//
// Nothing on these machines produces touches, so input comes from samples (position, phase,
// finger id, time) that the player, the tests or the scripts push. A sample becomes visible
// at the first frame whose real time has reached its time (0: the next frame). Each frame
// shows at most one sample per finger, so a press and its release in one burst still take two
// frames, as on a device. Finger id kMouse (−1) drives the mouse's left button instead of a
// touch. The state advances once per frame, the first time anything reads it.
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

class Input {
 public:
  static constexpr int kMouse = -1;

  // Whether the device reports touches (mobile platforms do; settable for tests).
  static bool touchSupported();
  static void setTouchSupported(bool v);
  static void resetTouchSupported();

  static int touchCount();
  // Index 0 .. touchCount − 1; an empty touch (finger −1) out of range.
  static Touch GetTouch(int index);
  // The touch of that finger this frame, if any.
  static const Touch* FindTouch(int fingerId);

  static Vector2 mousePosition();
  static Vector2 mouseScrollDelta();
  static bool mousePresent();
  // Button 0 only (the scripted pointer has one button).
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // The scripted pointer stream.
  static void Push(const PointerSample& sample);
  static void Press(int fingerId, const Vector2& position, double time = 0);
  static void Move(int fingerId, const Vector2& position, double time = 0);
  static void Release(int fingerId, const Vector2& position, double time = 0);
  static void Scroll(const Vector2& position, const Vector2& delta, double time = 0);
  static size_t pendingCount();
  // Reads a pointer stream file and queues its samples; nothing is queued when a line is bad
  // (the reason goes to `error`). One sample a line, '#' starts a comment:
  //   TIME FINGER PHASE X Y         began, moved, stationary, ended or canceled
  //   TIME -1 scroll X Y DX DY      the mouse wheel at (X, Y)
  // TIME is real time since start-up in seconds; finger -1 is the mouse.
  static bool LoadStream(const std::filesystem::path& file, std::string* error);
  static bool ParseStream(std::string_view text, std::vector<PointerSample>& out, std::string* error);
  // Forgets every touch, the mouse state, pending samples and the named buttons.
  static void Reset();

  // Named buttons (the platform's input axes and buttons), kept by the core.
  static bool GetButton(std::string_view name) { return buttons::GetButton(name); }
  static bool GetButtonDown(std::string_view name) { return buttons::GetButtonDown(name); }
  static bool GetButtonUp(std::string_view name) { return buttons::GetButtonUp(name); }
  static void SetButton(std::string_view name, bool down) { buttons::SetButton(name, down); }

  // Brings the state to the current frame; every reader calls it.
  static void Advance();

 private:
  static void step(double now, float dt);
};

}  // namespace engine
