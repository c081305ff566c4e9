#include "tools/apidoc/apidoc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/meta/class.h"
#include "engine/meta/value.h"

namespace orvel::apidoc {

using engine::meta::Class;
using engine::meta::Constructor;
using engine::meta::Enum;
using engine::meta::Field;
using engine::meta::Kind;
using engine::meta::Method;
using engine::meta::Param;
using engine::meta::Registry;
using engine::meta::TypeDesc;
using engine::meta::Value;

namespace {

// ---- names ----

bool isKeyword(std::string_view s) {
  static const std::set<std::string_view> keywords = {
      "and", "break", "do",  "else", "elseif", "end",    "false", "for",  "function", "goto", "if",
      "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
  return keywords.count(s) > 0;
}

bool isIdentifier(std::string_view s) {
  if (s.empty() || isKeyword(s)) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(s[0])) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) { return alpha(c) || (c >= '0' && c <= '9'); });
}

std::string luaString(std::string_view s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          out += "\\" + std::to_string(c);
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// `a.b.c` as a Lua expression; segments that are not identifiers are indexed by string.
std::string luaPath(std::string_view dotted) {
  std::string out;
  size_t begin = 0;
  while (true) {
    size_t dot = dotted.find('.', begin);
    std::string_view part = dotted.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
    if (isIdentifier(part)) {
      out += (out.empty() ? "" : ".") + std::string(part);
    } else {
      out += (out.empty() ? "_G" : "") + std::string("[") + luaString(part) + "]";
    }
    if (dot == std::string_view::npos) break;
    begin = dot + 1;
  }
  return out;
}

// `.name` / `:name` after a table path, or `["name"]` when the name is not an identifier.
std::string memberAccess(std::string_view name, char sep) {
  if (isIdentifier(name)) return sep + std::string(name);
  return "[" + luaString(name) + "]";
}

// Parameter names become Lua locals: anything that is not an identifier is made into one.
std::string paramName(const std::string& name, size_t index) {
  if (isIdentifier(name)) return name;
  if (isKeyword(name)) return name + "_";
  std::string out;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    out += ok ? c : '_';
  }
  if (out.empty() || (out[0] >= '0' && out[0] <= '9')) out = "arg" + std::to_string(index + 1) + out;
  return out;
}

// ---- types ----

enum class Use { Value, Param };

const char* mathClass(Kind kind) {
  switch (kind) {
    case Kind::Vector2: return "engine.Vector2";
    case Kind::Vector3: return "engine.Vector3";
    case Kind::Vector4: return "engine.Vector4";
    case Kind::Quaternion: return "engine.Quaternion";
    case Kind::Color: return "engine.Color";
    default: return nullptr;
  }
}

// The type as the language server and script writers see it. Parameters also name the plain
// Lua tables that the binding accepts in place of a list or a map.
std::string luaType(const TypeDesc& t, Use use = Use::Value) {
  if (t.any) return "any";
  switch (t.kind) {
    case Kind::Null: return t.name == "void" ? "nil" : "any";
    case Kind::Bool: return "boolean";
    case Kind::Int:
    case Kind::Int64: return t.enumeration ? t.enumeration->name() : "integer";
    case Kind::Float:
    case Kind::Double: return "number";
    case Kind::String: return "string";
    case Kind::Vector2:
    case Kind::Vector3:
    case Kind::Vector4:
    case Kind::Quaternion:
    case Kind::Color: return mathClass(t.kind);
    case Kind::Object: return t.cls ? t.cls->name() : "engine.Object";
    case Kind::Instance: return t.cls ? t.cls->name() : "any";
    case Kind::List: {
      std::string element = t.element ? luaType(*t.element) : "any";
      std::string list = "List<" + element + ">";
      if (use == Use::Param) list += "|" + (element.find_first_of("|<") == std::string::npos ? element : "(" + element + ")") + "[]";
      return list;
    }
    case Kind::Map: {
      std::string key = t.key ? luaType(*t.key) : "any";
      std::string value = t.element ? luaType(*t.element) : "any";
      std::string map = "Map<" + key + ", " + value + ">";
      if (use == Use::Param) map += "|table<" + key + ", " + value + ">";
      return map;
    }
    case Kind::Handler: return "fun(...)";
    case Kind::Script: return "any";
  }
  return "any";
}

