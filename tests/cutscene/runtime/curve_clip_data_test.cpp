/*
 * Checks the life of a curve member: its value type is mapped to a kind, the kind decides how many
 * of its four curves count, and evaluating those curves gives a value that is written to a
 * component's field or property by name. Retiming, flat starting curves, capture for revert and
 * the editor helpers are checked around that path. Tests that touch components use CurveProbe,
 * registered with the meta registry before the first of them runs. A marker value put into a
 * property before sampling shows whether the sampler wrote to it.
 */
#include "cutscene/runtime/curve_clip_data.h"
#include "cutscene/runtime/curve_sampling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace curve_test {
namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::meta::Convert;
using engine::meta::Value;
using namespace VOvuvevuz;

// Stored as an int32_t, yet expected to map to None: the mapper goes by the exact type, not by the
// underlying storage.
enum class Shade : int32_t { Light = 0, Dark = 1 };

// A component with one member for each case that the tests need: number fields of four types, a
// field and a property that share a name, a property without a setter, and a property over storage
// that is not registered itself.
class CurveProbe : public engine::Component {
 public:
  float speed = 1.0f;
  int count = 0;
  int64_t big = 0;
  double precise = 0.0;
  engine::Vector3 offset;  // a field and a property of the same name differ
  engine::Vector3 offsetProperty() const { return propertyOffset; }
  void setOffsetProperty(engine::Vector3 v) { propertyOffset = v; }
  engine::Vector3 propertyOffset;
  engine::Color tint;
  // Registered as "fixed" with a getter alone, so a write to it must fail with the read-only
  // error.
  float readOnly() const { return 4.0f; }
  engine::Vector3 scale() const { return scaleValue; }
  void setScale(engine::Vector3 v) { scaleValue = v; }
  engine::Vector3 scaleValue;
};

// "offset" is registered twice, as a field and as a property with separate storage. Only the
// property flag given to a lookup tells them apart, so a test can see which one was used.
void registerProbe(engine::meta::Registry& r) {
  engine::meta::ClassBuilder<CurveProbe, engine::Component>(r, "curvetest.CurveProbe")
      .field("speed", &CurveProbe::speed)
      .field("count", &CurveProbe::count)
      .field("big", &CurveProbe::big)
      .field("precise", &CurveProbe::precise)
      .field("offset", &CurveProbe::offset)
      .field("tint", &CurveProbe::tint)
      .property("offset", &CurveProbe::offsetProperty, &CurveProbe::setOffsetProperty)
      .property("fixed", &CurveProbe::readOnly)
      .property("scale", &CurveProbe::scale, &CurveProbe::setScale)
      .component();
}

// The module is added once for the suite, before any test needs CurveProbe by name. The world
// belongs to a single test, so objects do not carry over.
class CurveClipDataTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { engine::meta::Registry::get().addModule("curvetest", &registerProbe); }
  engine::World world;
};

TEST(CurveClipDataMapper, MapsExactTypesAndCountsCurves) {
  struct Case {
    engine::meta::TypeDesc type;
    PropertyTypeInfo kind;
    int curves;
  } cases[] = {
      {Convert<int>::type(), PropertyTypeInfo::Int, 1},
      {Convert<int64_t>::type(), PropertyTypeInfo::Long, 1},
      {Convert<float>::type(), PropertyTypeInfo::Float, 1},
      {Convert<double>::type(), PropertyTypeInfo::Double, 1},
      {Convert<engine::Vector2>::type(), PropertyTypeInfo::Vector2, 2},
      {Convert<engine::Vector3>::type(), PropertyTypeInfo::Vector3, 3},
      {Convert<engine::Vector4>::type(), PropertyTypeInfo::Vector4, 4},
      {Convert<engine::Quaternion>::type(), PropertyTypeInfo::Quaternion, 4},
      {Convert<engine::Color>::type(), PropertyTypeInfo::Color, 4},
      {Convert<int16_t>::type(), PropertyTypeInfo::None, 0},
      {Convert<uint32_t>::type(), PropertyTypeInfo::None, 0},
      {Convert<Shade>::type(), PropertyTypeInfo::None, 0},
      {Convert<bool>::type(), PropertyTypeInfo::None, 0},
      {Convert<std::string>::type(), PropertyTypeInfo::None, 0},
  };
  // The count is looked up from the expected kind, not from the mapped one, so a wrong mapping and
  // a wrong count fail separately.
  for (const Case& c : cases) {
    EXPECT_EQ(PropertyTypeMapper::GetMappedType(c.type), c.kind) << c.type.name;
    EXPECT_EQ(PropertyTypeMapper::GetCurveCount(c.kind), c.curves) << c.type.name;
  }
  // A value outside the enum, such as one read from bad content, uses no curves.
  EXPECT_EQ(PropertyTypeMapper::GetCurveCount(static_cast<PropertyTypeInfo>(42)), 0);
}

