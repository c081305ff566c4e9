#pragma once
// A fresh content folder per test, a world to build in, and the log captured.
#include "tests/support/test_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "tests/engine/content/test_types.h"

namespace engine::content_test {

namespace fs = std::filesystem;

class ContentFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = orvel::testing::freshTestDir("content");
    fs::create_directories(dir_ / "content");
    // The shipped fixtures, copied so that a test may add or break files beside them.
    fs::copy(fs::path(__FILE__).parent_path() / "data", dir_ / "content", fs::copy_options::recursive);
    content::Resources::setRoot(dir_ / "content");
    content::Resources::clearCache();
    Log::setStderrEnabled(false);
    registerTestTypes();
    events().clear();
  }

  void TearDown() override {
    Log::setStderrEnabled(true);
    content::Resources::clearCache();
    content::Resources::setRoot(".");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Writes `text` at `rel` inside the content folder.
  void write(const std::string& rel, const std::string& text) const {
    const fs::path file = dir_ / "content" / rel;
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }

  fs::path contentDir() const { return dir_ / "content"; }
  fs::path outsideDir() const { return dir_; }

  // Every scene object in the world, roots and descendants.
  int objectCount() const {
    int n = 0;
    world.forEachObject([&](SceneObject&) {
      ++n;
      return true;
    });
    return n;
  }

  World world;
  LogCapture log;
  fs::path dir_;
};

}  // namespace engine::content_test
