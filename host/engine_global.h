/*
 * Holds settings and clock values as static inline members, so all includers share a single copy
 * and can write it without going through the singleton. The platform field decides the bundle and
 * script modes, while Time and the fixed-time fields feed GetCurrentFixedTimeInt. An instance is
 * needed for LoadConfig, typeName and the update call that advances the server clock.
 */
#pragma once
// Process-wide settings, the server clock and the fixed-time grid.
#include <cstdint>
#include <string>

#include "engine/core/application.h"
#include "host/singletons.h"

namespace orvel {

// luaMode() yields only ContentMode or PackMode. The values skip 2, so they cannot serve as
// consecutive indices.
enum class LuaMode { ContentMode = 0, ResourceMode = 1, PackMode = 3 };

class EngineGlobal : public MonoSingleton<EngineGlobal> {
 public:
  static inline int64_t ServerTime = 0;               // milliseconds
  static inline int32_t tmpRealtimeSinceStartup = 0;  // milliseconds; 0 = clock not started
  static inline float Time = 0;
  // Start of the grid: step k lies at FixedTime + k × FixedDeltaTime and maps to FixedTimeInt + k
  // × FixedDeltaTimeInt, so the float and integer pairs must be updated together.
  static inline float FixedTime = 0;
  // Zero or less means there is no grid, and GetCurrentFixedTimeInt then returns FixedTimeInt
  // unchanged.
  static inline float FixedDeltaTime = 0;
  static inline int32_t FixedTimeInt = 0;
  static inline int32_t FixedDeltaTimeInt = 0;
  static inline engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
  static inline bool LuaError = false;
  static inline bool ExmaineModel = false;
  // The store application id; a deployment setting, empty until the build configures it.
  static inline std::string TapTapAppId;
  static inline int32_t shadowSetting = 1;
  static inline int32_t FrameRate = 45;
  static inline bool EditorBundleMode = false;
  static inline float TimeDelta = 0;
  static inline bool OnlineMode = false;
  static inline int32_t MaxActionPoint = 0;
  static inline std::string maintenance;
  static inline std::string ConfigURL;
  static inline engine::Object* ABConfigAB = nullptr;
  static inline int32_t AppId = 0;
  static inline int32_t PublishCode1 = 0, PublishCode2 = 0, PublishCode3 = 0, PublishCode4 = 0;
  static inline int32_t ExmaineCode1 = 0, ExmaineCode2 = 0, ExmaineCode3 = 0, ExmaineCode4 = 0;

  static bool BundleMode();
  static LuaMode luaMode();
  static bool EncryptAssetBundle() { return true; }
  static std::string GetPlatformName();
  static int GetCurrentFixedTimeInt();
  static void SetServerTime(int64_t time);
  bool LoadConfig();

  std::string typeName() const override { return "EngineGlobal"; }
  void update() override;
};

}  // namespace orvel
