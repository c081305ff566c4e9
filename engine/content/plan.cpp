#include "engine/content/plan.h"
#include "engine/content/json_path.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content/resources.h"
#include "engine/content/template.h"

namespace engine::content::detail {

namespace {

using json = nlohmann::ordered_json;
using meta::Kind;
using meta::TypeDesc;


std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '\'';
  out += s;
  out += '\'';
  return out;
}

// Label of a type for error messages: the descriptor's own name if it has one, else the name of
// its class, else its kind.
std::string typeLabel(const TypeDesc& t) {
  if (!t.name.empty()) return t.name;
  if (t.cls) return t.cls->name();
  return meta::toString(t.kind);
}


const meta::Class* transformClass() { return meta::Registry::get().find<Transform>(); }

// True for Transform and for classes derived from it. While Transform is not registered there is
// no class to derive from, so the test falls back to comparing the name, which leaves subclasses
// out.
bool isTransformClass(const meta::Class* cls) {
  if (!cls) return false;
  if (const meta::Class* t = transformClass()) return cls->derivesFrom(t);
  return cls->name() == "engine.Transform";
}

// The class in `cls`'s chain whose own member list holds `member`.
const meta::Class* declaringClass(const meta::Class* cls, const meta::Field* member) {
  // Members are matched by address, not by name, so `member` must point into the registry's own
  // lists; a copy of a field would match nothing. The walk goes from `cls` towards its bases.
  for (const meta::Class* c = cls; c; c = c->base()) {
    for (const auto& f : c->fields()) {
      if (&f == member) return c;
    }
    for (const auto& p : c->properties()) {
      if (&p == member) return c;
    }
  }
  // When no class in the chain lists the member, `cls` itself stands in, so the result is null
  // just when `cls` is.
  return cls;
}

class Compiler {
 public:
  Compiler(std::string_view file, bool isTemplate) {
    // The lookups in the registry, that of the transform class included, need the content types to
    // be there first.
    registerContentTypes();
    plan_ = std::make_shared<Plan>();
    plan_->file = std::string(file);
    plan_->isTemplate = isTemplate;
  }

  std::shared_ptr<const Plan> run(std::string_view text, std::string* error) {
    json doc;
    try {
      doc = json::parse(text.begin(), text.end());
    } catch (const json::exception& e) {  // a syntax error, or a number too large for a double
      std::string what = e.what();
      // Drop the library's "[json.exception.parse_error.101] " prefix.
      if (size_t close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos) {
        what = what.substr(close + 2);
      }
      fail("", "malformed JSON: " + what);
      return finish(error);
    }
    if (plan_->isTemplate) {
      if (!doc.is_object()) {
        fail("", "a template file holds one object" + got(doc));
        return finish(error);
      }
      int root = compileObject(doc, "", -1);
      if (root >= 0) plan_->tops.push_back(root);
    } else {
      if (!doc.is_object()) {
        fail("", "a scene file holds {\"objects\": [...]}" + got(doc));
        return finish(error);
      }
      for (auto it = doc.begin(); it != doc.end() && ok(); ++it) {
        if (it.key() != "objects") fail(child("", it.key()), "unknown key " + inQuotes(it.key()));
      }
      auto objects = doc.find("objects");
      if (ok() && objects == doc.end()) fail("", "missing \"objects\"");
      if (ok() && !objects->is_array()) fail("/objects", "expected an array" + got(*objects));
      if (ok()) {
        for (size_t i = 0; i < objects->size() && ok(); ++i) {
          int index = compileObject((*objects)[i], child("/objects", i), -1);
          if (index >= 0) plan_->tops.push_back(index);
        }
      }
    }
    // Members are compiled once every object exists, so references may point forward.
    for (size_t i = 0; i < pending_.size() && ok(); ++i) compileFields(pending_[i]);
    return finish(error);
  }

 private:
  // A component whose fields wait for the second pass. Object and component are indices, since
  // both vectors may move their elements as they grow; `fields` points into the JSON document that
  // run holds.
  struct PendingFields {
    int object;
    int component;
    const json* fields;
    std::string path;
  };

  bool ok() const { return error_.empty(); }

  // Keeps the first error and ignores later ones, as the first is nearest the cause. The text is
  // never empty because of the ": " after the file name, so error_ doubles as the failure flag. It
  // returns false to let callers write `return fail(...)`.
  bool fail(const std::string& path, const std::string& problem) {
    if (ok()) error_ = plan_->file + ": " + (path.empty() ? std::string() : path + ": ") + problem;
    return false;
  }

  std::shared_ptr<const Plan> finish(std::string* error) {
    if (ok()) return plan_;
    if (error) *error = error_;
    return nullptr;
  }

  // ---- objects ----

