/*
 * Connects animation curves to reflected component members. A member's type is mapped to a
 * property kind, the kind decides how many of the four curves are in use, and evaluateMember
 * samples those curves into one value. Reading and writing share a lookup that resolves a name to
 * a field or property plus the object address, and writing also converts the sampled float to the
 * member's number type. The rest creates member descriptions and moves keys in time, touching only
 * the curves that the kind uses.
 */
#include "cutscene/runtime/curve_clip_data.h"

#include <cmath>
#include <cstdint>

#include "cutscene/runtime/curve_helper.h"

namespace VOvuvevuz {

namespace meta = engine::meta;
using engine::AnimationCurve;
using engine::Keyframe;

PropertyTypeInfo PropertyTypeMapper::GetMappedType(const meta::TypeDesc& type) {
  // Tested before the kind, so an enumeration gets no curves even if its kind is an integer.
  if (type.enumeration || type.any) return PropertyTypeInfo::None;
  switch (type.kind) {
    case meta::Kind::Int:
    case meta::Kind::Int64:
      // Integers of every width travel as Int; the name tells which one it is.
      if (type.name == "int") return PropertyTypeInfo::Int;
      if (type.name == "int64") return PropertyTypeInfo::Long;
      return PropertyTypeInfo::None;
    case meta::Kind::Float: return PropertyTypeInfo::Float;
    case meta::Kind::Double: return PropertyTypeInfo::Double;
    case meta::Kind::Vector2: return PropertyTypeInfo::Vector2;
    case meta::Kind::Vector3: return PropertyTypeInfo::Vector3;
    case meta::Kind::Vector4: return PropertyTypeInfo::Vector4;
    case meta::Kind::Quaternion: return PropertyTypeInfo::Quaternion;
    case meta::Kind::Color: return PropertyTypeInfo::Color;
    default: return PropertyTypeInfo::None;
  }
}

// Gives the number of curves in use, counted from Curve1. A Vector3 uses Curve1 to Curve3 and
// leaves Curve4 alone.
int PropertyTypeMapper::GetCurveCount(PropertyTypeInfo kind) {
  switch (kind) {
    case PropertyTypeInfo::Color: return 4;
    case PropertyTypeInfo::Double:
    case PropertyTypeInfo::Float:
    case PropertyTypeInfo::Int:
    case PropertyTypeInfo::Long: return 1;
    case PropertyTypeInfo::None: return 0;
    case PropertyTypeInfo::Quaternion: return 4;
    case PropertyTypeInfo::Vector2: return 2;
    case PropertyTypeInfo::Vector3: return 3;
    case PropertyTypeInfo::Vector4: return 4;
  }
  return 0;
}

AnimationCurve& MemberClipCurveData::GetCurve(int index) {
  switch (index) {
    case 1: return Curve2;
    case 2: return Curve3;
    case 3: return Curve4;
    // Index 0 lands here, and so does any index outside 0 to 3, so a wrong index yields Curve1
    // instead of an error.
    default: return Curve1;
  }
}

const AnimationCurve& MemberClipCurveData::GetCurve(int index) const {
  // Dropping const is harmless here, as the other overload only selects a member and the result is
  // returned as const again.
  return const_cast<MemberClipCurveData*>(this)->GetCurve(index);
}

meta::Value MemberClipCurveData::getCurrentValue(engine::Component* component) const {
  if (!component || PropertyName.empty()) return {};
  return readMember(component, PropertyName, IsProperty);
}

// Every number kind comes back as a float, including Int, Long and Double; writeMember does the
// conversion to the member's real type. None gives an empty value.
meta::Value evaluateMember(const MemberClipCurveData& m, float time) {
  const float a = m.Curve1.Evaluate(time);
  switch (m.PropertyType) {
    case PropertyTypeInfo::Color:
      return meta::Value(engine::Color(a, m.Curve2.Evaluate(time), m.Curve3.Evaluate(time), m.Curve4.Evaluate(time)));
    case PropertyTypeInfo::Double:
    case PropertyTypeInfo::Float:
    case PropertyTypeInfo::Int:
    case PropertyTypeInfo::Long: return meta::Value(a);
    case PropertyTypeInfo::Quaternion:
      return meta::Value(
          engine::Quaternion(a, m.Curve2.Evaluate(time), m.Curve3.Evaluate(time), m.Curve4.Evaluate(time)));
    case PropertyTypeInfo::Vector2: return meta::Value(engine::Vector2(a, m.Curve2.Evaluate(time)));
    case PropertyTypeInfo::Vector3:
      return meta::Value(engine::Vector3(a, m.Curve2.Evaluate(time), m.Curve3.Evaluate(time)));
    case PropertyTypeInfo::Vector4:
      return meta::Value(
          engine::Vector4(a, m.Curve2.Evaluate(time), m.Curve3.Evaluate(time), m.Curve4.Evaluate(time)));
    case PropertyTypeInfo::None: break;
  }
  return {};
}

namespace {

struct MemberAccess {
  const meta::Field* member = nullptr;
  void* self = nullptr;
};

// Common lookup for reading and writing. An empty result covers a null component, an empty name,
// an unregistered class, an unknown member and a static member.
MemberAccess access(engine::Component* component, std::string_view name, bool isProperty) {
  if (!component || name.empty()) return {};
  const meta::Class* cls = meta::Registry::get().classOf(*component);
  if (!cls) return {};
  const meta::Field* member = isProperty ? cls->findProperty(name) : cls->findField(name);
  if (!member || member->isStatic) return {};
  // The address is requested for the class that owns the member, and get and set must receive this
  // one, not the component pointer. Callers check it for null.
  return {member, cls->selfFor(component, member->owner)};
}

// A float for a number member of another type: integers take the nearest value.
meta::Value numberFor(const meta::TypeDesc& type, const meta::Value& value) {
  // Only floats are converted; a value holding another type passes through unchanged, as does
  // anything meant for an enumeration.
  const float* f = value.as<float>();
  if (!f || type.enumeration) return value;
  if (type.kind == meta::Kind::Double) return meta::Value(static_cast<double>(*f));
  if (type.kind == meta::Kind::Int || type.kind == meta::Kind::Int64) {
    // NaN and infinity have no nearest integer, so they are passed on as floats and the member's
    // setter decides.
    if (!std::isfinite(*f)) return value;
    if (type.name == "int64") return meta::Value(static_cast<int64_t>(std::llround(*f)));
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return meta::Value(static_cast<int32_t>(std::lround(*f)));
  }
  return value;
}

}  // namespace

meta::Value readMember(engine::Component* component, std::string_view name, bool isProperty) {
  MemberAccess a = access(component, name, isProperty);
  if (!a.member || !a.member->get || !a.self) return {};
  return a.member->get(a.self);
}

// Returns false when the member is missing, is read-only or its setter refuses the value. The
// error pointer may be null. A null component is reported as a missing member too.
bool writeMember(engine::Component* component, std::string_view name, bool isProperty, const meta::Value& value,
                 std::string* error) {
  MemberAccess a = access(component, name, isProperty);
  if (!a.member || !a.self) {
    if (error) *error = std::string(isProperty ? "no property " : "no field ") + std::string(name);
    return false;
  }
  if (a.member->readOnly || !a.member->set) {
    if (error) *error = std::string(name) + " is read-only";
    return false;
  }
  return a.member->set(a.self, numberFor(a.member->type, value), error);
}

// Returns the first match in component order, so with two components of the same class the second
// is never reached. The pointer still belongs to the actor.
engine::Component* findComponentByShortName(const engine::SceneObject& actor, std::string_view shortName) {
  for (const auto& c : actor.components()) {
    if (!c) continue;
    const meta::Class* cls = meta::Registry::get().classOf(*c);
    if (cls && cls->shortName() == shortName) return c.get();
  }
  return nullptr;
}

std::string shortClassName(const engine::Component& component) {
  const meta::Class* cls = meta::Registry::get().classOf(component);
  return cls ? std::string(cls->shortName()) : std::string();
}

std::optional<MemberClipCurveData> newMemberFor(engine::Component* component, const std::string& name,
                                                bool isProperty, const meta::TypeDesc& memberType) {
  if (!component) return std::nullopt;
  MemberClipCurveData m;
  m.Type = shortClassName(*component);
  m.PropertyName = name;
  m.IsProperty = isProperty;
  // An unsupported type still produces a member, with kind None, which the key-moving functions
  // below then skip.
  m.PropertyType = PropertyTypeMapper::GetMappedType(memberType);
  return m;
}

std::optional<MemberClipCurveData> copyFirstMember(const std::vector<MemberClipCurveData>& from,
                                                   const std::vector<engine::Component*>& components,
                                                   engine::Component*& target) {
  // Cleared first, so the caller sees null on every failing path, not a leftover pointer.
  target = nullptr;
  if (from.empty()) return std::nullopt;
  const MemberClipCurveData& source = from.front();
  for (engine::Component* c : components) {
    if (c && shortClassName(*c) == source.Type) {
      target = c;
      break;
    }
  }
  if (!target) return std::nullopt;
  // Copies what identifies the member but not its curves, so the new entry starts without the
  // source's keys.
  MemberClipCurveData m;
  m.Type = source.Type;
  m.PropertyName = source.PropertyName;
  m.IsProperty = source.IsProperty;
  m.PropertyType = source.PropertyType;
  return m;
}

namespace {

Keyframe shifted(const Keyframe& k, float time) {
  Keyframe out(time, k.value, k.inTangent, k.outTangent);
  // The constructor call above does not pass the tangent mode, so without this line a moved key
  // would lose it.
  out.tangentMode = k.tangentMode;
  return out;
}

// Calls f once per curve in use: four times for a Color, once for a Float.
template <class F>
void forEachUsedCurve(std::vector<MemberClipCurveData>& members, F&& f) {
  for (MemberClipCurveData& m : members) {
    if (m.PropertyType == PropertyTypeInfo::None) continue;
    const int count = PropertyTypeMapper::GetCurveCount(m.PropertyType);
    for (int c = 0; c < count; ++c) f(m.GetCurve(c));
  }
}

}  // namespace

void updateKeyframeTime(std::vector<MemberClipCurveData>& members, float oldTime, float newTime) {
  forEachUsedCurve(members, [&](AnimationCurve& curve) {
    for (int i = 0; i < curve.length(); ++i) {
      const Keyframe k = curve[i];
      // Times are compared with a tolerance because floats that mean the same moment may differ
      // slightly. Every matching key in each used curve is moved, not just the first.
      if (std::fabs(k.time - oldTime) < 1e-5f) AnimationCurveHelper::MoveKey(curve, i, shifted(k, newTime));
    }
  });
}

void translateKeys(std::vector<MemberClipCurveData>& members, float amount) {
  forEachUsedCurve(members, [&](AnimationCurve& curve) {
    const int n = curve.length();
    for (int step = 0; step < n; ++step) {
      // Keys move starting from the end they travel towards, so none lands on or passes a
      // neighbour that has not moved yet. With keys at 0, 1 and 2 and an amount of 1, the order is
      // 2 to 3, 1 to 2, 0 to 1; going forwards, the key at 0 would hit the one at 1. This also
      // keeps index i pointing at the intended key.
      const int i = amount > 0 ? n - 1 - step : step;
      const Keyframe k = curve[i];
      AnimationCurveHelper::MoveKey(curve, i, shifted(k, k.time + amount));
    }
  });
}

}  // namespace VOvuvevuz
