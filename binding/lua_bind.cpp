// Class tables, instance metatables, member access and calls, and the conversions between
// Lua values and reflection values.
#include <cmath>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "binding/lua_internal.h"
#include "engine/core/object.h"
#include "engine/core/log.h"

namespace binding {

using engine::meta::Class;
using engine::meta::Field;
using engine::meta::Kind;
using engine::meta::Method;
using engine::meta::Registry;
using engine::meta::TypeDesc;
using engine::meta::Value;

namespace {

const char* const kObjectCache = "orvel.objects";    // instance id -> userdata, weak values
const char* const kMetatables = "orvel.metatables";  // Class* -> instance metatable
const char* const kListMeta = "orvel.List";
const char* const kMapMeta = "orvel.Map";
const char* const kHandlerMeta = "orvel.Handler";
const char* const kValueMeta = "orvel.Value";       // boxes without a class

// ---- lookups over a class and its bases, remembering the declaring class ----

struct FoundMethods {
  // A result of findMethods: the overloads all come from the one class in owner, and both pointers
  // are null when nothing was found.
  const Class* owner = nullptr;
  const std::vector<Method>* overloads = nullptr;
};

// The nearest class that has the name wins with its whole overload group. Overloads of the same
// name in a base are hidden, not merged, as in C++.
FoundMethods findMethods(const Class* cls, std::string_view name) {
  for (const Class* c = cls; c; c = c->base()) {
    for (const auto& group : c->methodGroups()) {
      if (!group.empty() && group.front().name == name) return {c, &group};
    }
  }
  return {};
}

struct FoundField {
  const Class* owner = nullptr;
  const Field* field = nullptr;
};

// Searches from the class towards its bases, and within one class looks at fields before
// properties. A derived property therefore hides a base field of the same name.
FoundField findField(const Class* cls, std::string_view name) {
  for (const Class* c = cls; c; c = c->base()) {
    for (const auto& f : c->fields()) {
      if (f.name == name) return {c, &f};
    }
    for (const auto& p : c->properties()) {
      if (p.name == name) return {c, &p};
    }
  }
  return {};
}

// Vectors, quaternions and colours carry no class pointer of their own, so the class that supplies
// their members is looked up by registered name.
const Class* valueClass(Kind kind) {
  const char* name = nullptr;
  switch (kind) {
    case Kind::Vector2: name = "engine.Vector2"; break;
    case Kind::Vector3: name = "engine.Vector3"; break;
    case Kind::Vector4: name = "engine.Vector4"; break;
    case Kind::Quaternion: name = "engine.Quaternion"; break;
    case Kind::Color: name = "engine.Color"; break;
    default: return nullptr;
  }
  return Registry::get().find(name);
}

std::string className(const Class* cls) { return cls ? cls->name() : std::string("value"); }

// ---- boxes ----

int boxGc(lua_State* L) {
  // Ends the life that newBox began with placement new: Lua frees the memory but knows nothing of
  // the destructor. Only object boxes are counted, matching the increment in push, and the count
  // is skipped when no LuaState belongs to L.
  auto* box = static_cast<Box*>(lua_touserdata(L, 1));
  if (box->value.kind() == Kind::Object) {
    if (LuaState* state = LuaState::from(L)) state->counters().objects--;
  }
  box->~Box();
  return 0;
}

// Leaves the userdata on the stack without a metatable. The caller must set one that has __gc, or
// the Value inside is never destroyed and toBox does not recognise the box.
Box* newBox(lua_State* L, Value value, const Class* cls) {
  void* memory = lua_newuserdata(L, sizeof(Box));
  Box* box = new (memory) Box{std::move(value), cls};
  return box;
}

void pushMetatable(lua_State* L, const Class* cls);

int valueToString(lua_State* L) {
  Box* box = toBox(L, 1);
  if (!box) {
    lua_pushstring(L, luaL_typename(L, 1));
    return 1;
  }
  if (box->value.kind() == Kind::Object) {
    engine::Object* o = box->value.object();
    // A destroyed object prints as "null" instead of raising an error, so logging a stale
    // reference works.
    std::string text = o ? o->toString() : "null";
    lua_pushlstring(L, text.data(), text.size());
    return 1;
  }
  std::string text = box->value.toString();
  lua_pushlstring(L, text.data(), text.size());
  return 1;
}

int valueEq(lua_State* L) {
  Box* a = toBox(L, 1);
  Box* b = toBox(L, 2);
  // Anything that is not one of our boxes compares unequal; two boxes are compared by the values
  // they hold, so separate userdata can be equal.
  lua_pushboolean(L, a && b && a->value == b->value);
  return 1;
}

// Tells our userdata from anybody else's (see meta::lua::toBox).
void markMetatable(lua_State* L) {
  // The marker sits at integer key 1 of the metatable, so metatables made here must keep that slot
  // for it.
  lua_pushlightuserdata(L, const_cast<void*>(engine::meta::lua::boxMarker()));
  lua_rawseti(L, -2, 1);
}

void setCommonMeta(lua_State* L) {
  // One function object per metamethod, shared by every metatable, so __eq works across classes.
  static const struct {
    const char* name;
    lua_CFunction fn;
  } common[] = {{"__gc", boxGc}, {"__tostring", valueToString}, {"__eq", valueEq}};
  for (const auto& m : common) {
    std::string key = std::string("orvel.fn") + m.name;
    // The first metatable of a VM stores the function in the registry and later ones fetch it from
    // there. Pushing the C function anew each time would create distinct function objects, which
    // Lua 5.1 does not treat as the same __eq.
    lua_getfield(L, LUA_REGISTRYINDEX, key.c_str());
    if (lua_isnil(L, -1)) {
      lua_pop(L, 1);
      lua_pushcfunction(L, m.fn);
      lua_pushvalue(L, -1);
      lua_setfield(L, LUA_REGISTRYINDEX, key.c_str());
    }
    lua_setfield(L, -2, m.name);
  }
}

// ---- reading arguments ----

// Out-of-range and NaN numbers would make the cast undefined: clamp them first.
double clampToInteger(double d, double lo, double hi) {
  // NaN fails both comparisons below and would pass through unchanged, so it is turned into 0
  // first. For an Int, 3e9 becomes 2147483647, and the cast that follows cuts 2.7 to 2.
  if (std::isnan(d)) return 0;
  return d < lo ? lo : d > hi ? hi : d;
}

bool readNumber(lua_State* L, int index, double& out) {
  // Tests the exact type, because lua_isnumber would also accept a string such as "5" and so blur
  // the choice between number and string overloads.
  if (lua_type(L, index) != LUA_TNUMBER) return false;
  out = lua_tonumber(L, index);
  return true;
}

// Lets a script pass a plain table such as {x=1, y=2, z=3} for a vector. A missing or non-numeric
// component rejects the table. Vector4 and Quaternion have no case here and must be passed as
// boxed values.
bool readVectorTable(lua_State* L, int index, Kind kind, Value& out) {
  if (!lua_istable(L, index)) return false;
  auto field = [&](const char* name, float& v) {
    lua_getfield(L, index, name);
    bool ok = lua_type(L, -1) == LUA_TNUMBER;
    if (ok) v = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
    return ok;
  };
  switch (kind) {
    case Kind::Vector2: {
      engine::Vector2 v;
      if (!field("x", v.x) || !field("y", v.y)) return false;
      out = Value(v);
      return true;
    }
    case Kind::Vector3: {
      engine::Vector3 v;
      if (!field("x", v.x) || !field("y", v.y) || !field("z", v.z)) return false;
      out = Value(v);
      return true;
    }
    case Kind::Color: {
      engine::Color c;
      if (!field("r", c.r) || !field("g", c.g) || !field("b", c.b)) return false;
      // Alpha is optional: when it is absent the default of engine::Color stays.
      field("a", c.a);
      out = Value(c);
      return true;
    }
    default: return false;
  }
}

// Copies the sequence part of the table, so changes the callee makes to the list do not reach the
// script's table. The index must be absolute, because the loop pushes elements while it still uses
// it.
std::shared_ptr<engine::meta::ListAccess> listFromTable(lua_State* L, int index) {
  std::vector<Value> items;
  int n = static_cast<int>(lua_objlen(L, index));
  items.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    lua_rawgeti(L, index, i);
    items.push_back(readAny(L, -1));
    lua_pop(L, 1);
  }
  return engine::meta::makeList(std::move(items));
}

// Copies every key and value pair, in the order lua_next gives them, which Lua leaves unspecified.
std::shared_ptr<engine::meta::MapAccess> mapFromTable(lua_State* L, int index) {
  std::vector<std::pair<Value, Value>> entries;
  lua_pushnil(L);
  while (lua_next(L, index) != 0) {
    // The key must stay as it is for the next lua_next. readAny calls lua_tolstring only on real
    // strings, so a number key is not turned into a string in place. Popping one slot drops the
    // value and keeps the key.
    entries.emplace_back(readAny(L, -2), readAny(L, -1));
    lua_pop(L, 1);
  }
  return engine::meta::makeMap(std::move(entries));
}

// Turns an index relative to the top into a fixed one, so that it survives pushes: with five
// values on the stack, -1 becomes 5. Pseudo-indices such as the registry or upvalues are left
// alone.
int absIndex(lua_State* L, int index) { return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1; }

}  // namespace

