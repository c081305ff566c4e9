#pragma once
// Conversions between meta::Value and C++ types. Each Convert<T> has
//   static TypeDesc type();                                     what a member of type T looks like
//   static Value to(const T& value);                            C++ to Value (containers: owned copies)
//   static bool from(const Value& v, T& out, std::string* err); Value to C++, err names both types
//   static int match(const Value& v);                           0 no, 1 converts, 2 exact
// and containers also view(T& ref, const Keep& keep): a Value that edits `ref` in place.
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/allocation_count.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/meta/class.h"
#include "engine/meta/value.h"

namespace engine::meta {

// Who owns a viewed container. Views of containers inside an engine object read as invalid
// once it is destroyed; owned copies keep their storage alive through `hold`.
struct Keep {
  Ref<engine::Object> owner;
  // Tells "no owner to watch" from "owner is gone": both leave owner null, but with tracked false
  // the view still counts as alive and relies on hold or on its creator.
  bool tracked = false;
  std::shared_ptr<void> hold;
  bool alive() const { return !tracked || owner.get() != nullptr; }
};

// Declared without a body, so a member of an unsupported type fails to compile instead of
// converting wrongly at run time.
template <class T>
struct Convert;

// Views of containers inside a record keep the record alive. Field::get only sees a raw `self`,
// so whoever reads a record's field puts the record's owner in scope (getMember does).
class RecordHolderScope {
 public:
  // The current holder is moved into previous_ before the new one goes in, and the destructor
  // moves it back, so scopes must end in reverse order of their start. That is what local
  // variables do, and copying is deleted so that no second destructor restores a stale holder.
  explicit RecordHolderScope(std::shared_ptr<void> holder) : previous_(std::move(current())) {
    current() = std::move(holder);
  }
  ~RecordHolderScope() { current() = std::move(previous_); }
  RecordHolderScope(const RecordHolderScope&) = delete;
  RecordHolderScope& operator=(const RecordHolderScope&) = delete;
  // Refers to the thread's slot itself, so a view that outlives the scope has to copy the pointer.
  // A thread with no scope open reads null.
  static const std::shared_ptr<void>& holder() { return current(); }

