#pragma once
// What a curve clip animates: one component member per entry, its value built from one to four
// float curves by the member's kind, and the pieces the clips share — member access by name,
// value building and the editor's re-timing of keys.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cutscene/runtime/timeline.h"
#include "engine/anim/curve.h"
#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/meta/class.h"
#include "engine/meta/value.h"

namespace VOvuvevuz {

// Maps a member's type to its value kind and the kind to the number of curves it uses.
class PropertyTypeMapper {
 public:
  // int, int64, float, double, the vectors, quaternion and colour by exact type; enums, other
  // integer widths and everything else are None.
  static PropertyTypeInfo GetMappedType(const engine::meta::TypeDesc& type);
  static int GetCurveCount(PropertyTypeInfo kind);
};

struct MemberClipCurveData {
  std::string Type;          // short class name of the component holding the member
  std::string PropertyName;  // the member's name
  bool IsProperty = true;    // property, or field
  PropertyTypeInfo PropertyType = PropertyTypeInfo::None;
  engine::AnimationCurve Curve1, Curve2, Curve3, Curve4;

  // 0..3 give Curve1..Curve4; any other index gives Curve1.
  engine::AnimationCurve& GetCurve(int index);
  const engine::AnimationCurve& GetCurve(int index) const;
  void Initialize(engine::SceneObject*) {}
  // The member's value on `component`; null when the component is missing, the name is empty
  // or the member does not exist.
  engine::meta::Value getCurrentValue(engine::Component* component) const;
};

// The value of a member at `time` by its kind: a colour, a float (for all four number kinds),
// a quaternion or a vector. Null for None or an unknown kind.
engine::meta::Value evaluateMember(const MemberClipCurveData& member, float time);

// The property (isProperty) or field `name` of `component`; null when either is missing.
engine::meta::Value readMember(engine::Component* component, std::string_view name, bool isProperty);
// Sets it. The float the number kinds produce is converted to the member's own number type
// (rounded for integers). False, with `error` set, when the member is missing or refuses it.
bool writeMember(engine::Component* component, std::string_view name, bool isProperty,
                 const engine::meta::Value& value, std::string* error = nullptr);

// The first component on `actor` whose class's short name (without namespace) is `shortName`.
engine::Component* findComponentByShortName(const engine::SceneObject& actor, std::string_view shortName);
// The short name of the component's class; empty when it is not reflected.
std::string shortClassName(const engine::Component& component);

// Editor: a new member for `name` on `component` (its short class name, the kind of
// `memberType`), curves still empty; none without a component.
std::optional<MemberClipCurveData> newMemberFor(engine::Component* component, const std::string& name,
                                                bool isProperty, const engine::meta::TypeDesc& memberType);
// Editor: a copy of the first of `from`'s members without its curves, for the first of
// `components` whose short class name is the member's Type; none when there is no member or no
// such component. `target` receives that component.
std::optional<MemberClipCurveData> copyFirstMember(const std::vector<MemberClipCurveData>& from,
                                                   const std::vector<engine::Component*>& components,
                                                   engine::Component*& target);

// Editor re-timing of every used curve of every member that is not None.
// Keys within 1e-5 of oldTime move to newTime (same value, tangents and mode).
void updateKeyframeTime(std::vector<MemberClipCurveData>& members, float oldTime, float newTime);
// Every key moves by `amount`, walked so that no key overtakes one that has not moved yet.
void translateKeys(std::vector<MemberClipCurveData>& members, float amount);

}  // namespace VOvuvevuz