std::string luaTypeName(lua_State* L, int index) {
  if (Box* box = toBox(L, index)) {
    // A box can outlive its object, so errors say "destroyed" plus the class name, which the box
    // still remembers.
    if (box->value.kind() == Kind::Object && !box->value.object()) return "destroyed " + className(box->cls);
    if (box->cls) return box->cls->name();
    return engine::meta::toString(box->value.kind());
  }
  return luaL_typename(L, index);
}

Box* toBox(lua_State* L, int index) { return engine::meta::lua::toBox(L, index); }

// Converts by what the Lua value is, with no target type. Numbers become doubles, even whole ones,
// and nil, foreign userdata and unsupported types become a null Value. The stack is left as it
// was.
Value readAny(lua_State* L, int index) {
  index = absIndex(L, index);
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER: return Value(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
      size_t len = 0;
      const char* s = lua_tolstring(L, index, &len);
      // Built with an explicit length because Lua strings may contain zero bytes.
      return Value(std::string(s, len));
    }
    case LUA_TUSERDATA:
      if (Box* box = toBox(L, index)) return box->value;
      return Value();
    case LUA_TFUNCTION: {
      // luaL_ref pops what it stores, so a copy is pushed. The registry reference keeps the
      // function from being collected while the handler needs it.
      lua_pushvalue(L, index);
      int ref = luaL_ref(L, LUA_REGISTRYINDEX);
      return Value(std::shared_ptr<engine::meta::HandlerAccess>(
          std::make_shared<LuaHandler>(stateOf(L).counters().token, ref)));
    }
    case LUA_TTABLE: {
      // The table is kept by reference, not copied: native code holds this same table, and push
      // gives it back to scripts of the same VM unchanged.
      lua_pushvalue(L, index);
      int ref = luaL_ref(L, LUA_REGISTRYINDEX);
      auto token = stateOf(L).counters().token;
      {
        std::lock_guard lock(token->mutex);
        token->functionRefs++;  // released through the same path as function refs
      }
      return Value(std::shared_ptr<engine::meta::ScriptAccess>(std::make_shared<LuaScriptValue>(token, ref)));
    }
    default: return Value();
  }
}

// Converts the value at index to the declared type. On failure it returns false and fills error
// with what was expected and what was found; the caller adds the member or argument name in front.
// nil is accepted as null for strings, objects, instances, lists, maps and handlers, but not for
// booleans, numbers or the vector kinds.
bool read(lua_State* L, int index, const TypeDesc& type, Value& out, std::string& error) {
  index = absIndex(L, index);
  const int t = lua_type(L, index);
  auto fail = [&](const std::string& expected) {
    error = "expected " + expected + ", got " + luaTypeName(L, index);
    return false;
  };
  const std::string expectedName = type.name.empty() ? std::string(engine::meta::toString(type.kind)) : type.name;
  switch (type.kind) {
    // A declared kind of Null means the type is open, so the value is taken as it comes.
    case Kind::Null: out = readAny(L, index); return true;
    case Kind::Bool:
      if (t != LUA_TBOOLEAN) return fail("boolean");
      out = Value(lua_toboolean(L, index) != 0);
      return true;
    case Kind::Int:
    case Kind::Int64:
    case Kind::Float:
    case Kind::Double: {
      double d = 0;
      // Enumerations arrive as plain numbers, and a number is not checked against the declared
      // values. The flag only improves the message.
      if (!readNumber(L, index, d)) return fail(type.enumeration ? expectedName + " (number)" : "number");
      // Floating-point to integer casts are undefined outside the target's range, hence the clamp.
      // The 64-bit bounds are 9.2e18, just below 2^63 (about 9.223e18), because the largest int64
      // has no exact double and would round up out of range.
      if (type.kind == Kind::Int) out = Value(static_cast<int32_t>(clampToInteger(d, INT32_MIN, INT32_MAX)));
      else if (type.kind == Kind::Int64) out = Value(static_cast<int64_t>(clampToInteger(d, -9.2e18, 9.2e18)));
      else if (type.kind == Kind::Float) out = Value(static_cast<float>(d));
      else out = Value(d);
      return true;
    }
    case Kind::String:
      if (t == LUA_TNIL) {
        out = Value();
        return true;
      }
      // Numbers are accepted as strings, as Lua's own string functions do; lua_tolstring then
      // rewrites the stack slot itself as a string.
      if (t != LUA_TSTRING && t != LUA_TNUMBER) return fail("string");
      {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        out = Value(std::string(s, len));
      }
      return true;
    case Kind::Vector2:
    case Kind::Vector3:
    case Kind::Vector4:
    case Kind::Quaternion:
    case Kind::Color:
      // A box must hold exactly this kind; a Vector3 is not taken for a Vector2. Only when the box
      // does not match is a table with named components tried.
      if (Box* box = toBox(L, index); box && box->value.kind() == type.kind) {
        out = box->value;
        return true;
      }
      if (readVectorTable(L, index, type.kind, out)) return true;
      return fail(expectedName);
    case Kind::Object: {
      if (t == LUA_TNIL) {
        out = Value();
        return true;
      }
      Box* box = toBox(L, index);
      if (!box || box->value.kind() != Kind::Object) return fail(expectedName);
      engine::Object* object = box->value.object();
      // A destroyed object is an error here and not a silent null, so a script hears about a stale
      // reference at the call that uses it.
      if (!object) return fail(expectedName);
      if (type.cls && !type.cls->isInstance(*object)) return fail(expectedName);
      out = box->value;
      return true;
    }
    case Kind::Instance: {
      if (t == LUA_TNIL) {
        out = Value();
        return true;
      }
      Box* box = toBox(L, index);
      const auto* inst = box ? box->value.as<engine::meta::InstanceValue>() : nullptr;
      // A class mismatch is only judged when both sides name a class; a derived class is accepted
      // where its base is declared.
      if (!inst || (type.cls && inst->cls && !inst->cls->derivesFrom(type.cls))) return fail(expectedName);
      out = box->value;
      return true;
    }
    case Kind::List:
      if (t == LUA_TNIL) {
        out = Value();
        return true;
      }
      // A Lua table is copied into a new list, while a boxed list below is passed on as the same
      // shared view. Only in the second case does the script see what the callee changes.
      if (t == LUA_TTABLE) {
        out = Value(listFromTable(L, index));
        return true;
      }
      if (Box* box = toBox(L, index); box && box->value.kind() == Kind::List) {
        out = box->value;
        return true;
      }
      return fail(expectedName);
    case Kind::Map:
      if (t == LUA_TNIL) {
        out = Value();
        return true;
      }
      if (t == LUA_TTABLE) {
        out = Value(mapFromTable(L, index));
        return true;
      }
      if (Box* box = toBox(L, index); box && box->value.kind() == Kind::Map) {
        out = box->value;
        return true;
      }
      return fail(expectedName);
    case Kind::Handler:
      if (t == LUA_TNIL) {
        out = Value();
        return true;
      }
      // readAny wraps the function in a LuaHandler, which native code can call and push can turn
      // back into the original function.
      if (t == LUA_TFUNCTION) {
        out = readAny(L, index);
        return true;
      }
      if (Box* box = toBox(L, index); box && box->value.kind() == Kind::Handler) {
        out = box->value;
        return true;
      }
      return fail("function");
    case Kind::Script: out = readAny(L, index); return true;
  }
  return fail(expectedName);
}

