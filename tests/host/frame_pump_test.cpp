// The host's two chunks and its frame pump: after-frame and fixed-step relays into tolua_orvel, the
// application events to the handlers the scripts install, and shutdown at quit.
#include <algorithm>

#include "tests/host/host_fixture.h"

namespace orvel::host_test {
namespace {

using engine::LogLevel;

// Counts what the engine delivers to an ordinary component, to compare the relays against.
class FrameCounter : public engine::Behaviour {
 public:
  int late = 0;
  int fixed = 0;
  void lateUpdate() override { ++late; }
  void fixedUpdate() override { ++fixed; }
};

// The counters are Lua globals, not locals, so eval can read them and a later run("late, fixed =
// 0, 0") can restart them; the two functions look the globals up again on each call.
const char* const kCountingMain = R"(
late, fixed = 0, 0
tolua_orvel.LateUpdate = function() late = late + 1 end
tolua_orvel.FixedUpdate = function() fixed = fixed + 1 end
)";

using InitChunk = HostTest;

// Keeps references to the table and two of its functions in globals, because each run is a chunk
// of its own and locals would be gone by the next one. The marker field is a second witness: a
// table built afresh by the second run would not have it.
TEST_F(InitChunk, RunningItAgainKeepsTheExistingTable) {
  content(kCountingMain);
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  run("saved, saved_collect, saved_event = tolua_orvel, tolua_orvel.collect, tolua_orvel.__event_func__\n"
      "tolua_orvel.marker = 42");
  OrvelEngine::GetLuaState()->doString(OrvelEngine::kInitChunk, "tolua_orvel - init");
  // rawequal compares identity, so a new table with the same contents would fail here.
  EXPECT_EQ(eval("rawequal(saved, tolua_orvel)"), "true");
  EXPECT_EQ(eval("rawequal(saved_collect, tolua_orvel.collect) and rawequal(saved_event, tolua_orvel.__event_func__)"),
            "true");
  EXPECT_EQ(eval("tolua_orvel.marker"), "42");
  EXPECT_EQ(eval("type(tolua_orvel.LateUpdate)"), "function");
}

TEST_F(InitChunk, LeavesNoTemporaryGlobalsAndRelaysOnlyCodesTwoAndThree) {
  content(kCountingMain);
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  EXPECT_EQ(eval("__tolua__collect__ == nil and __tolua__step_collect__ == nil and __tolua__objects_ref_info__ == nil"),
            "true");
  EXPECT_EQ(eval("type(tolua_orvel.collect) .. type(tolua_orvel.step_collect) .. type(tolua_orvel.get_object_info)"),
            "functionfunctionfunction");

  // The boot frame may already have called the relays, so the counters restart first. The list
  // holds code 2 once and code 3 twice among codes that must do nothing.
  run("late, fixed = 0, 0\n"
      "for _, code in ipairs({0, 1, 4, 5, 8, 2, 3, 3}) do tolua_orvel.__event_func__(code) end");
  // The unequal counts tell the two codes apart: with the relays swapped the result would be
  // "2,1", and a relay for another code would raise one of the numbers.
  EXPECT_EQ(eval("late .. ',' .. fixed"), "1,2");
  // Without the script functions the relay is silent.
  run("tolua_orvel.LateUpdate, tolua_orvel.FixedUpdate = nil, nil\n"
      "tolua_orvel.__event_func__(2) tolua_orvel.__event_func__(3)");
}

// Works with differences from a baseline, since the booted host and main script already hold
// objects and functions of their own.
TEST_F(InitChunk, ObjectInfoCountsWhatTheScriptsHold) {
  // info() fails the running chunk if a count is missing, negative or not whole. The host
  // component is fetched here, before the baseline is taken, so holding it does not show up in
  // later differences.
  content(R"(
function info()
  local i = tolua_orvel.get_object_info()
  for _, k in ipairs({"objectsBackMap", "funcMap", "funcRefMap", "delegateMap"}) do
    local v = i[k]
    assert(type(v) == "number" and v == math.floor(v) and v >= 0, k .. " is " .. tostring(v))
  end
  return i
end
host = engine.SceneObject.Find("OrvelEngine"):GetComponent("orvel.OrvelEngine")
)");
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  // Garbage left from booting is collected first; otherwise it could vanish later and pull the
  // differences below their expected values.
  run("collectgarbage() tolua_orvel.collect() base = info()");
  // The host's own event function is a cached function.
  EXPECT_EQ(eval("base.funcMap >= 1"), "true");

  // The table keeps three wrappers reachable, so the back map grows by exactly 3 until held is
  // cleared.
  run("held = {} for i = 1, 3 do held[i] = engine.SceneObject.New('held' .. i) end");
  EXPECT_EQ(eval("info().objectsBackMap - base.objectsBackMap"), "3");
  // Nothing here destroys the three scene objects. Dropping the scripts' hold on them, followed by
  // a Lua collection and tolua_orvel.collect, is enough to bring the difference from 3 back to 0.
  run("held = nil collectgarbage() tolua_orvel.collect()");
  EXPECT_EQ(eval("info().objectsBackMap - base.objectsBackMap"), "0");

  // One Lua function assigned to a host event costs one delegate and one function reference; both
  // must go again once the field is nil and the collect functions have run.
  run("host.on_pause = function(p) end");
  EXPECT_EQ(eval("info().delegateMap - base.delegateMap"), "1");
  EXPECT_EQ(eval("info().funcRefMap - base.funcRefMap"), "1");
  run("host.on_pause = nil tolua_orvel.step_collect() tolua_orvel.collect()");
  EXPECT_EQ(eval("info().delegateMap - base.delegateMap"), "0");
  EXPECT_EQ(eval("info().funcRefMap - base.funcRefMap"), "0");
}

TEST_F(InitChunk, MissingEventFunctionIsLoggedAndTheRelaysCallNothing) {
  // A VM where tolua_orvel already exists: the first chunk then defines no __event_func__.
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  ASSERT_EQ(luaL_dostring(L, "tolua_orvel = { LateUpdate = function() hits = (hits or 0) + 1 end,\n"
                             "                FixedUpdate = function() hits = (hits or 0) + 1 end }"),
            0);
  // Called directly on a hand-made state instead of through boot, so this VM becomes the host's
  // with the script functions present but no event function to reach them.
  EXPECT_EQ(OrvelEngine::passive_container_extend_func(L), 0);
  EXPECT_EQ(countContaining(LogLevel::Error, "tolua_orvel.__event_func__"), 1) << problems();

  // At 0.05 s a frame and 0.025 s a fixed step, three frames give both relays several chances to
  // call a script function.
  world().clock().fixedDeltaTime = 0.025f;
  world().createObject("OrvelEngine")->addComponent<OrvelEngine>();
  step(3, 0.05f);
  // Either script function would turn hits into a number, so nil shows that neither ran. eval also
  // reads this VM through the host, which would give "<no VM>" if it had not been taken over.
  EXPECT_EQ(eval("hits"), "nil");
  // Still one line after three frames: the missing function is reported at setup, not again in
  // every frame.
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 1) << problems();