 private:
  static std::shared_ptr<void>& current() {
    thread_local std::shared_ptr<void> holder;
    return holder;
  }
  std::shared_ptr<void> previous_;
};

namespace detail {

inline std::string argumentCount(size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

std::string demangle(const std::type_info& type);

inline std::string typeError(std::string_view expected, const Value& given) {
  return "expected " + std::string(expected) + ", got " + describeType(given);
}

// Returns false so callers can report and leave in one statement. A null error drops the text, as
// MapView does for lookups where a bad key just means absent.
inline bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The registered class / enum of a C++ type, set by the builder (last registration wins).
template <class T>
struct ClassSlot {
  // Null until the type is registered. Records need it to convert at all, since recordIn refuses
  // without it, while object pointers still convert through dynamic_cast.
  static inline const Class* cls = nullptr;
};
template <class T>
struct EnumSlot {
  static inline const Enum* value = nullptr;
};

inline TypeDesc simpleType(Kind kind, std::string name, int (*match)(const Value&)) {
  TypeDesc t;
  t.kind = kind;
  t.name = std::move(name);
  t.match = match;
  return t;
}

template <class T, template <class...> class Tmpl>
inline constexpr bool kIsSpecialization = false;
template <template <class...> class Tmpl, class... A>
inline constexpr bool kIsSpecialization<Tmpl<A...>, Tmpl> = true;

template <class T>
inline constexpr bool kIsMath = std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                                std::is_same_v<T, Vector4> || std::is_same_v<T, engine::Quaternion> ||
                                std::is_same_v<T, engine::Color>;

template <class T>
inline constexpr bool kIsEngineObject = std::is_base_of_v<engine::Object, T>;

// Plain records: class types that none of the other conversions claims.
template <class T>
inline constexpr bool kIsRecord =
    std::is_class_v<T> && !kIsEngineObject<T> && !kIsMath<T> && !std::is_same_v<T, Value> &&
    !std::is_same_v<T, std::string> && !std::is_same_v<T, std::string_view> &&
    !kIsSpecialization<T, std::vector> && !kIsSpecialization<T, std::map> &&
    !kIsSpecialization<T, std::unordered_map> && !kIsSpecialization<T, std::shared_ptr> &&
    !kIsSpecialization<T, std::function> && !kIsSpecialization<T, Ref> && !std::is_same_v<T, ObjectValue> &&
    !std::is_same_v<T, InstanceValue>;

template <class T>
Value viewOf(T& ref, const Keep& keep) {
  // Element types with a view (lists and maps) are edited in place through the returned Value;
  // others, such as int or string, come back as copies, and changing them takes a set on the
  // container.
  if constexpr (requires { Convert<T>::view(ref, keep); }) {
    return Convert<T>::view(ref, keep);
  } else {
    return Convert<T>::to(ref);
  }
}

inline int matchNumber(const Value& v, bool integral) {
  switch (v.kind()) {
    case Kind::Int:
    case Kind::Int64: return integral ? 2 : 1;
    case Kind::Float:
    case Kind::Double: {
      if (!integral) return 2;
      double d = 0;
      v.toDouble(d);
      return std::isfinite(d) && std::floor(d) == d ? 1 : 0;
    }
    default: return 0;
  }
}

// Any numeric kind as an integer; fractions and values out of I's range fail.
template <class I>
bool toInteger(const Value& v, I& out, std::string_view expected, std::string* error) {
  int64_t n = 0;
  switch (v.kind()) {
    case Kind::Int:
    case Kind::Int64: v.toInt64(n); break;
    case Kind::Float:
    case Kind::Double: {
      double d = 0;
      v.toDouble(d);
      // NaN and infinity fail the finite test, 2.5 fails the floor test, and -4.0 passes both.
      if (!std::isfinite(d) || std::floor(d) != d) return fail(error, "expected integer, got " + v.toString());
      // A whole number can pass the test above and still lie outside int64, as 1e30 does.
      if (!v.toInt64(n)) return fail(error, "number " + v.toString() + " out of range for " + std::string(expected));
      break;
    }
    default: return fail(error, typeError("number", v));
  }
  if constexpr (std::is_unsigned_v<I>) {
    // The sign is tested first, because -1 cast to uint64_t would be the largest value, and for a
    // uint64 target it would pass. With uint8, -1 and 256 fail and 255 passes.
    if (n < 0 || static_cast<uint64_t>(n) > std::numeric_limits<I>::max()) {
      return fail(error, "number " + std::to_string(n) + " out of range for " + std::string(expected));
    }
  } else {
    if (n < std::numeric_limits<I>::min() || n > std::numeric_limits<I>::max()) {
      return fail(error, "number " + std::to_string(n) + " out of range for " + std::string(expected));
    }
  }
  out = static_cast<I>(n);
  return true;
}

template <class I>
constexpr const char* integerName() {
  // char comes first because it is a type of its own and would otherwise be named int8 or uint8 by
  // its signedness. The rest go by size, so long and long long share a name where both have 8
  // bytes.
  if constexpr (std::is_same_v<I, char>) return "char";
  else if constexpr (std::is_signed_v<I>) {
    if constexpr (sizeof(I) == 1) return "int8";
    else if constexpr (sizeof(I) == 2) return "int16";
    else if constexpr (sizeof(I) == 4) return "int";
    else return "int64";
  } else {
    if constexpr (sizeof(I) == 1) return "uint8";
    else if constexpr (sizeof(I) == 2) return "uint16";
    else if constexpr (sizeof(I) == 4) return "uint";
    else return "uint64";
  }
}

template <class I>
Value integerValue(I v) {
  // Types whose whole range fits int32 travel as Int, so uint16 65535 does. uint32 goes as Int64
  // even for small values, because 4294967295 would not fit.
  if constexpr (sizeof(I) < 4 || (sizeof(I) == 4 && std::is_signed_v<I>)) {
    return Value(static_cast<int32_t>(v));
  } else {
    return Value(static_cast<int64_t>(v));
  }
}

template <class T>
std::string classNameOf() {
  // The slot is read at call time: a description made before registration carries the demangled
  // name until Registry::resolve replaces it.
  if (const Class* c = ClassSlot<T>::cls) return c->name();
  if constexpr (std::is_same_v<T, engine::Object>) return "engine.Object";
  return demangle(typeid(T));
}

}  // namespace detail

// ---- scalars ----

template <>
struct Convert<bool> {
  static TypeDesc type() { return detail::simpleType(Kind::Bool, "bool", &match); }
  static Value to(bool v) { return Value(v); }
  static bool from(const Value& v, bool& out, std::string* error) {
    // No numeric kind is accepted, so 0 and 1 do not turn into booleans and out stays untouched.
    if (const bool* b = v.as<bool>()) {
      out = *b;
      return true;
    }
    return detail::fail(error, detail::typeError("boolean", v));
  }
  static int match(const Value& v) { return v.kind() == Kind::Bool ? 2 : 0; }
};

template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct Convert<I> {
  // Kind::Int stands for integers of every width here, even where to() produces an Int64; the
  // width shows in the name.
  static TypeDesc type() { return detail::simpleType(Kind::Int, detail::integerName<I>(), &match); }
  static Value to(I v) { return detail::integerValue(v); }
  static bool from(const Value& v, I& out, std::string* error) {
    return detail::toInteger(v, out, detail::integerName<I>(), error);
  }
  static int match(const Value& v) { return detail::matchNumber(v, true); }
};

template <class F>
  requires std::is_floating_point_v<F>
struct Convert<F> {
  static TypeDesc type() {
    return detail::simpleType(std::is_same_v<F, float> ? Kind::Float : Kind::Double,
                              std::is_same_v<F, float> ? "float" : "double", &match);
  }
  static Value to(F v) {
    if constexpr (std::is_same_v<F, float>) {
      return Value(v);
    } else {
      return Value(static_cast<double>(v));
    }
  }
  static bool from(const Value& v, F& out, std::string* error) {
    double d = 0;
    if (!v.toDouble(d)) return detail::fail(error, detail::typeError("number", v));
    out = static_cast<F>(d);
    return true;
  }
  static int match(const Value& v) { return detail::matchNumber(v, false); }
};

template <>
struct Convert<std::string> {
  static TypeDesc type() { return detail::simpleType(Kind::String, "string", &match); }
  static Value to(const std::string& v) { return Value(v); }
  static bool from(const Value& v, std::string& out, std::string* error) {
    if (const auto* s = v.as<std::string>()) {
      out = *s;
      return true;
    }
    return detail::fail(error, detail::typeError("string", v));
  }
  static int match(const Value& v) { return v.kind() == Kind::String ? 2 : 0; }
};

// Points into the Value's text: valid while that Value lives (call arguments do).
template <>
struct Convert<std::string_view> {
  static TypeDesc type() { return Convert<std::string>::type(); }
  static Value to(std::string_view v) { return Value(v); }
  static bool from(const Value& v, std::string_view& out, std::string* error) {
    if (const auto* s = v.as<std::string>()) {
      out = *s;
      return true;
    }
    return detail::fail(error, detail::typeError("string", v));
  }
  static int match(const Value& v) { return Convert<std::string>::match(v); }
};

template <>
struct Convert<const char*> {
  static TypeDesc type() { return Convert<std::string>::type(); }
  // A null pointer travels as Null and comes back as null, unlike std::string, which refuses Null.
  // The pointer read back is into the Value's text, so the Value must outlive it.
  static Value to(const char* v) { return v ? Value(v) : Value(); }
  static bool from(const Value& v, const char*& out, std::string* error) {
    if (v.kind() == Kind::Null) {
      out = nullptr;
      return true;
    }
    if (const auto* s = v.as<std::string>()) {
      out = s->c_str();
      return true;
    }
    return detail::fail(error, detail::typeError("string", v));
  }
  static int match(const Value& v) { return v.kind() == Kind::Null ? 1 : Convert<std::string>::match(v); }
};

template <>
struct Convert<Value> {
  static TypeDesc type() {
    TypeDesc t = detail::simpleType(Kind::Null, "any", &match);
    // Kind::Null alone would read as "no value"; the any flag sets this apart from a void result.
    t.any = true;
    return t;
  }
  static Value to(const Value& v) { return v; }
  static bool from(const Value& v, Value& out, std::string*) {
    out = v;
    return true;
  }
  // Scores 1 for everything, so an overload with an exact type ranks above it.
  static int match(const Value&) { return 1; }
};

// ---- math values ----

namespace detail {
// Vectors of other sizes convert like the engine's implicit conversions (missing parts are 0).
template <class V>
bool vectorFrom(const Value& v, V& out) {
  if (const auto* a = v.as<Vector2>()) out = V(*a);
  else if (const auto* b = v.as<Vector3>()) out = V(*b);
  else if (const auto* c = v.as<Vector4>()) out = V(*c);
  else return false;
  return true;
}
template <class V>
int vectorMatch(const Value& v) {
  if (v.as<V>()) return 2;
  return v.as<Vector2>() || v.as<Vector3>() || v.as<Vector4>() ? 1 : 0;
}
}  // namespace detail

template <class V>
  requires(std::is_same_v<V, Vector2> || std::is_same_v<V, Vector3> || std::is_same_v<V, Vector4>)
struct Convert<V> {
  static constexpr Kind kKind =
      std::is_same_v<V, Vector2> ? Kind::Vector2 : std::is_same_v<V, Vector3> ? Kind::Vector3 : Kind::Vector4;
  static const char* name() {
    return kKind == Kind::Vector2 ? "Vector2" : kKind == Kind::Vector3 ? "Vector3" : "Vector4";
  }
  static TypeDesc type() { return detail::simpleType(kKind, name(), &match); }
  static Value to(const V& v) { return Value(v); }
  static bool from(const Value& v, V& out, std::string* error) {
    if (detail::vectorFrom(v, out)) return true;
    return detail::fail(error, detail::typeError(name(), v));
  }
  static int match(const Value& v) { return detail::vectorMatch<V>(v); }
};

template <>
struct Convert<engine::Quaternion> {
  static TypeDesc type() { return detail::simpleType(Kind::Quaternion, "Quaternion", &match); }
  static Value to(const engine::Quaternion& v) { return Value(v); }
  static bool from(const Value& v, engine::Quaternion& out, std::string* error) {
    if (const auto* q = v.as<engine::Quaternion>()) {
      out = *q;
      return true;
    }
    return detail::fail(error, detail::typeError("Quaternion", v));
  }
  static int match(const Value& v) { return v.kind() == Kind::Quaternion ? 2 : 0; }
};

template <>
struct Convert<engine::Color> {
  static TypeDesc type() { return detail::simpleType(Kind::Color, "Color", &match); }
  static Value to(const engine::Color& v) { return Value(v); }
  static bool from(const Value& v, engine::Color& out, std::string* error) {
    if (const auto* c = v.as<engine::Color>()) {
      out = *c;
      return true;
    }
    // A Vector4 is taken as a colour, but vectorFrom does not take a Color, so the conversion goes
    // one way. match mirrors this with 1 for Vector4.
    if (const auto* w = v.as<Vector4>()) {
      out = engine::Color(*w);
      return true;
    }
    return detail::fail(error, detail::typeError("Color", v));
  }
  static int match(const Value& v) { return v.kind() == Kind::Color ? 2 : v.kind() == Kind::Vector4 ? 1 : 0; }
};

// ---- enums: Int values, or their names when the enum is registered ----

template <class E>
  requires std::is_enum_v<E>
struct Convert<E> {
  using U = std::underlying_type_t<E>;
  static std::string name() {
    if (const Enum* e = detail::EnumSlot<E>::value) return e->name();
    return detail::demangle(typeid(E));
  }
  static TypeDesc type() {
    TypeDesc t = detail::simpleType(Kind::Int, name(), &match);
    t.enumeration = detail::EnumSlot<E>::value;
    // Lets Registry::resolve look the enum up by type when it is registered after this description
    // was made.
    t.cppType = std::type_index(typeid(E));
    return t;
  }
  static Value to(E v) {
    auto n = static_cast<U>(v);
    // Tested by value, not by type: with a uint32_t underlying type, 7 travels as Int, whereas
    // integerValue alone would send it as Int64. 4294967295 still goes as Int64.
    if (std::in_range<int32_t>(n)) return Value(static_cast<int32_t>(n));
    return detail::integerValue(n);
  }
  static bool from(const Value& v, E& out, std::string* error) {
    if (const auto* s = v.as<std::string>()) {
      // Text works only while the enum is registered; a registered enum without that name gets its
      // own message, and an unregistered one reports a type error.
      if (const Enum* e = detail::EnumSlot<E>::value) {
        if (auto n = e->valueOf(*s)) {
          out = static_cast<E>(*n);
          return true;
        }
        return detail::fail(error, name() + " has no value '" + *s + "'");
      }
      return detail::fail(error, detail::typeError(name(), v));
    }
    U n{};
    // Filters non-numbers and fractions first so the message names the enum. toInteger then checks
    // the range of the underlying type; the number is not looked up among the enum's values, so
    // one without a name converts too.
    if (detail::matchNumber(v, true) == 0) return detail::fail(error, detail::typeError(name(), v));
    if (!detail::toInteger(v, n, name(), error)) return false;
    out = static_cast<E>(n);
    return true;
  }
  static int match(const Value& v) {
    if (const auto* s = v.as<std::string>()) {
      const Enum* e = detail::EnumSlot<E>::value;
      return e && e->valueOf(*s) ? 1 : 0;
    }
    return detail::matchNumber(v, true);
  }
};

// ---- engine objects: handles, type-checked, null allowed ----

template <class T>
  requires detail::kIsEngineObject<std::remove_const_t<T>>
struct Convert<T*> {
  using U = std::remove_const_t<T>;
  static TypeDesc type() {
    TypeDesc t = detail::simpleType(Kind::Object, detail::classNameOf<U>(), &match);
    t.cls = detail::ClassSlot<U>::cls;
    t.cppType = std::type_index(typeid(U));
    return t;
  }
  static Value to(T* v) { return Value(static_cast<engine::Object*>(const_cast<U*>(v))); }
  static bool from(const Value& v, T*& out, std::string* error) {
    U* p = nullptr;
    if (!get(v, p)) return detail::fail(error, detail::typeError(detail::classNameOf<U>(), v));
    out = p;
    return true;
  }
  static int match(const Value& v) {
    // Null and destroyed handles score 1 because get accepts them as null. A live object scores 2
    // for its own class and for a base alike, so such overloads tie.
    if (v.kind() == Kind::Null) return 1;
    const auto* o = v.as<ObjectValue>();
    if (!o) return 0;
    engine::Object* obj = o->get();
    if (!obj) return 1;  // destroyed: reads as null
    return dynamic_cast<U*>(obj) ? 2 : 0;
  }
  // Null and destroyed handles give null; other kinds and other classes fail.
  static bool get(const Value& v, U*& out) {
    // out is cleared first and the return value says whether that null is legitimate: true for
    // Null or a destroyed object, false for a wrong kind or class.
    out = nullptr;
    if (v.kind() == Kind::Null) return true;
    const auto* o = v.as<ObjectValue>();
    if (!o) return false;
    engine::Object* obj = o->get();
    if (!obj) return true;
    out = dynamic_cast<U*>(obj);
    return out != nullptr;
  }
};

// An engine object by reference (results and parameters): never null.
template <class T>
  requires detail::kIsEngineObject<T>
struct Convert<T> {
  static TypeDesc type() {
    TypeDesc t = Convert<T*>::type();
    // The pointer's match accepts null with a 1; a reference has nothing to bind to then, so this
    // one keeps the 2 and turns the rest into 0.
    t.match = &match;
    return t;
  }
  static Value to(const T& v) { return Convert<T*>::to(const_cast<T*>(&v)); }
  static int match(const Value& v) {
    int m = Convert<T*>::match(v);
    return m == 2 ? 2 : 0;
  }
};

template <class T>
  requires detail::kIsEngineObject<T>
struct Convert<Ref<T>> {
  static TypeDesc type() { return Convert<T*>::type(); }
  static Value to(const Ref<T>& v) { return Convert<T*>::to(v.get()); }
  static bool from(const Value& v, Ref<T>& out, std::string* error) {
    T* p = nullptr;
    if (!Convert<T*>::from(v, p, error)) return false;
    out = p;
    return true;
  }
  static int match(const Value& v) { return Convert<T*>::match(v); }
};

// Shared engine objects (assets): the Value keeps them alive.
template <class T>
  requires detail::kIsEngineObject<T>
struct Convert<std::shared_ptr<T>> {
  static TypeDesc type() { return Convert<T*>::type(); }
  static Value to(const std::shared_ptr<T>& v) {
    if (!v) return Value();
    // The Ref serves the checks that work on a plain handle; strong holds a share of the
    // ownership, so the object lives at least as long as the Value.
    return Value(ObjectValue{Ref<engine::Object>(v.get()), std::static_pointer_cast<engine::Object>(v)});
  }
  static bool from(const Value& v, std::shared_ptr<T>& out, std::string* error) {
    if (v.kind() == Kind::Null) {
      out.reset();
      return true;
    }
    if (const auto* o = v.as<ObjectValue>()) {
      if (!o->get()) {
        out.reset();
        return true;
      }
      // A share of ownership can come only from the Value's own strong pointer; building a
      // shared_ptr from the raw handle would start a second count and delete the object twice.
      // Hence an object of the right class without strong is refused, with its own message.
      if (o->strong) {
        if (auto p = std::dynamic_pointer_cast<T>(o->strong)) {
          out = std::move(p);
          return true;
        }
      } else if (dynamic_cast<T*>(o->get())) {
        return detail::fail(error, "expected shared " + detail::classNameOf<T>() + ", got a scene handle");
      }
    }
    return detail::fail(error, detail::typeError(detail::classNameOf<T>(), v));
  }
  static int match(const Value& v) {
    if (v.kind() == Kind::Null) return 1;
    const auto* o = v.as<ObjectValue>();
    if (!o) return 0;
    if (!o->get()) return 1;
    return o->strong && std::dynamic_pointer_cast<T>(o->strong) ? 2 : 0;
  }
};

// ---- plain records (registered classes that are not engine objects) ----

namespace detail {
template <class T>
T* recordIn(const Value& v) {
  const auto* inst = v.as<InstanceValue>();
  const Class* want = ClassSlot<T>::cls;
  // Needs both the Value's class and T registered, because the path between them comes from the
  // registry. An instance of a derived record passes, and adjust then moves the pointer to its T
  // part, which may lie at another address.
  if (!inst || !inst->ptr || !inst->cls || !want || !inst->cls->derivesFrom(want)) return nullptr;
  return static_cast<T*>(inst->cls->adjust(inst->ptr.get(), want));
}
template <class T>
TypeDesc recordType(int (*match)(const Value&)) {
  TypeDesc t = simpleType(Kind::Instance, classNameOf<T>(), match);
  t.cls = ClassSlot<T>::cls;
  t.cppType = std::type_index(typeid(T));
  return t;
}
}  // namespace detail

// By value: reading copies, like a struct.
template <class T>
  requires detail::kIsRecord<T>
struct Convert<T> {
  static TypeDesc type() { return detail::recordType<T>(&match); }
  static Value to(const T& v) { return Value(InstanceValue{detail::ClassSlot<T>::cls, std::make_shared<T>(v)}); }
  static bool from(const Value& v, T& out, std::string* error) {
    if (T* p = detail::recordIn<T>(v)) {
      out = *p;
      return true;
    }
    return detail::fail(error, detail::typeError(detail::classNameOf<T>(), v));
  }
  static int match(const Value& v) { return detail::recordIn<T>(v) ? 2 : 0; }
};

// Shared: the Value and the C++ side see one record.
template <class T>
  requires detail::kIsRecord<T>
struct Convert<std::shared_ptr<T>> {
  static TypeDesc type() { return detail::recordType<T>(&match); }
  static Value to(const std::shared_ptr<T>& v) {
    if (!v) return Value();
    return Value(InstanceValue{detail::ClassSlot<T>::cls, std::static_pointer_cast<void>(v)});
  }
  static bool from(const Value& v, std::shared_ptr<T>& out, std::string* error) {
    if (v.kind() == Kind::Null) {
      out.reset();
      return true;
    }
    if (T* p = detail::recordIn<T>(v)) {
      // Shares ownership with the Value's pointer but points at p, which may be a base part inside
      // the record. The count thus covers the whole record, and its original deleter runs.
      out = std::shared_ptr<T>(v.as<InstanceValue>()->ptr, p);
      return true;
    }
    return detail::fail(error, detail::typeError(detail::classNameOf<T>(), v));
  }
  static int match(const Value& v) { return v.kind() == Kind::Null ? 1 : detail::recordIn<T>(v) ? 2 : 0; }
};

// ---- lists ----

// A std::vector seen as a list: a view of one inside an object or record, or an owned copy.
template <class E>
class VectorList final : public ListAccess {
 public:
  // items is not owned: keep must cover whatever holds the vector, or the pointer dangles.
  VectorList(std::vector<E>* items, Keep keep) : items_(items), keep_(std::move(keep)) {}