// Pushes exactly one Lua value for any Value, nil included, so callers can count on one stack slot
// per call.
void push(lua_State* L, const Value& value) {
  switch (value.kind()) {
    case Kind::Null: lua_pushnil(L); return;
    case Kind::Bool: lua_pushboolean(L, *value.as<bool>()); return;
    case Kind::Int: lua_pushinteger(L, *value.as<int32_t>()); return;
    // Lua numbers are doubles, so whole numbers beyond 2^53 may lose their last digits on the way
    // to a script.
    case Kind::Int64: lua_pushnumber(L, static_cast<lua_Number>(*value.as<int64_t>())); return;
    case Kind::Float: lua_pushnumber(L, *value.as<float>()); return;
    case Kind::Double: lua_pushnumber(L, *value.as<double>()); return;
    case Kind::String: {
      const std::string& s = *value.as<std::string>();
      lua_pushlstring(L, s.data(), s.size());
      return;
    }
    case Kind::Vector2:
    case Kind::Vector3:
    case Kind::Vector4:
    case Kind::Quaternion:
    case Kind::Color: {
      // The vector kinds get a fresh box with a copy inside, so changing a component in a script
      // does not write back to the property it was read from.
      const Class* cls = valueClass(value.kind());
      newBox(L, value, cls);
      pushMetatable(L, cls);
      lua_setmetatable(L, -2);
      return;
    }
    case Kind::Object: {
      engine::Object* object = value.object();
      if (!object) {
        lua_pushnil(L);
        return;
      }
      // One object has one userdata as long as a script holds it, so it works as a table key and
      // raw comparison holds. The cache has weak values and does not itself keep a box alive.
      lua_getfield(L, LUA_REGISTRYINDEX, kObjectCache);
      lua_rawgeti(L, -1, object->instanceId());
      if (!lua_isnil(L, -1)) {
        lua_remove(L, -2);
        return;
      }
      lua_pop(L, 1);
      const Class* cls = Registry::get().classOf(*object);
      // A strong hold of a shared asset lives as long as the script's reference.
      newBox(L, value, cls);
      pushMetatable(L, cls);
      lua_setmetatable(L, -2);
      // A copy goes into the cache under the instance id, then the cache table is removed from
      // below so that only the userdata remains. The counter rises for new boxes only; boxGc
      // lowers it.
      lua_pushvalue(L, -1);
      lua_rawseti(L, -3, object->instanceId());
      lua_remove(L, -2);
      stateOf(L).counters().objects++;
      return;
    }
    case Kind::Instance: {
      const auto* inst = value.as<engine::meta::InstanceValue>();
      if (!inst->ptr) {
        lua_pushnil(L);
        return;
      }
      // Instances are not cached: pushing the same record twice gives two boxes that share one
      // pointer.
      newBox(L, value, inst->cls);
      pushMetatable(L, inst->cls);
      lua_setmetatable(L, -2);
      return;
    }
    case Kind::List:
    case Kind::Map:
    case Kind::Handler: {
      if (value.kind() == Kind::Handler) {
        auto handler = *value.as<std::shared_ptr<engine::meta::HandlerAccess>>();
        if (!handler) {
          lua_pushnil(L);
          return;
        }
        // Compared by VM, not by state: coroutines have states of their own.
        if (auto* lua = dynamic_cast<LuaHandler*>(handler.get()); lua && lua->token() == stateOf(L).counters().token) {
          // A function that came from this VM is returned as itself, so a callback read back from
          // a field can be called directly and compares equal to the original.
          lua_rawgeti(L, LUA_REGISTRYINDEX, lua->ref());
          return;
        }
      }
      if ((value.kind() == Kind::List && !*value.as<std::shared_ptr<engine::meta::ListAccess>>()) ||
          (value.kind() == Kind::Map && !*value.as<std::shared_ptr<engine::meta::MapAccess>>())) {
        lua_pushnil(L);
        return;
      }
      newBox(L, value, nullptr);
      // These kinds have no class; their behaviour comes from the shared metatables that
      // bindClasses creates.
      luaL_getmetatable(L, value.kind() == Kind::List ? kListMeta : value.kind() == Kind::Map ? kMapMeta : kHandlerMeta);
      lua_setmetatable(L, -2);
      return;
    }
    case Kind::Script: {
      auto script = *value.as<std::shared_ptr<engine::meta::ScriptAccess>>();
      auto* lua = dynamic_cast<LuaScriptValue*>(script.get());
      // References are numbers in one VM's registry. A script value from another VM would point at
      // something unrelated here, so it reads as nil.
      if (lua && lua->token() == stateOf(L).counters().token) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, lua->ref());
      } else {
        lua_pushnil(L);
      }
      return;
    }
  }
  lua_pushnil(L);
}

