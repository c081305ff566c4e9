// bootstrap.xml: the native core engine reads it, boots a VM with the scripts it names and runs
// a frame. The core engine's source is built into this target; its scripts folder holds a main
// module and a frame function, so good files boot all the way.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" {
typedef int (*passive_container_extend_func_t)(void* L);
typedef void (*core_engine_log_handler_t)(int level, const char* text);
int core_engine_init(const char* os_type, int pc_encrypt_confg, const char* write_path, const char* readonly_path,
                     const char* bootstrap_config, passive_container_extend_func_t callback, int use_packet);
void core_engine_on_frame_run(void);
void core_engine_destroy(void);
void core_engine_set_log_handler(core_engine_log_handler_t handler);
}

namespace {

std::filesystem::path root;

void quiet(int, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  root = std::filesystem::temp_directory_path() / ("orvel_bootstrap_fuzz_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "lua");
  std::ofstream(root / "lua" / "main.lua") << "frames = 0\nfunction OnFrame() frames = frames + 1 end\n";
  std::ofstream(root / "lua" / "other.lua") << "function Tick() end\n";
  core_engine_set_log_handler(quiet);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    std::ofstream out(root / "bootstrap.xml", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string write = (root / "write").string();
  if (core_engine_init("linux", 0, write.c_str(), root.c_str(), "bootstrap.xml", nullptr, 0)) {
    core_engine_on_frame_run();
    core_engine_on_frame_run();
  }
  core_engine_destroy();
  return 0;
}
