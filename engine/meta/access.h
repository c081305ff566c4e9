#pragma once
// Reading, writing and calling reflected members by name. Errors name the class and member:
// "engine.Transform.SetParent: argument 1 (parent): expected engine.Transform, got string".
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/meta/class.h"

namespace engine::meta {

// The class of what a value holds: an object's most derived registered class, a record's class,
// or the class registered for a math value. Null for other kinds.
const Class* classOfValue(const Value& value, const Registry& registry = Registry::get());

// The overload that fits the arguments best (`args` are the in-arguments; out parameters are not
// passed). Null with `error` set when none fits.
const Method* resolveOverload(const std::vector<Method>& overloads, std::span<const Value> args,
                              std::string* error);

// How well the arguments fit a method: 0 when they do not, higher is better.
int overloadScore(const Method& method, std::span<const Value> args);

// Calls one method with the in-arguments a caller gave: defaults fill the missing trailing ones,
// and the out values (in parameter order) are appended to `outs` when given.
bool callWith(const Method& method, void* self, std::span<const Value> args, Value& result,
              std::vector<Value>* outs, std::string* error);

// Members of what `target` holds (object, record, math value), looked up over bases. Math values
// are edited in place inside `target`.
bool getMember(Value& target, std::string_view name, Value& out, std::string* error,
               const Registry& registry = Registry::get());
bool setMember(Value& target, std::string_view name, const Value& value, std::string* error,
               const Registry& registry = Registry::get());
bool callMethod(Value& target, std::string_view name, std::span<const Value> args, Value& result,
                std::vector<Value>* outs, std::string* error, const Registry& registry = Registry::get());

// Static members and constructors.
bool getStatic(const Class& cls, std::string_view name, Value& out, std::string* error);
bool setStatic(const Class& cls, std::string_view name, const Value& value, std::string* error);
bool callStatic(const Class& cls, std::string_view name, std::span<const Value> args, Value& result,
                std::vector<Value>* outs, std::string* error);
bool construct(const Class& cls, std::span<const Value> args, Value& result, std::string* error);

}  // namespace engine::meta