namespace {

// ---- self ----

// The `self` pointer for a member declared on `owner`, or null with an error naming what is wrong.
void* selfFor(lua_State* L, int index, const Class* owner, const std::string& member, std::string& error) {
  Box* box = toBox(L, index);
  if (!box) {
    error = owner->name() + "." + member + ": expected " + owner->name() + " as self, got " + luaTypeName(L, index) +
            " (call it with ':')";
    return nullptr;
  }
  if (box->value.kind() == Kind::Object) {
    engine::Object* object = box->value.object();
    if (!object) {
      error = owner->name() + "." + member + ": the " + className(box->cls) + " was destroyed";
      return nullptr;
    }
    if (!owner->isInstance(*object)) {
      error = owner->name() + "." + member + ": expected " + owner->name() + " as self, got " + className(box->cls);
      return nullptr;
    }
    return owner->fromObject(object);
  }
  if (auto* inst = box->value.as<engine::meta::InstanceValue>()) {
    if (!inst->cls || !inst->cls->derivesFrom(owner)) {
      error = owner->name() + "." + member + ": expected " + owner->name() + " as self, got " + className(inst->cls);
      return nullptr;
    }
    return inst->cls->adjust(inst->ptr.get(), owner);
  }
  // Value kinds (vectors, colours): members see the boxed value itself, and only their own
  // class's members may: any other would read the value's bytes as its own object.
  if (owner->valueKind() != box->value.kind()) {
    error = owner->name() + "." + member + ": expected " + owner->name() + " as self, got " + className(box->cls);
    return nullptr;
  }
  return std::visit([](auto& held) -> void* { return &held; }, box->value.storage());
}

// ---- calls ----

size_t inputCount(const Method& m) {
  size_t n = 0;
  for (const auto& p : m.params) n += !p.out;
  return n;
}

bool acceptsCount(const std::vector<engine::meta::Param>& params, int nargs) {
  size_t required = 0, inputs = 0;
  for (const auto& p : params) {
    if (p.out) continue;
    ++inputs;
    required += !p.defaultValue;
  }
  return static_cast<size_t>(nargs) >= required && static_cast<size_t>(nargs) <= inputs;
}

// Argument lists reused from call to call, one per nesting depth (a call may run a script that
// calls again), so that a call through the registry does not allocate once warmed up. A deque
// keeps the outer depths' lists where they are while a deeper one is added.
class ArgBuffer {
 public:
  ArgBuffer() : depth_(depth()++) {
    if (pool().size() <= depth_) pool().resize(depth_ + 1);
  }
  ~ArgBuffer() {
    pool()[depth_].clear();
    --depth();
  }
  ArgBuffer(const ArgBuffer&) = delete;
  ArgBuffer& operator=(const ArgBuffer&) = delete;
  std::vector<Value>& get() { return pool()[depth_]; }

 private:
  static std::deque<std::vector<Value>>& pool() {
    static std::deque<std::vector<Value>> lists;
    return lists;
  }
  static size_t& depth() {
    static size_t d = 0;
    return d;
  }
  size_t depth_;
};

// Converts the arguments at [first, first + nargs) for `params`; false with `error`.
bool readArgs(lua_State* L, const std::vector<engine::meta::Param>& params, int first, int nargs, std::vector<Value>& args,
              std::string& error) {
  args.assign(params.size(), Value());
  int at = first;
  int input = 0;
  for (size_t i = 0; i < params.size(); ++i) {
    const auto& p = params[i];
    if (p.out) continue;
    ++input;
    if (input > nargs) {
      if (p.defaultValue) args[i] = *p.defaultValue;
      continue;
    }
    std::string why;
    if (!read(L, at, p.type, args[i], why)) {
      error = "argument " + std::to_string(input) + " (" + p.name + "): " + why;
      return false;
    }
    ++at;
  }
  return true;
}

int callMethod(lua_State* L) {
  const auto* overloads = static_cast<const std::vector<Method>*>(lua_touserdata(L, lua_upvalueindex(1)));
  const auto* owner = static_cast<const Class*>(lua_touserdata(L, lua_upvalueindex(2)));
  const Method& first = overloads->front();
  // Named only when something fails.
  auto where = [&] { return owner->name() + "." + first.name; };
  std::string error;
  ArgBuffer argBuffer;
  std::vector<Value>& args = argBuffer.get();
  Value result;
  const Method* chosen = nullptr;
  void* self = nullptr;
  {
    int top = lua_gettop(L);
    int argBase = first.isStatic ? 1 : 2;
    if (!first.isStatic) {
      self = selfFor(L, 1, owner, first.name, error);
      if (!self) goto fail;
    }
    int nargs = top - argBase + 1;
    if (nargs < 0) nargs = 0;
    std::string firstError;
    int candidates = 0;
    for (const Method& m : *overloads) {
      if (!acceptsCount(m.params, nargs)) continue;
      ++candidates;
      std::string why;
      if (readArgs(L, m.params, argBase, nargs, args, why)) {
        chosen = &m;
        break;
      }
      if (firstError.empty()) firstError = why;
    }
    if (!chosen) {
      if (candidates == 0) {
        size_t lo = SIZE_MAX, hi = 0;
        for (const Method& m : *overloads) {
          lo = std::min(lo, m.requiredCount());
          hi = std::max(hi, inputCount(m));
        }
        error = where() + ": expected " + (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                (hi == 1 ? " argument" : " arguments") + ", got " + std::to_string(nargs);
        // Too few: name the first argument that is missing.
        if (static_cast<size_t>(nargs) < lo) {
          for (const Method& m : *overloads) {
            if (m.requiredCount() != lo) continue;
            int input = 0;
            for (const auto& p : m.params) {
              if (p.out) continue;
              if (++input == nargs + 1) {
                error += " (argument " + std::to_string(input) + ", " + p.name + ", is missing)";
                break;
              }
            }
            break;
          }
        }
      } else {
        error = where() + ": " + firstError;
      }
      goto fail;
    }
    try {
      if (!chosen->invoke(self, args, result, &error)) {
        error = where() + ": " + error;
        goto fail;
      }
    } catch (const std::exception& e) {
      error = where() + ": " + e.what();
      goto fail;
    }
    int pushed = 0;
    if (chosen->result.name != "void") {
      push(L, result);
      ++pushed;
    }
    for (size_t i = 0; i < chosen->params.size(); ++i) {
      if (chosen->params[i].out) {
        push(L, args[i]);
        ++pushed;
      }
    }
    return pushed;
  }
fail:
  args.clear();
  result = Value();
  lua_pushlstring(L, error.data(), error.size());
  error = std::string();
  return lua_error(L);
}

void pushMethodClosure(lua_State* L, const FoundMethods& found) {
  // The closures hold bare pointers into the registry, so its classes and method groups must stay
  // in place for as long as the VM can call them.
  lua_pushlightuserdata(L, const_cast<std::vector<Method>*>(found.overloads));
  lua_pushlightuserdata(L, const_cast<Class*>(found.owner));
  const Method& only = found.overloads->front();
  // The fast route handles one signature and expects a self, so overloaded and static methods
  // always take callMethod.
  if (found.overloads->size() == 1 && only.luaThunk && !only.isStatic) {
    // The direct thunk, which falls back on callMethod (same first two upvalues) when it must.
    lua_pushlightuserdata(L, only.luaData.get());
    lua_pushcclosure(L, reinterpret_cast<lua_CFunction>(only.luaThunk), 3);
    return;
  }
  lua_pushcclosure(L, callMethod, 2);
}

// The stack still has self at index 1 when the field belongs to an instance; static fields are
// read with a null self and no record to hold.
int getField(lua_State* L, const FoundField& found, void* self) {
  Value v;
  std::string error;
  // A list or map view read from a record keeps that record alive.
  std::shared_ptr<void> record;
  if (Box* box = found.field->isStatic ? nullptr : toBox(L, 1)) {
    if (const auto* inst = box->value.as<engine::meta::InstanceValue>()) record = inst->ptr;
  }
  try {
    engine::meta::RecordHolderScope hold(record);
    v = found.field->get(self);
  } catch (const std::exception& e) {
    error = found.owner->name() + "." + found.field->name + ": " + e.what();
  }
  // The error is raised outside the catch block, after the C++ exception has been dealt with, so
  // the two kinds of unwinding do not mix.
  if (!error.empty()) {
    lua_pushlstring(L, error.data(), error.size());
    return lua_error(L);
  }
  push(L, v);
  return 1;
}

int setField(lua_State* L, const FoundField& found, void* self, int valueIndex) {
  std::string error;
  auto where = [&] { return found.owner->name() + "." + found.field->name; };
  if (found.field->readOnly || !found.field->set) {
    error = where() + " is read-only";
  } else {
    Value v;
    std::string why;
    if (!read(L, valueIndex, found.field->type, v, why)) {
      error = where() + ": " + why;
    } else {
      try {
        if (!found.field->set(self, v, &why)) error = where() + ": " + why;
      } catch (const std::exception& e) {
        error = where() + ": " + e.what();
      }
    }
  }
  if (!error.empty()) {
    lua_pushlstring(L, error.data(), error.size());
    return lua_error(L);
  }
  return 0;
}

// ---- instance metatables ----

int readField(lua_State* L, const FoundField& field) {
  // The typed thunk pushes the value itself and returns true. If it returns false, the general
  // path below repeats the read and words the error.
  if (field.field->luaGet &&
      reinterpret_cast<engine::meta::lua::GetThunk>(field.field->luaGet)(L, field.field->luaGetData.get())) {
    return 1;
  }
  std::string error;
  void* self = field.field->isStatic ? nullptr : selfFor(L, 1, field.owner, field.field->name, error);
  if (!field.field->isStatic && !self) {
    lua_pushlstring(L, error.data(), error.size());
    return lua_error(L);
  }
  return getField(L, field, self);
}

// Member access goes through a small Lua function per class (so that LuaJIT compiles the
// lookup) over three caches: method closures, getter closures and setter closures. A miss
// calls the slow C path, which finds the member by name and fills the cache.
const char* const kAccessorChunk = R"(
local methods, getters, setters, slowIndex, slowNewIndex = ...
local function index(self, key)
  local m = methods[key]
  if m ~= nil then return m end
  local g = getters[key]
  if g ~= nil then return g(self) end
  return slowIndex(self, key)
end
local function newindex(self, key, value)
  local s = setters[key]
  if s ~= nil then return s(self, value) end
  return slowNewIndex(self, key, value)
end
return index, newindex
)";

int fieldGetter(lua_State* L) {
  const auto* field = static_cast<const Field*>(lua_touserdata(L, lua_upvalueindex(1)));
  // Extra values are dropped so that self is at index 1 and alone, as readField expects.
  lua_settop(L, 1);
  return readField(L, FoundField{field->owner, field});
}

int fieldSetter(lua_State* L) {
  const auto* field = static_cast<const Field*>(lua_touserdata(L, lua_upvalueindex(1)));
  // The value is at index 2 because the stack is self, value. When the thunk declines, the general
  // path does the checks and reports the reason.
  if (field->luaSet && !field->readOnly &&
      reinterpret_cast<engine::meta::lua::SetThunk>(field->luaSet)(L, 2, field->luaSetData.get())) {
    return 0;
  }
  std::string error;
  FoundField found{field->owner, field};
  void* self = field->isStatic ? nullptr : selfFor(L, 1, field->owner, field->name, error);
  if (field->isStatic || self) return setField(L, found, self, 2);
  lua_pushlstring(L, error.data(), error.size());
  return lua_error(L);
}

// upvalues: class, methods, getters
int slowIndex(lua_State* L) {
  // Bound classes have no numeric members, so obj[1] reads as nil.
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  const auto* cls = static_cast<const Class*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::string key = lua_tostring(L, 2);
  // Methods are searched through the whole chain of bases before any field, so even a base method
  // hides a derived field of the same name.
  FoundMethods methods = findMethods(cls, key);
  if (methods.overloads) {
    pushMethodClosure(L, methods);
    // The key and a second copy of the closure go into the methods cache; the first copy stays on
    // top as the result. The next access with this key does not come here.
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, lua_upvalueindex(2));
    return 1;
  }
  FoundField field = findField(cls, key);
  if (!field.field) {
    // Unknown members read as nil, so that scripts can test for optional ones.
    lua_pushnil(L);
    return 1;
  }
  // What is cached is the getter, never the value, so later reads still see the current state of
  // the object.
  lua_pushvalue(L, 2);
  lua_pushlightuserdata(L, const_cast<Field*>(field.field));
  lua_pushcclosure(L, fieldGetter, 1);
  lua_rawset(L, lua_upvalueindex(3));
  // Back to self alone, since readField looks for it at index 1.
  lua_settop(L, 1);
  return readField(L, field);
}

