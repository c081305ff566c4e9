// The engine's static services as scripts see them: engine.Time, engine.Log,
// engine.Application, engine.Screen.
#include <mutex>
#include <thread>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"
#include "engine/meta/script_api.h"

namespace engine::meta {

namespace {

// Empty types that only give each ClassBuilder below its own C++ type to register; the members
// they expose are static functions defined elsewhere.
struct TimeApi {};
struct LogApi {};
struct ApplicationApi {};
struct ScreenApi {};

// A script log listener runs on the main thread only: lines logged on other threads wait in
// its queue until the next frame delivers them. It goes away with its script VM.
struct ScriptListener {
  std::shared_ptr<HandlerAccess> handler;
  // Taken from whichever thread constructs the listener, so AddListener has to be called on the
  // main thread for the direct path to be chosen correctly.
  std::thread::id mainThread = std::this_thread::get_id();
  // Guards queued alone; the other fields are set up during registration or used during delivery.
  std::mutex mutex;
  std::vector<std::pair<LogLevel, std::string>> queued;
  bool delivering = false;
  int logId = 0;
  int hookId = 0;
  World* world = nullptr;
};

// These entries are the lasting owners of the listeners. The log and frame callbacks hold weak
// pointers, so erasing an entry turns them into no-ops.
std::vector<std::shared_ptr<ScriptListener>>& scriptListeners() {
  static std::vector<std::shared_ptr<ScriptListener>> all;
  return all;
}

void removeScriptListener(int id) {
  auto& all = scriptListeners();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i]->logId != id) continue;
    Log::removeListener(id);
    // The stored pointer is compared with the current world before it is used, because the hook id
    // means something only in the world that issued it.
    if (all[i]->world && World::currentOrNull() == all[i]->world) all[i]->world->removePhaseHook(all[i]->hookId);
    all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
    return;
  }
  Log::removeListener(id);
}

// Runs the script handler for one line, either straight from the log callback or from the frame
// hook that drains the queue.
void deliver(ScriptListener& l, LogLevel level, std::string_view text) {
  // A listener that logs does not call itself again.
  if (l.delivering || !l.handler->alive()) return;
  l.delivering = true;
  Value args[2] = {Value(static_cast<int32_t>(level)), Value(std::string(text))};
  std::string error;
  bool ok = l.handler->call(args, nullptr, &error);
  l.delivering = false;
  if (!ok) Log::exception("log listener failed: " + error);
}

int addScriptListener(const Value& fn) {
  const auto* handler = fn.as<std::shared_ptr<HandlerAccess>>();
  // A value that holds no handler registers nothing and yields id 0.
  if (!handler || !*handler) return 0;
  auto listener = std::make_shared<ScriptListener>();
  listener->handler = *handler;
  std::weak_ptr<ScriptListener> weak = listener;
  listener->logId = Log::addListener([weak](LogLevel level, std::string_view text) {
    auto l = weak.lock();
    if (!l) return;
    if (std::this_thread::get_id() == l->mainThread) {
      deliver(*l, level, text);
    } else {
      // The text is only a view, so it is copied into a string that can outlive this call until
      // the frame hook reads it.
      std::lock_guard lock(l->mutex);
      l->queued.emplace_back(level, std::string(text));
    }
  });
  listener->world = &World::current();
  listener->hookId = listener->world->addPhaseHook(FramePhase::Tweens, [weak] {
    auto l = weak.lock();
    if (!l) return;
    // Checked each time the hook runs, even with nothing queued; the local shared pointer keeps
    // the listener valid while its list entry is erased.
    if (!l->handler->alive()) {
      removeScriptListener(l->logId);  // its VM is gone
      return;
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
      // Swapping under the lock and delivering after it keeps logging threads from waiting on
      // script code. Lines queued meanwhile go out on the next run, and a main-thread line can
      // overtake older queued ones.
      std::lock_guard lock(l->mutex);
      lines.swap(l->queued);
    }
    for (auto& [level, text] : lines) deliver(*l, level, text);
  });
  scriptListeners().push_back(listener);
  return listener->logId;
}

}  // namespace

// A property given one function can only be read; those given a second, such as timeScale, can
// also be written.
void registerScriptApiTypes(Registry& r) {
  ClassBuilder<TimeApi>(r, "engine.Time")
      .staticProperty("deltaTime", &Time::deltaTime)
      .staticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
      .staticProperty("time", &Time::time)
      .staticProperty("unscaledTime", &Time::unscaledTime)
      .staticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup)
      .staticProperty("timeScale", &Time::timeScale, &Time::setTimeScale)
      .staticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::setFixedDeltaTime)
      .staticProperty("frameCount", &Time::frameCount)
      .staticProperty("captureFramerate", &Time::captureFramerate, &Time::setCaptureFramerate);

  // Listeners receive the level as a plain int32_t, so these numbers must match the C++
  // enumerators for script comparisons to hold.
  enumeration<LogLevel>(r, "engine.LogLevel", {{"Info", 0}, {"Warning", 1}, {"Error", 2}, {"Exception", 3}});
  ClassBuilder<LogApi>(r, "engine.Log")
      .staticMethod("Info", [](const std::string& text) { Log::info(text); }, {arg("text")})
      .staticMethod("Warning", [](const std::string& text) { Log::warning(text); }, {arg("text")})
      .staticMethod("Error", [](const std::string& text) { Log::error(text); }, {arg("text")})
      .staticMethod("AddListener", &addScriptListener, {arg("listener")})
      .staticMethod("RemoveListener", &removeScriptListener, {arg("id")});

  enumeration<RuntimePlatform>(r, "engine.RuntimePlatform",
                               {{"OSXEditor", 0}, {"OSXPlayer", 1}, {"WindowsPlayer", 2}, {"WindowsEditor", 3},
                                {"IPhonePlayer", 4}, {"Android", 5}, {"LinuxPlayer", 6}, {"LinuxEditor", 7},
                                {"WebGLPlayer", 8}});
  // The path getters are wrapped in lambdas to hand scripts strings instead of path objects.
  ClassBuilder<ApplicationApi>(r, "engine.Application")
      .staticProperty("platform", &Application::platform)
      .staticProperty("persistentDataPath", [] { return Application::persistentDataPath().string(); })
      .staticProperty("temporaryCachePath", [] { return Application::temporaryCachePath().string(); })
      .staticProperty("streamingAssetsPath", [] { return Application::streamingAssetsPath().string(); })
      .staticProperty("dataPath", [] { return Application::dataPath().string(); })
      .staticMethod("Quit", &Application::Quit, {arg("exitCode", 0)});

  ClassBuilder<ScreenApi>(r, "engine.Screen")
      .staticProperty("width", &Application::screenWidth)
      .staticProperty("height", &Application::screenHeight);
}

}  // namespace engine::meta
