#pragma once
// Direct script thunks, generated next to each registered member: a Lua C function that reads
// its arguments from the Lua stack into the C++ types, calls the member and pushes the result,
// without going through Value. Anything it does not expect (another argument count, a type it
// does not read, a record as self) goes to the binding layer's general call, which also makes
// the error messages.
#include <lua.hpp>

#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "engine/meta/class.h"
#include "engine/meta/convert.h"

namespace engine::meta::lua {

// The userdata behind every host value a script holds.
struct Box {
  Value value;
  const Class* cls = nullptr;  // the class whose members the script sees
};

// Every metatable of the binding layer holds this marker at index 1.
const void* boxMarker();

inline Box* toBox(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  lua_rawgeti(L, -1, 1);
  bool ours = lua_touserdata(L, -1) == boxMarker();
  lua_pop(L, 2);
  return ours ? static_cast<Box*>(lua_touserdata(L, index)) : nullptr;
}

// Filled by the binding layer when it binds a VM.
struct Hooks {
  lua_CFunction generalCall = nullptr;                   // upvalues 1, 2 of the thunk's closure
  void (*push)(lua_State*, const Value&) = nullptr;      // any value
};
Hooks& hooks();

// Method thunks are closures with upvalues (1) the overloads, (2) the declaring class, (3) this.
struct ThunkData {
  virtual ~ThunkData() = default;
};

// Signatures the binding layer calls for fields and properties, with self at index 1: they
// return false when they cannot handle the call (the binding then takes the general path).
using GetThunk = bool (*)(lua_State* L, ThunkData* data);  // pushes the value
using SetThunk = bool (*)(lua_State* L, int valueIndex, ThunkData* data);

namespace detail {

template <class A>
using Plain = std::remove_cvref_t<A>;

template <class A>
inline constexpr bool kReadable =
    !(std::is_lvalue_reference_v<A> && !std::is_const_v<std::remove_reference_t<A>>) &&
    (std::is_arithmetic_v<Plain<A>> || std::is_enum_v<Plain<A>> || std::is_same_v<Plain<A>, std::string> ||
     std::is_same_v<Plain<A>, std::string_view>);

template <class R>
inline constexpr bool kPushable = std::is_void_v<R> || !std::is_reference_v<R> || std::is_const_v<std::remove_reference_t<R>>;

template <class A>
bool readArg(lua_State* L, int index, Plain<A>& out) {
  using P = Plain<A>;
  if constexpr (std::is_same_v<P, bool>) {
    if (lua_type(L, index) != LUA_TBOOLEAN) return false;
    out = lua_toboolean(L, index) != 0;
  } else if constexpr (std::is_floating_point_v<P>) {
    if (lua_type(L, index) != LUA_TNUMBER) return false;
    out = static_cast<P>(lua_tonumber(L, index));
  } else if constexpr (std::is_arithmetic_v<P> || std::is_enum_v<P>) {
    if (lua_type(L, index) != LUA_TNUMBER) return false;
    double d = lua_tonumber(L, index);
    using I = typename std::conditional_t<std::is_enum_v<P>, std::underlying_type<P>, std::type_identity<P>>::type;
    // Out of range or NaN: the general path reports it instead of an undefined cast.
    if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) && d <= static_cast<double>(std::numeric_limits<I>::max()))) {
      return false;
    }
    out = static_cast<P>(static_cast<I>(d));
  } else {
    if (lua_type(L, index) != LUA_TSTRING) return false;
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    out = P(s, len);
  }
  return true;
}

template <class R>
int pushResult(lua_State* L, R&& r) {
  using P = Plain<R>;
  if constexpr (std::is_same_v<P, bool>) {
    lua_pushboolean(L, r);
  } else if constexpr (std::is_arithmetic_v<P>) {
    lua_pushnumber(L, static_cast<lua_Number>(r));
  } else if constexpr (std::is_enum_v<P>) {
    lua_pushnumber(L, static_cast<lua_Number>(static_cast<int64_t>(r)));
  } else if constexpr (std::is_same_v<P, std::string> || std::is_same_v<P, std::string_view>) {
    lua_pushlstring(L, r.data(), r.size());
  } else {
    hooks().push(L, Convert<P>::to(r));
  }
  return 1;
}

// `self` as T, for an engine object whose registered class derives from `owner` or a boxed
// math value; null sends the call down the general path.
template <class T>
T* selfAs(lua_State* L, const Class* owner) {
  Box* box = toBox(L, 1);
  if (!box) return nullptr;
  if constexpr (std::is_base_of_v<engine::Object, T>) {
    const auto* handle = box->value.as<ObjectValue>();
    engine::Object* object = handle ? handle->get() : nullptr;
    if (!object || !box->cls || !box->cls->derivesFrom(owner)) return nullptr;
    return static_cast<T*>(object);
  } else if constexpr (meta::detail::kIsMath<T>) {
    return box->value.as<T>();
  } else {
    return nullptr;
  }
}

template <class R>
int raiseFrom(lua_State* L, const Class* owner, const std::string& member, const char* what) {
  std::string message = owner->name() + "." + member + ": " + what;
  lua_pushlstring(L, message.data(), message.size());
  return lua_error(L);
}

template <class T, class F, class R, class... A>
struct MethodThunk final : ThunkData {
  F fn;
  const Class* owner;
  std::string name;
  MethodThunk(F f, const Class* o, std::string n) : fn(f), owner(o), name(std::move(n)) {}

