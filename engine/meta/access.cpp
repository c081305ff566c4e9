/*
 * Reads, writes, calls and constructs members by name on values whose type is known only at run
 * time. A target Value is first resolved to its Class and a self pointer; the member is then
 * looked up, overloads are scored against the arguments, and the chosen function runs with
 * defaults filled in. Static access starts from a Class and needs no self. Failures return false,
 * or null from the overload pickers, with an optional message to which the outer functions add the
 * class and member name.
 */
#include "engine/meta/access.h"

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/meta/convert.h"

namespace engine::meta {

namespace {

// Returns false so that callers can report and leave in one statement. A null error means the
// caller does not want the text.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// Out parameters are not supplied by the caller, so they do not count as arguments.
size_t inCountOf(const std::vector<Param>& params) {
  size_t n = 0;
  for (const Param& p : params) n += p.out ? 0 : 1;
  return n;
}

size_t requiredOf(const std::vector<Param>& params) {
  size_t n = 0;
  for (const Param& p : params) n += !p.out && !p.defaultValue ? 1 : 0;
  return n;
}

// Sum of the per-argument fits, doubled, plus one when no default is needed: exact types beat
// conversions, and among equals the overload that takes exactly these arguments wins.
int scoreParams(const std::vector<Param>& params, std::span<const Value> args) {
  size_t n = args.size();
  size_t in = inCountOf(params);
  // Zero means the overload does not fit; too few or too many arguments settle that before any
  // type is looked at.
  if (n < requiredOf(params) || n > in) return 0;
  // Starting at 1 keeps a match without arguments above zero: an empty parameter list scores 1 * 2
  // + 1 = 3.
  int total = 1;
  size_t next = 0;
  for (const Param& p : params) {
    if (p.out) continue;
    if (next >= n) break;
    // A parameter type without a match function accepts any value, with a fit of 1.
    int m = p.type.match ? p.type.match(args[next]) : 1;
    if (m == 0) return 0;
    total += 2 * m;
    ++next;
  }
  // One argument of fit 2 gives total 5, so 11 for an exact count and 10 if a default is needed. A
  // fit of 3 with a default scores 14 and beats both.
  return total * 2 + (n == in ? 1 : 0);
}

std::string countText(const std::vector<Param>& params) {
  size_t in = inCountOf(params);
  size_t required = requiredOf(params);
  if (in == required) return detail::argumentCount(in);
  return std::to_string(required) + " to " + detail::argumentCount(in);
}

// One value per parameter: the given in-arguments, then defaults; out slots start null.
bool fillArgs(const std::vector<Param>& params, std::span<const Value> args, std::vector<Value>& full,
              std::string* error) {
  // Checked first, because the loop below would silently ignore surplus arguments.
  if (args.size() > inCountOf(params)) {
    return fail(error, "expected " + countText(params) + ", got " + std::to_string(args.size()));
  }
  // full lines up with params index by index, which callWith relies on when it collects the out
  // slots.
  full.assign(params.size(), Value());
  size_t next = 0;
  size_t position = 0;
  for (size_t i = 0; i < params.size(); ++i) {
    const Param& p = params[i];
    if (p.out) continue;
    // Counts in-parameters alone, so the number in the message matches what the caller wrote: with
    // an out parameter first, the second parameter is argument 1.
    ++position;
    if (next < args.size()) {
      full[i] = args[next++];
    } else if (p.defaultValue) {
      full[i] = *p.defaultValue;
    } else {
      return fail(error, "missing argument " + std::to_string(position) + " (" + p.name + "); expected " +
                             countText(params) + ", got " + std::to_string(args.size()));
    }
  }
  return true;
}

std::string argumentKinds(std::span<const Value> args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    out += describeType(args[i]);
  }
  return out + ")";
}

// The overloads of the wanted kind (instance or static); a single candidate is returned as is so
// that its call reports the precise conversion error.
const Method* pick(const std::vector<Method>& overloads, std::span<const Value> args, bool wantStatic,
                   std::string* error) {
  const Method* only = nullptr;
  int candidates = 0;
  const Method* best = nullptr;
  int bestScore = 0;
  for (const Method& m : overloads) {
    if (m.isStatic != wantStatic) continue;
    ++candidates;
    // Holds the latest candidate, so it is meaningful just when candidates ends at 1.
    only = &m;
    int s = scoreParams(m.params, args);
    // Strictly greater, so among equal scores the overload listed first wins.
    if (s > bestScore) {
      best = &m;
      bestScore = s;
    }
  }
  if (candidates == 1) return only;
  if (best) return best;
  if (candidates == 0) {
    // Worded to follow the "Class.member: " prefix that callers add.
    fail(error, wantStatic ? "is not static" : "is static");
  } else {
    fail(error, "no overload takes " + argumentKinds(args));
  }
  return nullptr;
}

std::string memberName(const Class& cls, std::string_view name) { return cls.name() + "." + std::string(name); }

}  // namespace