// upvalues: class, setters
int slowNewIndex(lua_State* L) {
  const auto* cls = static_cast<const Class*>(lua_touserdata(L, lua_upvalueindex(1)));
  FoundField field = lua_type(L, 2) == LUA_TSTRING ? findField(cls, lua_tostring(L, 2)) : FoundField{};
  // Unlike reading, writing an unknown member is an error, so a misspelt name does not vanish
  // silently.
  if (!field.field) {
    std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaTypeName(L, 2);
    std::string error = cls->name() + ": no field or property '" + key + "' to set";
    lua_pushlstring(L, error.data(), error.size());
    return lua_error(L);
  }
  lua_pushvalue(L, 2);
  lua_pushlightuserdata(L, const_cast<Field*>(field.field));
  lua_pushcclosure(L, fieldSetter, 1);
  lua_pushvalue(L, -1);
  // Afterwards the stack is setter, self, key, value, key, setter; lua_rawset takes the last two
  // into the cache and the copy at the bottom is left for the call.
  lua_insert(L, 1);  // keep a copy below the arguments
  lua_rawset(L, lua_upvalueindex(2));
  // Stack: setter, self, key, value. Call setter(self, value).
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 4);
  lua_call(L, 2, 0);
  return 0;
}

// Leaves the metatable's __index and __newindex functions set on the table at the top.
void setAccessors(lua_State* L, const Class* cls) {
  // The table's absolute position is the anchor for all that follows. With the metatable at 3, the
  // chunk is at 4 and the methods, getters and setters tables are at 5, 6 and 7.
  int mt = lua_gettop(L);
  lua_getfield(L, LUA_REGISTRYINDEX, "orvel.accessors");
  if (lua_isnil(L, -1)) {
    lua_pop(L, 1);
    // The chunk is compiled once per VM. Running it again for each class creates new index
    // functions with their own three tables, so the caches of two classes never mix.
    if (luaL_loadstring(L, kAccessorChunk) != 0) lua_error(L);
    lua_pushvalue(L, -1);
    lua_setfield(L, LUA_REGISTRYINDEX, "orvel.accessors");
  }
  lua_newtable(L);  // methods
  lua_newtable(L);  // getters
  lua_newtable(L);  // setters
  int methods = mt + 2, getters = mt + 3, setters = mt + 4;
  lua_pushlightuserdata(L, const_cast<Class*>(cls));
  // The slow functions get the same tables as the Lua functions. That is what makes an entry they
  // store visible to the fast lookup.
  lua_pushvalue(L, methods);
  lua_pushvalue(L, getters);
  lua_pushcclosure(L, slowIndex, 3);
  lua_pushlightuserdata(L, const_cast<Class*>(cls));
  lua_pushvalue(L, setters);
  lua_pushcclosure(L, slowNewIndex, 2);
  // The five arguments are the three tables and the two slow functions. The results arrive as
  // index, newindex, so the one on top, stored first, is newindex.
  lua_call(L, 5, 2);
  lua_setfield(L, mt, "__newindex");
  lua_setfield(L, mt, "__index");
  lua_settop(L, mt);
}

// ---- vector arithmetic ----

template <class T>
const T* boxed(lua_State* L, int index) {
  Box* box = toBox(L, index);
  return box ? box->value.as<T>() : nullptr;
}

