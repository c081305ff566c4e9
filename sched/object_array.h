#pragma once
// ObjectArray: the "array of objects" that timers and tasks hand to their callbacks. It is a
// reference, like the arrays scripts pass in: null, or one shared list of values, so a callback
// receives the very list that was given (a Lua table arrives as one list and stays that list).
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/meta/convert.h"
#include "engine/meta/value.h"

namespace orvel {

struct ObjectArray {
  std::shared_ptr<engine::meta::ListAccess> list;  // null: no array

  ObjectArray() = default;
  explicit ObjectArray(std::shared_ptr<engine::meta::ListAccess> items) : list(std::move(items)) {}
  static ObjectArray of(std::vector<engine::meta::Value> items) {
    return ObjectArray(engine::meta::makeList(std::move(items)));
  }

  bool isNull() const { return !list; }
  explicit operator bool() const { return static_cast<bool>(list); }
  size_t size() const { return list ? list->size() : 0; }
  engine::meta::Value operator[](size_t index) const { return list ? list->get(index) : engine::meta::Value(); }
  // Same list (or both null): arrays compare by reference.
  friend bool operator==(const ObjectArray& a, const ObjectArray& b) { return a.list == b.list; }
};

}  // namespace orvel

namespace engine::meta {

// Travels as a list, and null as nil; a script table becomes one list.
template <>
struct Convert<orvel::ObjectArray> {
  static TypeDesc type() {
    TypeDesc t = Convert<std::vector<Value>>::type();
    t.match = &match;
    return t;
  }
  static Value to(const orvel::ObjectArray& v) { return v.list ? Value(v.list) : Value(); }
  static bool from(const Value& v, orvel::ObjectArray& out, std::string* error) {
    if (v.kind() == Kind::Null) {
      out = orvel::ObjectArray();
      return true;
    }
    if (const auto* list = v.as<std::shared_ptr<ListAccess>>()) {
      out = orvel::ObjectArray(*list);
      return true;
    }
    return detail::fail(error, detail::typeError("list", v));
  }
  static int match(const Value& v) {
    if (v.kind() == Kind::Null) return 1;
    const auto* list = v.as<std::shared_ptr<ListAccess>>();
    return list && *list ? 2 : 0;
  }
};

}  // namespace engine::meta