// Addresses are compared because GetCurve returns a reference to the member's own curve. An index
// outside 0 to 3 gives Curve1 instead of failing, so writing through index 4 would change the
// first curve.
TEST(CurveClipDataMember, GetCurveFallsBackToTheFirst) {
  MemberClipCurveData m;
  EXPECT_EQ(&m.GetCurve(0), &m.Curve1);
  EXPECT_EQ(&m.GetCurve(1), &m.Curve2);
  EXPECT_EQ(&m.GetCurve(2), &m.Curve3);
  EXPECT_EQ(&m.GetCurve(3), &m.Curve4);
  EXPECT_EQ(&m.GetCurve(4), &m.Curve1);
  EXPECT_EQ(&m.GetCurve(-1), &m.Curve1);
  EXPECT_TRUE(m.IsProperty);
  EXPECT_EQ(m.PropertyType, PropertyTypeInfo::None);
}

TEST(CurveClipDataMember, EvaluateBuildsTheValueOfItsKind) {
  MemberClipCurveData m;
  // At time 1 the four curves give 1, 5, 5 and 7: Curve1 is halfway from 0 to 2, and Curve3 is
  // halfway from 10 to 0.
  m.Curve1 = AnimationCurve::Linear(0, 0, 2, 2);
  m.Curve2 = AnimationCurve::Constant(0, 2, 5);
  m.Curve3 = AnimationCurve::Linear(0, 10, 2, 0);
  m.Curve4 = AnimationCurve::Constant(0, 2, 7);
  // The number kinds all yield a float; the conversion to an integer or double member happens when
  // the value is written. The quaternion is expected with its raw components, not normalized. A
  // kind of None or outside the enum yields an empty value.
  struct Case {
    PropertyTypeInfo kind;
    Value expected;
  } cases[] = {
      {PropertyTypeInfo::Vector3, Value(engine::Vector3(1, 5, 5))},  // curve 4 ignored
      {PropertyTypeInfo::Vector2, Value(engine::Vector2(1, 5))},
      {PropertyTypeInfo::Vector4, Value(engine::Vector4(1, 5, 5, 7))},
      {PropertyTypeInfo::Quaternion, Value(engine::Quaternion(1, 5, 5, 7))},
      {PropertyTypeInfo::Color, Value(engine::Color(1, 5, 5, 7))},
      {PropertyTypeInfo::Int, Value(1.0f)},
      {PropertyTypeInfo::Long, Value(1.0f)},
      {PropertyTypeInfo::Double, Value(1.0f)},
      {PropertyTypeInfo::Float, Value(1.0f)},
      {PropertyTypeInfo::None, Value()},
      {static_cast<PropertyTypeInfo>(42), Value()},
  };
  for (const Case& c : cases) {
    m.PropertyType = c.kind;
    EXPECT_EQ(evaluateMember(m, 1.0f), c.expected) << static_cast<int>(c.kind);
  }
}

