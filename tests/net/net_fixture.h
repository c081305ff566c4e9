/*
 * Gives each test a fresh world and folder, and turns error lines nobody claimed into failures
 * once the test body is done. Setup points the application's paths at the folder; the stepping
 * helpers then advance that world, while take() and count() read the captured log. Teardown
 * destroys the world before it goes through the log, so errors logged during destruction count as
 * well. A separate scope guard changes the time zone of the whole process and puts the old one
 * back.
 */
#pragma once
// A world of its own per test, paths under a fresh folder, and the log recorded: a test that
// expects error lines takes them (take()), every other error line fails it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/net/net_test_support.h"

namespace orvel::net_test {

using engine::net_test::closedPort;
using engine::net_test::SilentServer;
using engine::net_test::stepUntil;
using engine::net_test::TestServer;

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::setStderrLevel(engine::LogLevel::Exception);
    world_ = std::make_unique<engine::World>();
    // Process id and test name together keep test programs running side by side out of each
    // other's folders.
    root_ = std::filesystem::temp_directory_path() / ("orvel_net_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids come round again, so a crashed earlier run may have left this very folder.
    std::filesystem::remove_all(root_);
    engine::Application::setPathsUnder(root_);
    std::filesystem::create_directories(engine::Application::temporaryCachePath());
  }
  void TearDown() override {
    world_.reset();
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error && !taken(line.text)) {
        ADD_FAILURE() << "unexpected error logged: " << line.text;
      }
    }
    std::filesystem::remove_all(root_);
    engine::Log::setStderrLevel(engine::LogLevel::Info);
  }

  // Error lines containing `fragment`, now marked as expected.
  int take(const std::string& fragment) {
    // The lines stay in the log: a second call with the same fragment counts them again unless
    // log_ is cleared in between.
    int n = 0;
    for (const auto& line : log_.lines()) {
      if (line.level >= engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) {
        ++n;
        taken_.push_back(line.text);
      }
    }
    return n;
  }
  // Matches exactly this level, not the ones above it, and does not mark error lines as expected.
  int count(engine::LogLevel level, const std::string& fragment) const {
    int n = 0;
    for (const auto& line : log_.lines()) n += line.level == level && line.text.find(fragment) != std::string::npos;
    return n;
  }

  bool step(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    return stepUntil(*world_, done, limit);
  }
  void frames(int n) {
    // Each frame is a fixed 1/60 s of world time, whatever the real clock says.
    for (int i = 0; i < n; ++i) world_->step(1.0f / 60.0f);
  }

  engine::World& world() { return *world_; }
  const std::filesystem::path& root() const { return root_; }

  engine::LogCapture log_;

 private:
  bool taken(const std::string& text) const {
    // Compares whole texts, so one taken line also excuses later lines with the same text.
    for (const auto& t : taken_) {
      if (t == text) return true;
    }
    return false;
  }
  std::unique_ptr<engine::World> world_;
  std::filesystem::path root_;
  std::vector<std::string> taken_;
};

// Sets the device's time zone for one scope (POSIX TZ form, e.g. "CST-8" for UTC+8).
class TimeZone {
 public:
  explicit TimeZone(const char* tz) {
    // Copied before setenv, which may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) old_ = old;
    had_ = std::getenv("TZ") != nullptr;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (had_) {
      ::setenv("TZ", old_.c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::string old_;
  // Tells an unset TZ from one set to an empty string; the destructor unsets the first and
  // restores the second.
  bool had_ = false;
};

}  // namespace orvel::net_test