  int compileObject(const json& j, const std::string& path, int parent) {
    // Compiles an object and all below it, and returns its index in the plan or -1. `parent` is -1
    // for a top-level object; the caller adds those to `tops`.
    if (!j.is_object()) {
      fail(path, "expected an object" + got(j));
      return -1;
    }
    // The entry is appended before any child is compiled, so a parent's index is smaller than its
    // children's. Builder relies on this order to find the parent already made.
    const int index = static_cast<int>(plan_->objects.size());
    plan_->objects.emplace_back();
    {
      // This reference is confined to its block, since compiling children appends to `objects` and
      // may move every element. Later steps look the object up again by index.
      PlanObject& o = plan_->objects.back();
      o.name = "New Game Object";
      o.parent = parent;
      o.path = path;
      // Slot 0 is reserved for the transform, even if the file gives none. References to a
      // transform can then resolve like those to other components, and added components start at
      // index 1.
      PlanComponent transform;
      transform.cls = transformClass();
      transform.path = path;
      o.components.push_back(std::move(transform));
    }
    if (parent >= 0) plan_->objects[static_cast<size_t>(parent)].children.push_back(index);

    // Components and children are noted in the loop and compiled after it, so their place among
    // the keys does not matter. A "transform" key written after "components" is still read first,
    // and a transform component then counts as the second pose.
    const json* components = nullptr;
    const json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const json& v = it.value();
      const std::string at = child(path, key);
      PlanObject& o = plan_->objects[static_cast<size_t>(index)];
      if (key == "name") {
        if (!v.is_string()) return failObject(at, "expected a string" + got(v));
        o.name = v.get<std::string>();
      } else if (key == "active") {
        if (!v.is_boolean()) return failObject(at, "expected true or false" + got(v));
        o.active = v.get<bool>();
      } else if (key == "tag") {
        if (!v.is_string()) return failObject(at, "expected a string" + got(v));
        o.tag = v.get<std::string>();
      } else if (key == "layer") {
        if (!compileLayer(v, at, o.layer)) return -1;
      } else if (key == "transform") {
        if (!compilePose(v, at, index)) return -1;
      } else if (key == "components") {
        if (!v.is_array()) return failObject(at, "expected an array" + got(v));
        components = &v;
      } else if (key == "children") {
        if (!v.is_array()) return failObject(at, "expected an array" + got(v));
        children = &v;
      } else {
        return failObject(at, "unknown key " + inQuotes(key));
      }
    }
    if (components) {
      for (size_t i = 0; i < components->size(); ++i) {
        if (!compileComponent((*components)[i], child(child(path, "components"), i), index)) return -1;
      }
    }
    // Children are numbered depth first. With A holding B and C, and B holding D, the indices are
    // A 0, B 1, D 2, C 3.
    if (children) {
      for (size_t i = 0; i < children->size(); ++i) {
        if (compileObject((*children)[i], child(child(path, "children"), i), index) < 0) return -1;
      }
    }
    return index;
  }

  // The form of fail for functions that return an index.
  int failObject(const std::string& path, const std::string& problem) {
    fail(path, problem);
    return -1;
  }

  // A layer is given by name or by number. A name is resolved now, so the plan holds a number and
  // later changes to layer names do not reach it.
  bool compileLayer(const json& v, const std::string& at, int& layer) {
    if (v.is_string()) {
      int n = Layers::NameToLayer(v.get<std::string>());
      if (n < 0) return fail(at, "unknown layer " + inQuotes(v.get<std::string>()));
      layer = n;
      return true;
    }
    int64_t n = 0;
    // integerOf lets a whole-valued float through, so 3.0 is layer 3, while 3.5, -1 and
    // Layers::kCount are refused.
    if (!integerOf(v, n) || n < 0 || n >= Layers::kCount) {
      return fail(at, "expected a layer name or a number from 0 to " + std::to_string(Layers::kCount - 1));
    }
    layer = static_cast<int>(n);
    return true;
  }