template <class T>
int arith(lua_State* L, char op) {
  const T* a = boxed<T>(L, 1);
  const T* b = boxed<T>(L, 2);
  Value result;
  if (a && b) {
    if (op == '+') result = Value(*a + *b);
    else if (op == '-') result = Value(*a - *b);
    else if constexpr (std::is_same_v<T, engine::Color>) {
      if (op == '*') result = Value(*a * *b);
    }
  } else if (a && lua_type(L, 2) == LUA_TNUMBER) {
    float s = static_cast<float>(lua_tonumber(L, 2));
    if (op == '*') result = Value(*a * s);
    else if (op == '/') result = Value(*a / s);
  } else if (b && lua_type(L, 1) == LUA_TNUMBER) {
    float s = static_cast<float>(lua_tonumber(L, 1));
    if (op == '*') result = Value(*b * s);
  }
  if (result.kind() == Kind::Null) {
    std::string error = std::string("cannot apply '") + op + "' to " + luaTypeName(L, 1) + " and " + luaTypeName(L, 2);
    lua_pushlstring(L, error.data(), error.size());
    return lua_error(L);
  }
  push(L, result);
  return 1;
}

template <class T>
void setArithmetic(lua_State* L) {
  lua_pushcfunction(L, [](lua_State* L) { return arith<T>(L, '+'); });
  lua_setfield(L, -2, "__add");
  lua_pushcfunction(L, [](lua_State* L) { return arith<T>(L, '-'); });
  lua_setfield(L, -2, "__sub");
  lua_pushcfunction(L, [](lua_State* L) { return arith<T>(L, '*'); });
  lua_setfield(L, -2, "__mul");
  lua_pushcfunction(L, [](lua_State* L) { return arith<T>(L, '/'); });
  lua_setfield(L, -2, "__div");
  lua_pushcfunction(L, [](lua_State* L) {
    // Lua calls __unm with the operand itself, so the first argument has the type this metatable
    // belongs to.
    const T* a = boxed<T>(L, 1);
    push(L, Value(*a * -1.0f));
    return 1;
  });
  lua_setfield(L, -2, "__unm");
}

// Multiplies two quaternions, or applies a quaternion to a Vector3. The order matters: in v * q
// Lua tries the left operand's __mul first, which is the Vector3 one, and that reports an error.
int quaternionMul(lua_State* L) {
  const auto* a = boxed<engine::Quaternion>(L, 1);
  if (const auto* b = boxed<engine::Quaternion>(L, 2); a && b) {
    push(L, Value(*a * *b));
    return 1;
  }
  if (const auto* v = boxed<engine::Vector3>(L, 2); a && v) {
    push(L, Value(*a * *v));
    return 1;
  }
  std::string error = "cannot multiply " + luaTypeName(L, 1) + " and " + luaTypeName(L, 2);
  lua_pushlstring(L, error.data(), error.size());
  return lua_error(L);
}

// Pushes the one metatable of a class, building it on first use. Values without a class share the
// plain kValueMeta, which has no member access.
void pushMetatable(lua_State* L, const Class* cls) {
  if (!cls) {
    luaL_getmetatable(L, kValueMeta);
    return;
  }
  lua_getfield(L, LUA_REGISTRYINDEX, kMetatables);
  // Keyed by the address of the class and read raw, so the lookup neither depends on names nor
  // runs metamethods.
  lua_pushlightuserdata(L, const_cast<Class*>(cls));
  lua_rawget(L, -2);
  if (!lua_isnil(L, -1)) {
    lua_remove(L, -2);
    return;
  }
  lua_pop(L, 1);
  lua_newtable(L);
  markMetatable(L);
  lua_pushstring(L, cls->name().c_str());
  lua_setfield(L, -2, "__name");
  setCommonMeta(L);
  setAccessors(L, cls);
  const std::string& name = cls->name();
  // Arithmetic is tied to the registered names, the same ones valueClass uses, so renaming one of
  // these classes means changing both places.
  if (name == "engine.Vector2") setArithmetic<engine::Vector2>(L);
  if (name == "engine.Vector3") setArithmetic<engine::Vector3>(L);
  if (name == "engine.Vector4") setArithmetic<engine::Vector4>(L);
  if (name == "engine.Color") setArithmetic<engine::Color>(L);
  if (name == "engine.Quaternion") {
    lua_pushcfunction(L, quaternionMul);
    lua_setfield(L, -2, "__mul");
  }
  // The stack is cache, metatable, class, metatable, hence -4 for the cache. Removing the cache
  // afterwards leaves the metatable as the only result.
  lua_pushlightuserdata(L, const_cast<Class*>(cls));
  lua_pushvalue(L, -2);
  lua_rawset(L, -4);
  lua_remove(L, -2);
}

// ---- lists, maps, native handlers ----

std::shared_ptr<engine::meta::ListAccess> checkList(lua_State* L, std::string& error) {
  Box* box = toBox(L, 1);
  auto list = box ? *box->value.as<std::shared_ptr<engine::meta::ListAccess>>() : nullptr;
  if (!list) error = "List: expected a list as self, got " + luaTypeName(L, 1);
  else if (!list->valid()) error = "List: the object that owns this list was destroyed";
  return error.empty() ? list : nullptr;
}

int listError(lua_State* L, const std::string& error) {
  lua_pushlstring(L, error.data(), error.size());
  return lua_error(L);
}

// Returns the first match counted from 0, or -1 for none.
int listIndexOf(lua_State* L, engine::meta::ListAccess& list, int valueIndex) {
  Value needle = readAny(L, valueIndex);
  for (size_t i = 0; i < list.size(); ++i) {
    Value item = list.get(i);
    double a = 0, b = 0;
    // readAny turns script numbers into doubles while items may be stored as integers, so the
    // plain comparison is backed by a numeric one: 3 from a script finds an int32 3.
    if (item == needle || (item.toDouble(a) && needle.toDouble(b) && a == b)) return static_cast<int>(i);
  }
  return -1;
}