bool isVoid(const TypeDesc& t) { return t.name == "void"; }

// The registered class or enum a type names, for links; empty when it is something else.
std::string linkTarget(const TypeDesc& t) {
  if (t.any) return "";
  if ((t.kind == Kind::Object || t.kind == Kind::Instance) && t.cls) return t.cls->name();
  if ((t.kind == Kind::Int || t.kind == Kind::Int64) && t.enumeration) return t.enumeration->name();
  if (const char* math = mathClass(t.kind)) return math;
  return "";
}

// ---- default values ----

template <class F>
std::string number(F v) {
  if (std::isnan(v)) return "0/0";
  if (std::isinf(v)) return v < 0 ? "-math.huge" : "math.huge";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

std::string enumValue(const Enum& e, int64_t n) {
  if (auto name = e.nameOf(n)) return luaPath(e.name()) + memberAccess(*name, '.');
  return std::to_string(n);
}

// A default as the Lua expression that gives the same value.
std::string literal(const Value& v, const TypeDesc& type) {
  auto floats = [](std::initializer_list<float> parts) {
    std::string out;
    for (float f : parts) out += (out.empty() ? "" : ", ") + number(f);
    return out;
  };
  switch (v.kind()) {
    case Kind::Null: return "nil";
    case Kind::Bool: return *v.as<bool>() ? "true" : "false";
    case Kind::Int:
    case Kind::Int64: {
      int64_t n = 0;
      v.toInt64(n);
      return type.enumeration ? enumValue(*type.enumeration, n) : std::to_string(n);
    }
    case Kind::Float: return number(*v.as<float>());
    case Kind::Double: return number(*v.as<double>());
    case Kind::String: {
      // Enum parameters also take value names.
      if (type.enumeration) {
        if (auto n = type.enumeration->valueOf(*v.as<std::string>())) return enumValue(*type.enumeration, *n);
      }
      return luaString(*v.as<std::string>());
    }
    case Kind::Vector2: {
      const auto& a = *v.as<engine::Vector2>();
      return std::string(mathClass(v.kind())) + ".New(" + floats({a.x, a.y}) + ")";
    }
    case Kind::Vector3: {
      const auto& a = *v.as<engine::Vector3>();
      return std::string(mathClass(v.kind())) + ".New(" + floats({a.x, a.y, a.z}) + ")";
    }
    case Kind::Vector4: {
      const auto& a = *v.as<engine::Vector4>();
      return std::string(mathClass(v.kind())) + ".New(" + floats({a.x, a.y, a.z, a.w}) + ")";
    }
    case Kind::Quaternion: {
      const auto& q = *v.as<engine::Quaternion>();
      return std::string(mathClass(v.kind())) + ".New(" + floats({q.x, q.y, q.z, q.w}) + ")";
    }
    case Kind::Color: {
      const auto& c = *v.as<engine::Color>();
      return std::string(mathClass(v.kind())) + ".New(" + floats({c.r, c.g, c.b, c.a}) + ")";
    }
    case Kind::Object: return v.isNull() ? "nil" : v.toString();
    default: return v.toString();
  }
}

// ---- signatures ----

struct Arg {
  std::string name;
  std::string luaType;    // with the plain-table alternatives of lists and maps
  std::string shownType;  // as the reference shows it
  std::string defaultText;  // empty: none
  bool optional = false;
};

struct Ret {
  std::string type;
  std::string name;  // set for out-parameters
};

struct Signature {
  std::vector<Arg> args;
  std::vector<Ret> rets;
};

// In-parameters become arguments; the result and then the out-parameters are what comes back.
Signature signatureOf(const std::vector<Param>& params, const TypeDesc* result, const std::string& resultClass) {
  Signature s;
  for (size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
    if (p.out) continue;
    Arg a;
    a.name = paramName(p.name, i);
    a.luaType = luaType(p.type, Use::Param);
    a.shownType = luaType(p.type);
    if (p.defaultValue) {
      a.optional = true;
      a.defaultText = literal(*p.defaultValue, p.type);
    }
    s.args.push_back(std::move(a));
  }
  if (result && !isVoid(*result)) s.rets.push_back({luaType(*result), ""});
  if (!result && !resultClass.empty()) s.rets.push_back({resultClass, ""});
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].out) s.rets.push_back({luaType(params[i].type), paramName(params[i].name, i)});
  }
  return s;
}