  static int call(lua_State* L) {
    auto* self = static_cast<MethodThunk*>(lua_touserdata(L, lua_upvalueindex(3)));
    if (lua_gettop(L) != 1 + static_cast<int>(sizeof...(A))) return hooks().generalCall(L);
    T* t = selfAs<T>(L, self->owner);
    if (!t) return hooks().generalCall(L);
    std::tuple<Plain<A>...> args;
    bool ok = std::apply([&](auto&... a) {
      int index = 2;
      return (readArg<A>(L, index++, a) && ...);
    }, args);
    if (!ok) return hooks().generalCall(L);
    const char* failure = nullptr;
    std::string what;
    int pushed = 0;
    // The member pointer is copied out first: GCC 12 with the sanitizers miscompiles calls
    // through a member pointer read from the polymorphic thunk object.
    F fn = self->fn;
    try {
      if constexpr (std::is_void_v<R>) {
        std::apply([&](auto&... a) { (t->*fn)(a...); }, args);
      } else {
        pushed = std::apply([&](auto&... a) { return pushResult<R>(L, (t->*fn)(a...)); }, args);
      }
    } catch (const std::exception& e) {
      what = e.what();
      failure = what.c_str();
    }
    if (failure) return raiseFrom<R>(L, self->owner, self->name, failure);
    return pushed;
  }
};

template <class M>
struct FnShape : std::false_type {};
template <class C, class R, class... A>
struct FnShape<R (C::*)(A...)> : std::true_type {
  using Result = R;
  static constexpr bool kAllSimple = (kReadable<A> && ...) && kPushable<R>;
  template <class T, class F>
  using Thunk = MethodThunk<T, F, R, A...>;
};
template <class C, class R, class... A>
struct FnShape<R (C::*)(A...) const> : FnShape<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FnShape<R (C::*)(A...) noexcept> : FnShape<R (C::*)(A...)> {};
template <class C, class R, class... A>
struct FnShape<R (C::*)(A...) const noexcept> : FnShape<R (C::*)(A...)> {};

template <class T, class G>
struct GetterThunk final : ThunkData {
  G getter;
  const Class* owner;
  GetterThunk(G g, const Class* o) : getter(g), owner(o) {}
  static bool get(lua_State* L, ThunkData* data) {
    auto* d = static_cast<GetterThunk*>(data);
    T* t = selfAs<T>(L, d->owner);
    if (!t) return false;
    G getter = d->getter;  // see MethodThunk::call
    if constexpr (std::is_member_object_pointer_v<G>) {
      pushResult<decltype(t->*getter)>(L, t->*getter);
    } else {
      pushResult<decltype((t->*getter)())>(L, (t->*getter)());
    }
    return true;
  }
};

template <class T, class S, class A>
struct SetterThunk final : ThunkData {
  S setter;
  const Class* owner;
  SetterThunk(S s, const Class* o) : setter(s), owner(o) {}
  static bool set(lua_State* L, int index, ThunkData* data) {
    auto* d = static_cast<SetterThunk*>(data);
    Plain<A> value{};
    if (!readArg<A>(L, index, value)) return false;
    T* t = selfAs<T>(L, d->owner);
    if (!t) return false;
    S setter = d->setter;  // see MethodThunk::call
    if constexpr (std::is_member_object_pointer_v<S>) {
      t->*setter = value;
    } else {
      (t->*setter)(value);
    }
    return true;
  }
};

template <class S>
struct SetterArg;
template <class C, class A>
struct SetterArg<void (C::*)(A)> {
  using type = A;
};
template <class C, class A>
struct SetterArg<void (C::*)(A) noexcept> {
  using type = A;
};

}  // namespace detail

// Attaches a thunk to a method made from a member function, when every parameter and the
// result are simple enough to read and push directly.
template <class T, class F>
void attachMethod(Method& m, F fn) {
  using Shape = detail::FnShape<F>;
  if constexpr (Shape::value) {
    if constexpr (Shape::kAllSimple) {
      using Thunk = typename Shape::template Thunk<T, F>;
      auto data = std::make_shared<Thunk>(fn, m.owner, m.name);
      m.luaThunk = reinterpret_cast<void*>(&Thunk::call);
      m.luaData = data;
    }
  }
}

// A getter member function or a data member read directly.
template <class T, class G>
void attachGetter(Field& f, G getter) {
  if constexpr (std::is_member_object_pointer_v<G>) {
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*getter)>;
    if constexpr (detail::kReadable<const M&>) {
      f.luaGetData = std::make_shared<detail::GetterThunk<T, G>>(getter, f.owner);
      f.luaGet = reinterpret_cast<void*>(&detail::GetterThunk<T, G>::get);
    }
  } else if constexpr (detail::FnShape<G>::value) {
    if constexpr (detail::kPushable<typename detail::FnShape<G>::Result>) {
      f.luaGetData = std::make_shared<detail::GetterThunk<T, G>>(getter, f.owner);
      f.luaGet = reinterpret_cast<void*>(&detail::GetterThunk<T, G>::get);
    }
  }
}

// A setter member function `void set(A)` or a data member written directly.
template <class T, class S>
void attachSetter(Field& f, S setter) {
  if constexpr (std::is_member_object_pointer_v<S>) {
    using M = std::remove_cvref_t<decltype(std::declval<T&>().*setter)>;
    if constexpr (detail::kReadable<M> && !std::is_same_v<M, std::string_view>) {
      f.luaSetData = std::make_shared<detail::SetterThunk<T, S, M>>(setter, f.owner);
      f.luaSet = reinterpret_cast<void*>(&detail::SetterThunk<T, S, M>::set);
    }
  } else if constexpr (requires { typename detail::SetterArg<S>::type; }) {
    using A = typename detail::SetterArg<S>::type;
    if constexpr (detail::kReadable<A>) {
      f.luaSetData = std::make_shared<detail::SetterThunk<T, S, A>>(setter, f.owner);
      f.luaSet = reinterpret_cast<void*>(&detail::SetterThunk<T, S, A>::set);
    }
  }
}

}  // namespace engine::meta::lua