TEST_F(CurveClipDataTest, MembersAreReadAndWrittenByName) {
  engine::SceneObject* actor = world.createObject("actor");
  auto* probe = actor->addComponent<CurveProbe>();
  probe->offset = engine::Vector3(1, 2, 3);
  probe->propertyOffset = engine::Vector3(4, 5, 6);

  // The short name is the part after the last dot of the registered name. The full name finds
  // nothing, so stored members must hold the short one.
  EXPECT_EQ(findComponentByShortName(*actor, "CurveProbe"), probe);
  EXPECT_EQ(findComponentByShortName(*actor, "curvetest.CurveProbe"), nullptr);
  EXPECT_EQ(shortClassName(*probe), "CurveProbe");

  // The same name gives two results, depending on the flag: false reads the field, true the
  // property. An unknown name gives an empty value.
  EXPECT_EQ(readMember(probe, "offset", false), Value(engine::Vector3(1, 2, 3)));
  EXPECT_EQ(readMember(probe, "offset", true), Value(engine::Vector3(4, 5, 6)));
  EXPECT_EQ(readMember(probe, "missing", true), Value());

  MemberClipCurveData m;
  m.PropertyName = "speed";
  m.IsProperty = false;
  // A null component and an empty member name both give an empty value instead of an error.
  EXPECT_EQ(m.getCurrentValue(probe), Value(1.0f));
  EXPECT_EQ(m.getCurrentValue(nullptr), Value());
  m.PropertyName.clear();
  EXPECT_EQ(m.getCurrentValue(probe), Value());

  ASSERT_TRUE(writeMember(probe, "offset", true, Value(engine::Vector3(7, 8, 9))));
  EXPECT_EQ(probe->propertyOffset, engine::Vector3(7, 8, 9));
  EXPECT_EQ(probe->offset, engine::Vector3(1, 2, 3));
  // The float a number curve gives fits integer and double members.
  ASSERT_TRUE(writeMember(probe, "count", false, Value(2.6f)));
  // The value is rounded to the nearest integer: 2.6 becomes 3, where truncation would give 2, and
  // -2.6 below becomes -3.
  EXPECT_EQ(probe->count, 3);
  ASSERT_TRUE(writeMember(probe, "big", false, Value(-2.6f)));
  EXPECT_EQ(probe->big, -3);
  ASSERT_TRUE(writeMember(probe, "precise", false, Value(0.5f)));
  EXPECT_DOUBLE_EQ(probe->precise, 0.5);

  std::string error;
  EXPECT_FALSE(writeMember(probe, "speed", true, Value(1.0f), &error));  // a field, not a property
  EXPECT_EQ(error, "no property speed");
  EXPECT_FALSE(writeMember(probe, "fixed", true, Value(1.0f), &error));
  EXPECT_EQ(error, "fixed is read-only");
}

std::vector<float> timesOf(const AnimationCurve& c) {
  std::vector<float> out;
  for (const Keyframe& k : c.keys()) out.push_back(k.time);
  return out;
}

// The first keys of the curves sit at or near time 1, so a single retime from 1 shows which curves
// are used and how close a key must be to match.
MemberClipCurveData vector3Member() {
  MemberClipCurveData m;
  m.PropertyType = PropertyTypeInfo::Vector3;
  m.Curve1 = AnimationCurve({Keyframe(1, 10), Keyframe(1.5f, 15), Keyframe(2, 20)});
  m.Curve2 = AnimationCurve::Linear(1.000004f, 0, 2, 1);  // within 1e-5 of 1
  m.Curve3 = AnimationCurve::Linear(1.0001f, 0, 2, 1);    // not
  m.Curve4 = AnimationCurve::Linear(1, 0, 2, 1);          // unused by Vector3
  return m;
}

TEST(CurveClipDataRetime, UpdateKeyframeTimeMovesMatchingKeysOfUsedCurves) {
  std::vector<MemberClipCurveData> members{vector3Member(), vector3Member()};
  members[1].PropertyType = PropertyTypeInfo::None;
  // In Curve1 the key at 1 passes the one at 1.5, so the keys are put back in time order. The
  // moved key ends up at index 1 and keeps its value of 10.
  updateKeyframeTime(members, 1.0f, 1.75f);
  EXPECT_EQ(timesOf(members[0].Curve1), (std::vector<float>{1.5f, 1.75f, 2}));
  EXPECT_FLOAT_EQ(members[0].Curve1[1].value, 10.0f);
  EXPECT_EQ(timesOf(members[0].Curve2), (std::vector<float>{1.75f, 2}));
  EXPECT_EQ(timesOf(members[0].Curve3), (std::vector<float>{1.0001f, 2}));
  EXPECT_EQ(timesOf(members[0].Curve4), (std::vector<float>{1, 2}));
  EXPECT_EQ(timesOf(members[1].Curve1), (std::vector<float>{1, 1.5f, 2}));  // None: untouched
}

// The shifts of 2 are larger than the 0.5 between keys. If keys were moved and sorted one at a
// time, they would pass their neighbours; the values 10 and 20 at the first and last index show
// that they did not. Curve4 stays in place because Vector3 uses three curves.
TEST(CurveClipDataRetime, TranslateShiftsEveryKeyWithoutReordering) {
  for (float amount : {-2.0f, 0.25f, 2.0f}) {
    std::vector<MemberClipCurveData> members{vector3Member()};
    translateKeys(members, amount);
    const AnimationCurve& c = members[0].Curve1;
    EXPECT_EQ(timesOf(c), (std::vector<float>{1 + amount, 1.5f + amount, 2 + amount})) << amount;
    EXPECT_FLOAT_EQ(c[0].value, 10.0f) << amount;
    EXPECT_FLOAT_EQ(c[2].value, 20.0f) << amount;
    EXPECT_EQ(timesOf(members[0].Curve4), (std::vector<float>{1, 2})) << amount;
  }
}