  size_t size() const override { return valid() ? items_->size() : 0; }
  Value get(size_t index) const override {
    if (!valid() || index >= items_->size()) return Value();
    if constexpr (std::is_same_v<E, bool>) {
      // std::vector<bool> hands out a proxy rather than a bool&, so viewOf has nothing to bind to.
      return Value(static_cast<bool>((*items_)[index]));
    } else {
      // The same keep goes on to a nested list, so the inner view turns invalid together with the
      // outer one.
      return detail::viewOf<E>((*items_)[index], keep_);
    }
  }
  bool set(size_t index, const Value& value, std::string* error) override {
    if (!check(index, false, error)) return false;
    // Converted before the write, so a value of the wrong type leaves the list unchanged. insert
    // does likewise.
    E item{};
    if (!Convert<E>::from(value, item, error)) return false;
    (*items_)[index] = std::move(item);
    return true;
  }
  bool insert(size_t index, const Value& value, std::string* error) override {
    if (!check(index, true, error)) return false;
    E item{};
    if (!Convert<E>::from(value, item, error)) return false;
    items_->insert(items_->begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    return true;
  }
  bool removeAt(size_t index) override {
    if (!valid() || index >= items_->size()) return false;
    items_->erase(items_->begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }
  void clear() override {
    if (valid()) items_->clear();
  }
  bool valid() const override { return keep_.alive(); }
  std::string elementTypeName() const override { return Convert<E>::type().name; }

  std::vector<E>* items() const { return items_; }

 private:
  bool check(size_t index, bool end, std::string* error) const {
    if (!valid()) return detail::fail(error, "the list's owner was destroyed");
    // end admits the position after the last item. With size 3, set takes 0 to 2 and insert 0 to
    // 3, where 3 appends.
    if (index > items_->size() || (!end && index == items_->size())) {
      return detail::fail(error, "index " + std::to_string(index) + " out of range (size " +
                                     std::to_string(items_->size()) + ")");
    }
    return true;
  }
  std::vector<E>* items_;
  Keep keep_;
};

template <class E>
struct Convert<std::vector<E>> {
  // Both are read back as pointers into the source Value's text, which a stored list could
  // outlive.
  static_assert(!std::is_same_v<E, std::string_view> && !std::is_same_v<E, const char*>,
                "list elements must own their text");
  static TypeDesc type() {
    TypeDesc t;
    t.kind = Kind::List;
    auto element = std::make_shared<TypeDesc>(Convert<E>::type());
    t.name = "List<" + element->name + ">";
    t.element = std::move(element);
    t.match = &match;
    return t;
  }
  static Value to(const std::vector<E>& v) {
    auto owned = std::make_shared<std::vector<E>>(v);
    // Taken before owned is moved into the Keep on the next line. That Keep is untracked: no
    // engine object is watched, and hold keeps the vector alive for as long as the view.
    std::vector<E>* raw = owned.get();
    return Value(std::shared_ptr<ListAccess>(std::make_shared<VectorList<E>>(raw, Keep{{}, false, std::move(owned)})));
  }
  static Value view(std::vector<E>& v, const Keep& keep) {
    return Value(std::shared_ptr<ListAccess>(std::make_shared<VectorList<E>>(&v, keep)));
  }
  static bool from(const Value& v, std::vector<E>& out, std::string* error) {
    const auto* list = v.as<std::shared_ptr<ListAccess>>();
    if (!list || !*list) return detail::fail(error, detail::typeError(type().name, v));
    if (!(*list)->valid()) return detail::fail(error, "the list's owner was destroyed");
    if (auto* same = dynamic_cast<VectorList<E>*>(list->get())) {
      // Same element type, so the vector is copied whole without a Value per element.
      out = *same->items();
      return true;
    }
    // Filled aside and moved in at the end, so a failing element leaves out untouched. The message
    // counts from 0: a bad third item reads "element 2: ...".
    std::vector<E> items;
    size_t n = (*list)->size();
    items.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      E item{};
      std::string why;
      if (!Convert<E>::from((*list)->get(i), item, &why)) {
        return detail::fail(error, "element " + std::to_string(i) + ": " + why);
      }
      items.push_back(std::move(item));
    }
    out = std::move(items);
    return true;
  }
  static int match(const Value& v) {
    const auto* list = v.as<std::shared_ptr<ListAccess>>();
    if (!list || !*list || !(*list)->valid()) return 0;
    if (dynamic_cast<VectorList<E>*>(list->get())) return 2;
    // An element that does not convert rules the list out, and an empty list of another type
    // scores 1 because nothing speaks against it.
    for (size_t i = 0, n = (*list)->size(); i < n; ++i) {
      if (Convert<E>::match((*list)->get(i)) == 0) return 0;
    }
    return 1;
  }
};

// ---- maps with text or integer keys ----

template <class M>
class MapView final : public MapAccess {
 public:
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  MapView(M* map, Keep keep) : map_(map), keep_(std::move(keep)) {}

