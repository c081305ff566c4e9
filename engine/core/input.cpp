#include "engine/core/input.h"

#include <string>
#include <unordered_map>

#include "engine/core/world.h"

namespace engine::buttons {

namespace {

struct Button {
  bool down = false;
  int pressedFrame = -1;
  int releasedFrame = -1;
};

struct Buttons {
  const World* world = nullptr;
  std::unordered_map<std::string, Button> byName;
};

Buttons& buttons() {
  static Buttons b;
  World* world = World::currentOrNull();
  if (b.world != world) {
    b.byName.clear();
    b.world = world;
  }
  return b;
}

// The frame an edge made now belongs to.
int edgeFrame() {
  World* world = World::currentOrNull();
  if (!world) return 0;
  return world->inFrame() ? world->frameCount() : world->frameCount() + 1;
}

int currentFrame() {
  World* world = World::currentOrNull();
  return world ? world->frameCount() : 0;
}

const Button* lookup(std::string_view name) {
  auto& map = buttons().byName;
  auto it = map.find(std::string(name));
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

void SetButton(std::string_view name, bool down) {
  Button& b = buttons().byName[std::string(name)];
  if (b.down == down) return;
  b.down = down;
  (down ? b.pressedFrame : b.releasedFrame) = edgeFrame();
}

bool GetButton(std::string_view name) {
  const Button* b = lookup(name);
  if (!b) return false;
  // A release that only counts from the next frame still holds the button this frame.
  if (!b->down) return b->releasedFrame > currentFrame();
  return b->pressedFrame <= currentFrame();
}

bool GetButtonDown(std::string_view name) {
  const Button* b = lookup(name);
  return b && b->pressedFrame == currentFrame();
}

bool GetButtonUp(std::string_view name) {
  const Button* b = lookup(name);
  return b && b->releasedFrame == currentFrame();
}

void ResetButtons() { buttons().byName.clear(); }

}  // namespace engine::buttons