  // Reads position, rotation and scale straight into the plan object. It is reached from the
  // "transform" key and from a component of the plain transform type, and hasTransform makes the
  // two exclude each other. Parts that are left out keep the plan's defaults.
  bool compilePose(const json& v, const std::string& path, int object) {
    if (!v.is_object()) return fail(path, "expected an object" + got(v));
    PlanObject& o = plan_->objects[static_cast<size_t>(object)];
    if (o.hasTransform) return fail(path, "the transform of " + inQuotes(o.name) + " is given twice");
    o.hasTransform = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      const std::string at = child(path, it.key());
      if (it.key() != "position" && it.key() != "rotation" && it.key() != "scale") {
        return fail(at, "unknown transform key " + inQuotes(it.key()) + " (expected position, rotation or scale)");
      }
      // A descriptor made by hand sends the pose through the same value code as component fields,
      // so it accepts the same spellings, such as Euler angles for the rotation.
      TypeDesc t;
      t.kind = it.key() == "rotation" ? Kind::Quaternion : Kind::Vector3;
      t.name = it.key() == "rotation" ? "Quaternion" : "Vector3";
      PlanValue pv;
      if (!compileValue(it.value(), t, at, pv)) return false;
      PlanObject& target = plan_->objects[static_cast<size_t>(object)];
      if (it.key() == "position") {
        // The dereference relies on compileValue having stored exactly the type named by the kind
        // chosen above; changing one means changing the other.
        target.position = *pv.literal.as<Vector3>();
      } else if (it.key() == "scale") {
        target.scale = *pv.literal.as<Vector3>();
      } else {
        target.rotation = *pv.literal.as<Quaternion>();
      }
    }
    return true;
  }

  bool compileComponent(const json& j, const std::string& path, int object) {
    if (!j.is_object()) return fail(path, "expected an object" + got(j));
    const json* fields = nullptr;
    const meta::Class* cls = nullptr;
    bool disabled = false;
    bool hasEnabled = false;
    // The type is looked up ahead of the loop because the checks depend on the class, wherever
    // "type" stands in the object.
    auto type = j.find("type");
    if (type == j.end()) return fail(path, "missing \"type\"");
    if (!type->is_string()) return fail(child(path, "type"), "expected a type name" + got(*type));
    cls = meta::Registry::get().find(type->get<std::string>());
    if (!cls) return fail(child(path, "type"), "unknown type " + inQuotes(type->get<std::string>()));
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string at = child(path, it.key());
      if (it.key() == "type") continue;
      if (it.key() == "fields") {
        if (!it->is_object()) return fail(at, "expected an object" + got(*it));
        fields = &*it;
      } else if (it.key() == "enabled") {
        if (!it->is_boolean()) return fail(at, "expected true or false" + got(*it));
        disabled = !it->get<bool>();
        hasEnabled = true;
      } else {
        return fail(at, "unknown key " + inQuotes(it.key()));
      }
    }
    // A transform subclass (a UI rect) is added like a component: it takes the plain
    // transform's place, pose included, and its own fields are set with the others.
    if (isTransformClass(cls) && (cls == transformClass() || !transformClass())) {
      // Giving "enabled" at all is refused for the plain transform, even with the value true.
      if (hasEnabled) return fail(child(path, "enabled"), "a transform cannot be disabled");
      // Nothing is added for a plain transform, as slot 0 already stands for it; its fields, if
      // given, are read as the pose.
      if (!fields) return true;
      return compilePose(*fields, child(path, "fields"), object);
    }
    if (!cls->isComponent()) return fail(child(path, "type"), inQuotes(cls->name()) + " is not a component type");
    // Just `"enabled": false` needs a Behaviour; true is accepted on any other component too,
    // since it asks for nothing. If Behaviour is not registered the check is skipped here, and
    // Builder repeats it on the live component.
    if (disabled) {
      const meta::Class* behaviour = meta::Registry::get().find<Behaviour>();
      if (behaviour && !cls->derivesFrom(behaviour)) {
        return fail(child(path, "enabled"), inQuotes(cls->name()) + " cannot be disabled");
      }
    }
    PlanObject& o = plan_->objects[static_cast<size_t>(object)];
    PlanComponent c;
    c.cls = cls;
    c.disabled = disabled;
    c.path = path;
    o.components.push_back(std::move(c));
    if (fields) {
      // The index is the slot just filled. Compiling the fields now would fail for references to
      // objects that come later in the file, so they are queued.
      pending_.push_back({object, static_cast<int>(o.components.size()) - 1, fields, child(path, "fields")});
    }
    return true;
  }

  // Second pass for one component. Compiling members adds no objects or components to the plan, so
  // the reference `c` stays valid throughout.
  void compileFields(const PendingFields& p) {
    PlanComponent& c = plan_->objects[static_cast<size_t>(p.object)].components[static_cast<size_t>(p.component)];
    std::vector<PlanMember> members;
    if (compileMembers(*p.fields, c.cls, p.path, members)) c.fields = std::move(members);
  }

  // Members of a component or a record, from a JSON object of name -> value.
  bool compileMembers(const json& j, const meta::Class* cls, const std::string& path, std::vector<PlanMember>& out) {
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string at = child(path, it.key());
      // Unknown, static and read-only members are refused here, so a misspelt field fails the file
      // before anything is built instead of being passed over.
      const meta::Field* member = cls->findValueMember(it.key());
      if (!member) return fail(at, "unknown field " + inQuotes(it.key()) + " on " + inQuotes(cls->name()));
      if (member->isStatic) return fail(at, inQuotes(it.key()) + " is static and cannot be set from a content file");
      if (member->readOnly || !member->set) return fail(at, inQuotes(it.key()) + " is read-only");
      PlanMember m;
      // The setter works on the class that declares the member, which may be a base of `cls`.
      // Builder needs that class to adjust the object pointer before it calls the setter.
      m.declaring = member->owner ? member->owner : declaringClass(cls, member);
      // The plan keeps its own copy of the field, setter included, and so needs no second lookup
      // by name when it is built.
      m.field = *member;
      m.path = at;
      if (!compileValue(it.value(), member->type, at, m.value)) return false;
      out.push_back(std::move(m));
    }
    return true;
  }

  // ---- values ----

  static bool integerOf(const json& v, int64_t& out) {
    // Unsigned must be tested first, because the library counts unsigned numbers as integers too.
    // Otherwise 18446744073709551615 would pass the next test and come out as -1.
    if (v.is_number_unsigned()) {
      uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
      out = static_cast<int64_t>(u);
      return true;
    }
    if (v.is_number_integer()) {
      out = v.get<int64_t>();
      return true;
    }
    // The bound of 9.0e18 lies a little below the largest int64 (about 9.22e18), so the cast
    // cannot overflow.
    if (v.is_number_float()) {
      double d = v.get<double>();
      // 2.0 is an integer; 2.5 is not.
      if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e18) return false;
      out = static_cast<int64_t>(d);
      return true;
    }
    return false;
  }

  bool compileValue(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    // Values enter through here and are dispatched by kind in compileTyped; the check below then
    // applies to literals. Lists, maps and records skip it, as their elements and members come
    // through this function one by one, and compileRef checks classes itself.
    if (!compileTyped(j, t, path, out)) return false;
    // The member's own check catches what the kind alone does not (narrow integers, classes).
    if (out.type == PlanValue::Type::Literal && t.match && !t.any && t.match(out.literal) == 0) {
      return fail(path, out.literal.toString() + " does not fit " + inQuotes(typeLabel(t)));
    }
    return true;
  }

  bool compileTyped(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    // Literal is the starting assumption. The branches for references, lists, maps and records
    // overwrite it, and a null object or null record keeps it.
    out.type = PlanValue::Type::Literal;
    if (t.any) return compileAny(j, path, out);
    switch (t.kind) {
      case Kind::Bool:
        if (!j.is_boolean()) return fail(path, "expected true or false" + got(j));
        out.literal = j.get<bool>();
        return true;
      case Kind::Int:
      case Kind::Int64:
        return compileInteger(j, t, path, out);
      case Kind::Float:
        if (!j.is_number()) return fail(path, "expected a number" + got(j));
        out.literal = j.get<float>();
        return true;
      case Kind::Double:
        if (!j.is_number()) return fail(path, "expected a number" + got(j));
        out.literal = j.get<double>();
        return true;
      case Kind::String:
        if (!j.is_string()) return fail(path, "expected a string" + got(j));
        out.literal = j.get<std::string>();
        return true;
      case Kind::Vector2:
      case Kind::Vector3:
      case Kind::Vector4:
        return compileVector(j, t, path, out);
      case Kind::Quaternion:
        return compileQuaternion(j, path, out);
      case Kind::Color:
        return compileColor(j, path, out);
      case Kind::Object:
        return compileObjectValue(j, t, path, out);
      case Kind::Instance:
        return compileRecord(j, t, path, out);
      case Kind::List:
        return compileList(j, t, path, out);
      case Kind::Map:
        return compileMap(j, t, path, out);
      // These kinds have no JSON form here, so a member of such a type ends in the error below.
      case Kind::Null:
      case Kind::Handler:
      case Kind::Script:
        break;
    }
    return fail(path, "a value of type " + inQuotes(typeLabel(t)) + " cannot be set from a content file");
  }

  // Integers of every width travel as Int; the member's type name tells the width.
  static std::pair<int64_t, int64_t> integerRange(const TypeDesc& t) {
    struct Range {
      const char* name;
      int64_t low, high;
    };
    // Names missing from this table get the full int64 range, except an unnamed Int, which gets 32
    // bits. "uint64" stops at the int64 maximum because values are carried as signed 64-bit
    // numbers. Example: 300 for a "uint8" member is above 255 and is reported as out of range.
    static const Range ranges[] = {
        {"int8", -128, 127},
        {"char", -128, 127},
        {"uint8", 0, 255},
        {"int16", -32768, 32767},
        {"uint16", 0, 65535},
        {"int", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
        {"uint", 0, std::numeric_limits<uint32_t>::max()},
        {"uint64", 0, std::numeric_limits<int64_t>::max()},
    };
    for (const Range& r : ranges) {
      if (t.name == r.name) return {r.low, r.high};
    }
    if (t.kind == Kind::Int && t.name.empty()) return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    return {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  }

  // Accepts an integer or, for an enum member, the name of a value. A number given for an enum is
  // not compared with the enum's values here.
  bool compileInteger(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    int64_t n = 0;
    if (t.enumeration && j.is_string()) {
      auto v = t.enumeration->valueOf(j.get<std::string>());
      if (!v) {
        std::string names;
        // The message lists every name the enum has, so the author of the file can pick the right
        // one.
        for (const auto& [name, value] : t.enumeration->values()) names += (names.empty() ? "" : ", ") + name;
        return fail(path, inQuotes(j.get<std::string>()) + " is not a value of " + inQuotes(t.enumeration->name()) +
                              " (" + names + ")");
      }
      n = *v;
    } else if (!integerOf(j, n)) {
      return fail(path, std::string(t.enumeration ? "expected an enum value name or an integer"
                                                  : "expected an integer") +
                            (j.is_number() ? ", got " + j.dump() : got(j)));
    }
    // Enums skip the width test, and what is left to check falls to the member's own match in
    // compileValue.
    if (!t.enumeration) {
      auto [low, high] = integerRange(t);
      if (n < low || n > high) return fail(path, std::to_string(n) + " is out of range for " + inQuotes(typeLabel(t)));
    }
    // The smallest of the two carriers is used. 3000000000 for a "uint" member passes its range of
    // 0 to 4294967295 but exceeds int32, so it is stored as int64; 7 is stored as int32.
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
      out.literal = static_cast<int32_t>(n);
    } else {
      out.literal = n;
    }
    return true;
  }

  // [x, y, ...] with exactly `n` numbers, or {"x": .., "y": ..} with missing components 0.
  bool numbers(const json& j, const char* names, size_t n, const std::string& path, float* out, bool allRequired,
               const std::string& expected) {
    // `names` holds one letter per slot and `expected` is the phrase used in errors. An array must
    // have exactly `n` entries, so `allRequired` matters for the object form alone.
    if (j.is_array()) {
      if (j.size() != n) return fail(path, expected + ", got an array of " + std::to_string(j.size()));
      for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return fail(child(path, i), "expected a number" + got(j[i]));
        out[i] = j[i].get<float>();
      }
      return true;
    }
    if (j.is_object()) {
      // Slots that are not named keep what the caller put in `out`, so callers fill it with
      // defaults first. For a Vector3, {"y": 2} gives (0, 2, 0).
      std::vector<bool> seen(n, false);
      for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        size_t slot = n;
        for (size_t i = 0; i < n; ++i) {
          if (key.size() == 1 && key[0] == names[i]) slot = i;
        }
        // `slot` still equals `n` when no letter matched. Keys longer than one character end here
        // as well, "xy" for example.
        if (slot == n) return fail(child(path, key), "unknown component " + inQuotes(key) + " (" + expected + ")");
        if (!it->is_number()) return fail(child(path, key), "expected a number" + got(*it));
        out[slot] = it->get<float>();
        seen[slot] = true;
      }
      if (allRequired) {
        for (size_t i = 0; i < n; ++i) {
          if (!seen[i]) return fail(path, std::string("missing \"") + names[i] + "\" (" + expected + ")");
        }
      }
      return true;
    }
    return fail(path, expected + got(j));
  }

  // The kind picks the component count; the caller sends just the three vector kinds, so the last
  // branch is Vector4. The zeros are the values of components left out of the object form.
  bool compileVector(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    float v[4] = {0, 0, 0, 0};
    if (t.kind == Kind::Vector2) {
      if (!numbers(j, "xy", 2, path, v, false, "expected [x, y] or {\"x\", \"y\"}")) return false;
      out.literal = Vector2(v[0], v[1]);
    } else if (t.kind == Kind::Vector3) {
      if (!numbers(j, "xyz", 3, path, v, false, "expected [x, y, z] or {\"x\", \"y\", \"z\"}")) return false;
      out.literal = Vector3(v[0], v[1], v[2]);
    } else {
      if (!numbers(j, "xyzw", 4, path, v, false, "expected [x, y, z, w] or {\"x\", \"y\", \"z\", \"w\"}")) {
        return false;
      }
      out.literal = Vector4(v[0], v[1], v[2], v[3]);
    }
    return true;
  }

  bool compileQuaternion(const json& j, const std::string& path, PlanValue& out) {
    float v[4] = {0, 0, 0, 1};
    // The shape decides the meaning: an array is three Euler angles, an object is the raw
    // quaternion. An array of four numbers is therefore an error, not x, y, z, w.
    if (j.is_array()) {
      if (!numbers(j, "xyz", 3, path, v, true, "expected Euler angles [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}")) {
        return false;
      }
      out.literal = Quaternion::Euler(v[0], v[1], v[2]);
      return true;
    }
    // All four are required, because a raw quaternion with a part left out would be a different
    // rotation rather than a shorter way to write the same one.
    if (!numbers(j, "xyzw", 4, path, v, true, "expected Euler angles [x, y, z] or {\"x\", \"y\", \"z\", \"w\"}")) {
      return false;
    }
    out.literal = Quaternion(v[0], v[1], v[2], v[3]);
    return true;
  }

  bool compileColor(const json& j, const std::string& path, PlanValue& out) {
    const std::string expected = "expected [r, g, b(, a)] or \"#RRGGBB(AA)\"";
    if (j.is_string()) {
      const std::string s = j.get<std::string>();
      auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
      };
      // Length 7 is "#RRGGBB" and 9 is "#RRGGBBAA". The loop below counts on one of these, since
      // it reads two digits at a time.
      if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return fail(path, expected + ", got " + inQuotes(s));
      float c[4] = {0, 0, 0, 1};
      // Each pair of digits becomes a channel from 0 to 1. "#FF8000" gives 255, 128 and 0, so 1,
      // about 0.502 and 0; the loop ends after three pairs and alpha keeps its 1.
      for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = hex(s[1 + i * 2]);
        int lo = hex(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return fail(path, expected + ", got " + inQuotes(s));
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      out.literal = Color(c[0], c[1], c[2], c[3]);
      return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      // Array entries are taken as they are, neither scaled nor clamped, so they are on the 0 to 1
      // scale of the text form: 255 here is not full intensity but 255 times it.
      float c[4] = {0, 0, 0, 1};
      for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return fail(child(path, i), "expected a number" + got(j[i]));
        c[i] = j[i].get<float>();
      }
      out.literal = Color(c[0], c[1], c[2], c[3]);
      return true;
    }
    if (j.is_array()) return fail(path, expected + ", got an array of " + std::to_string(j.size()));
    return fail(path, expected + got(j));
  }

  bool compileObjectValue(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    if (j.is_null()) {
      out.literal = meta::Value();
      return true;
    }
    // With both keys present the value counts as a reference, and compileRef then refuses "asset"
    // as an unknown key.
    if (j.is_object() && j.contains("ref")) return compileRef(j, t, path, out);
    if (j.is_object() && j.contains("asset")) return compileAsset(j, t, path, out);
    return fail(path, "expected {\"ref\": path}, {\"asset\": path} or null for " + inQuotes(typeLabel(t)) + got(j));
  }

  // The object at a '/'-separated path of names: from the file's top level in a scene, from
  // below the root in a template ("" and "." name the root itself).
  int findObject(std::string_view refPath, std::string* problem) const {
    // `level` holds the objects among which the next name is sought. Templates start one step
    // lower, at the root's children, and need `tops` to be filled, which holds in the second pass.
    std::vector<int> level = plan_->tops;
    int found = -1;
    if (plan_->isTemplate) {
      found = plan_->tops.front();
      level = plan_->objects[static_cast<size_t>(found)].children;
    }
    std::string walked;
    size_t start = 0;
    bool any = false;
    // The bound includes the end so that an empty path still gets one turn. After the last name
    // `start` is set past the end to stop the loop.
    while (start <= refPath.size()) {
      size_t slash = refPath.find('/', start);
      std::string_view name = refPath.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                                     : slash - start);
      start = slash == std::string_view::npos ? refPath.size() + 1 : slash + 1;
      // Empty names and "." are skipped, so "/Tank//Turret" finds the same object as
      // "Tank/Turret". As "/" splits the path, an object with a slash in its name cannot be
      // reached.
      if (name.empty() || name == ".") continue;
      any = true;
      int next = -1;
      // Among siblings of the same name, the first in file order wins.
      for (int i : level) {
        if (plan_->objects[static_cast<size_t>(i)].name == name) {
          next = i;
          break;
        }
      }
      if (next < 0) {
        *problem = "no object named " + inQuotes(name) + (walked.empty() ? "" : " under " + inQuotes(walked));
        return -1;
      }
      walked += (walked.empty() ? "" : "/") + std::string(name);
      found = next;
      level = plan_->objects[static_cast<size_t>(next)].children;
    }
    // A path without any real name means the root in a template. A scene has no single root, so
    // there it is an error.
    if (!any && !plan_->isTemplate) {
      *problem = "an empty reference";
      return -1;
    }
    return found;
  }

  bool compileRef(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    // Resolves the path to an object index and then, if the member wants a component, to a
    // component index. Both are checked now, so a bad reference fails the file before anything is
    // built.
    const json& ref = j.at("ref");
    if (!ref.is_string()) return fail(child(path, "ref"), "expected a path of object names" + got(ref));
    const json* component = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() == "component") {
        component = &*it;
        if (!component->is_string()) return fail(child(path, "component"), "expected a type name" + got(*component));
      } else if (it.key() != "ref") {
        return fail(child(path, it.key()), "unknown key " + inQuotes(it.key()) + " in a reference");
      }
    }
    const std::string refPath = ref.get<std::string>();
    std::string problem;
    int object = findObject(refPath, &problem);
    if (object < 0) return fail(child(path, "ref"), "unresolved reference " + inQuotes(refPath) + ": " + problem);
    const PlanObject& o = plan_->objects[static_cast<size_t>(object)];

    out.type = PlanValue::Type::Ref;
    out.ref.object = object;
    const meta::Class* wanted = t.cls;
    if (component) {
      const std::string typeName = component->get<std::string>();
      const meta::Class* cls = meta::Registry::get().find(typeName);
      if (!cls) return fail(child(path, "component"), "unknown type " + inQuotes(typeName));
      if (!cls->isComponent()) return fail(child(path, "component"), inQuotes(typeName) + " is not a component type");
      // The named component may be more derived than the member's type, but not less, or the
      // pointer would not fit the member.
      if (wanted && !cls->derivesFrom(wanted)) {
        return fail(child(path, "component"), "a " + inQuotes(typeName) + " does not fit " + inQuotes(typeLabel(t)));
      }
      wanted = cls;
    } else {
      const meta::Class* sceneObject = meta::Registry::get().find<SceneObject>();
      // The member takes any object, or its class is SceneObject or one of its bases. The
      // component index is then left alone, and Builder reads a negative index as the object
      // itself.
      if (!wanted || (sceneObject && sceneObject->derivesFrom(wanted))) return true;  // the object itself
      if (!wanted->isComponent()) {
        return fail(path, "a reference to " + inQuotes(refPath) + " does not fit " + inQuotes(typeLabel(t)));
      }
    }
    // The first component that is, or derives from, the wanted class is taken. Further ones of
    // that class on the same object cannot be told apart by a reference.
    for (size_t i = 0; i < o.components.size(); ++i) {
      const meta::Class* cls = o.components[i].cls;
      if (cls && cls->derivesFrom(wanted)) {
        out.ref.component = static_cast<int>(i);
        return true;
      }
    }
    return fail(path, inQuotes(refPath) + " has no " + inQuotes(wanted->name()) + " component");
  }

  bool compileAsset(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    const json& asset = j.at("asset");
    if (!asset.is_string()) return fail(child(path, "asset"), "expected a content path" + got(asset));
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (it.key() != "asset") return fail(child(path, it.key()), "unknown key " + inQuotes(it.key()) + " in an asset");
    }
    const std::string assetPath = asset.get<std::string>();
    std::string problem;
    // Assets load while the file is compiled, so a missing or broken one fails here, with the
    // loader's own message, and building does not have to load it.
    std::shared_ptr<engine::Object> loaded = Resources::tryLoad(assetPath, &problem);
    if (!loaded) return fail(child(path, "asset"), problem);
    if (t.cls && !t.cls->isInstance(*loaded)) {
      const meta::Class* actual = meta::Registry::get().classOf(*loaded);
      return fail(child(path, "asset"), "asset " + inQuotes(assetPath) + " is a " +
                                            inQuotes(actual ? actual->name() : loaded->typeName()) + ", not a " +
                                            inQuotes(typeLabel(t)));
    }
    meta::ObjectValue handle;
    // The order matters: `loaded` is empty after the move, so the reference has to be taken first.
    // The strong pointer keeps the asset alive with the plan, and each build from that plan is
    // given the same asset.
    handle.ref = Ref<engine::Object>(loaded.get());
    handle.strong = std::move(loaded);
    out.literal = meta::Value(std::move(handle));
    return true;
  }

  bool compileRecord(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    // Null is accepted when the member's match gives it a score above 0; otherwise it falls
    // through to the error for something that is not an object.
    if (j.is_null() && t.match && t.match(meta::Value()) > 0) {
      out.literal = meta::Value();  // a shared record may be empty
      return true;
    }
    if (!t.cls) return fail(path, "the record type of this member is not reflected");
    if (!j.is_object()) return fail(path, "expected an object of " + inQuotes(t.cls->name()) + " fields" + got(j));
    out.type = PlanValue::Type::Record;
    // The descriptor is stored because Builder needs its class to create the record.
    out.desc = std::make_shared<TypeDesc>(t);
    return compileMembers(j, t.cls, path, out.members);
  }

  bool compileList(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    if (!t.element) return fail(path, "the element type of " + inQuotes(typeLabel(t)) + " is not known");
    if (!j.is_array()) return fail(path, "expected an array" + got(j));
    out.type = PlanValue::Type::List;
    out.desc = std::make_shared<TypeDesc>(t);
    // The size is fixed before the loop, so the reference to each item stays good while it is
    // compiled.
    out.items.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!compileValue(j[i], *t.element, child(path, i), out.items[i])) return false;
    }
    return true;
  }

  static bool parseInteger(const std::string& s, int64_t& out) {
    if (s.empty()) return false;
    const char* begin = s.data();
    const char* end = s.data() + s.size();
    // The whole text has to be a number: "12a" stops before the end and fails, as do " 12", "+12"
    // and anything beyond int64. A leading minus is accepted.
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
  }

  // A value for a member that takes any kind: the JSON decides what it becomes.
  bool compileAny(const json& j, const std::string& path, PlanValue& out) {
    out.type = PlanValue::Type::Literal;
    if (j.is_null()) {
      out.literal = meta::Value();
    } else if (j.is_boolean()) {
      out.literal = j.get<bool>();
    } else if (j.is_number_float()) {
      out.literal = j.get<double>();
    } else if (j.is_number()) {
      int64_t n = 0;
      if (!integerOf(j, n)) return fail(path, "integer " + j.dump() + " is out of range");
      if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max()) {
        out.literal = static_cast<int32_t>(n);
      } else {
        out.literal = n;
      }
    } else if (j.is_string()) {
      out.literal = j.get<std::string>();
    } else if (j.is_array()) {
      out.type = PlanValue::Type::List;
      out.items.resize(j.size());
      for (size_t i = 0; i < j.size(); ++i) {
        if (!compileAny(j[i], child(path, i), out.items[i])) return false;
      }
    } else if (j.contains("ref") || j.contains("asset")) {
      TypeDesc anyObject;
      anyObject.kind = Kind::Object;
      anyObject.name = "object";
      return compileObjectValue(j, anyObject, path, out);
    } else {
      out.type = PlanValue::Type::Map;
      for (auto it = j.begin(); it != j.end(); ++it) {
        // keys and items grow together: the entry at one index belongs to the key at the same
        // index, and materialize pairs them that way.
        out.keys.emplace_back(it.key());
        out.items.emplace_back();
        if (!compileAny(*it, child(path, it.key()), out.items.back())) return false;
      }
    }
    return true;
  }

  bool compileMap(const json& j, const TypeDesc& t, const std::string& path, PlanValue& out) {
    if (!t.element) return fail(path, "the value type of " + inQuotes(typeLabel(t)) + " is not known");
    if (!j.is_object()) return fail(path, "expected an object" + got(j));
    out.type = PlanValue::Type::Map;
    out.desc = std::make_shared<TypeDesc>(t);
    // JSON keys are text, so integer and enum keys are converted here; keys of any other type are
    // passed on as strings.
    const bool integerKeys = t.key && (t.key->kind == Kind::Int || t.key->kind == Kind::Int64);
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (integerKeys) {
        int64_t key = 0;
        std::optional<int64_t> named;
        // An enum's name is tried before a plain number, so either form works for an enum key.
        if (t.key->enumeration) named = t.key->enumeration->valueOf(it.key());
        if (named) {
          key = *named;
        } else if (!parseInteger(it.key(), key)) {
          return fail(child(path, it.key()), "the keys of " + inQuotes(typeLabel(t)) + " are integers, not " +
                                                 inQuotes(it.key()));
        }
        // For a named key the range is just the key itself, which makes the test below pass; a
        // number typed out is held to the key type's width.
        auto [low, high] = named ? std::pair<int64_t, int64_t>{key, key} : integerRange(*t.key);
        if (key < low || key > high) {
          return fail(child(path, it.key()), "key " + it.key() + " is out of range for " + inQuotes(typeLabel(*t.key)));
        }
        if (key >= std::numeric_limits<int32_t>::min() && key <= std::numeric_limits<int32_t>::max()) {
          out.keys.emplace_back(static_cast<int32_t>(key));
        } else {
          out.keys.emplace_back(key);
        }
      } else {
        out.keys.emplace_back(it.key());
      }
      out.items.emplace_back();
      if (!compileValue(*it, *t.element, child(path, it.key()), out.items.back())) return false;
    }
    return true;
  }

  std::shared_ptr<Plan> plan_;
  // Filled by compileComponent in the first pass and worked off in file order by run in the
  // second.
  std::vector<PendingFields> pending_;
  std::string error_;
};

