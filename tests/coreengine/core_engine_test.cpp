// Booting scripts and running their frames through the loader and the real engine library.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tests/coreengine/core_engine_fixture.h"

namespace orvel::coreengine_test {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// The search resumes after the inserted text, so a replacement that contains the searched word is
// not expanded again. The searched word must not be empty: it would match at every position and
// the loop would not end.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A bootstrap and where it puts the scripts; the main script defines a decoy frame function under the
// other layout's name so a bootstrap attribute that is ignored shows.
struct Layout {
  const char* name;
  const char* bootstrap;
  const char* scriptDir;
  // Relative to scriptDir. The dotted module name in the bootstrap becomes a path here:
  // "boot.start" is boot/start.lua.
  const char* mainFile;
  const char* frame;
  const char* decoyFrame;
};

void PrintTo(const Layout& layout, std::ostream* out) { *out << layout.name; }

// The first row sets no attributes and so pins the default directory, main script and frame
// function. The second row sets all three to something else.
const Layout kLayouts[] = {
    {"defaults", "<bootstrap><lua/></bootstrap>", "lua", "main.lua", "OnFrame", "Tick"},
    {"custom", "<bootstrap><lua path=\"scripts/game\" main=\"boot.start\" frame=\"Tick\"/></bootstrap>",
     "scripts/game", "boot/start.lua", "Tick", "OnFrame"},
};

class CoreEngineBootTest : public CoreEngineTest, public ::testing::WithParamInterface<Layout> {};

TEST_P(CoreEngineBootTest, CallbackRunsBeforeMainAndFramesCallTheFrameFunction) {
  const Layout& layout = GetParam();
  const std::string dir = layout.scriptDir;
  write("bootstrap.xml", layout.bootstrap);
  write(dir + "/util.lua", "return { name = 'util' }\n");
  write(dir + "/pkg/init.lua", "return { name = 'pkg' }\n");
  // The placeholders are upper case and matching is case-sensitive, so the Lua counter `frames`
  // and the substituted OnFrame are left alone.
  write(dir + "/" + layout.mainFile, replaceAll(replaceAll(R"(
host_record("main sees " .. tostring(HOST_READY))
host_record(require("util").name .. "," .. require("pkg").name)
host_record(core_engine.os_type .. "|" .. tostring(core_engine.use_packet) .. "|" .. tostring(core_engine.pc_encrypt_config))
host_record(core_engine.write_path)
host_record(core_engine.readonly_path)
frames = 0
function FRAME() frames = frames + 1; host_record("frame " .. frames) end
function DECOY() host_record("wrong frame function") end
)", "DECOY", layout.decoyFrame), "FRAME", layout.frame));

  ASSERT_TRUE(boot());
  EXPECT_EQ(record().callbackRuns, 1);
  ASSERT_NE(record().L, nullptr);
  EXPECT_EQ(lua_gettop(record().L), 0);

  frames(3);
  // The first five lines come from the main script during boot, the last three from the frames.
  // "main sees bound" proves that HOST_READY was set before the main script ran.
  const std::vector<std::string> expected = {
      "main sees bound", "util,pkg", "linux|true|false", writePath().string(), dir_.string(),
      "frame 1",         "frame 2",  "frame 3"};
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(globalNumber("frames"), 3);
  EXPECT_EQ(lua_gettop(record().L), 0) << "a frame left values on the Lua stack";
}

INSTANTIATE_TEST_SUITE_P(Layouts, CoreEngineBootTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreEngineTest, FrameErrorIsLoggedWithTracebackAndLaterFramesRun) {
  write("bootstrap.xml", kDefaultBootstrap);
  write("lua/main.lua", R"(frames = 0
local function explode() error("frame two broke") end
function OnFrame()
  frames = frames + 1
  if frames == 2 then explode() end
end
)");
  ASSERT_TRUE(boot());

  // Capturing starts after boot, so the count below covers the frames alone.
  LogCapture log;
  frames(4);
  // The counter is raised before the error, so it reaches 4 when frame 2 fails and frames 3 and 4
  // still run.
  EXPECT_EQ(globalNumber("frames"), 4);
  EXPECT_EQ(lua_gettop(record().L), 0);
  ASSERT_EQ(log.count(LogLevel::Error), 1);
  std::string error;
  for (const auto& line : log.lines()) {
    if (line.level == LogLevel::Error) error = line.text;
  }
  EXPECT_NE(error.find("OnFrame"), std::string::npos) << error;
  EXPECT_NE(error.find("main.lua:2: frame two broke"), std::string::npos) << error;
  EXPECT_NE(error.find("stack traceback:"), std::string::npos) << error;
  EXPECT_NE(error.find("main.lua:5"), std::string::npos) << "the traceback should show the caller: " << error;
}

TEST_F(CoreEngineTest, MissingFrameFunctionIsSkippedUntilScriptsDefineIt) {
  write("bootstrap.xml", kDefaultBootstrap);
  // Strict globals, as games often use: reading an undefined global raises.
  write("lua/main.lua", R"(ticks = 0
setmetatable(_G, { __index = function(_, name) error("undefined global " .. name, 2) end })
)");
  ASSERT_TRUE(boot());

  // A lookup of OnFrame that goes through __index would raise in this script, and the absence must
  // not be reported as a warning either.
  LogCapture log;
  frames(3);
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0);
  EXPECT_EQ(lua_gettop(record().L), 0);

  lua_State* L = record().L;
  // Defining the function works under the strict table because it has no __newindex, and `ticks`
  // already exists, so reading it does not reach __index.
  ASSERT_EQ(luaL_dostring(L, "function OnFrame() ticks = ticks + 1 end"), 0);
  frames(2);
  EXPECT_EQ(globalNumber("ticks"), 2);
}

TEST_F(CoreEngineTest, SecondInitFailsWhileRunningAndDestroyAllowsAFreshBoot) {
  write("bootstrap.xml", kDefaultBootstrap);
  // LEFTOVER is nil only in a new Lua state; a state that outlived destroy would record "leftover
  // true" on the second boot.
  write("lua/main.lua", R"(host_record("leftover " .. tostring(LEFTOVER))
LEFTOVER = true
function OnFrame() host_record("frame") end
)");
  ASSERT_TRUE(boot());
  {
    LogCapture log;
    EXPECT_FALSE(boot());
    EXPECT_TRUE(log.contains("already running")) << "no error for a second init";
  }
  EXPECT_EQ(record().callbackRuns, 1) << "the refused init must not touch the running VM";
  frames(1);

  NativeCoreEngine::core_engine_destroy();
  frames(2);  // no VM: nothing runs
  // Destroying again with no VM must leave a later boot possible.
  NativeCoreEngine::core_engine_destroy();

  ASSERT_TRUE(boot());
  EXPECT_EQ(record().callbackRuns, 2);
  frames(1);
  // Two lines per successful boot: the refused init adds no "leftover" line, and the frames after
  // destroy add no "frame".
  const std::vector<std::string> expected = {"leftover nil", "frame", "leftover nil", "frame"};
  EXPECT_EQ(lines(), expected);
}

}  // namespace
}  // namespace orvel::coreengine_test
