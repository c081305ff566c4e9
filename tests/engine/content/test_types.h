#pragma once
// Components and records the content tests build from files, registered with reflection.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/template.h"
#include "engine/core/world.h"
#include "engine/meta/value.h"

namespace engine::content_test {

enum class Mode { Idle = 0, Walk = 1, Run = 5 };

struct Stats {
  int hp = 0;
  float armor = 0;
  std::vector<std::string> perks;
};

class Marker : public Component {
 public:
  int id = 0;
};

// Lifecycle events of every Probe, as "<object>:<event>".
std::vector<std::string>& events();

// Takes a member of every kind a content file can set, and records what it saw when it woke.
class Probe : public Behaviour {
 public:
  float speed = 0;
  int count = 0;
  int64_t big = 0;
  double precise = 0;
  uint8_t small = 0;
  bool flag = false;
  std::string label;
  Vector2 v2;
  Vector3 v3;
  Vector4 v4;
  Quaternion turn;
  Color tint;
  Mode mode = Mode::Idle;
  std::vector<int> numbers;
  std::vector<std::string> names;
  std::vector<SceneObject*> group;
  std::map<std::string, int> scores;
  std::map<int, std::string> byId;
  std::map<Mode, float> byMode;
  Stats stats;
  std::vector<Stats> squad;
  meta::Value anything;

  SceneObject* target = nullptr;
  Transform* targetTransform = nullptr;
  Probe* peer = nullptr;
  Marker* marker = nullptr;
  Component* anyComponent = nullptr;
  std::shared_ptr<content::Template> prefab;

  int health() const { return health_; }
  void setHealth(int h) {
    if (h < 0) throw std::invalid_argument("health cannot be negative");
    health_ = h;
  }

  void awake() override;
  void onEnable() override;
  void onDestroy() override;

 private:
  int health_ = 100;
};

class NotAComponent : public engine::Object {};

// Cannot be made at all.
class Fragile : public Component {
 public:
  Fragile() { throw std::runtime_error("fragile"); }
};

// Registers the classes above once; safe to call from every test.
void registerTestTypes();

}  // namespace engine::content_test