// ---- building ----

class Builder {
 public:
  // Plan and world are held by reference and must outlive the builder. The plan is const and is
  // not used up, so it can be built again and again.
  Builder(const Plan& plan, World& world) : plan_(plan), world_(world) {}

  std::vector<SceneObject*> run(Transform* parent, std::string* error) {
    // Checked before the first object is made, so this failure leaves nothing to undo.
    if (World::currentOrNull() != &world_) {
      if (error) *error = plan_.file + ": objects can only be built in the current world";
      return {};
    }
    bool built = false;
    try {
      // Fields wait until all objects and components exist, so a reference can be set whatever the
      // order of the two in the file.
      built = build(parent) && setFields();
    } catch (const std::exception& e) {
      fail(where_, std::string("threw: ") + e.what());
    } catch (...) {
      fail(where_, "threw");
    }
    if (built) {
      // Awake and enable run now, once, with every field in place.
      for (int top : plan_.tops) {
        // Activating one object can run component code that destroys another top-level object,
        // hence the null test. Objects marked inactive in the file are left as build made them.
        SceneObject* o = objects_[static_cast<size_t>(top)].get();
        if (o && plan_.objects[static_cast<size_t>(top)].active) o->SetActive(true);
      }
      std::vector<SceneObject*> out;
      for (int top : plan_.tops) {
        // The references are read again after all activations, so the result holds just the
        // objects still alive and may be shorter than `tops`.
        if (SceneObject* o = objects_[static_cast<size_t>(top)].get()) out.push_back(o);
      }
      return out;
    }
    for (int top : plan_.tops) {
      // Undoes a partial build. `tops` covers the whole plan, but building may have stopped before
      // some of them were created, so the index is compared with what exists.
      if (static_cast<size_t>(top) < objects_.size()) Object::DestroyImmediate(objects_[static_cast<size_t>(top)].get());
    }
    if (error) *error = error_;
    return {};
  }

