// The loader against libraries that are not the full engine: one lacking entries, and none at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/coreengine/core_engine_fixture.h"

namespace orvel::coreengine_test {
namespace {

using ::testing::HasSubstr;

using NativeCoreEngineTest = CoreEngineTest;

std::string notSupportedMessage(void (*call)()) {
  try {
    call();
  } catch (const NotSupportedError& error) {
    return error.what();
  }
  ADD_FAILURE() << "no NotSupportedError";
  return {};
}

TEST_F(NativeCoreEngineTest, MissingEntriesAreNotSupportedAndNamed) {
  // Added directories come before ORVEL_LIB_DIR, which holds the full engine.
  NativeCoreEngine::addSearchDirectory(ORVEL_PARTIAL_ENGINE_DIR);
  EXPECT_TRUE(boot());  // the entry it does have still works
  EXPECT_EQ(record().callbackRuns, 0);

  const std::string frame = notSupportedMessage(NativeCoreEngine::core_engine_on_frame_run);
  EXPECT_THAT(frame, HasSubstr("core_engine_on_frame_run is not supported: "));
  EXPECT_THAT(frame, HasSubstr("undefined symbol"));
  EXPECT_THAT(frame, HasSubstr(ORVEL_PARTIAL_ENGINE_DIR));
  EXPECT_THAT(notSupportedMessage(NativeCoreEngine::core_engine_destroy),
              HasSubstr("core_engine_destroy is not supported: "));

  // Unloading forgets the library, its entries and the added directory: the full engine is found again.
  NativeCoreEngine::unloadForTests();
  write("bootstrap.xml", kDefaultBootstrap);
  write("lua/main.lua", "function OnFrame() host_record('full engine') end");
  ASSERT_TRUE(boot());
  NativeCoreEngine::core_engine_on_frame_run();
  EXPECT_EQ(lines(), std::vector<std::string>{"full engine"});
}

TEST_F(NativeCoreEngineTest, MissingLibraryIsNotSupportedAndNamed) {
  std::error_code ec;
  const fs::path exeDir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  for (const fs::path& dir : {exeDir, exeDir.parent_path() / "lib"}) {
    if (fs::exists(dir / "libcore_engine.so")) GTEST_SKIP() << "an engine sits beside the test executable: " << dir;
  }
  // Otherwise the system search below would find the resident copy by its soname.
  ASSERT_EQ(dlopen("libcore_engine.so", RTLD_NOW | RTLD_NOLOAD), nullptr)
      << "an unloaded engine stayed resident (a unique symbol in it, or another user)";
  const char* old = std::getenv("ORVEL_LIB_DIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  fs::create_directories(dir_ / "empty");
  ::setenv("ORVEL_LIB_DIR", (dir_ / "empty").c_str(), 1);

  const std::string message = notSupportedMessage(NativeCoreEngine::core_engine_on_frame_run);
  EXPECT_THAT(message, HasSubstr("core_engine_on_frame_run is not supported: "));
  EXPECT_THAT(message, HasSubstr("libcore_engine.so"));
  EXPECT_THAT(notSupportedMessage([] { NativeCoreEngine::core_engine_init("linux", false, "", "", "", nullptr, false); }),
              HasSubstr("core_engine_init is not supported: "));

  NativeCoreEngine::unloadForTests();
  if (saved) {
    ::setenv("ORVEL_LIB_DIR", saved->c_str(), 1);
  } else {
    ::unsetenv("ORVEL_LIB_DIR");
  }
}

}  // namespace
}  // namespace orvel::coreengine_test
