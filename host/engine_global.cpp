/*
 * Keeps two clocks as process-wide values. The server clock is set by SetServerTime and carried
 * forward by update(), which adds the real time passed since a shared mark. The fixed-time clock
 * places Time on an evenly spaced grid and returns the matching integer time. The rest derives
 * script directories from the application's paths and the loading modes from the platform field.
 */
#include "host/engine_global.h"

#include <cxxabi.h>

#include <cmath>
#include <memory>

#include "engine/core/world.h"
#include "engine/prefs/prefs.h"

namespace orvel {

std::string shortTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, hence the deleter that calls free.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  std::string full = status == 0 && name ? name.get() : type.name();
  // Cuts after the last qualifier: orvel::EngineGlobal becomes EngineGlobal.
  size_t colon = full.rfind("::");
  return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::string LuaConst::luaDir() { return (engine::Application::dataPath() / "Lua").string(); }
std::string LuaConst::toluaDir() { return (engine::Application::dataPath() / "ToLua/Lua").string(); }
std::string LuaConst::luaResDir() { return engine::Application::persistentDataPath().string() + "/" + osDir + "/Lua"; }
std::string LuaConst::zbsDir() { return luaResDir() + "/mobdebug/"; }

namespace {
bool isPhonePlayer() {
  return EngineGlobal::platform == engine::RuntimePlatform::Android ||
         EngineGlobal::platform == engine::RuntimePlatform::IPhonePlayer;
}

int32_t realtimeMark() { return static_cast<int32_t>(engine::Time::realtimeSinceStartup() * 1000.0); }
}  // namespace

bool EngineGlobal::BundleMode() { return isPhonePlayer(); }

LuaMode EngineGlobal::luaMode() { return isPhonePlayer() ? LuaMode::PackMode : LuaMode::ContentMode; }

std::string EngineGlobal::GetPlatformName() {
  switch (platform) {
    case engine::RuntimePlatform::Android:
    case engine::RuntimePlatform::WindowsPlayer: return "Android";
    case engine::RuntimePlatform::IPhonePlayer: return "iOS";
    default: return "unkown";
  }
}

int EngineGlobal::GetCurrentFixedTimeInt() {
  // The first step k of the grid whose time lies beyond Time, in single precision.
  if (!(FixedDeltaTime > 0)) return FixedTimeInt;  // no grid: avoid spinning forever
  double estimate = std::floor((static_cast<double>(Time) - FixedTime) / FixedDeltaTime);
  // Starts one step below the estimate and lets the float comparisons settle the result. With
  // FixedTime 0, FixedDeltaTime 0.5 and Time 1.2 the estimate is 2, k starts at 1 and rises to 3,
  // since 1.5 is the first step beyond 1.2. A Time before FixedTime stays at k = 0.
  int k = estimate > 0 ? static_cast<int>(estimate) - 1 : 0;
  if (k < 0) k = 0;
  while (k > 0 && FixedTime + FixedDeltaTime * static_cast<float>(k - 1) > Time) --k;
  while (FixedTime + FixedDeltaTime * static_cast<float>(k) <= Time) ++k;
  return FixedTimeInt + k * FixedDeltaTimeInt;
}

void EngineGlobal::SetServerTime(int64_t time) {
  ServerTime = time;
  tmpRealtimeSinceStartup = realtimeMark();
}

bool EngineGlobal::LoadConfig() {
  (void)engine::Prefs::shared().getInt("FirstCopied", 0);
  return true;
}

void EngineGlobal::update() {
  if (tmpRealtimeSinceStartup >= 1) {
    int32_t mark = realtimeMark();
    // Adds only the span since the last mark, then moves the mark so that no span counts twice:
    // mark 2000 and now 2016 add 16.
    ServerTime += mark - tmpRealtimeSinceStartup;
    tmpRealtimeSinceStartup = mark;
  }
}

}  // namespace orvel