// All list methods share this function, and the upvalue holds the name of the one that was looked
// up. Self is checked again on every call, since a script can keep the function after the owner is
// gone.
int listMethod(lua_State* L) {
  std::string name = lua_tostring(L, lua_upvalueindex(1));
  std::string error;
  auto list = checkList(L, error);
  if (!list) return listError(L, error);
  if (name == "Add" || name == "Insert") {
    size_t at = list->size();
    int valueIndex = 2;
    if (name == "Insert") {
      if (lua_type(L, 2) != LUA_TNUMBER) return listError(L, "List.Insert: argument 1 (index): expected number, got " + luaTypeName(L, 2));
      double d = lua_tonumber(L, 2);
      // An index equal to the size is allowed and appends, which is what Add does. Positions count
      // from 0, unlike Lua tables, and a fraction is cut off.
      if (d < 0 || d > static_cast<double>(list->size())) return listError(L, "List.Insert: index out of range");
      at = static_cast<size_t>(d);
      valueIndex = 3;
    }
    std::string why;
    if (!list->insert(at, readAny(L, valueIndex), &why)) return listError(L, "List." + name + ": " + why);
    return 0;
  }
  if (name == "RemoveAt") {
    // A missing or non-numeric argument becomes -1 and so ends in the same range error.
    double d = lua_isnumber(L, 2) ? lua_tonumber(L, 2) : -1;
    if (d < 0 || !list->removeAt(static_cast<size_t>(d))) return listError(L, "List.RemoveAt: index out of range");
    return 0;
  }
  if (name == "Remove") {
    int i = listIndexOf(L, *list, 2);
    if (i >= 0) list->removeAt(static_cast<size_t>(i));
    // Only the first equal item is removed, and the result tells whether there was one.
    lua_pushboolean(L, i >= 0);
    return 1;
  }
  if (name == "Contains") {
    lua_pushboolean(L, listIndexOf(L, *list, 2) >= 0);
    return 1;
  }
  if (name == "IndexOf") {
    lua_pushinteger(L, listIndexOf(L, *list, 2));
    return 1;
  }
  if (name == "Clear") {
    list->clear();
    return 0;
  }
  if (name == "ToTable") {
    // Gives the script a Lua table of its own, shifted to start at 1: list item 0 is at t[1].
    lua_createtable(L, static_cast<int>(list->size()), 0);
    for (size_t i = 0; i < list->size(); ++i) {
      push(L, list->get(i));
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
  }
  return listError(L, "List has no method " + name);
}

int listIndex(lua_State* L) {
  std::string error;
  auto list = checkList(L, error);
  if (!list) return listError(L, error);
  if (lua_type(L, 2) == LUA_TNUMBER) {
    double d = lua_tonumber(L, 2);
    // Reading past the end is an error and not nil, so a loop has to run from 0 to Count - 1.
    if (d < 0 || d >= static_cast<double>(list->size())) return listError(L, "List: index " + std::to_string(static_cast<long long>(d)) + " out of range (Count " + std::to_string(list->size()) + ")");
    push(L, list->get(static_cast<size_t>(d)));
    return 1;
  }
  const char* key = lua_tostring(L, 2);
  if (key && std::strcmp(key, "Count") == 0) {
    lua_pushinteger(L, static_cast<lua_Integer>(list->size()));
    return 1;
  }
  static const char* methods[] = {"Add", "Insert", "Remove", "RemoveAt", "Clear", "Contains", "IndexOf", "ToTable"};
  for (const char* m : methods) {
    if (key && std::strcmp(key, m) == 0) {
      lua_pushstring(L, m);
      lua_pushcclosure(L, listMethod, 1);
      return 1;
    }
  }
  // Unknown names read as nil, as on class instances.
  lua_pushnil(L);
  return 1;
}

int listNewIndex(lua_State* L) {
  std::string error;
  auto list = checkList(L, error);
  if (!list) return listError(L, error);
  double d = lua_isnumber(L, 2) ? lua_tonumber(L, 2) : -1;
  // Assignment only replaces existing items; growing the list takes Add or Insert.
  if (d < 0 || d >= static_cast<double>(list->size())) return listError(L, "List: index out of range");
  std::string why;
  if (!list->set(static_cast<size_t>(d), readAny(L, 3), &why)) return listError(L, "List: " + why);
  return 0;
}

int listLen(lua_State* L) {
  std::string error;
  auto list = checkList(L, error);
  if (!list) return listError(L, error);
  lua_pushinteger(L, static_cast<lua_Integer>(list->size()));
  return 1;
}

std::shared_ptr<engine::meta::MapAccess> checkMap(lua_State* L, std::string& error) {
  Box* box = toBox(L, 1);
  auto map = box ? *box->value.as<std::shared_ptr<engine::meta::MapAccess>>() : nullptr;
  if (!map) error = "Map: expected a map as self, got " + luaTypeName(L, 1);
  else if (!map->valid()) error = "Map: the object that owns this map was destroyed";
  return error.empty() ? map : nullptr;
}

int mapMethod(lua_State* L) {
  std::string name = lua_tostring(L, lua_upvalueindex(1));
  std::string error;
  auto map = checkMap(L, error);
  if (!map) return listError(L, error);
  if (name == "ContainsKey") {
    Value out;
    lua_pushboolean(L, map->tryGet(readAny(L, 2), out));
    return 1;
  }
  if (name == "TryGetValue") {
    Value out;
    bool found = map->tryGet(readAny(L, 2), out);
    // The flag comes first and the value second, so a script can tell a stored null from a missing
    // key.
    lua_pushboolean(L, found);
    push(L, out);
    return 2;
  }
  if (name == "Remove") {
    lua_pushboolean(L, map->remove(readAny(L, 2)));
    return 1;
  }
  if (name == "Clear") {
    map->clear();
    return 0;
  }
  if (name == "Keys") {
    // The keys are copied into a table first, so a script can change the map while it walks them.
    auto keys = map->keys();
    lua_createtable(L, static_cast<int>(keys.size()), 0);
    for (size_t i = 0; i < keys.size(); ++i) {
      push(L, keys[i]);
      lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
  }
  return listError(L, "Map has no method " + name);
}

int mapIndex(lua_State* L) {
  std::string error;
  auto map = checkMap(L, error);
  if (!map) return listError(L, error);
  const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
  // Count and the method names win over entries with the same string key. Such an entry can still
  // be read with TryGetValue.
  if (key && std::strcmp(key, "Count") == 0) {
    lua_pushinteger(L, static_cast<lua_Integer>(map->size()));
    return 1;
  }
  static const char* methods[] = {"ContainsKey", "TryGetValue", "Remove", "Clear", "Keys"};
  for (const char* m : methods) {
    if (key && std::strcmp(key, m) == 0) {
      lua_pushstring(L, m);
      lua_pushcclosure(L, mapMethod, 1);
      return 1;
    }
  }
  Value out;
  // A missing key reads as nil without an error, in contrast to a list index that is out of range.
  if (map->tryGet(readAny(L, 2), out)) {
    push(L, out);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

int mapNewIndex(lua_State* L) {
  std::string error;
  auto map = checkMap(L, error);
  if (!map) return listError(L, error);
  std::string why;
  // Assigning nil passes a null value to the map and, unlike in a Lua table, is not itself a
  // removal; Remove is there for that.
  if (!map->set(readAny(L, 2), readAny(L, 3), &why)) return listError(L, "Map: " + why);
  return 0;
}

int handlerCall(lua_State* L) {
  Box* box = toBox(L, 1);
  auto handler = box ? *box->value.as<std::shared_ptr<engine::meta::HandlerAccess>>() : nullptr;
  std::string error;
  Value result;
  if (handler) {
    std::vector<Value> args;
    // Index 1 is the handler itself, because __call passes the called value first. No parameter
    // types are known here, so the arguments go over as readAny finds them.
    for (int i = 2; i <= lua_gettop(L); ++i) args.push_back(readAny(L, i));
    if (handler->call(args, &result, &error)) {
      push(L, result);
      return 1;
    }
  } else {
    error = "not a handler";
  }
  return listError(L, error);
}

// Builds a metatable shared by boxes that have no class. Null functions are left out, and the
// stack ends as it began.
void makeBuiltinMeta(lua_State* L, const char* name, lua_CFunction index, lua_CFunction newindex, lua_CFunction len) {
  luaL_newmetatable(L, name);
  markMetatable(L);
  setCommonMeta(L);
  if (index) {
    lua_pushcfunction(L, index);
    lua_setfield(L, -2, "__index");
  }
  if (newindex) {
    lua_pushcfunction(L, newindex);
    lua_setfield(L, -2, "__newindex");
  }
  if (len) {
    lua_pushcfunction(L, len);
    lua_setfield(L, -2, "__len");
  }
  lua_pop(L, 1);
}

// ---- class tables ----

int callConstructor(lua_State* L) {
  const auto* cls = static_cast<const Class*>(lua_touserdata(L, lua_upvalueindex(1)));
  int nargs = lua_gettop(L);
  std::string error;
  std::string firstError;
  Value result;
  bool made = false;
  ArgBuffer argBuffer;
  std::vector<Value>& args = argBuffer.get();
  for (const auto& ctor : cls->constructors()) {
    if (!acceptsCount(ctor.params, nargs)) continue;
    std::string why;
    if (!readArgs(L, ctor.params, 1, nargs, args, why)) {
      if (firstError.empty()) firstError = why;
      continue;
    }
    try {
      if (!ctor.invoke(args, result, &why)) {
        firstError = why;
        continue;
      }
    } catch (const std::exception& e) {
      firstError = e.what();
      continue;
    }
    made = true;
    break;
  }
  if (!made) {
    if (cls->constructors().empty()) {
      error = cls->name() + ".New: " + (cls->isComponent() ? "components are added with AddComponent" : "no constructor");
    } else {
      error = cls->name() + ".New: " + (firstError.empty() ? "no constructor takes " + std::to_string(nargs) + " arguments" : firstError);
    }
    return listError(L, error);
  }
  push(L, result);
  return 1;
}

int classIndex(lua_State* L) {
  const auto* cls = static_cast<const Class*>(lua_touserdata(L, lua_upvalueindex(1)));
  if (lua_type(L, 2) != LUA_TSTRING) {
    lua_pushnil(L);
    return 1;
  }
  std::string key = lua_tostring(L, 2);
  if (key == "New") {
    lua_pushlightuserdata(L, const_cast<Class*>(cls));
    lua_pushcclosure(L, callConstructor, 1);
    // Stored raw in the class table, so the next read of New finds it there and __index is not
    // called.
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, 1);
    return 1;
  }
  // Instance methods are found here too, so a script may write Class.Method(obj, ...) and pass
  // self itself.
  FoundMethods methods = findMethods(cls, key);
  if (methods.overloads) {
    pushMethodClosure(L, methods);
    lua_pushvalue(L, 2);
    lua_pushvalue(L, -2);
    lua_rawset(L, 1);  // cached in the class table
    return 1;
  }
  FoundField field = findField(cls, key);
  // Static values are read anew each time and never cached in the table, since a cached copy would
  // hide later changes. Instance fields read as nil here.
  if (field.field && field.field->isStatic) return getField(L, field, nullptr);
  lua_pushnil(L);
  return 1;
}

int classNewIndex(lua_State* L) {
  const auto* cls = static_cast<const Class*>(lua_touserdata(L, lua_upvalueindex(1)));
  std::string key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : luaTypeName(L, 2);
  FoundField field = findField(cls, key);
  // Static members go to the native setter; they never become raw entries, so this function keeps
  // being asked.
  if (field.field && field.field->isStatic) return setField(L, field, nullptr, 3);
  // Scripts may extend class tables with their own functions.
  lua_rawset(L, 1);
  return 0;
}

int classToString(lua_State* L) {
  const auto* cls = static_cast<const Class*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua_pushstring(L, cls->name().c_str());
  return 1;
}

// Walks/creates the tables of a dotted path under _G, leaving the last table on the stack.
void pushPathTable(lua_State* L, const std::vector<std::string>& parts, size_t count) {
  lua_pushvalue(L, LUA_GLOBALSINDEX);
  for (size_t i = 0; i < count; ++i) {
    lua_pushstring(L, parts[i].c_str());
    // Raw access matters: a class table that is already bound has a classIndex metamethod, which
    // would answer for a nested name instead of showing that it is absent.
    lua_rawget(L, -2);
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
      lua_pushstring(L, parts[i].c_str());
      lua_pushvalue(L, -2);
      // The new table is stored in its parent, which lies four slots down; any non-table value of
      // that name is replaced. The parent is then removed, so one table is left per step.
      lua_rawset(L, -4);
    }
    lua_remove(L, -2);
  }
}

// Splits "AudioManager.AudioInfo" into "AudioManager" and "AudioInfo". A name without a dot comes
// back as a single part.
std::vector<std::string> splitName(const std::string& name) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (true) {
    size_t dot = name.find('.', begin);
    parts.push_back(name.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin));
    if (dot == std::string::npos) break;
    begin = dot + 1;
  }
  return parts;
}

}  // namespace