  world().sendApplicationQuit();  // drops the host's wrapper before the VM goes
  EXPECT_EQ(OrvelEngine::GetLuaState(), nullptr);
  // The test opened this state itself and closes it here, after the check that the host no longer
  // points to it.
  lua_close(L);
}

using Relay = HostTest;

// Compares the Lua counts with those of an ordinary component over the same frames, so a relay
// that skips or doubles a call shows up.
TEST_F(Relay, AfterFrameAndFixedStepsCallTheScriptFunctions) {
  world().clock().fixedDeltaTime = 0.025f;
  content(kCountingMain);
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  auto* counter = world().createObject("Counter")->addComponent<FrameCounter>();
  step(1, 0.05f);  // the counter starts

  // Both sides restart together after the counter's first frame. From here, 4 frames of 0.05 s
  // with a 0.025 s fixed step give 4 late updates and 4 * 2 = 8 fixed updates.
  run("late, fixed = 0, 0");
  counter->late = counter->fixed = 0;
  step(4, 0.05f);
  EXPECT_EQ(counter->late, 4);
  EXPECT_EQ(counter->fixed, 8);
  EXPECT_EQ(eval("late"), "4");
  EXPECT_EQ(eval("fixed"), "8");
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();
}

TEST_F(Relay, ALuaErrorInLateUpdateIsAnExceptionAndTheFrameGoesOn) {
  content("tolua_orvel.LateUpdate = function() error('late update broke') end");
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  auto* counter = world().createObject("Counter")->addComponent<FrameCounter>();
  // The boot frame may already have logged the same error, which would spoil the exact count of
  // one exception for each of the 3 frames below.
  log_.clear();
  step(3);
  EXPECT_EQ(countContaining(LogLevel::Exception, "late update broke"), 3) << problems();
  // Components after the host still got their after-frame update in every frame.
  EXPECT_EQ(counter->late, 3);
  // With the field nil the relay has nothing to call, so the exceptions stop without a restart.
  run("tolua_orvel.LateUpdate = nil");
  log_.clear();
  step(2);
  EXPECT_EQ(log_.count(LogLevel::Exception), 0) << problems();
}