 private:
  bool fail(const std::string& path, const std::string& problem) {
    // Unlike the compiler's fail, this one overwrites an earlier message; callers return at once,
    // so normally there is just one. For a C++ exception the path is where_, the last step begun.
    error_ = plan_.file + ": " + (path.empty() ? std::string() : path + ": ") + problem;
    return false;
  }

  bool build(Transform* parent) {
    objects_.reserve(plan_.objects.size());
    components_.resize(plan_.objects.size());
    for (size_t i = 0; i < plan_.objects.size(); ++i) {
      const PlanObject& p = plan_.objects[i];
      SceneObject* o = nullptr;
      if (p.parent < 0) {
        // Top-level objects stay inactive until every field is set, and so does all below them.
        o = world_.createObject(p.name);
        o->SetActive(false);
        if (parent && !o->transform()->SetParent(parent, false)) return failBuilt(o, p.path, "cannot parent here");
      } else {
        SceneObject* up = objects_[static_cast<size_t>(p.parent)].get();
        if (!up) return fail(p.path, "the parent object was destroyed while building");
        o = world_.createObject(p.name, up->transform());
        if (!p.active) o->SetActive(false);
      }
      objects_.emplace_back(o);
      o->setTag(p.tag);
      o->setLayer(p.layer);
      Transform* t = o->transform();
      t->setLocalPosition(p.position);
      t->setLocalRotation(p.rotation);
      t->setLocalScale(p.scale);
      auto& list = components_[i];
      list.emplace_back(t);
      for (size_t c = 1; c < p.components.size(); ++c) {
        const PlanComponent& pc = p.components[c];
        where_ = pc.path;
        std::unique_ptr<Component> made = pc.cls->createComponent();
        if (!made) return fail(pc.path, inQuotes(pc.cls->name()) + " cannot be created");
        // A UI component listed before its rect has made that rect already.
        Component& kind = *made;
        Transform& current = *o->transform();
        Component* added = typeid(kind) == typeid(current) && typeid(kind) != typeid(Transform)
                               ? &current
                               : o->addComponent(std::move(made));
        if (!added) return fail(pc.path, inQuotes(pc.cls->name()) + " could not be added to " + inQuotes(p.name));
        if (pc.disabled) {
          auto* behaviour = dynamic_cast<Behaviour*>(added);
          if (!behaviour) return fail(pc.path, inQuotes(pc.cls->name()) + " cannot be disabled");
          behaviour->setEnabled(false);
        }
        list.emplace_back(added);
      }
      list[0] = o->transform();  // a rect may have taken the plain transform's place
    }
    return true;
  }

