// orvel-apidoc: prints the script API of the player's registry.
//
//   orvel-apidoc --lua FILE        Lua language-server annotations
//   orvel-apidoc --markdown FILE   the Markdown reference
//   orvel-apidoc --check DIR       exit 1 when DIR/orvel.lua or DIR/README.md is stale
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "player/modules.h"
#include "tools/apidoc/apidoc.h"

namespace {

// Returns 2 so that main can return its result directly for bad arguments; failed writes and stale
// files give 1.
int usage() {
  std::fprintf(stderr,
               "usage: orvel-apidoc [--lua FILE] [--markdown FILE] [--check DIR]\n"
               "  --lua FILE       write Lua language-server annotations\n"
               "  --markdown FILE  write the Markdown reference\n"
               "  --check DIR      compare DIR/%s and DIR/%s with the registry; exit 1 when stale\n",
               orvel::apidoc::kLuaFile, orvel::apidoc::kMarkdownFile);
  return 2;
}

bool writeFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  // A bare file name has no parent and skips this step. The error code is not examined, since a
  // directory that couldn't be made shows up as a failed open.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing before the test flushes the buffer, so a late write error, such as a full disk, is
  // caught too.
  out.close();
  if (!out) {
    std::fprintf(stderr, "orvel-apidoc: cannot write %s\n", path.string().c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string luaPath, markdownPath, checkDir;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "-h" || a == "--help") {
      usage();
      return 0;
    }
    // Every option past this point takes a value, so a last argument standing alone is an error.
    // The value is taken as it is: "--lua --markdown" writes to a file named --markdown. A
    // repeated option keeps its last value.
    if (i + 1 >= argc) return usage();
    if (a == "--lua") luaPath = argv[++i];
    else if (a == "--markdown") markdownPath = argv[++i];
    else if (a == "--check") checkDir = argv[++i];
    else return usage();
  }
  if (luaPath.empty() && markdownPath.empty() && checkDir.empty()) return usage();

  // Registration problems go to stderr; the documents are written all the same.
  engine::Log::setStderrLevel(engine::LogLevel::Warning);
  // Has to run before the registry is read, and after the log level is set so that warnings raised
  // here are shown.
  orvel::player::registerModules();
  const engine::meta::Registry& registry = engine::meta::Registry::get();

  bool ok = true;
  // The &= always evaluates its right side, so a failed Lua write doesn't stop the Markdown from
  // being written.
  if (!luaPath.empty()) ok &= writeFile(luaPath, orvel::apidoc::luaAnnotations(registry));
  if (!markdownPath.empty()) ok &= writeFile(markdownPath, orvel::apidoc::markdownReference(registry));
  if (!ok) return 1;
  // Comes after the writes, so one command can refresh both files and then check them. A failed
  // write returns before this.
  if (!checkDir.empty()) {
    std::vector<std::string> stale = orvel::apidoc::staleDocs(registry, checkDir);
    for (const std::string& problem : stale) std::fprintf(stderr, "orvel-apidoc: %s\n", problem.c_str());
    if (!stale.empty()) return 1;
    std::printf("orvel-apidoc: %s is current\n", checkDir.c_str());
  }
  return 0;
}