Signature signatureOf(const Method& m) { return signatureOf(m.params, &m.result, ""); }
Signature signatureOf(const Constructor& c, const Class& cls) { return signatureOf(c.params, nullptr, cls.name()); }

std::string argNames(const Signature& s) {
  std::string out;
  for (const Arg& a : s.args) out += (out.empty() ? "" : ", ") + a.name;
  return out;
}

std::string funType(const Signature& s) {
  std::string out = "fun(";
  for (size_t i = 0; i < s.args.size(); ++i) {
    const Arg& a = s.args[i];
    out += (i ? ", " : "") + a.name + (a.optional ? "?" : "") + ": " + a.luaType;
  }
  out += ")";
  for (size_t i = 0; i < s.rets.size(); ++i) out += (i ? ", " : ": ") + s.rets[i].type;
  return out;
}

// ---- what the registry holds, in a stable order ----

struct Entry {
  std::string name;
  const Class* cls = nullptr;
  const Enum* enumeration = nullptr;
  bool isNamespace() const { return !cls && !enumeration; }
};

std::vector<Entry> entriesOf(const Registry& registry) {
  std::vector<Entry> entries;
  for (const auto& c : registry.classes()) entries.push_back({c->name(), c.get(), nullptr});
  for (const auto& e : registry.enums()) entries.push_back({e->name(), nullptr, e.get()});
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return entries;
}

// Every entry, plus the plain tables that hold them ("engine", "orvel", ...) before their
// contents. `engine` is always there: the routine helpers live in it.
std::vector<Entry> withNamespaces(const std::vector<Entry>& entries) {
  std::set<std::string> named;
  for (const Entry& e : entries) named.insert(e.name);
  std::set<std::string> spaces = {"engine"};
  for (const Entry& e : entries) {
    for (size_t dot = e.name.find('.'); dot != std::string::npos; dot = e.name.find('.', dot + 1)) {
      spaces.insert(e.name.substr(0, dot));
    }
  }
  std::vector<Entry> all = entries;
  for (const std::string& s : spaces) {
    if (!named.count(s)) all.push_back({s, nullptr, nullptr});
  }
  std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return all;
}

