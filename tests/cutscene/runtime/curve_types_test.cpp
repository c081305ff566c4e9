/*
 * Loads a component holding curve members from JSON text and checks the resulting fields,
 * including an evaluated value. The registered modules make the member type, its curves and the
 * test's holder known to the loader, so they are added before loading.
 */
#include "cutscene/runtime/curve_types.h"

#include <gtest/gtest.h>

#include <vector>

#include "cutscene/runtime/curve_clip_data.h"
#include "cutscene/runtime/register_types.h"
#include "engine/anim/anim_types.h"
#include "engine/content/scene_file.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace curve_test {
namespace {

using namespace VOvuvevuz;

// Gives the loader a registered component field in which to put a list of members.
class MemberHolder : public engine::Component {
 public:
  std::vector<MemberClipCurveData> members;
};

void registerHolder(engine::meta::Registry& r) {
  engine::meta::ClassBuilder<MemberHolder, engine::Component>(r, "curvetest.MemberHolder")
      .field("members", &MemberHolder::members)
      .component();
}

TEST(CurveClipTypes, ContentFileWritesMembersWithTheirCurves) {
  auto& registry = engine::meta::Registry::get();
  registry.addModule("engine.anim", &engine::registerAnimTypes);
  registry.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  registry.addModule("cutscene.curves", &orvel::registerCurveClipTypes);
  registry.addModule("curvetest.holder", &registerHolder);
  engine::World world;
  // The first member leaves out IsProperty and Curve2 to show their defaults. The second gives its
  // kind as a number instead of a name.
  const char* text = R"({"objects": [{"name": "A", "components": [{"type": "curvetest.MemberHolder", "fields": {
      "members": [{"Type": "Transform", "PropertyName": "localPosition", "PropertyType": "Vector3",
                   "Curve1": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1},
                                       {"time": 2, "value": 4, "inTangent": 0, "outTangent": 0}]},
                   "Curve3": {"keys": [{"time": 0, "value": 5}]}},
                  {"IsProperty": false, "PropertyType": 2}]}}]}]})";
  engine::content::LoadResult result = engine::content::loadObjectsFromString(world, text, "members.json");
  ASSERT_TRUE(result.ok()) << result.error;
  auto* holder = result.objects.at(0)->getComponent<MemberHolder>();
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->members.size(), 2u);
  const MemberClipCurveData& m = holder->members[0];
  EXPECT_EQ(m.Type, "Transform");
  EXPECT_EQ(m.PropertyName, "localPosition");
  EXPECT_TRUE(m.IsProperty);
  EXPECT_EQ(m.PropertyType, PropertyTypeInfo::Vector3);
  // Halfway through the two seconds of Curve1, the Hermite curve gives 0.5 * 4 from the end value
  // plus 0.125 * 2 * 1 from the start tangent, which is 2.25. Curve2 has no keys and gives 0; the
  // single key of Curve3 gives 5.
  EXPECT_EQ(evaluateMember(m, 1.0f), engine::meta::Value(engine::Vector3(2.25f, 0, 5)));
  EXPECT_FALSE(holder->members[1].IsProperty);
  EXPECT_EQ(holder->members[1].PropertyType, PropertyTypeInfo::Float);
}

}  // namespace
}  // namespace curve_test