// Leaves the table for the class on the stack and creates it, along with its parents, when it is
// not there yet.
void pushClassTable(lua_State* L, const Class* cls) {
  auto parts = splitName(cls->name());
  pushPathTable(L, parts, parts.size());
}

// Sets up one VM: first the hooks, caches and shared metatables that push relies on, then a global
// table per registered class and enumeration. Types registered afterwards get no table from this
// run.
void bindClasses(lua_State* L) {
  // The typed thunks reach the general call and push through these hooks, so they are set before
  // any closure can run.
  engine::meta::lua::hooks().generalCall = &callMethod;
  engine::meta::lua::hooks().push = &push;
  lua_newtable(L);
  lua_newtable(L);
  // Weak values let Lua collect an object's userdata once no script holds it; a strong cache would
  // keep each pushed object's box until the VM closes.
  lua_pushstring(L, "v");
  lua_setfield(L, -2, "__mode");
  lua_setmetatable(L, -2);
  lua_setfield(L, LUA_REGISTRYINDEX, kObjectCache);
  lua_newtable(L);
  lua_setfield(L, LUA_REGISTRYINDEX, kMetatables);
  makeBuiltinMeta(L, kListMeta, listIndex, listNewIndex, listLen);
  makeBuiltinMeta(L, kMapMeta, mapIndex, mapNewIndex, nullptr);
  makeBuiltinMeta(L, kHandlerMeta, nullptr, nullptr, nullptr);
  // Handlers have no members, only a call, so __call is added to the metatable here.
  luaL_getmetatable(L, kHandlerMeta);
  lua_pushcfunction(L, handlerCall);
  lua_setfield(L, -2, "__call");
  lua_pop(L, 1);
  makeBuiltinMeta(L, kValueMeta, nullptr, nullptr, nullptr);

  Registry& registry = Registry::get();
  // Shallow names first, so that "DTimer" exists before "DTimer.TimerInfo" hangs under it.
  std::vector<const Class*> classes;
  for (const auto& c : registry.classes()) classes.push_back(c.get());
  std::stable_sort(classes.begin(), classes.end(), [](const Class* a, const Class* b) {
    return std::count(a->name().begin(), a->name().end(), '.') < std::count(b->name().begin(), b->name().end(), '.');
  });
  for (const Class* cls : classes) {
    pushClassTable(L, cls);
    // The class table itself starts empty; its metatable resolves members on first use, so binding
    // a class costs the same however many members it has.
    lua_newtable(L);
    lua_pushlightuserdata(L, const_cast<Class*>(cls));
    lua_pushcclosure(L, classIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, const_cast<Class*>(cls));
    lua_pushcclosure(L, classNewIndex, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushlightuserdata(L, const_cast<Class*>(cls));
    lua_pushcclosure(L, classToString, 1);
    lua_setfield(L, -2, "__tostring");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
  }
  for (const auto& e : registry.enums()) {
    auto parts = splitName(e->name());
    pushPathTable(L, parts, parts.size());
    // Enumerations become plain tables of numbers without a metatable, which fits read(), where an
    // enumeration argument is taken as a number.
    for (const auto& [name, value] : e->values()) {
      lua_pushstring(L, name.c_str());
      lua_pushnumber(L, static_cast<lua_Number>(value));
      lua_rawset(L, -3);
    }
    lua_pop(L, 1);
  }
}

}  // namespace binding
