/*
 * Gives each prefs test its own folder in dir_, with storeFile() as the usual store path inside
 * it, and binary helpers to plant or compare a store's bytes.
 */
#pragma once
// A fresh folder per test so parallel ctest runs never share a store.
#include "tests/support/test_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace engine::prefs_test {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  // A missing file reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class PrefsFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = orvel::testing::freshTestDir("prefs");
  }

  void TearDown() override {
    // Access is given back before removal in case a test took it away, and the error code keeps
    // clean-up from throwing.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  fs::path storeFile() const { return dir_ / "prefs.sqlite"; }

  fs::path dir_;
};

}  // namespace engine::prefs_test