TEST_F(Relay, ApplicationEventsReachTheScriptHandlers) {
  // on_quit reports through the engine log because the VM is gone once quitting is over: the
  // events table can no longer be read then, but the captured line remains.
  content(R"(
local host = engine.SceneObject.Find("OrvelEngine"):GetComponent("orvel.OrvelEngine")
events = {}
host.on_pause = function(p) events[#events + 1] = "pause:" .. tostring(p) end
host.on_focus = function(f) events[#events + 1] = "focus:" .. tostring(f) end
host.on_quit = function() engine.Log.Warning("on_quit after " .. table.concat(events, ",")) end
)");
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  // Taken before the quit, as instance() returns null afterwards while the component lives on.
  OrvelEngine* host = OrvelEngine::instance();

  world().sendApplicationPause(true);
  world().sendApplicationPause(false);
  world().sendApplicationFocus(false);
  world().sendApplicationFocus(true);
  EXPECT_EQ(eval("table.concat(events, ',')"), "pause:true,pause:false,focus:false,focus:true");

  world().sendApplicationQuit();
  const auto& lines = log_.lines();
  // A position of 0 means the line must begin with the text, while the search below accepts its
  // text anywhere in the line.
  auto quitLine = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.text.find("on_quit after") == 0; });
  auto destroyedLine = std::find_if(lines.begin(), lines.end(),
                                    [](const auto& l) { return l.text.find("core_engine: destroyed") != std::string::npos; });
  // Stops the test before the next check dereferences the iterator.
  ASSERT_NE(quitLine, lines.end()) << problems();
  EXPECT_EQ(quitLine->text, "on_quit after pause:true,pause:false,focus:false,focus:true");
  ASSERT_NE(destroyedLine, lines.end());
  // Distances from the start of the log are line positions, so the smaller one was logged earlier.
  EXPECT_LT(quitLine - lines.begin(), destroyedLine - lines.begin()) << "on_quit runs before the VM goes";

  EXPECT_EQ(OrvelEngine::instance(), nullptr);
  EXPECT_EQ(OrvelEngine::GetLuaState(), nullptr);
  // The component itself is still there, without handlers, and later events reach nothing.
  EXPECT_FALSE(host->on_pause);
  EXPECT_FALSE(host->on_focus);
  EXPECT_FALSE(host->on_quit);
  world().sendApplicationPause(true);
  step(2);
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();
}

// The main script sets no handler, so the shutdown cannot depend on on_quit being there. TearDown
// sends a second quit after this one, which must find nothing left to do.
TEST_F(Relay, QuitWithoutHandlersStillDestroysTheCoreEngine) {
  content("x = 1");
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  world().sendApplicationPause(true);  // no handler: nothing happens
  world().sendApplicationQuit();
  EXPECT_EQ(countContaining(LogLevel::Info, "core_engine: destroyed"), 1);
  EXPECT_EQ(OrvelEngine::instance(), nullptr);
  EXPECT_EQ(OrvelEngine::GetLuaState(), nullptr);
  step(2);
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();
}

}  // namespace
}  // namespace orvel::host_test