std::string namespaceOf(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

std::string flags(const Field& f) {
  std::vector<std::string> parts;
  if (f.isStatic) parts.push_back("static");
  if (!f.get) parts.push_back("write-only");
  else if (f.readOnly || !f.set) parts.push_back("read-only");
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// The arithmetic the binding gives value types, by class name.
struct Operator {
  const char* name;    // as ---@operator names it
  const char* symbol;  // as scripts write it
  std::string operand;  // empty for unary minus
  std::string result;
};

std::vector<Operator> operatorsOf(const std::string& name) {
  if (name == "engine.Vector2" || name == "engine.Vector3" || name == "engine.Vector4" || name == "engine.Color") {
    std::vector<Operator> ops = {{"add", "+", name, name},
                                 {"sub", "-", name, name},
                                 {"mul", "*", "number", name},
                                 {"div", "/", "number", name},
                                 {"unm", "-", "", name}};
    if (name == "engine.Color") ops.insert(ops.begin() + 2, {"mul", "*", name, name});
    return ops;
  }
  if (name == "engine.Quaternion") {
    return {{"mul", "*", name, name}, {"mul", "*", "engine.Vector3", "engine.Vector3"}};
  }
  return {};
}

// ---- the routine helpers of the binding layer ----

struct Builtin {
  const char* path;  // "engine.StartRoutine"
  const char* params;  // Lua parameter list
  std::vector<std::pair<const char*, const char*>> paramDocs;  // name, type (with description)
  const char* returns;  // "" for none
  bool async;           // yields: only inside a routine
  const char* summary;
};

const std::vector<Builtin>& builtins() {
  static const std::vector<Builtin> list = {
      {"engine.StartRoutine", "fn, ...", {{"fn", "async fun(...)"}, {"...", "any arguments for fn"}}, "thread", false,
       "Runs fn as a frame routine on the script host; the returned coroutine is its handle."},
      {"engine.StopRoutine", "routine", {{"routine", "thread?"}}, "", false,
       "Stops a routine started with StartRoutine; nil is ignored."},
      {"engine.IsRoutineRunning", "routine", {{"routine", "thread"}}, "boolean", false,
       "True while the routine has not finished or been stopped."},
      {"engine.WaitFrame", "", {}, "", true, "Waits for the next frame."},
      {"engine.WaitForEndOfFrame", "", {}, "", true, "Waits for the end of the current frame."},
      {"engine.WaitForSeconds", "seconds", {{"seconds", "number"}}, "", true, "Waits for scaled game time."},
      {"engine.WaitForSecondsRealtime", "seconds", {{"seconds", "number"}}, "", true, "Waits for real time."},
      {"engine.WaitUntil", "condition", {{"condition", "fun(): boolean"}}, "", true,
       "Waits until condition returns true; it is checked once a frame."},
      {"coroutine.start", "fn, ...", {{"fn", "async fun(...)"}, {"...", "any arguments for fn"}}, "thread", false,
       "The same as engine.StartRoutine."},
      {"coroutine.stop", "routine", {{"routine", "thread?"}}, "", false, "The same as engine.StopRoutine."},
      {"coroutine.wait", "seconds", {{"seconds", "number"}}, "", true, "The same as engine.WaitForSeconds."},
      {"coroutine.step", "", {}, "", true, "The same as engine.WaitFrame."},
  };
  return list;
}

std::string headerText() { return std::string("Generated by `") + kRefreshCommand + "` from the reflection registry."; }

// ---- Lua annotations ----

class LuaWriter {
 public:
  explicit LuaWriter(const Registry& registry) : registry_(registry) {}

  std::string write() {
    line("---@meta orvel");
    line("-- The script API of orvel: every class, enum and helper that Lua scripts can reach.");
    line("-- " + headerText());
    line("-- Do not edit by hand; regenerate it after changing the registration.");
    blank();
    containers();
    for (const Entry& e : withNamespaces(entriesOf(registry_))) {
      if (e.cls) writeClass(*e.cls);
      else if (e.enumeration) writeEnum(*e.enumeration);
      else writeNamespace(e.name);
    }
    routines();
    return std::move(out_);
  }

 private:
  void line(const std::string& text) { out_ += text + "\n"; }
  void blank() { out_ += "\n"; }

  void containers() {
    line("-- Lists: 0-based `list[i]` read and write; a Lua sequence is accepted wherever a list is expected.");
    line("---@class List<T>: { [integer]: T }");
    line("---@field Count integer (read-only)");
    line("local List = {}");
    blank();
    fn("List:Add", "item", {"---@param item T"});
    fn("List:Insert", "index, item", {"---@param index integer", "---@param item T"});
    fn("List:Remove", "item", {"---@param item T", "---@return boolean removed"});
    fn("List:RemoveAt", "index", {"---@param index integer"});
    fn("List:Clear", "", {});
    fn("List:Contains", "item", {"---@param item T", "---@return boolean"});
    fn("List:IndexOf", "item", {"---@param item T", "---@return integer index -1 when absent"});
    fn("List:ToTable", "", {"---@return T[]"});
    line("-- Maps: `map[key]` read and write; a Lua table is accepted wherever a map is expected.");
    line("---@class Map<K, V>: { [K]: V }");
    line("---@field Count integer (read-only)");
    line("local Map = {}");
    blank();
    fn("Map:ContainsKey", "key", {"---@param key K", "---@return boolean"});
    fn("Map:TryGetValue", "key", {"---@param key K", "---@return boolean found", "---@return V value"});
    fn("Map:Remove", "key", {"---@param key K", "---@return boolean removed"});
    fn("Map:Clear", "", {});
    fn("Map:Keys", "", {"---@return K[]"});
  }

  void fn(const std::string& path, const std::string& params, const std::vector<std::string>& docs) {
    for (const auto& d : docs) line(d);
    line("function " + path + "(" + params + ") end");
    blank();
  }

  void writeNamespace(const std::string& name) {
    line(luaPath(name) + " = {}");
    blank();
  }

  void writeEnum(const Enum& e) {
    line("---@enum " + e.name());
    line(luaPath(e.name()) + " = {");
    for (const auto& [name, value] : e.values()) {
      line("  " + (isIdentifier(name) ? name : "[" + luaString(name) + "]") + " = " + std::to_string(value) + ",");
    }
    line("}");
    blank();
  }

  void writeClass(const Class& cls) {
    std::string head = "---@class " + cls.name();
    if (cls.base()) head += " : " + cls.base()->name();
    line(head);
    for (const Operator& op : operatorsOf(cls.name())) {
      line(std::string("---@operator ") + op.name + (op.operand.empty() ? "" : "(" + op.operand + ")") + ": " + op.result);
    }
    auto field = [&](const Field& f) {
      std::string name = isIdentifier(f.name) ? f.name : "[" + luaString(f.name) + "]";
      std::string text = "---@field " + name + " " + luaType(f.type);
      std::string notes = flags(f);
      if (!notes.empty()) text += " (" + notes + ")";
      line(text);
    };
    for (const Field& f : cls.fields()) field(f);
    for (const Field& p : cls.properties()) field(p);
    const std::string path = luaPath(cls.name());
    line(path + " = {}");
    blank();

    if (!cls.constructors().empty()) {
      std::vector<Signature> sigs;
      for (const Constructor& c : cls.constructors()) sigs.push_back(signatureOf(c, cls));
      function(path, "New", true, sigs);
    }
    for (const auto& group : cls.methodGroups()) {
      if (group.empty()) continue;
      std::vector<Signature> sigs;
      for (const Method& m : group) sigs.push_back(signatureOf(m));
      // The binding calls every overload of a name the way it calls the first one.
      function(path, group.front().name, group.front().isStatic, sigs);
    }
  }

  // The first signature is the declaration; the others are overloads.
  void function(const std::string& path, const std::string& name, bool isStatic, const std::vector<Signature>& sigs) {
    const Signature& first = sigs.front();
    for (const Arg& a : first.args) {
      std::string text = "---@param " + a.name + (a.optional ? "?" : "") + " " + a.luaType;
      if (!a.defaultText.empty()) text += " default: " + a.defaultText;
      line(text);
    }
    for (const Ret& r : first.rets) {
      line("---@return " + r.type + (r.name.empty() ? "" : " " + r.name + " out-parameter"));
    }
    for (size_t i = 1; i < sigs.size(); ++i) line("---@overload " + funType(sigs[i]));
    std::string params = argNames(first);
    if (isIdentifier(name)) {
      line("function " + path + memberAccess(name, isStatic ? '.' : ':') + "(" + params + ") end");
    } else {
      std::string all = isStatic ? params : params.empty() ? "self" : "self, " + params;
      line(path + memberAccess(name, '.') + " = function(" + all + ") end");
    }
    blank();
  }

  void routines() {
    line("-- Frame routines. Wait functions may only be called inside a routine.");
    for (const Builtin& b : builtins()) {
      line(std::string("---") + b.summary);
      if (b.async) line("---@async");
      for (const auto& [name, type] : b.paramDocs) line(std::string("---@param ") + name + " " + type);
      if (*b.returns) line(std::string("---@return ") + b.returns);
      line(std::string("function ") + b.path + "(" + b.params + ") end");
      blank();
    }
  }

  const Registry& registry_;
  std::string out_;
};

// ---- Markdown reference ----

std::string cell(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else if (c == '\n') out += ' ';
    else out += c;
  }
  return out;
}

std::string code(const std::string& text) { return "`" + text + "`"; }

std::string argsText(const Signature& s) {
  std::string out;
  for (const Arg& a : s.args) {
    out += (out.empty() ? "" : ", ") + a.name + (a.optional ? "?" : "") + ": " + a.shownType;
    if (!a.defaultText.empty()) out += " = " + a.defaultText;
  }
  return out;
}

std::string retsText(const Signature& s) {
  if (s.rets.empty()) return "—";
  std::string out;
  for (const Ret& r : s.rets) {
    if (!out.empty()) out += ", ";
    out += r.name.empty() ? code(r.type) : "out " + code(r.name + ": " + r.type);
  }
  return out;
}

class MarkdownWriter {
 public:
  explicit MarkdownWriter(const Registry& registry) : entries_(entriesOf(registry)) {
    for (const Entry& e : entries_) documented_.insert(e.name);
  }

  std::string write() {
    line("# orvel script API");
    blank();
    line("> " + headerText());
    line("> Do not edit by hand; regenerate it after changing the registration.");
    line("> The same API as Lua language-server annotations: [orvel.lua](orvel.lua).");
    blank();
    conventions();
    index();
    routines();
    line("## Reference");
    blank();
    for (const Entry& e : entries_) {
      if (e.cls) writeClass(*e.cls);
      else writeEnum(*e.enumeration);
    }
    return std::move(out_);
  }

 private:
  void line(const std::string& text) { out_ += text + "\n"; }
  void blank() { out_ += "\n"; }

  std::string link(const std::string& name) const {
    return documented_.count(name) ? "[" + code(name) + "](#" + name + ")" : code(name);
  }

  std::string typeCell(const TypeDesc& t) const {
    std::string target = linkTarget(t);
    std::string shown = luaType(t);
    return !target.empty() && target == shown ? link(shown) : code(shown);
  }

  void conventions() {
    line("## Calling conventions");
    blank();
    line("- Classes are tables under their dotted names (`engine.Transform`); nested classes and enums hang under "
         "their outer class.");
    line("- `Class.New(...)` constructs; overloads are chosen by argument count and types. Components are not "
         "constructed: add them with `sceneObject:AddComponent(\"Name\")`.");
    line("- Instance methods are called with `:` (`obj:Method(...)`), static ones with `.` (`Class.Method(...)`).");
    line("- Fields and properties read and write as `obj.x`; static ones as `Class.X`. Writing a read-only member "
         "is an error.");
    line("- Out-parameters are not passed: they come back after the result "
         "(`local found, value = node:GetValue(\"k\")`).");
    line("- Parameters with a default (`name?: type = value`) may be left out.");
    line("- Enums are tables of integers; enum-typed members take and give integers.");
    line("- Lists (`List<T>`) have `Count`, `Add`, `Insert`, `Remove`, `RemoveAt`, `Clear`, `Contains`, `IndexOf`, "
         "`ToTable` and 0-based `list[i]`; a Lua sequence is accepted wherever a list is expected.");
    line("- Maps (`Map<K, V>`) have `Count`, `ContainsKey`, `TryGetValue` (found, value), `Remove`, `Clear`, `Keys` "
         "and `map[key]`; a Lua table is accepted wherever a map is expected.");
    line("- A Lua function is accepted wherever a handler (`fun(...)`) is expected; nil clears it.");
    line("- A wrong argument is a Lua error naming the class, member and argument.");
    blank();
  }

  void index() {
    line("## Index");
    blank();
    std::map<std::string, std::vector<const Entry*>> groups;
    for (const Entry& e : entries_) groups[namespaceOf(e.name)].push_back(&e);
    for (const auto& [space, members] : groups) {
      line("### " + (space.empty() ? std::string("Global") : space));
      blank();
      for (const Entry* e : members) {
        std::string text = "- " + link(e->name) + " — " + (e->cls ? kindOf(*e->cls) : "enum");
        if (e->cls && e->cls->base()) text += ", base " + link(e->cls->base()->name());
        line(text);
      }
      blank();
    }
  }

  void routines() {
    line("## Routines");
    blank();
    line("Helpers of the binding layer, outside the registry. The wait functions yield: call them only inside a "
         "routine.");
    blank();
    line("| Call | Returns | About |");
    line("| --- | --- | --- |");
    for (const Builtin& b : builtins()) {
      std::string args;
      for (const auto& [name, type] : b.paramDocs) {
        // Varargs carry a description where other parameters carry a type.
        std::string_view n = name;
        args += (args.empty() ? "" : ", ") + std::string(n) + (n == "..." ? "" : ": " + std::string(type));
      }
      line("| " + cell(code(std::string(b.path) + "(" + args + ")")) + " | " + (*b.returns ? code(b.returns) : "—") +
           " | " + cell(b.summary) + " |");
    }
    blank();
  }

  std::string kindOf(const Class& cls) const {
    if (cls.isComponent()) return "component";
    if (cls.isObject()) return "engine object";
    if (mathClass(cls.valueKind())) return "value type";
    bool instanceMembers = !cls.constructors().empty() || cls.base();
    for (const Field& f : cls.fields()) instanceMembers |= !f.isStatic;
    for (const Field& p : cls.properties()) instanceMembers |= !p.isStatic;
    for (const auto& g : cls.methodGroups()) instanceMembers |= !g.empty() && !g.front().isStatic;
    bool anyMembers = instanceMembers || !cls.fields().empty() || !cls.properties().empty() || !cls.methodGroups().empty();
    return instanceMembers || !anyMembers ? "record" : "static members";
  }

  void writeEnum(const Enum& e) {
    line("<a id=\"" + e.name() + "\"></a>");
    line("### " + e.name() + " (enum)");
    blank();
    line("| Name | Value |");
    line("| --- | --- |");
    for (const auto& [name, value] : e.values()) line("| " + cell(code(name)) + " | " + std::to_string(value) + " |");
    blank();
  }

  void writeClass(const Class& cls) {
    line("<a id=\"" + cls.name() + "\"></a>");
    line("### " + cls.name());
    blank();
    std::string about = "*" + kindOf(cls) + "*";
    if (cls.base()) {
      std::string chain;
      for (const Class* b = cls.base(); b; b = b->base()) chain += (chain.empty() ? "" : " → ") + link(b->name());
      about += " · base " + chain;
    }
    if (!cls.interfaces().empty()) {
      std::string list;
      for (const Class* i : cls.interfaces()) list += (list.empty() ? "" : ", ") + link(i->name());
      about += " · implements " + list;
    }
    line(about);
    blank();
    if (auto ops = operatorsOf(cls.name()); !ops.empty()) {
      std::string list;
      for (const Operator& op : ops) {
        std::string form = op.operand.empty() ? op.symbol + cls.name()
                                              : cls.name() + " " + op.symbol + " " + op.operand;
        list += (list.empty() ? "" : ", ") + code(form + " → " + op.result);
      }
      line("**Operators:** " + list);
      blank();
    }

    if (!cls.constructors().empty()) {
      line("**Constructors**");
      blank();
      line("| Call | Returns |");
      line("| --- | --- |");
      for (const Constructor& c : cls.constructors()) {
        Signature s = signatureOf(c, cls);
        line("| " + cell(code(luaPath(cls.name()) + ".New(" + argsText(s) + ")")) + " | " + cell(retsText(s)) + " |");
      }
      blank();
    }

    if (!cls.fields().empty() || !cls.properties().empty()) {
      line("**Fields and properties**");
      blank();
      line("| Name | Type | Member | Access |");
      line("| --- | --- | --- | --- |");
      auto row = [&](const Field& f, const char* kind) {
        std::string member = std::string(f.isStatic ? "static " : "") + kind;
        std::string access = !f.get ? "write-only" : (f.readOnly || !f.set) ? "read-only" : "read/write";
        line("| " + cell(code(f.name)) + " | " + cell(typeCell(f.type)) + " | " + member + " | " + access + " |");
      };
      for (const Field& f : cls.fields()) row(f, "field");
      for (const Field& p : cls.properties()) row(p, "property");
      blank();
    }

    if (!cls.methodGroups().empty()) {
      line("**Methods**");
      blank();
      line("| Call | Returns |");
      line("| --- | --- |");
      for (const auto& group : cls.methodGroups()) {
        if (group.empty()) continue;
        bool isStatic = group.front().isStatic;
        const std::string& name = group.front().name;
        for (const Method& m : group) {
          Signature s = signatureOf(m);
          std::string args = argsText(s);
          std::string call;
          if (isStatic) {
            call = luaPath(cls.name()) + memberAccess(name, '.') + "(" + args + ")";
          } else if (isIdentifier(name)) {
            call = "obj:" + name + "(" + args + ")";
          } else {
            call = "obj" + memberAccess(name, '.') + "(obj" + (args.empty() ? "" : ", " + args) + ")";
          }
          line("| " + cell(code(call)) + " | " + cell(retsText(s)) + " |");
        }
      }
      blank();
    }

    if (!cls.enums().empty()) {
      std::vector<std::string> names;
      for (const Enum* e : cls.enums()) names.push_back(e->name());
      std::sort(names.begin(), names.end());
      std::string list;
      for (const auto& n : names) list += (list.empty() ? "" : ", ") + link(n);
      line("**Enums:** " + list);
      blank();
    }
  }

  std::vector<Entry> entries_;
  std::set<std::string> documented_;
  std::string out_;
};

// The first line where two texts differ, 1-based.
size_t firstDifference(const std::string& a, const std::string& b) {
  size_t line = 1;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) return line;
    if (a[i] == '\n') ++line;
  }
  return line;
}

}  // namespace

std::string luaAnnotations(const Registry& registry) { return LuaWriter(registry).write(); }

std::string markdownReference(const Registry& registry) { return MarkdownWriter(registry).write(); }

std::vector<std::string> staleDocs(const Registry& registry, const std::filesystem::path& dir) {
  std::vector<std::string> problems;
  const std::pair<const char*, std::string> docs[] = {{kLuaFile, luaAnnotations(registry)},
                                                      {kMarkdownFile, markdownReference(registry)}};
  for (const auto& [file, expected] : docs) {
    std::filesystem::path path = dir / file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      problems.push_back(path.string() + " is missing; write it with `" + kRefreshCommand + "`");
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string actual = text.str();
    if (actual != expected) {
      problems.push_back(path.string() + " is out of date with the registry (first difference at line " +
                         std::to_string(firstDifference(actual, expected)) + "); refresh it with `" +
                         kRefreshCommand + "`");
    }
  }
  return problems;
}

}  // namespace orvel::apidoc