// Objects are looked up through the registry by the object itself, instances carry their class,
// and the math types are found by their C++ type. Null objects and the remaining kinds have no
// class.
const Class* classOfValue(const Value& value, const Registry& registry) {
  switch (value.kind()) {
    case Kind::Object: {
      engine::Object* o = value.object();
      return o ? registry.classOf(*o) : nullptr;
    }
    case Kind::Instance: return value.as<InstanceValue>()->cls;
    case Kind::Vector2: return registry.find<Vector2>();
    case Kind::Vector3: return registry.find<Vector3>();
    case Kind::Vector4: return registry.find<Vector4>();
    case Kind::Quaternion: return registry.find<engine::Quaternion>();
    case Kind::Color: return registry.find<engine::Color>();
    default: return nullptr;
  }
}

int overloadScore(const Method& method, std::span<const Value> args) { return scoreParams(method.params, args); }

// Considers instance and static overloads together, and unlike pick returns null even for a single
// overload whose types do not fit.
const Method* resolveOverload(const std::vector<Method>& overloads, std::span<const Value> args,
                              std::string* error) {
  const Method* best = nullptr;
  int bestScore = 0;
  for (const Method& m : overloads) {
    int s = scoreParams(m.params, args);
    if (s > bestScore) {
      best = &m;
      bestScore = s;
    }
  }
  if (!best) {
    if (overloads.size() == 1) {
      // A trial fill whose values are thrown away: it yields the precise message when the argument
      // count is wrong. If the count is right, the types are to blame and the general message
      // follows.
      std::vector<Value> full;
      if (!fillArgs(overloads.front().params, args, full, error)) return nullptr;
    }
    fail(error, "no overload takes " + argumentKinds(args));
  }
  return best;
}

// self must already be adjusted to the class that owns the method, and is ignored for static
// methods.
bool callWith(const Method& method, void* self, std::span<const Value> args, Value& result,
              std::vector<Value>* outs, std::string* error) {
  std::vector<Value> full;
  if (!fillArgs(method.params, args, full, error)) return false;
  if (!method.isStatic && !self) return fail(error, "called without an instance");
  if (!method.invoke) return fail(error, "cannot be called");
  // invoke receives full itself, so results for out parameters come back in their slots.
  if (!method.invoke(method.isStatic ? nullptr : self, full, result, error)) return false;
  // Appends in parameter order without clearing, and just after success, so a failed call adds
  // nothing to outs.
  if (outs) {
    for (size_t i = 0; i < method.params.size(); ++i) {
      if (method.params[i].out) outs->push_back(std::move(full[i]));
    }
  }
  return true;
}

namespace {

// The class and `self` of a target value, with an error naming what could not be used.
bool targetOf(Value& target, std::string_view name, const Registry& registry, const Class*& cls, void*& self,
              std::string* error) {
  cls = classOfValue(target, registry);
  if (!cls) {
    return fail(error, "cannot use '" + std::string(name) + "' of " +
                           (target.isNull() ? std::string("null") : describeType(target)));
  }
  // A class can be known while the pointer is still null, hence the second check.
  self = cls->selfOf(target);
  if (!self) return fail(error, "cannot use '" + std::string(name) + "' of null");
  return true;
}

}  // namespace

bool getMember(Value& target, std::string_view name, Value& out, std::string* error, const Registry& registry) {
  const Class* cls = nullptr;
  void* self = nullptr;
  if (!targetOf(target, name, registry, cls, self, error)) return false;
  const Field* f = cls->findValueMember(name);
  if (!f) return fail(error, cls->name() + " has no field or property '" + std::string(name) + "'");
  if (!f->get) return fail(error, memberName(*cls, name) + " cannot be read");
  const auto* inst = target.as<InstanceValue>();
  // Must be constructed before the getter runs, and stays in force until this function returns.
  // Targets without an InstanceValue pass null.
  RecordHolderScope hold(inst ? inst->ptr : nullptr);
  // The member may belong to another class than cls, so the pointer is adjusted to its owner.
  // Static members get null.
  out = f->get(f->isStatic ? nullptr : cls->adjust(self, f->owner));
  return true;
}