  bool failBuilt(SceneObject* o, const std::string& path, const std::string& problem) {
    // The object is listed before the failure is reported; otherwise the clean-up in run would not
    // know of it and it would stay in the world.
    objects_.emplace_back(o);
    return fail(path, problem);
  }

  bool setFields() {
    for (size_t i = 0; i < plan_.objects.size(); ++i) {
      const PlanObject& p = plan_.objects[i];
      for (size_t c = 1; c < p.components.size(); ++c) {
        const PlanComponent& pc = p.components[c];
        // Adding a later component or setting an earlier field may have run code that removed this
        // one, so the reference is tested first.
        Component* component = components_[i][c].get();
        if (!component) return fail(pc.path, "the component was destroyed while building");
        // Setters take an untyped pointer, so it has to be the address of the object as its own
        // class, which can differ from the address of its Component base.
        void* self = pc.cls->fromObject(component);
        if (!self) return fail(pc.path, "cannot reach the fields of " + inQuotes(pc.cls->name()));
        if (!setMembers(pc.cls, self, pc.fields)) return false;
      }
    }
    return true;
  }

  // Sets members in file order, for components and, through materialize, for nested records. Those
  // set before a failure stay set; run then discards the whole build.
  bool setMembers(const meta::Class* cls, void* self, const std::vector<PlanMember>& members) {
    for (const PlanMember& m : members) {
      where_ = m.path;
      meta::Value value;
      if (!materialize(m.value, m.path, value)) return false;
      // Moves the pointer from `cls` to the class that declares the member, since an inherited
      // setter expects the address of its own base part.
      void* target = cls->adjust(self, m.declaring);
      std::string problem;
      if (!m.field.set(target, value, &problem)) {
        return fail(m.path, problem.empty() ? "cannot set " + inQuotes(m.field.name) : problem);
      }
    }
    return true;
  }