  size_t size() const override { return valid() ? map_->size() : 0; }
  // The keys are gathered into a vector of their own, so a caller may change the map while going
  // through them.
  std::vector<Value> keys() const override {
    std::vector<Value> out;
    if (!valid()) return out;
    out.reserve(map_->size());
    for (const auto& entry : *map_) out.push_back(Convert<K>::to(entry.first));
    return out;
  }
  bool tryGet(const Value& key, Value& out) const override {
    K k{};
    // A key of the wrong type counts as absent rather than as an error, hence the null error
    // pointer.
    if (!valid() || !Convert<K>::from(key, k, nullptr)) return false;
    auto it = map_->find(k);
    if (it == map_->end()) return false;
    out = detail::viewOf<V>(it->second, keep_);
    return true;
  }
  bool set(const Value& key, const Value& value, std::string* error) override {
    if (!valid()) return detail::fail(error, "the map's owner was destroyed");
    K k{};
    V v{};
    std::string why;
    // Key and value are both converted before the map is touched. Just the key's message is
    // prefixed, to tell it from a bad value. An existing entry is replaced.
    if (!Convert<K>::from(key, k, &why)) return detail::fail(error, "key: " + why);
    if (!Convert<V>::from(value, v, error)) return false;
    map_->insert_or_assign(std::move(k), std::move(v));
    return true;
  }
  bool remove(const Value& key) override {
    K k{};
    if (!valid() || !Convert<K>::from(key, k, nullptr)) return false;
    return map_->erase(k) > 0;
  }
  void clear() override {
    if (valid()) map_->clear();
  }
  bool valid() const override { return keep_.alive(); }