bool setMember(Value& target, std::string_view name, const Value& value, std::string* error,
               const Registry& registry) {
  const Class* cls = nullptr;
  void* self = nullptr;
  if (!targetOf(target, name, registry, cls, self, error)) return false;
  const Field* f = cls->findValueMember(name);
  if (!f) return fail(error, cls->name() + " has no field or property '" + std::string(name) + "'");
  if (f->readOnly || !f->set) return fail(error, memberName(*cls, name) + " is read-only");
  // The setter's reason is collected separately so that the member name can be put in front of it.
  std::string why;
  if (!f->set(f->isStatic ? nullptr : cls->adjust(self, f->owner), value, &why)) {
    return fail(error, memberName(*cls, name) + ": " + why);
  }
  return true;
}

bool callMethod(Value& target, std::string_view name, std::span<const Value> args, Value& result,
                std::vector<Value>* outs, std::string* error, const Registry& registry) {
  const Class* cls = nullptr;
  void* self = nullptr;
  if (!targetOf(target, name, registry, cls, self, error)) return false;
  const auto* overloads = cls->findMethods(name);
  if (!overloads) return fail(error, cls->name() + " has no method '" + std::string(name) + "'");
  std::string why;
  // A lone instance overload is returned even if it does not fit, so static ones are tried just
  // when there is no instance overload or none of several fits.
  const Method* m = pick(*overloads, args, false, &why);
  if (!m) {
    // Static methods may be called through an instance too.
    m = pick(*overloads, args, true, nullptr);
    // The second pick was given no error slot, so why still explains the instance lookup.
    if (!m) return fail(error, memberName(*cls, name) + ": " + why);
  }
  if (!callWith(*m, m->isStatic ? nullptr : cls->adjust(self, m->owner), args, result, outs, &why)) {
    return fail(error, memberName(*cls, name) + ": " + why);
  }
  return true;
}

bool getStatic(const Class& cls, std::string_view name, Value& out, std::string* error) {
  const Field* f = cls.findValueMember(name);
  // An instance member of that name is reported like a missing one.
  if (!f || !f->isStatic) return fail(error, cls.name() + " has no static field or property '" + std::string(name) + "'");
  if (!f->get) return fail(error, memberName(cls, name) + " cannot be read");
  out = f->get(nullptr);
  return true;
}

bool setStatic(const Class& cls, std::string_view name, const Value& value, std::string* error) {
  const Field* f = cls.findValueMember(name);
  if (!f || !f->isStatic) return fail(error, cls.name() + " has no static field or property '" + std::string(name) + "'");
  if (f->readOnly || !f->set) return fail(error, memberName(cls, name) + " is read-only");
  std::string why;
  // The setter gets null for self, as there is no instance.
  if (!f->set(nullptr, value, &why)) return fail(error, memberName(cls, name) + ": " + why);
  return true;
}

bool callStatic(const Class& cls, std::string_view name, std::span<const Value> args, Value& result,
                std::vector<Value>* outs, std::string* error) {
  const auto* overloads = cls.findMethods(name);
  if (!overloads) return fail(error, cls.name() + " has no method '" + std::string(name) + "'");
  std::string why;
  // If the name has instance methods alone, this fails with "is not static".
  const Method* m = pick(*overloads, args, true, &why);
  if (!m) return fail(error, memberName(cls, name) + ": " + why);
  if (!callWith(*m, nullptr, args, result, outs, &why)) return fail(error, memberName(cls, name) + ": " + why);
  return true;
}

bool construct(const Class& cls, std::span<const Value> args, Value& result, std::string* error) {
  const auto& ctors = cls.constructors();
  if (ctors.empty()) return fail(error, cls.name() + " has no constructor");
  const Constructor* best = nullptr;
  int bestScore = 0;
  for (const Constructor& c : ctors) {
    int s = scoreParams(c.params, args);
    if (s > bestScore) {
      best = &c;
      bestScore = s;
    }
  }
  // A lone constructor is used even when it scored zero, so that the steps below give the exact
  // reason, such as a missing argument.
  if (!best && ctors.size() == 1) best = &ctors.front();
  if (!best) return fail(error, cls.name() + " constructor: no overload takes " + argumentKinds(args));
  std::vector<Value> full;
  std::string why;
  // The order matters: invoke runs just when full has a value for each parameter. Whichever step
  // fails leaves its reason in why.
  if (!fillArgs(best->params, args, full, &why) || !best->invoke(full, result, &why)) {
    return fail(error, cls.name() + " constructor: " + why);
  }
  return true;
}

}  // namespace engine::meta
