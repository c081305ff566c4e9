// orvel-api-manifest FILE: writes the player's whole script API (every reflected class with its
// constructors, methods, fields and properties) as a Lua table, for the script that calls all of
// it with hostile arguments (tests/lua/binding_hostile).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "player/modules.h"

namespace {

using engine::meta::Class;

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orvel-api-manifest FILE\n");
    return 2;
  }
  engine::Log::setStderrEnabled(false);
  orvel::player::registerModules();
  std::string text = "-- Written by orvel-api-manifest: every reflected class of the player.\nreturn {\n";
  for (const auto& owned : engine::meta::Registry::get().classes()) {
    const Class& cls = *owned;
    text += "  {name = " + quoted(cls.name()) + ", object = " + (cls.isObject() ? "true" : "false") +
            ", component = " + (cls.isComponent() ? "true" : "false") + ",\n";
    text += "   constructors = {";
    for (const auto& ctor : cls.constructors()) text += std::to_string(ctor.params.size()) + ", ";
    text += "},\n   methods = {";
    for (const auto& group : cls.methodGroups()) {
      if (group.empty()) continue;
      size_t most = 0;
      for (const auto& m : group) most = std::max(most, m.inCount());
      text += "{" + quoted(group.front().name) + ", " + std::to_string(most) + ", " +
              (group.front().isStatic ? "true" : "false") + "}, ";
    }
    text += "},\n   fields = {";
    auto members = [&](const std::vector<engine::meta::Field>& list) {
      for (const auto& f : list) {
        text += "{" + quoted(f.name) + ", " + (f.isStatic ? "true" : "false") + ", " + (f.readOnly ? "true" : "false") +
                "}, ";
      }
    };
    members(cls.fields());
    members(cls.properties());
    text += "}},\n";
  }
  text += "}\n";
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