  M* items() const { return map_; }

 private:
  M* map_;
  Keep keep_;
};

namespace detail {
template <class M>
struct MapConvert {
  using K = typename M::key_type;
  using V = typename M::mapped_type;
  static_assert(std::is_same_v<K, std::string> || std::is_integral_v<K> || std::is_enum_v<K>,
                "map keys are text or integers");
  static TypeDesc type() {
    TypeDesc t;
    t.kind = Kind::Map;
    auto key = std::make_shared<TypeDesc>(Convert<K>::type());
    auto element = std::make_shared<TypeDesc>(Convert<V>::type());
    t.name = "Map<" + key->name + ", " + element->name + ">";
    t.key = std::move(key);
    t.element = std::move(element);
    t.match = &match;
    return t;
  }
  static Value to(const M& v) {
    auto owned = std::make_shared<M>(v);
    M* raw = owned.get();
    return Value(std::shared_ptr<MapAccess>(std::make_shared<MapView<M>>(raw, Keep{{}, false, std::move(owned)})));
  }
  static Value view(M& v, const Keep& keep) {
    return Value(std::shared_ptr<MapAccess>(std::make_shared<MapView<M>>(&v, keep)));
  }
  static bool from(const Value& v, M& out, std::string* error) {
    const auto* map = v.as<std::shared_ptr<MapAccess>>();
    if (!map || !*map) return fail(error, typeError(type().name, v));
    if (!(*map)->valid()) return fail(error, "the map's owner was destroyed");
    if (auto* same = dynamic_cast<MapView<M>*>(map->get())) {
      out = *same->items();
      return true;
    }
    M items;
    for (const Value& key : (*map)->keys()) {
      K k{};
      V value{};
      Value item;
      std::string why;
      if (!Convert<K>::from(key, k, &why)) return fail(error, "key " + key.toString() + ": " + why);
      (*map)->tryGet(key, item);
      if (!Convert<V>::from(item, value, &why)) return fail(error, "value at " + key.toString() + ": " + why);
      // Distinct source keys may become one key here, as 1 and 1.0 do for an integer key; the
      // later one then replaces the earlier.
      items.insert_or_assign(std::move(k), std::move(value));
    }
    out = std::move(items);
    return true;
  }
  static int match(const Value& v) {
    const auto* map = v.as<std::shared_ptr<MapAccess>>();
    if (!map || !*map || !(*map)->valid()) return 0;
    if (dynamic_cast<MapView<M>*>(map->get())) return 2;
    for (const Value& key : (*map)->keys()) {
      Value item;
      (*map)->tryGet(key, item);
      if (Convert<K>::match(key) == 0 || Convert<V>::match(item) == 0) return 0;
    }
    return 1;
  }
};
}  // namespace detail

// The comparator and allocator are part of the type, so two maps that differ just there take the
// entry-by-entry path in from instead of the whole copy.
template <class K, class V, class C, class A>
struct Convert<std::map<K, V, C, A>> : detail::MapConvert<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Convert<std::unordered_map<K, V, H, E, A>> : detail::MapConvert<std::unordered_map<K, V, H, E, A>> {};

// ---- handlers ----

namespace detail {

// Converts `args` into the parameters of a callable and calls it.
template <class R, class... A, class F, size_t... I>
bool callWithValues(F& fn, std::span<const Value> args, Value* result, std::string* error,
                    std::index_sequence<I...>) {
  // Too few arguments fail before anything is converted; surplus ones are ignored.
  if (args.size() < sizeof...(A)) {
    return fail(error, "expected " + argumentCount(sizeof...(A)) + ", got " + std::to_string(args.size()));
  }
  // The parameters lose const and reference and live in this tuple until the call returns, so
  // reference parameters bind to these slots. Text views point into args, which the caller keeps
  // alive.
  std::tuple<std::remove_cvref_t<A>...> values;
  bool ok = true;
  [[maybe_unused]] auto load = [&](auto& slot, const Value& v, size_t index) {
    // The fold below visits arguments from left to right and cannot stop early; after a failure
    // the rest fall through here, so error keeps the first message. Positions count from 1: the
    // second argument reports "argument 2".
    if (!ok) return;
    using S = std::remove_cvref_t<decltype(slot)>;
    std::string why;
    if (!Convert<S>::from(v, slot, &why)) {
      ok = false;
      fail(error, "argument " + std::to_string(index + 1) + ": " + why);
    }
  };
  (load(std::get<I>(values), args[I], I), ...);
  if (!ok) return false;
  if constexpr (std::is_void_v<R>) {
    fn(std::get<I>(values)...);
    if (result) *result = Value();
  } else {
    // decltype(auto) keeps a returned reference a reference, so the value is not copied before the
    // conversion.
    decltype(auto) r = fn(std::get<I>(values)...);
    if (result) *result = Convert<std::remove_cvref_t<R>>::to(r);
  }
  return true;
}

}  // namespace detail

// A native std::function offered as a handler.
template <class R, class... A>
class NativeHandler final : public HandlerAccess {
 public:
  explicit NativeHandler(std::function<R(A...)> fn) : fn_(std::move(fn)) {}
  bool call(std::span<const Value> args, Value* result, std::string* error) override {
    return detail::callWithValues<R, A...>(fn_, args, result, error, std::index_sequence_for<A...>{});
  }
  const std::function<R(A...)>& function() const { return fn_; }

