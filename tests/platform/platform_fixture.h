#pragma once
// A world on this thread plus the embedded JVM with the phone SDKs' stand-ins, an activity in
// place, and the stand-ins' call records emptied.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/java/java.h"
#include "platform/sdk_local_android.h"
#include "tests/support/jvm.h"

namespace orvel::platform_test {

namespace java = engine::java;

// The stand-ins' calls since the last take: "Class.method(arg, ...)".
inline std::vector<std::string> takeCalls() {
  return java::as<std::vector<std::string>>(java::callStatic("orvel.standin.Calls", "take"));
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Warning);
    ASSERT_TRUE(orvel::testing::startTestJvm());
    java::setCurrentActivity({});
    std::optional<java::Object> activity = java::construct("android.app.Activity", {std::string("main")});
    ASSERT_TRUE(activity);
    ASSERT_TRUE(java::setStatic("orvel.engine.EngineActivity", "currentActivity", *activity));
    SDKLocalAndroid::Reset();
    java::callStatic("com.pelk.sdk.zk.ZkManager", "reset");
    takeCalls();
    world_ = std::make_unique<engine::World>();
  }

  void TearDown() override { world_.reset(); }

  engine::World& world() { return *world_; }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step(1.0f / 60);
  }

 private:
  std::unique_ptr<engine::World> world_;
};

}  // namespace orvel::platform_test
