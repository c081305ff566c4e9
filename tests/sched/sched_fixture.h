#pragma once
// A world of its own per test, stepped by hand: with a fixed dt the real-time clock advances by
// exactly dt per frame too, so every timing below is exact.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "host/engine_global.h"

namespace orvel::sched_test {

class SchedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Exception);
    EngineGlobal::LuaError = false;
    world_ = std::make_unique<engine::World>();
  }
  void TearDown() override {
    world_.reset();
    // A test that expects errors takes them with log_.clear() once it has checked them.
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error) ADD_FAILURE() << "unexpected error logged: " << line.text;
    }
    EngineGlobal::LuaError = false;
    engine::Log::setStderrLevel(engine::LogLevel::Info);
  }

  void step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
  }
  engine::World& world() { return *world_; }

  int linesContaining(engine::LogLevel level, const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log_.lines()) n += line.level == level && line.text.find(fragment) != std::string::npos;
    return n;
  }

  engine::LogCapture log_;

 private:
  std::unique_ptr<engine::World> world_;
};

}  // namespace orvel::sched_test
