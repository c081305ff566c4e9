// A boot that cannot complete returns false with one clear error, and leaves no VM behind: the next
// init with good content succeeds and no script of the failed boot runs in a frame.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "tests/coreengine/core_engine_fixture.h"

namespace orvel::coreengine_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// Binds everything first, so host_record exists and a script run after this failure would leave a
// trace. luaL_error does not return; the return only satisfies the compiler.
int failingCallback(lua_State* L) {
  bindHost(L);
  return luaL_error(L, "host binding failed");
}

// One boot that must fail. The files are all the content folder gets, so a file not listed is
// missing on disk. name ends up in the test name and may hold only letters, digits and
// underscores.
struct BootFailure {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  int (*callback)(lua_State*);
  std::vector<std::string> fragments;  // all in one error line
};

// Makes GoogleTest print the short name instead of the raw bytes of the struct.
void PrintTo(const BootFailure& failure, std::ostream* out) { *out << failure.name; }

// Every failing main defines a frame function first, so a VM kept after the failure would show.
const BootFailure kFailures[] = {
    {"missing_bootstrap", {{"lua/main.lua", "function OnFrame() host_record('frame') end"}}, bindHost,
     {"bootstrap.xml", "cannot read", "not found"}},
    {"malformed_xml", {{"bootstrap.xml", "<bootstrap><lua path=\"lua\"></bootstrap>"}}, bindHost,
     {"bootstrap.xml", "malformed"}},
    {"missing_lua_element", {{"bootstrap.xml", "<bootstrap><script main=\"main\"/></bootstrap>"}}, bindHost,
     {"bootstrap.xml", "no <lua> element"}},
    {"main_not_found", {{"bootstrap.xml", kDefaultBootstrap}, {"lua/other.lua", "return 1"}}, bindHost,
     {"'main'", "not found", "lua/main.lua"}},
    {"main_syntax_error",
     {{"bootstrap.xml", kDefaultBootstrap}, {"lua/main.lua", "function OnFrame() host_record('frame') end\nlocal x = = 1\n"}},
     bindHost,
     {"main.lua:2:", "near '='", "stack traceback:"}},
    {"main_raises",
     {{"bootstrap.xml", kDefaultBootstrap},
      {"lua/main.lua", "function OnFrame() host_record('frame') end\nlocal function fail() error('boot failed on purpose') end\nfail()\n"}},
     bindHost,
     {"main.lua:2: boot failed on purpose", "stack traceback:", "main.lua:3"}},
    {"callback_raises",
     {{"bootstrap.xml", kDefaultBootstrap}, {"lua/main.lua", "host_record('main ran')\nfunction OnFrame() host_record('frame') end"}},
     failingCallback,
     {"callback", "host binding failed", "stack traceback:"}},
};

class CoreEngineFailureTest : public CoreEngineTest, public ::testing::WithParamInterface<BootFailure> {};

// Checks the failure in three stages: the failed init and its log, a frame that must run no
// script, and a second init in the same process with good content.
TEST_P(CoreEngineFailureTest, InitReturnsFalseLogsWhyAndKeepsNoVm) {
  const BootFailure& failure = GetParam();
  for (const auto& [file, text] : failure.files) write(file, text);

  {
    // The capture ends with this block, so it covers the failing boot alone.
    LogCapture log;
    EXPECT_FALSE(boot(failure.callback));
    // Fragments spread over several errors do not count: all is reset for each line, and found
    // becomes true only when one error line holds every fragment.
    bool found = false;
    for (const auto& line : log.lines()) {
      if (line.level != LogLevel::Error) continue;
      bool all = true;
      for (const std::string& fragment : failure.fragments) all = all && line.text.find(fragment) != std::string::npos;
      found = found || all;
    }
    EXPECT_TRUE(found) << "no error line holding every expected fragment; errors logged: "
                       << log.count(LogLevel::Error) << (log.lines().empty() ? "" : "\nlast: " + log.lines().back().text);
  }
  frames(1);
  // front() is reached only when the check fails, so it is never called on an empty list. In the
  // callback case an empty list also shows that main did not run.
  EXPECT_TRUE(lines().empty()) << "a script of the failed boot ran: " << lines().front();

  // Both files are written again in every case, replacing the broken ones or adding the missing
  // ones. boot then uses the plain bindHost, so the raising callback is gone too.
  write("bootstrap.xml", kDefaultBootstrap);
  write("lua/main.lua", "function OnFrame() host_record('recovered') end");
  ASSERT_TRUE(boot()) << "a VM was left behind by the failed init";
  frames(1);
  // The record is not cleared between the two boots, so an exact match also rules out lines from
  // the failed one.
  EXPECT_EQ(lines(), std::vector<std::string>{"recovered"});
}

// The generator turns each case's name into the test suffix, so names must differ within
// kFailures.
INSTANTIATE_TEST_SUITE_P(Cases, CoreEngineFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvel::coreengine_test