// ---- sampling ----

class NoRevert : public Helpers::IRevertable {
 public:
  RevertMode EditorRevertMode() const override { return RevertMode::Revert; }
  RevertMode RuntimeRevertMode() const override { return RevertMode::Revert; }
  // The owner has nothing to cache: the tests call the capture functions directly and pass it to
  // them as the owner.
  std::vector<Helpers::RevertInfo> CacheState() override { return {}; }
  void setEditorRevertMode(RevertMode) override {}
  void setRuntimeRevertMode(RevertMode) override {}
};

// The keys run from time 1 to 2, the same span as the clips sampled with it, so curves are read at
// the absolute time and not at the time since the clip's start. At 1.5 the value is (5, 1, 1).
// IsProperty keeps its default of true, so the property is driven.
MemberClipCurveData offsetMember() {
  MemberClipCurveData m;
  m.Type = "CurveProbe";
  m.PropertyName = "offset";
  m.PropertyType = PropertyTypeInfo::Vector3;
  m.Curve1 = AnimationCurve::Linear(1, 0, 2, 10);
  m.Curve2 = AnimationCurve::Constant(1, 2, 1);
  m.Curve3 = AnimationCurve::Linear(1, 2, 2, 0);
  return m;
}

// A value that the curves here never produce. Finding it after a sample means that nothing was
// written.
const engine::Vector3 kUntouched(-9, -9, -9);

TEST_F(CurveClipDataTest, ActorSamplingLatchesTheEndValueOnce) {
  engine::SceneObject* actor = world.createObject("actor");
  auto* probe = actor->addComponent<CurveProbe>();
  std::vector<MemberClipCurveData> members{offsetMember()};
  // The latch belongs to the caller and is carried from one frame to the next, so the order of the
  // rows below matters. Past the end, the first frame writes the end value and sets it, and the
  // next one writes nothing. Going back to 1.8 clears it and samples again: 8 on x and 2 - 0.8 * 2
  // = 0.4 on z. Before the start nothing is written.
  bool bEnd = false;
  struct Frame {
    float time;
    bool applies;
    engine::Vector3 value;
    bool latched;
  } frames[] = {
      {1.5f, true, {5, 1, 1}, false},
      {2.5f, true, {10, 1, 0}, true},  // the value at 2.0
      {3.0f, false, {}, true},
      {1.8f, true, {8, 1, 0.4f}, false},
      {0.5f, false, {}, false},
  };
  for (const Frame& f : frames) {
    // Reset before each sample, so that a value left by the previous frame cannot pass for a new
    // write.
    probe->propertyOffset = kUntouched;
    sampleActorMembers(members, actor, 1.0f, 1.0f, bEnd, f.time);
    const engine::Vector3 expected = f.applies ? f.value : kUntouched;
    EXPECT_NEAR(probe->propertyOffset.x, expected.x, 1e-4f) << "t=" << f.time;
    EXPECT_NEAR(probe->propertyOffset.y, expected.y, 1e-4f) << "t=" << f.time;
    EXPECT_NEAR(probe->propertyOffset.z, expected.z, 1e-4f) << "t=" << f.time;
    EXPECT_EQ(bEnd, f.latched) << "t=" << f.time;
  }
  EXPECT_EQ(probe->offset, engine::Vector3());  // the property was driven, not the field
}

TEST_F(CurveClipDataTest, ActorSamplingStopsAtAMissingComponent) {
  engine::SceneObject* actor = world.createObject("actor");
  auto* probe = actor->addComponent<CurveProbe>();
  MemberClipCurveData speed;
  speed.Type = "CurveProbe";
  speed.PropertyName = "speed";
  speed.IsProperty = false;
  speed.PropertyType = PropertyTypeInfo::Float;
  speed.Curve1 = AnimationCurve::Constant(0, 5, 3);
  MemberClipCurveData unnamed = speed;
  unnamed.Type.clear();
  MemberClipCurveData none = speed;
  none.PropertyType = PropertyTypeInfo::None;
  MemberClipCurveData missing = speed;
  missing.Type = "Elsewhere";
  bool bEnd = false;

  // A member without a type or with kind None is passed over, and the walk goes on to the valid
  // one behind it.
  std::vector<MemberClipCurveData> skipped{unnamed, none, speed};
  sampleActorMembers(skipped, actor, 0, 5, bEnd, 1);
  EXPECT_FLOAT_EQ(probe->speed, 3.0f);

  probe->speed = 1;
  // A component that cannot be found ends the walk instead, so the valid member behind it is not
  // applied and speed stays at 1. The order of members in a clip therefore matters.
  std::vector<MemberClipCurveData> stopped{missing, speed};
  sampleActorMembers(stopped, actor, 0, 5, bEnd, 1);
  EXPECT_FLOAT_EQ(probe->speed, 1.0f);
  sampleActorMembers(skipped, nullptr, 0, 5, bEnd, 1);  // no actor: nothing
}

