// Booting the script host from the first scene: the callback before main, one host per process, the
// platform rows handed to the native core engine, and the failures that leave the host without a VM.
#include <ostream>

#include "tests/host/host_fixture.h"

namespace orvel::host_test {
namespace {

using engine::LogLevel;
using engine::RuntimePlatform;

using Boot = HostTest;

// main.lua records what it saw while the host's callback had already run.
const char* const kRecordingMain = R"(
boot_count = (boot_count or 0) + 1
seen_tolua = type(tolua_orvel)
seen_event_func = type(tolua_orvel and tolua_orvel.__event_func__)
seen_host_class = type(orvel and orvel.OrvelEngine)
seen_platform_task = type(platform_task) .. "," .. type(platform_task and platform_task.execute)
local c = core_engine
seen_args = table.concat({c.os_type, c.write_path, c.readonly_path, tostring(c.use_packet),
                          tostring(c.pc_encrypt_config)}, "|")
local f = io.open("./write/starter/nested/deep/file.txt", "r")
starter_at_init = f ~= nil
if f then f:close() end
)";

TEST_F(Boot, OneStepBootsAndTheCallbackRunsBeforeMain) {
  content(kRecordingMain);
  boot();
  ASSERT_NE(OrvelEngine::instance(), nullptr) << problems();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();

  EXPECT_EQ(eval("seen_tolua"), "table");
  EXPECT_EQ(eval("seen_event_func"), "function");
  EXPECT_EQ(eval("seen_host_class"), "table");
  EXPECT_EQ(eval("seen_platform_task"), "table,function");
  EXPECT_EQ(eval("platform_task.set_callback(1, 'x', {}) == nil and platform_task.execute() == nil"), "true");

  // The host lives on its own object that survives scene loads.
  ASSERT_EQ(rootsNamed("OrvelEngine"), 1);
  engine::SceneObject* hostObject = OrvelEngine::instance()->sceneObject();
  EXPECT_EQ(hostObject->name(), "OrvelEngine");
  EXPECT_EQ(hostObject->scene(), engine::kDontDestroyScene);
  world().unloadScene();
  EXPECT_NE(OrvelEngine::instance(), nullptr);
  EXPECT_EQ(rootsNamed("Bootstrap"), 0);
}

TEST_F(Boot, GoWhileAliveCreatesNothingAndDoesNotInitAgain) {
  content(kRecordingMain);
  boot();
  OrvelEngine* host = OrvelEngine::instance();
  binding::LuaState* lua = OrvelEngine::GetLuaState();
  ASSERT_NE(lua, nullptr) << problems();

  OrvelEngine::Go();
  // A second bootstrap object in a later scene goes through Main::start again.
  world().createObject("Bootstrap2")->addComponent<Main>();
  step(2);

  EXPECT_EQ(rootsNamed("OrvelEngine"), 1);
  EXPECT_EQ(OrvelEngine::instance(), host);
  EXPECT_EQ(OrvelEngine::GetLuaState(), lua);
  EXPECT_EQ(eval("boot_count"), "1");
  // A second core_engine_init would be refused by the running engine, and say so.
  EXPECT_EQ(countContaining(LogLevel::Error, "already running"), 0) << problems();
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();
}

struct PlatformRow {
  RuntimePlatform platform;
  const char* contentRoot;  // where the read-only path of the row points
  const char* expectedArgs;  // os type | write path | read-only path | packed | encrypted config
};

void PrintTo(const PlatformRow& r, std::ostream* os) { *os << engine::toString(r.platform); }

class BootPlatform : public HostTest, public ::testing::WithParamInterface<PlatformRow> {};

TEST_P(BootPlatform, PassesTheRowToTheCoreEngine) {
  const PlatformRow& row = GetParam();
  engine::Application::setPaths("./persistent", "./streaming", "./data", "./cache");
  engine::Application::setPlatform(row.platform);
  content(kRecordingMain, row.contentRoot);
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  EXPECT_EQ(eval("seen_args"), row.expectedArgs);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BootPlatform,
    ::testing::Values(PlatformRow{RuntimePlatform::OSXPlayer, ".", "macOS|./write/|./|false|false"},
                      PlatformRow{RuntimePlatform::OSXEditor, ".", "macOS|./write/|./|false|false"},
                      PlatformRow{RuntimePlatform::WindowsPlayer, ".", "win|./write/|./|false|false"},
                      PlatformRow{RuntimePlatform::WindowsEditor, ".", "win|./write/|./|false|false"},
                      PlatformRow{RuntimePlatform::IPhonePlayer, "streaming", "iOS|./persistent|./streaming|true|false"},
                      PlatformRow{RuntimePlatform::Android, "data", "android|./persistent|./data|true|false"}),
    [](const ::testing::TestParamInfo<PlatformRow>& info) { return std::string(engine::toString(info.param.platform)); });

struct StarterCase {
  RuntimePlatform platform;
  bool starterRemains;
};

void PrintTo(const StarterCase& c, std::ostream* os) { *os << engine::toString(c.platform); }

class BootStarter : public HostTest, public ::testing::WithParamInterface<StarterCase> {};

TEST_P(BootStarter, WindowsClearsTheLeftoverStarterFolderBeforeInit) {
  engine::Application::setPlatform(GetParam().platform);
  content(kRecordingMain);
  write("write/starter/nested/deep/file.txt", "old");
  write("write/starter/top.txt", "old");
  write("write/keep.txt", "mine");
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();

  const bool remains = GetParam().starterRemains;
  // Seen from main.lua, which runs inside core_engine_init.
  EXPECT_EQ(eval("starter_at_init"), remains ? "true" : "false");
  EXPECT_EQ(fs::exists(dir_ / "write/starter"), remains);
  EXPECT_TRUE(fs::exists(dir_ / "write/keep.txt")) << "only starter/ goes";
}

INSTANTIATE_TEST_SUITE_P(Platforms, BootStarter,
                         ::testing::Values(StarterCase{RuntimePlatform::WindowsPlayer, false},
                                           StarterCase{RuntimePlatform::WindowsEditor, false},
                                           StarterCase{RuntimePlatform::OSXPlayer, true}),
                         [](const ::testing::TestParamInfo<StarterCase>& info) {
                           return std::string(engine::toString(info.param.platform));
                         });

TEST_F(Boot, WindowsWithoutAStarterFolderBootsQuietly) {
  engine::Application::setPlatform(RuntimePlatform::WindowsPlayer);
  content(kRecordingMain);
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();
}

TEST_F(Boot, UnsupportedPlatformLogsOnceAndMainGoesOn) {
  engine::Application::setPlatform(RuntimePlatform::LinuxPlayer);
  content(kRecordingMain);
  boot();

  EXPECT_EQ(countContaining(LogLevel::Error, "unknow platform."), 1) << problems();
  EXPECT_EQ(log_.count(LogLevel::Error), 1) << problems();
  // Main::start returned normally (a throw out of it would be logged as an exception).
  EXPECT_EQ(log_.count(LogLevel::Exception), 0) << problems();
  EXPECT_NE(OrvelEngine::instance(), nullptr);
  EXPECT_EQ(rootsNamed("OrvelEngine"), 1);
  EXPECT_EQ(OrvelEngine::GetLuaState(), nullptr);

  // The failed host keeps pumping nothing, without new errors, and Go does not retry.
  OrvelEngine::Go();
  step(3);
  EXPECT_EQ(log_.count(LogLevel::Error), 1) << problems();
  EXPECT_EQ(rootsNamed("OrvelEngine"), 1);
}

struct InitFailure {
  const char* name;
  const char* bootstrap;  // null: no bootstrap.xml
  const char* mainLua;
  const char* reason;     // what the core engine says
};

void PrintTo(const InitFailure& f, std::ostream* os) { *os << f.name; }

class BootInitFailure : public HostTest, public ::testing::WithParamInterface<InitFailure> {};

TEST_P(BootInitFailure, IsLoggedAndLeavesNoVm) {
  const InitFailure& f = GetParam();
  if (f.bootstrap) write("bootstrap.xml", f.bootstrap);
  write("lua/main.lua", f.mainLua);
  boot();

  EXPECT_EQ(countContaining(LogLevel::Error, "core engine init failed."), 1) << problems();
  EXPECT_EQ(countContaining(LogLevel::Error, f.reason), 1) << "the core engine's own reason is forwarded\n" << problems();
  EXPECT_EQ(log_.count(LogLevel::Exception), 0) << problems();
  EXPECT_NE(OrvelEngine::instance(), nullptr);
  EXPECT_EQ(OrvelEngine::GetLuaState(), nullptr);

  // Frames and quit must not reach into a VM the core engine already closed.
  log_.clear();
  step(2);
  world().sendApplicationPause(true);
  world().sendApplicationQuit();
  EXPECT_EQ(log_.count(LogLevel::Exception), 0) << problems();
  EXPECT_EQ(countContaining(LogLevel::Error, "core_engine"), 0) << problems();
  EXPECT_EQ(OrvelEngine::instance(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, BootInitFailure,
    ::testing::Values(InitFailure{"MissingBootstrap", nullptr, "x = 1", "bootstrap.xml"},
                      // The callback has run and bound the VM by the time main fails.
                      InitFailure{"MainRaisesAfterTheCallback", kBootstrap,
                                  "tolua_orvel.LateUpdate = function() end\n"
                                  "engine.SceneObject.Find('OrvelEngine'):GetComponent('orvel.OrvelEngine').on_quit = "
                                  "function() end\n"
                                  "error('main broke')",
                                  "main broke"}),
    [](const ::testing::TestParamInfo<InitFailure>& info) { return std::string(info.param.name); });

TEST_F(Boot, QuitLetsANewHostBootInTheNextWorld) {
  content(kRecordingMain);
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  world().sendApplicationQuit();
  EXPECT_EQ(OrvelEngine::instance(), nullptr);
  EXPECT_EQ(OrvelEngine::GetLuaState(), nullptr);

  // The core engine was really destroyed: a second one starts.
  world().unloadScene();
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  EXPECT_EQ(eval("boot_count"), "1") << "a fresh VM";
  EXPECT_EQ(countContaining(LogLevel::Error, "already running"), 0) << problems();
}

}  // namespace
}  // namespace orvel::host_test
