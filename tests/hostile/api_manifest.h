#pragma once
// The whole script API of the registry (every reflected class with its constructors, methods,
// fields and properties) as the text of a Lua chunk returning a table; what the hostile-call
// sweep and the binding fuzzer call.
#include <algorithm>
#include <string>

#include "engine/meta/class.h"

namespace orvel::hostile {

inline std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline std::string apiManifest() {
  using engine::meta::Class;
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
  return text;
}

}  // namespace orvel::hostile