TEST_F(CurveClipDataTest, SharedMemberDrivesNamedPropertiesInsideTheClipOnly) {
  std::vector<CurveProbe*> probes;
  std::vector<engine::Ref<engine::Component>> components;
  for (int i = 0; i < 4; ++i) {
    probes.push_back(world.createObject("a" + std::to_string(i))->addComponent<CurveProbe>());
    probes.back()->propertyOffset = kUntouched;
    components.emplace_back(probes.back());
  }
  components.emplace_back(nullptr);
  // Names pair with components by index. Entry 0 is driven; "None" and the empty name switch off
  // entries 1 and 2; entries 3 and 4 have valid names but no component.
  const std::vector<std::string> properties{"offset", "None", "", "offset", "offset"};
  components[3] = nullptr;  // an empty entry
  std::vector<MemberClipCurveData> members{offsetMember()};

  sampleSharedMember(members, components, properties, 1, 1, 2.5f);  // no latch: nothing past the end
  EXPECT_EQ(probes[0]->propertyOffset, kUntouched);
  sampleSharedMember(members, components, properties, 1, 1, 1.5f);
  EXPECT_NEAR(probes[0]->propertyOffset.x, 5.0f, 1e-4f);
  EXPECT_EQ(probes[1]->propertyOffset, kUntouched);
  EXPECT_EQ(probes[2]->propertyOffset, kUntouched);
  EXPECT_EQ(probes[3]->propertyOffset, kUntouched);
  sampleSharedMember(members, components, properties, 1, 1, 2.0f);  // the end is inside
  EXPECT_NEAR(probes[0]->propertyOffset.x, 10.0f, 1e-4f);

  // With kind None the valid name and component are not enough: there is no value to write. The
  // marker is put back first because the sample at 2.0 left 10 on x.
  members[0].PropertyType = PropertyTypeInfo::None;
  probes[0]->propertyOffset = kUntouched;
  sampleSharedMember(members, components, properties, 1, 1, 1.5f);
  EXPECT_EQ(probes[0]->propertyOffset, kUntouched);
}

TEST_F(CurveClipDataTest, NewMembersStartFlatAtTheCurrentValue) {
  auto* probe = world.createObject("actor")->addComponent<CurveProbe>();
  probe->propertyOffset = engine::Vector3(1, 2, 3);
  probe->count = 7;
  probe->tint = engine::Color(0.1f, 0.2f, 0.3f, 0.4f);

  MemberClipCurveData vec = offsetMember();
  // A recognizable slope in the curve that Vector3 does not use, to show that initializing leaves
  // it alone.
  vec.Curve4 = AnimationCurve::Linear(0, 0, 1, 1);
  // The last two arguments are the start and end times, not a start and a duration as in the
  // samplers: the keys land at 2 and 4. Both hold the current component value with zero tangents,
  // so the curve is level in between.
  initializeFlatCurves(vec, probe, 2, 4);
  const float expected[] = {1, 2, 3};
  for (int c = 0; c < 3; ++c) {
    ASSERT_EQ(vec.GetCurve(c).length(), 2);
    EXPECT_FLOAT_EQ(vec.GetCurve(c)[0].time, 2.0f);
    EXPECT_FLOAT_EQ(vec.GetCurve(c)[1].time, 4.0f);
    EXPECT_FLOAT_EQ(vec.GetCurve(c).Evaluate(3.0f), expected[c]);
    EXPECT_FLOAT_EQ(vec.GetCurve(c)[0].outTangent, 0.0f);
  }
  EXPECT_FLOAT_EQ(vec.Curve4.Evaluate(1.0f), 1.0f);  // unused curve unchanged

  MemberClipCurveData count;
  count.PropertyName = "count";
  count.IsProperty = false;
  count.PropertyType = PropertyTypeInfo::Int;
  // The integer field is read as a number and stored in the curve as 7.0.
  initializeFlatCurves(count, probe, 0, 1);
  EXPECT_FLOAT_EQ(count.Curve1.Evaluate(0.5f), 7.0f);

  MemberClipCurveData tint;
  tint.PropertyName = "tint";
  tint.IsProperty = false;
  tint.PropertyType = PropertyTypeInfo::Color;
  // Alpha goes to Curve4, so a color fills all four curves.
  initializeFlatCurves(tint, probe, 0, 1);
  EXPECT_FLOAT_EQ(tint.Curve4.Evaluate(0.5f), 0.4f);

  MemberClipCurveData none;
  none.PropertyName = "count";
  none.IsProperty = false;
  // The kind was left at None, so no curve gets keys although the field itself can be read.
  initializeFlatCurves(none, probe, 0, 1);
  EXPECT_EQ(none.Curve1.length(), 0);
}