  // Makes the live value for a planned one, calling itself for the elements of lists and maps and,
  // by way of setMembers, for the members of records. The plan's indices turn into pointers here.
  bool materialize(const PlanValue& pv, const std::string& path, meta::Value& out) {
    switch (pv.type) {
      case PlanValue::Type::Literal:
        out = pv.literal;
        return true;
      case PlanValue::Type::Ref: {
        engine::Object* target = nullptr;
        if (pv.ref.component < 0) {
          target = objects_[static_cast<size_t>(pv.ref.object)].get();
        } else {
          target = components_[static_cast<size_t>(pv.ref.object)][static_cast<size_t>(pv.ref.component)].get();
        }
        if (!target) return fail(path, "the referenced object was destroyed while building");
        out = meta::Value(target);
        return true;
      }
      case PlanValue::Type::List: {
        std::vector<meta::Value> items(pv.items.size());
        for (size_t i = 0; i < pv.items.size(); ++i) {
          if (!materialize(pv.items[i], path + "/" + std::to_string(i), items[i])) return false;
        }
        out = meta::Value(meta::makeList(std::move(items)));
        return true;
      }
      case PlanValue::Type::Map: {
        std::vector<std::pair<meta::Value, meta::Value>> entries(pv.items.size());
        for (size_t i = 0; i < pv.items.size(); ++i) {
          entries[i].first = pv.keys[i];
          if (!materialize(pv.items[i], path + "/" + pv.keys[i].toString(), entries[i].second)) return false;
        }
        out = meta::Value(meta::makeMap(std::move(entries)));
        return true;
      }
      case PlanValue::Type::Record: {
        const meta::Class* cls = pv.desc->cls;
        // Each build creates a fresh instance, so objects built from the same plan do not share a
        // record.
        meta::InstanceValue record = cls->createInstance();
        if (!record.ptr) return fail(path, inQuotes(cls->name()) + " cannot be constructed");
        if (!setMembers(cls, record.ptr.get(), pv.members)) return false;
        out = meta::Value(std::move(record));
        return true;
      }
    }
    return fail(path, "unsupported value");
  }

