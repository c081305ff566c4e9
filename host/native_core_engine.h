#pragma once
// The host's view of the native core engine: a shared library found by module name at run time whose
// entry points are looked up by name on first use, so a build without it (or with an older one) still
// starts and only fails where an entry is actually needed.
#include <filesystem>
#include <stdexcept>
#include <string>

struct lua_State;

namespace orvel {

// An entry point the loaded library does not provide, or no library at all.
struct NotSupportedError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class NativeCoreEngine {
 public:
  static constexpr const char* kModuleName = "core_engine";

  // Where to look for lib<module>.so, in order: the directories added here (in the order added), then
  // ORVEL_LIB_DIR, then the executable's directory and its ../lib, then the system's search path.
  // The library is looked for once, on the first call; a directory added later counts after a failed
  // look-up or an unload.
  static void addSearchDirectory(std::filesystem::path dir);

  // Each call resolves its entry on first use and throws NotSupportedError naming the entry when the
  // library or the entry is missing. The library's log lines go to the engine log once it is loaded.
  // `callback` runs on this thread with the engine's VM before the main script is required.
  static bool core_engine_init(const std::string& os_type, bool pc_encrypt_confg, const std::string& write_path,
                               const std::string& readonly_path, const std::string& bootstrap_config,
                               int (*callback)(lua_State*), bool use_packet);
  static void core_engine_on_frame_run();
  static void core_engine_destroy();

  // Back to the state before first use: closes the library, forgets resolved entries and the
  // directories added with addSearchDirectory.
  static void unloadForTests();
};

}  // namespace orvel
