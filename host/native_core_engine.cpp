#include "host/native_core_engine.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/core/allocation_count.h"
#include "engine/core/log.h"

namespace orvel {
namespace {

namespace fs = std::filesystem;

using InitFn = int (*)(const char*, int, const char*, const char*, const char*, int (*)(lua_State*), int);
using VoidFn = void (*)();
using LogHandlerFn = void (*)(int, const char*);
using SetLogHandlerFn = void (*)(LogHandlerFn);

// The function pointers lead into the library behind handle and are valid only while it stays
// open.
struct Loader {
  std::vector<fs::path> searchDirs;
  void* handle = nullptr;
  std::optional<std::string> loadFailure;  // kept so a missing library is not searched for every frame
  SetLogHandlerFn setLogHandler = nullptr;
  InitFn init = nullptr;
  VoidFn frameRun = nullptr;
  VoidFn destroy = nullptr;
};

// Built on first use, so directories can be added even during static initialisation.
Loader& loader() {
  static Loader l;
  return l;
}

std::string libraryFileName() { return std::string("lib") + NativeCoreEngine::kModuleName + ".so"; }

// Handed to the library as its log handler. Level 0 is info, 1 a warning and every other value,
// negative ones included, an error; a null text becomes an empty line.
void forwardLog(int level, const char* text) {
  const std::string_view line = text ? text : "";
  switch (level) {
    case 0: engine::Log::info(line); break;
    case 1: engine::Log::warning(line); break;
    default: engine::Log::error(line); break;
  }
}

std::vector<fs::path> candidateDirectories() {
  std::vector<fs::path> dirs = loader().searchDirs;
  if (const char* env = std::getenv("ORVEL_LIB_DIR"); env && *env) dirs.emplace_back(env);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For an executable /opt/app/bin/host this adds /opt/app/bin and then /opt/app/lib. If the
    // link cannot be read, both are left out.
    dirs.push_back(exe.parent_path());
    dirs.push_back(exe.parent_path().parent_path() / "lib");
  }
  return dirs;
}

// Asks the dynamic linker for the path it opened, since a load by bare file name does not tell
// which directory the library came from.
std::string loadedPath(void* handle) {
  link_map* map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name) return map->l_name;
  return libraryFileName();
}

template <typename Fn>
Fn symbol(void* handle, const char* name) {
  // dlsym hands back function addresses as void*; POSIX guarantees the round trip.
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

// Loads the library once; throws NotSupportedError naming `entry` when it cannot be found.
void* library(const char* entry) {
  Loader& l = loader();
  if (l.handle) return l.handle;
  if (!l.loadFailure) {
    const std::string file = libraryFileName();
    std::string failures;
    for (const fs::path& dir : candidateDirectories()) {
      const fs::path path = dir / file;
      std::error_code ec;
      // A directory without the file is passed over silently; only a file that exists but does not
      // load adds to failures.
      if (!fs::is_regular_file(path, ec)) continue;
      if ((l.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))) break;
      const char* error = dlerror();
      failures += std::string(error ? error : path.string()) + "; ";
    }
    // A name without a slash makes dlopen use the system's search path. loadFailure is set only
    // when this fails too, and begins with the reasons collected above.
    if (!l.handle && !(l.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL))) {
      const char* error = dlerror();
      l.loadFailure = failures + (error ? error : "cannot load " + file);
    }
    if (l.handle) {
      engine::Log::info("native core engine loaded from " + loadedPath(l.handle));
      l.setLogHandler = symbol<SetLogHandlerFn>(l.handle, "core_engine_set_log_handler");
      if (l.setLogHandler) l.setLogHandler(forwardLog);
      dlerror();  // a missing optional entry is not an error
    }
  }
  // Without a handle, loadFailure holds a value, set either just now or by an earlier call, so it
  // can be dereferenced here.
  if (!l.handle) throw NotSupportedError(std::string(entry) + " is not supported: " + *l.loadFailure);
  return l.handle;
}

// slot is a field of the Loader. It is filled only on success, so a missing entry is looked up
// again, and throws again, on the next call.
template <typename Fn>
Fn resolve(Fn& slot, const char* entry) {
  if (slot) return slot;
  void* handle = library(entry);
  // Clears any older error, so that the text read after a null result belongs to this look-up.
  dlerror();
  slot = symbol<Fn>(handle, entry);
  if (!slot) {
    const char* error = dlerror();
    throw NotSupportedError(std::string(entry) + " is not supported: " +
                            (error ? error : libraryFileName() + " has no such entry"));
  }
  return slot;
}

}  // namespace

void NativeCoreEngine::addSearchDirectory(std::filesystem::path dir) {
  Loader& l = loader();
  l.searchDirs.push_back(std::move(dir));
  l.loadFailure.reset();  // the new directory may hold it
}

bool NativeCoreEngine::core_engine_init(const std::string& os_type, bool pc_encrypt_confg,
                                        const std::string& write_path, const std::string& readonly_path,
                                        const std::string& bootstrap_config, int (*callback)(lua_State*),
                                        bool use_packet) {
  InitFn init = resolve(loader().init, "core_engine_init");
  return init(os_type.c_str(), pc_encrypt_confg ? 1 : 0, write_path.c_str(), readonly_path.c_str(),
              bootstrap_config.c_str(), callback, use_packet ? 1 : 0) != 0;
}

void NativeCoreEngine::core_engine_on_frame_run() {
  VoidFn run = resolve(loader().frameRun, "core_engine_on_frame_run");
  engine::counting::ScriptScope scripts;
  run();
}

void NativeCoreEngine::core_engine_destroy() { resolve(loader().destroy, "core_engine_destroy")(); }

void NativeCoreEngine::unloadForTests() {
  Loader& l = loader();
  if (l.handle) {
    // The library may stay mapped after dlclose: give it back its own stderr output.
    if (l.setLogHandler) l.setLogHandler(nullptr);
    dlclose(l.handle);
  }
  // Drops the entry pointers along with the handle, as they would dangle after dlclose; the next
  // call searches afresh.
  l = Loader{};
}

}  // namespace orvel
