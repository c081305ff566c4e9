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

struct TimeApi {};
struct LogApi {};
struct ApplicationApi {};
struct ScreenApi {};

// Script log listeners run on the main thread only: lines logged elsewhere wait in a queue
// that the next frame delivers.
struct ScriptListeners {
  std::mutex mutex;
  std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::pair<LogLevel, std::string>> queued;
  bool delivering = false;
  int hookedWorld = -1;
};

ScriptListeners& listeners() {
  static ScriptListeners s;
  return s;
}

void deliver(const std::function<void(int, std::string)>& fn, LogLevel level, std::string_view text) {
  ScriptListeners& s = listeners();
  if (s.delivering) return;  // a listener that logs does not call itself again
  s.delivering = true;
  fn(static_cast<int>(level), std::string(text));
  s.delivering = false;
}

int addScriptListener(std::function<void(int, std::string)> fn) {
  if (!fn) return 0;
  auto shared = std::make_shared<std::function<void(int, std::string)>>(std::move(fn));
  int id = Log::addListener([shared](LogLevel level, std::string_view text) {
    ScriptListeners& s = listeners();
    if (std::this_thread::get_id() == s.mainThread) {
      deliver(*shared, level, text);
    } else {
      std::lock_guard lock(s.mutex);
      s.queued.emplace_back(level, std::string(text));
    }
  });
  World& world = World::current();
  world.addPhaseHook(FramePhase::Tweens, [shared, id] {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
      std::lock_guard lock(listeners().mutex);
      lines.swap(listeners().queued);
    }
    (void)id;
    for (auto& [level, text] : lines) deliver(*shared, level, text);
  });
  return id;
}

}  // namespace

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

  enumeration<LogLevel>(r, "engine.LogLevel", {{"Info", 0}, {"Warning", 1}, {"Error", 2}, {"Exception", 3}});
  ClassBuilder<LogApi>(r, "engine.Log")
      .staticMethod("Info", [](const std::string& text) { Log::info(text); }, {arg("text")})
      .staticMethod("Warning", [](const std::string& text) { Log::warning(text); }, {arg("text")})
      .staticMethod("Error", [](const std::string& text) { Log::error(text); }, {arg("text")})
      .staticMethod("AddListener", &addScriptListener, {arg("listener")})
      .staticMethod("RemoveListener", [](int id) { Log::removeListener(id); }, {arg("id")});

  enumeration<RuntimePlatform>(r, "engine.RuntimePlatform",
                               {{"OSXEditor", 0}, {"OSXPlayer", 1}, {"WindowsPlayer", 2}, {"WindowsEditor", 3},
                                {"IPhonePlayer", 4}, {"Android", 5}, {"LinuxPlayer", 6}, {"LinuxEditor", 7},
                                {"WebGLPlayer", 8}});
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
