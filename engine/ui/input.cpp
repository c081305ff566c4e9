#include "engine/ui/input.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/scratch.h"
#include "engine/core/world.h"

namespace engine {

namespace {

struct State {
  std::vector<Touch> touches;
  std::deque<PointerSample> pending;
  std::optional<bool> touchSupported;
  Vector2 mouse;
  Vector2 scroll;
  bool mouseHeld = false;
  bool mouseDown = false;
  bool mouseUp = false;
  bool mouseSeen = false;
  int frame = -1;
  double lastTime = 0;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

bool Input::touchSupported() {
  State& s = state();
  if (s.touchSupported) return *s.touchSupported;
  const RuntimePlatform p = Application::platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}
void Input::setTouchSupported(bool v) { state().touchSupported = v; }
void Input::resetTouchSupported() { state().touchSupported.reset(); }

void Input::Advance() {
  World* world = World::currentOrNull();
  State& s = state();
  const int frame = world ? world->frameCount() : 0;
  if (frame == s.frame) return;
  s.frame = frame;
  const double now = world ? world->clock().realtimeSinceStartup : 0.0;
  step(now, static_cast<float>(now - s.lastTime));
  s.lastTime = now;
}

void Input::step(double now, float dt) {
  State& s = state();
  // What ended last frame is gone; what stayed still is stationary.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : s.touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero();
    t.deltaTime = dt;
  }
  s.mouseDown = s.mouseUp = false;
  s.scroll = Vector2::zero();

  // The fingers that have had their sample this frame (a few: a list, kept between frames).
  ScratchVector<int> shown;
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    const PointerSample& p = *it;
    if (p.time > now || std::find(shown->begin(), shown->end(), p.fingerId) != shown->end()) {
      ++it;
      continue;
    }
    shown->push_back(p.fingerId);
    if (p.fingerId == kMouse) {
      s.mouseSeen = true;
      s.mouse = p.position;
      s.scroll += p.scroll;
      if (p.phase == TouchPhase::Began && !s.mouseHeld) s.mouseHeld = s.mouseDown = true;
      if ((p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled) && s.mouseHeld) {
        s.mouseHeld = false;
        s.mouseUp = true;
      }
    } else {
      auto t = std::find_if(s.touches.begin(), s.touches.end(), [&](const Touch& x) { return x.fingerId == p.fingerId; });
      if (p.phase == TouchPhase::Began) {
        if (t == s.touches.end()) {
          Touch n;
          n.fingerId = p.fingerId;
          n.position = n.rawPosition = p.position;
          n.phase = TouchPhase::Began;
          n.deltaTime = dt;
          s.touches.push_back(n);
        }
      } else if (t != s.touches.end()) {
        t->deltaPosition = p.position - t->position;
        t->position = p.position;
        t->phase = p.phase == TouchPhase::Stationary ? TouchPhase::Stationary : p.phase;
      }
    }
    it = s.pending.erase(it);
  }
}

int Input::touchCount() {
  Advance();
  return static_cast<int>(state().touches.size());
}

Touch Input::GetTouch(int index) {
  Advance();
  const auto& touches = state().touches;
  if (index < 0 || index >= static_cast<int>(touches.size())) {
    Touch none;
    none.fingerId = -1;
    none.phase = TouchPhase::Canceled;
    return none;
  }
  return touches[static_cast<size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) {
  Advance();
  for (const Touch& t : state().touches) {
    if (t.fingerId == fingerId) return &t;
  }
  return nullptr;
}

Vector2 Input::mousePosition() {
  Advance();
  return state().mouse;
}
Vector2 Input::mouseScrollDelta() {
  Advance();
  return state().scroll;
}
bool Input::mousePresent() {
  Advance();
  return state().mouseSeen;
}
bool Input::GetMouseButton(int button) {
  Advance();
  return button == 0 && state().mouseHeld;
}
bool Input::GetMouseButtonDown(int button) {
  Advance();
  return button == 0 && state().mouseDown;
}
bool Input::GetMouseButtonUp(int button) {
  Advance();
  return button == 0 && state().mouseUp;
}

void Input::Push(const PointerSample& sample) {
  // Samples are taken in time order; one due earlier goes before later ones already queued.
  auto& pending = state().pending;
  auto at = std::upper_bound(pending.begin(), pending.end(), sample.time,
                             [](double t, const PointerSample& p) { return t < p.time; });
  pending.insert(at, sample);
}

void Input::Press(int fingerId, const Vector2& position, double time) {
  Push({position, TouchPhase::Began, fingerId, time, {}});
}
void Input::Move(int fingerId, const Vector2& position, double time) {
  Push({position, TouchPhase::Moved, fingerId, time, {}});
}
void Input::Release(int fingerId, const Vector2& position, double time) {
  Push({position, TouchPhase::Ended, fingerId, time, {}});
}
void Input::Scroll(const Vector2& position, const Vector2& delta, double time) {
  Push({position, TouchPhase::Moved, kMouse, time, delta});
}

size_t Input::pendingCount() { return state().pending.size(); }

bool Input::ParseStream(std::string_view text, std::vector<PointerSample>& out, std::string* error) {
  std::vector<PointerSample> samples;
  std::istringstream in{std::string(text)};
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++number;
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string first;
    if (!(fields >> first)) continue;
    PointerSample s;
    std::string phase;
    char* end = nullptr;
    s.time = std::strtod(first.c_str(), &end);
    if (!end || *end || !(s.time >= 0)) return fail("expected a time in seconds, got '" + first + "'");
    if (!(fields >> s.fingerId >> phase >> s.position.x >> s.position.y)) {
      return fail("expected TIME FINGER PHASE X Y");
    }
    if (phase == "began") s.phase = TouchPhase::Began;
    else if (phase == "moved") s.phase = TouchPhase::Moved;
    else if (phase == "stationary") s.phase = TouchPhase::Stationary;
    else if (phase == "ended") s.phase = TouchPhase::Ended;
    else if (phase == "canceled") s.phase = TouchPhase::Canceled;
    else if (phase == "scroll") {
      if (s.fingerId != kMouse) return fail("only the mouse (finger -1) scrolls");
      if (!(fields >> s.scroll.x >> s.scroll.y)) return fail("a scroll needs DX DY");
      s.phase = TouchPhase::Moved;
    } else {
      return fail("unknown phase '" + phase + "' (began, moved, stationary, ended, canceled, scroll)");
    }
    if (s.fingerId < kMouse) return fail("finger ids are -1 (the mouse) or more");
    std::string extra;
    if (fields >> extra) return fail("unexpected '" + extra + "'");
    samples.push_back(s);
  }
  out.insert(out.end(), samples.begin(), samples.end());
  return true;
}

bool Input::LoadStream(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<PointerSample> samples;
  std::string why;
  if (!ParseStream(text.str(), samples, &why)) {
    if (error) *error = file.string() + ": " + why;
    return false;
  }
  for (const PointerSample& s : samples) Push(s);
  return true;
}

void Input::Reset() {
  State& s = state();
  auto supported = s.touchSupported;
  s = State();
  s.touchSupported = supported;
  buttons::ResetButtons();
}

}  // namespace engine
