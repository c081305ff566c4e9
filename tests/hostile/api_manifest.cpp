// orvel-api-manifest FILE: writes the player's whole script API as a Lua table, for the script
// that calls all of it with hostile arguments (tests/lua/binding_hostile).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "player/modules.h"
#include "tests/hostile/api_manifest.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvel-api-manifest FILE\n");
    return 2;
  }
  engine::Log::setStderrEnabled(false);
  orvel::player::registerModules();
  const std::string text = orvel::hostile::apiManifest();
  const std::filesystem::path file(argv[1]);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) {
    std::fprintf(stderr, "orvel-api-manifest: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
