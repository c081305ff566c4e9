/*
 * Fills, plays and records the members of curve clips. A new member gets constant curves from the
 * component's current value; sampling evaluates the curves at the clip's time and writes the
 * result to the component by member name; capture reads the current values into revert records.
 * Each of the last two comes in two forms: one actor whose component is looked up for each member,
 * and several actors sharing one member through parallel component and property lists.
 */
#include "cutscene/runtime/curve_sampling.h"

#include <algorithm>
#include <initializer_list>

namespace VOvuvevuz {

namespace meta = engine::meta;
using engine::AnimationCurve;

namespace {

// Pass at most four values: GetCurve answers an index past 3 with Curve1, which would be
// overwritten. Curves beyond the given values stay untouched.
void flat(MemberClipCurveData& m, std::initializer_list<float> values, float t0, float t1) {
  int i = 0;
  for (float v : values) m.GetCurve(i++) = AnimationCurve::Constant(t0, t1, v);
}

bool drivenEntry(const std::string& property) { return !property.empty() && property != "None"; }

}  // namespace

void initializeFlatCurves(MemberClipCurveData& m, engine::Component* component, float t0, float t1) {
  const meta::Value v = m.getCurrentValue(component);
  switch (m.PropertyType) {
    case PropertyTypeInfo::Color:
      if (const auto* c = v.as<engine::Color>()) flat(m, {c->r, c->g, c->b, c->a}, t0, t1);
      break;
    case PropertyTypeInfo::Quaternion:
      if (const auto* q = v.as<engine::Quaternion>()) flat(m, {q->x, q->y, q->z, q->w}, t0, t1);
      break;
    case PropertyTypeInfo::Vector4:
      if (const auto* w = v.as<engine::Vector4>()) flat(m, {w->x, w->y, w->z, w->w}, t0, t1);
      break;
    case PropertyTypeInfo::Vector3:
      if (const auto* p = v.as<engine::Vector3>()) flat(m, {p->x, p->y, p->z}, t0, t1);
      break;
    case PropertyTypeInfo::Vector2:
      if (const auto* p = v.as<engine::Vector2>()) flat(m, {p->x, p->y}, t0, t1);
      break;
    case PropertyTypeInfo::Double:
    case PropertyTypeInfo::Float:
    case PropertyTypeInfo::Int:
    case PropertyTypeInfo::Long: {
      double d = 0;
      // The number kinds share one float curve, so a large Int or Long loses precision in the
      // cast.
      if (v.kind() != meta::Kind::Bool && v.toDouble(d)) flat(m, {static_cast<float>(d)}, t0, t1);
      break;
    }
    case PropertyTypeInfo::None: break;
  }
}

void sampleActorMembers(const std::vector<MemberClipCurveData>& members, engine::SceneObject* actor, float firetime,
                        float duration, bool& bEnd, float time) {
  if (!actor) return;
  const float end = firetime + duration;
  // With firetime 2 and duration 3, a sample at 5.2 is pulled back to 5 and applied. The next one
  // at 5.3 finds bEnd set, keeps its time and fails the range test below. A sample before firetime
  // also clears the latch.
  if (time > end) {
    if (!bEnd) time = end;  // past the end: the end value, once
    bEnd = true;
  } else {
    bEnd = false;
  }
  if (!(firetime <= time && time <= end)) return;
  for (const MemberClipCurveData& m : members) {
    if (m.Type.empty() || m.PropertyName.empty()) continue;
    engine::Component* component = findComponentByShortName(*actor, m.Type);
    if (!component) return;
    const meta::Value value = evaluateMember(m, time);
    // A member without a kind has no value: writing null would clear object members.
    if (value.kind() == meta::Kind::Null) continue;
    writeMember(component, m.PropertyName, m.IsProperty, value);
  }
}

void sampleSharedMember(const std::vector<MemberClipCurveData>& members,
                        const std::vector<engine::Ref<engine::Component>>& components,
                        const std::vector<std::string>& properties, float firetime, float duration, float time) {
  if (!(firetime <= time && time <= firetime + duration)) return;
  if (members.empty() || members.front().PropertyType == PropertyTypeInfo::None) return;
  // Evaluated once, as the value depends on the member and the time alone; writeMember then fits
  // it to each target's own type.
  const meta::Value value = evaluateMember(members.front(), time);
  if (value.kind() == meta::Kind::Null) return;
  for (size_t i = 0; i < components.size(); ++i) {
    engine::Component* component = components[i].get();
    if (!component || i >= properties.size() || !drivenEntry(properties[i])) continue;
    writeMember(component, properties[i], true, value);
  }
}

std::vector<Helpers::RevertInfo> captureActorMembers(Helpers::IRevertable* owner,
                                                     const std::vector<MemberClipCurveData>& members,
                                                     engine::SceneObject* actor) {
  std::vector<Helpers::RevertInfo> records;
  if (!actor) return records;
  for (const MemberClipCurveData& m : members) {
    engine::Component* component = findComponentByShortName(*actor, m.Type);
    // A missing component skips just this member, whereas sampleActorMembers stops there, so the
    // records can cover members that sampling does not reach.
    if (!component) continue;
    records.emplace_back(owner, component, m.PropertyName, m.getCurrentValue(component));
  }
  return records;
}

std::vector<Helpers::RevertInfo> captureSharedMember(Helpers::IRevertable* owner,
                                                     const std::vector<engine::Ref<engine::Component>>& components,
                                                     const std::vector<std::string>& properties,
                                                     std::size_t actorCount) {
  std::vector<Helpers::RevertInfo> records;
  // The lists run in parallel but may differ in length: 3 actors, 5 components and 4 properties
  // give 3 entries.
  const size_t n = std::min({actorCount, components.size(), properties.size()});
  for (size_t i = 0; i < n; ++i) {
    engine::Component* component = components[i].get();
    if (!component || !drivenEntry(properties[i])) continue;
    // Read as a property, not a field, to match how sampleSharedMember writes it.
    records.emplace_back(owner, component, properties[i], readMember(component, properties[i], true));
  }
  return records;
}

}  // namespace VOvuvevuz
