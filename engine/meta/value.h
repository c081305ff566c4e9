#pragma once
// Value: what reflection passes around — null, bool, ints, floats, text, vectors, colours,
// object handles, boxed records, lists, maps, handlers and opaque script values.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine::meta {

class Class;
class Value;

enum class Kind : uint8_t {
  Null, Bool, Int, Int64, Float, Double, String,
  Vector2, Vector3, Vector4, Quaternion, Color,
  Object,    // engine object handle (reads null once destroyed)
  Instance,  // boxed plain record of a reflected class
  List, Map, Handler,
  Script,    // opaque value owned by the script VM
};

const char* toString(Kind kind);

// A handle to an engine object; `strong` keeps shared assets alive while the value exists.
struct ObjectValue {
  Ref<engine::Object> ref;
  std::shared_ptr<engine::Object> strong;
  engine::Object* get() const { return ref.get(); }
};

// A plain record of a reflected class, shared by every value that refers to it.
struct InstanceValue {
  const Class* cls = nullptr;
  std::shared_ptr<void> ptr;
};

// A list, by reference: a view of a container inside an object, or one it owns.
class ListAccess {
 public:
  virtual ~ListAccess() = default;
  virtual size_t size() const = 0;
  virtual Value get(size_t index) const = 0;
  // False with `error` set when the value does not convert or the index is out of range.
  virtual bool set(size_t index, const Value& value, std::string* error) = 0;
  virtual bool insert(size_t index, const Value& value, std::string* error) = 0;
  virtual bool removeAt(size_t index) = 0;
  virtual void clear() = 0;
  // False when the owner of a viewed container is gone.
  virtual bool valid() const { return true; }
  virtual std::string elementTypeName() const = 0;
};

// A map with text or integer keys, by reference like lists.
class MapAccess {
 public:
  virtual ~MapAccess() = default;
  virtual size_t size() const = 0;
  virtual std::vector<Value> keys() const = 0;
  virtual bool tryGet(const Value& key, Value& out) const = 0;
  virtual bool set(const Value& key, const Value& value, std::string* error) = 0;
  virtual bool remove(const Value& key) = 0;
  virtual void clear() = 0;
  virtual bool valid() const { return true; }
};

// Something callable with values: a script function or a native one.
class HandlerAccess {
 public:
  virtual ~HandlerAccess() = default;
  // Returns false (with `error`) when the call failed; the handler logs nothing itself.
  virtual bool call(std::span<const Value> args, Value* result, std::string* error) = 0;
  // Identity, so that Remove(fn) finds the handler that Add(fn) stored.
  virtual bool same(const HandlerAccess& other) const { return this == &other; }
  // False once what it would call is gone (a script VM that was closed).
  virtual bool alive() const { return true; }
};

// A value that belongs to the script VM (a table, a coroutine, ...), passed through untouched.
class ScriptAccess {
 public:
  virtual ~ScriptAccess() = default;
  virtual std::string describe() const = 0;
};

class Value {
 public:
  using Storage = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Vector2,
                               Vector3, Vector4, engine::Quaternion, engine::Color, ObjectValue, InstanceValue,
                               std::shared_ptr<ListAccess>, std::shared_ptr<MapAccess>,
                               std::shared_ptr<HandlerAccess>, std::shared_ptr<ScriptAccess>>;

  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool v) : v_(v) {}
  Value(int32_t v) : v_(v) {}
  Value(int64_t v) : v_(v) {}
  Value(float v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(const Vector2& v) : v_(v) {}
  Value(const Vector3& v) : v_(v) {}
  Value(const Vector4& v) : v_(v) {}
  Value(const engine::Quaternion& v) : v_(v) {}
  Value(const engine::Color& v) : v_(v) {}
  Value(engine::Object* object);
  Value(ObjectValue v) : v_(std::move(v)) {}
  Value(InstanceValue v) : v_(std::move(v)) {}
  Value(std::shared_ptr<ListAccess> v) : v_(std::move(v)) {}
  Value(std::shared_ptr<MapAccess> v) : v_(std::move(v)) {}
  Value(std::shared_ptr<HandlerAccess> v) : v_(std::move(v)) {}
  Value(std::shared_ptr<ScriptAccess> v) : v_(std::move(v)) {}

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  // Null, or an object handle whose object is destroyed.
  bool isNull() const;
  const Storage& storage() const { return v_; }
  Storage& storage() { return v_; }

  template <class T>
  const T* as() const { return std::get_if<T>(&v_); }
  template <class T>
  T* as() { return std::get_if<T>(&v_); }

  // Numeric reads accept any numeric kind (and bool as 0/1 for ints); false when not numeric.
  bool toDouble(double& out) const;
  bool toInt64(int64_t& out) const;
  engine::Object* object() const;  // null unless a live object handle

  // Text for logs and tests: "null", "true", "3", "1.5", "(1.00, 2.00, 3.00)", "name (Type)", ...
  std::string toString() const;

  // Same kind and same content; handles compare by object, lists and maps by identity.
  friend bool operator==(const Value& a, const Value& b);

 private:
  Storage v_;
};

// "<text> (<kind>)", for test failures and logs.
std::ostream& operator<<(std::ostream& os, const Value& value);

// What a value holds, for error texts: "null", "boolean", "number", "string", "Vector3",
// the class name of an object or record, "list", "map", "function".
std::string describeType(const Value& value);

// Owned lists and maps of plain values (script tables, remapped copies). Map keys are text or
// integers; integer keys of either width are the same key.
std::shared_ptr<ListAccess> makeList(std::vector<Value> items = {});
std::shared_ptr<MapAccess> makeMap(std::vector<std::pair<Value, Value>> entries = {});

}  // namespace engine::meta