  const Plan& plan_;
  World& world_;
  // References rather than raw pointers, so that later steps can notice a target that component
  // code has destroyed in the meantime.
  std::vector<Ref<SceneObject>> objects_;
  std::vector<std::vector<Ref<Component>>> components_;
  std::string where_;  // what is being built, for exceptions
  std::string error_;
};

}  // namespace

// Returns null on failure and writes the reason to `error` if that is given; on success `error` is
// left as it was. `file` serves as the label in messages and is not opened.
std::shared_ptr<const Plan> compileScene(std::string_view text, std::string_view file, std::string* error) {
  return Compiler(file, false).run(text, error);
}

std::shared_ptr<const Plan> compileTemplate(std::string_view text, std::string_view file, std::string* error) {
  return Compiler(file, true).run(text, error);
}

// An empty result alone does not mean failure, as a scene with `"objects": []` gives one too.
// `error` is written just on failure, so it should be empty before the call if it is to tell the
// two apart.
std::vector<SceneObject*> realize(const Plan& plan, World& world, Transform* parent, std::string* error) {
  return Builder(plan, world).run(parent, error);
}

bool readFile(const std::filesystem::path& file, std::string& out, std::string* error) {
  // Binary mode hands over the bytes unchanged, with no newline translation. If the file cannot be
  // opened, `out` keeps its old content; otherwise that is replaced, not added to.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open " + file.string();
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    if (error) *error = "cannot read " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine::content::detail
