#pragma once
// The script host: boots the native core engine, binds the service layer into its VM when it
// calls back, and pumps the engine's frames and application events into the scripts.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"

struct lua_State;

namespace binding {
class LuaState;
class LuaFunction;
}  // namespace binding

namespace orvel {

class OrvelEngine : public engine::Behaviour {
 public:
  // The host's frame runs before every other component's.
  static constexpr int kExecutionOrder = -10000;
  // The module the native core engine library is loaded under.
  static constexpr const char* kCoreEngineModule = "core_engine";

  // Script handlers; null when unset.
  std::function<void(bool)> on_pause;
  std::function<void(bool)> on_focus;
  std::function<void()> on_quit;

  // Boots the host once; later calls while it is alive do nothing.
  static void Go();
  // Picks the platform row and starts the native core engine; throws on failure.
  void Init();
  static binding::LuaState* GetLuaState();
  // The live host component, or null.
  static OrvelEngine* instance();

  // The native core engine's entries, as the scripts see them.
  static bool core_engine_init(const std::string& os_type, bool pc_encrypt_confg, const std::string& write_path,
                               const std::string& readonly_path, const std::string& bootstrap_config,
                               int (*callback)(lua_State*), bool use_packet);
  static void core_engine_on_frame_run();
  static void core_engine_destroy();

  // Called by the native core engine from inside core_engine_init with its VM.
  static int passive_container_extend_func(lua_State* L);
  static int tolua_collect(lua_State* L);
  static int tolua_step_collect(lua_State* L);
  static int tolua_objects_ref_info(lua_State* L);

  // The two chunks run after binding.
  static const char* const kInitChunk;
  static const char* const kPlatformTaskChunk;


  void update() override;
  void lateUpdate() override;
  void fixedUpdate() override;
  void onApplicationPause(bool pauseStatus) override;
  void onApplicationFocus(bool focusStatus) override;
  void onApplicationQuit() override;

 private:
  void shutdown();
};

// A console started with the engine; it has no behaviour in this build.
class OrvelConsole : public engine::Behaviour {
 public:
  static void Go() {}
  void onApplicationQuit() override {}
};

// The bootstrap component of the first scene.
class Main : public engine::Behaviour {
 public:
  void start() override;
};

}  // namespace orvel
