#pragma once
// The anim tests' world, log capture and content folder (tests/engine/anim/data), and a
// component that records the animation events sent to its object.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/anim_types.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace engine::anim_test {

struct Received {
  std::string function;
  std::string argument;
  friend bool operator==(const Received&, const Received&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Received& r) {
  return os << r.function << "(" << r.argument << ")";
}

// Receives the event names the fixtures use.
class EventLog : public Behaviour {
 public:
  std::vector<Received> got;
  std::vector<Received>* sink = nullptr;  // also copies here (outlives the object)
  std::string destroyOn;                   // destroys its object when this event arrives
  void record(const char* function, const std::string& argument) {
    got.push_back({function, argument});
    if (sink) sink->push_back({function, argument});
    if (destroyOn == function) Object::DestroyImmediate(sceneObject());
  }
};

inline void registerEventLog(meta::Registry& r) {
  meta::ClassBuilder<EventLog, Behaviour>(r, "animtest.EventLog")
      .method("footstep", [](EventLog& e, std::string a) { e.record("footstep", a); }, {meta::arg("a")})
      .method("attack_point", [](EventLog& e, std::string a) { e.record("attack_point", a); }, {meta::arg("a")})
      .method("buff_Point", [](EventLog& e, std::string a) { e.record("buff_Point", a); }, {meta::arg("a")})
      .method("Damage_Point", [](EventLog& e, std::string a) { e.record("Damage_Point", a); }, {meta::arg("a")})
      .method("OnSpineEvent", [](EventLog& e, std::string a) { e.record("OnSpineEvent", a); }, {meta::arg("a")})
      .component();
}

class AnimFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    meta::Registry::get().addModule("engine.anim", &registerAnimTypes);
    meta::Registry::get().addModule("animtest.events", &registerEventLog);
  }
  void SetUp() override {
    content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path() / "data");
    content::Resources::clearCache();
    Log::setStderrEnabled(false);
  }
  void TearDown() override {
    Log::setStderrEnabled(true);
    content::Resources::clearCache();
    content::Resources::setRoot(".");
  }

  // Steps the world through `seconds` in frames of at most 0.25 s (a frame never runs more
  // than a third of a second of game time).
  void run(float seconds) {
    while (seconds > 1e-6f) {
      const float s = seconds < 0.25f ? seconds : 0.25f;
      world.step(s);
      seconds -= s;
    }
  }

  World world;
  LogCapture log;
};

}  // namespace engine::anim_test
