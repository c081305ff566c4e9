// Steps a small scene for two seconds of game time and prints what happened in it:
// a turning turret, a frame routine firing on a timer, and a shell destroyed at the end of its flight.
#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

class Shell : public engine::Behaviour {
 public:
  engine::Vector3 velocity;
  void update() override {
    transform()->setPosition(transform()->position() + velocity * engine::Time::deltaTime());
  }
  void onDestroy() override {
    std::printf("  t=%.2f  %s lands at %s\n", engine::Time::time(), name().c_str(),
                transform()->position().toString().c_str());
  }
};

class Turret : public engine::Behaviour {
 public:
  void start() override { StartRoutine(fire(), "fire"); }
  void update() override { transform()->Rotate({0, 90.0f * engine::Time::deltaTime(), 0}); }

 private:
  engine::Routine fire() {
    for (int shot = 1; shot <= 3; ++shot) {
      co_await engine::WaitForSeconds{0.5f};
      engine::SceneObject* shell = engine::SceneObject::Create("shell " + std::to_string(shot));
      shell->transform()->setPosition(transform()->position());
      shell->addComponent<Shell>()->velocity = transform()->forward() * 10.0f;
      engine::Object::Destroy(shell, 0.4f);
      std::printf("  t=%.2f  turret fires %s heading %s\n", engine::Time::time(), shell->name().c_str(),
                  transform()->forward().toString().c_str());
    }
  }
};

}  // namespace

int main() {
  engine::World world;
  engine::SceneObject* turret = world.createObject("turret");
  turret->addComponent<Turret>();
  std::printf("orvel demo: stepping 120 frames of 1/60 s\n");
  for (int frame = 0; frame < 120; ++frame) world.step(1.0f / 60.0f);
  std::printf("after %d frames: turret faces %s (yaw %.1f), %zu objects in the scene\n", world.frameCount(),
              turret->transform()->forward().toString().c_str(), turret->transform()->eulerAngles().y,
              world.roots().size());
  return 0;
}