TEST_F(CurveClipDataTest, CaptureRecordsCurrentValuesThatRevertRestores) {
  NoRevert owner;
  engine::SceneObject* actor = world.createObject("actor");
  auto* probe = actor->addComponent<CurveProbe>();
  probe->scaleValue = engine::Vector3(1, 2, 3);
  MemberClipCurveData scale = offsetMember();
  scale.PropertyName = "scale";
  MemberClipCurveData missing = scale;
  missing.Type = "Elsewhere";
  // Unlike sampling, capturing does not stop at the missing component: it yields no record, and
  // the member after it is still captured.
  std::vector<Helpers::RevertInfo> records = captureActorMembers(&owner, {missing, scale}, actor);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].value, Value(engine::Vector3(1, 2, 3)));
  probe->scaleValue = kUntouched;
  // The record holds the value read at capture time, so reverting restores it whatever was written
  // since.
  records[0].Revert();
  EXPECT_EQ(probe->scaleValue, engine::Vector3(1, 2, 3));
  EXPECT_TRUE(captureActorMembers(&owner, {scale}, nullptr).empty());

  auto* other = world.createObject("other")->addComponent<CurveProbe>();
  other->scaleValue = engine::Vector3(4, 4, 4);
  const std::vector<engine::Ref<engine::Component>> components{probe, other, probe};
  // Names pair with components by index again, and the last argument limits how many pairs are
  // looked at.
  std::vector<Helpers::RevertInfo> shared = captureSharedMember(&owner, components, {"None", "scale", "scale"}, 2);
  ASSERT_EQ(shared.size(), 1u);  // the first is "None", the third is beyond the actors
  other->scaleValue = kUntouched;
  shared[0].Revert();
  EXPECT_EQ(other->scaleValue, engine::Vector3(4, 4, 4));
}

TEST_F(CurveClipDataTest, EditorMembersTakeTheComponentsShortNameAndKind) {
  engine::SceneObject* actor = world.createObject("actor");
  auto* probe = actor->addComponent<CurveProbe>();
  std::optional<MemberClipCurveData> m = newMemberFor(probe, "count", false, Convert<int>::type());
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Type, "CurveProbe");
  EXPECT_EQ(m->PropertyName, "count");
  EXPECT_FALSE(m->IsProperty);
  EXPECT_EQ(m->PropertyType, PropertyTypeInfo::Int);
  EXPECT_FALSE(newMemberFor(nullptr, "count", false, Convert<int>::type()));

  std::vector<MemberClipCurveData> from{offsetMember()};
  engine::Component* target = probe;
  // No listed component matches the member's type, so the target is reset to null; it held the
  // probe before the call.
  EXPECT_FALSE(copyFirstMember(from, {actor->transform()}, target));
  EXPECT_EQ(target, nullptr);
  EXPECT_FALSE(copyFirstMember({}, {probe}, target));
  // The null entry and the transform are passed over until a component matches the member's short
  // type name. That component becomes the target.
  std::optional<MemberClipCurveData> copy = copyFirstMember(from, {nullptr, actor->transform(), probe}, target);
  ASSERT_TRUE(copy);
  EXPECT_EQ(target, probe);
  EXPECT_EQ(copy->PropertyName, "offset");
  EXPECT_EQ(copy->PropertyType, PropertyTypeInfo::Vector3);
  EXPECT_EQ(copy->Curve1.length(), 0);  // the curves are the new clip's own
}

}  // namespace
}  // namespace curve_test