 private:
  std::function<R(A...)> fn_;
};

template <class R, class... A>
struct Convert<std::function<R(A...)>> {
  using Fn = std::function<R(A...)>;
  static TypeDesc type() { return detail::simpleType(Kind::Handler, "function", &match); }
  static Value to(const Fn& fn) {
    if (!fn) return Value();
    return Value(std::shared_ptr<HandlerAccess>(std::make_shared<NativeHandler<R, A...>>(fn)));
  }
  // A handler becomes a function that converts its arguments, calls it and logs a failure.
  static bool from(const Value& v, Fn& out, std::string* error) {
    if (v.kind() == Kind::Null) {
      out = nullptr;
      return true;
    }
    const auto* h = v.as<std::shared_ptr<HandlerAccess>>();
    if (!h || !*h) return detail::fail(error, detail::typeError("function", v));
    if (auto* native = dynamic_cast<NativeHandler<R, A...>*>(h->get())) {
      out = native->function();
      return true;
    }
    out = [handler = *h](A... args) -> R {
      // Passing the arguments is part of calling the script.
      engine::counting::ScriptScope scripts;
      std::array<Value, sizeof...(A)> values{Convert<std::remove_cvref_t<A>>::to(args)...};
      Value result;
      std::string why;
      if (!handler->call(values, &result, &why)) {
        Log::error("handler call failed: " + why);
        if constexpr (!std::is_void_v<R>) return std::remove_cvref_t<R>{};
        else return;
      }
      if constexpr (!std::is_void_v<R>) {
        std::remove_cvref_t<R> r{};
        if (!Convert<std::remove_cvref_t<R>>::from(result, r, &why)) Log::error("handler result: " + why);
        return r;
      }
    };
    return true;
  }
  static int match(const Value& v) {
    if (v.kind() == Kind::Null) return 1;
    const auto* h = v.as<std::shared_ptr<HandlerAccess>>();
    return h && *h ? 2 : 0;
  }
};

}  // namespace engine::meta
