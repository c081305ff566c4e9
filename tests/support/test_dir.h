#pragma once
// A fresh folder for the running test: $ORVEL_TEST_TMP (or the system's temp folder) /
// <area> / <suite>.<test>-<pid>, emptied first.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvel::testing {

inline std::filesystem::path freshTestDir(const std::string& area) {
  namespace fs = std::filesystem;
  const char* root = std::getenv("ORVEL_TEST_TMP");
  const fs::path base = root && *root ? fs::path(root) : fs::temp_directory_path();
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  fs::path dir = base / area / (name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

}  // namespace orvel::testing
