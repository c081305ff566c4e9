/*
 * Checks that animation curves work through the type registry: filled from content text, and
 * built, read and changed by name as a script would do it. The suite registers the animation types
 * and a small component with a curve field. The content tests load an object with that component
 * into the fixture's world, while the script test needs only meta values. Bad input has to come
 * back as a failed result whose error text names the cause.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/anim_types.h"
#include "engine/anim/curve.h"
#include "engine/content/scene_file.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/access.h"
#include "engine/meta/builder.h"

namespace engine {
namespace {

class CurveHolder : public Component {
 public:
  AnimationCurve curve;
};

// The class name and the field name given here are the ones the JSON texts below must use for
// "type" and for the key under "fields".
void registerHolder(meta::Registry& r) {
  meta::ClassBuilder<CurveHolder, Component>(r, "animtest.CurveHolder").field("curve", &CurveHolder::curve).component();
}

class AnimTypesTest : public ::testing::Test {
 protected:
  // The registry is shared by the whole process, so the modules are added once for the suite and
  // not for each test. The holder comes after the module that describes its field's type.
  static void SetUpTestSuite() {
    meta::Registry::get().addModule("engine.anim", &registerAnimTypes);
    meta::Registry::get().addModule("animtest", &registerHolder);
  }
  World world;
};

TEST_F(AnimTypesTest, ContentFileWritesACurveFieldFromKeyRecords) {
  // Keys out of order in the file: the curve sorts them.
  const char* text = R"({"objects": [{"name": "A", "components": [{"type": "animtest.CurveHolder", "fields": {
      "curve": {"keys": [{"time": 2, "value": 4, "inTangent": 0, "outTangent": 0},
                         {"time": 0, "value": 0, "inTangent": 0, "outTangent": 1, "tangentMode": 10}]}}}]}]})";
  content::LoadResult result = content::loadObjectsFromString(world, text, "curve.json");
  ASSERT_TRUE(result.ok()) << result.error;
  auto* holder = result.objects.at(0)->getComponent<CurveHolder>();
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(holder->curve.length(), 2);
  Keyframe first(0, 0, 0, 1);
  first.tangentMode = 10;
  EXPECT_EQ(holder->curve[0], first);
  EXPECT_FLOAT_EQ(holder->curve[1].time, 2.0f);
  // Halfway between the keys, with a distance of 2: 0.125 * (2 * 1) from the first key's out
  // tangent plus 0.5 * 4 from the second value gives 2.25.
  EXPECT_NEAR(holder->curve.Evaluate(1.0f), 2.25f, 1e-5f);
}

TEST_F(AnimTypesTest, ContentFileRejectsAnUnknownKeyField) {
  // The load is meant to fail, so its log output is kept off stderr for just that call.
  Log::setStderrEnabled(false);
  const char* text = R"({"objects": [{"name": "A", "components": [{"type": "animtest.CurveHolder", "fields": {
      "curve": {"keys": [{"time": 0, "slope": 1}]}}}]}]})";
  content::LoadResult result = content::loadObjectsFromString(world, text, "bad.json");
  Log::setStderrEnabled(true);
  EXPECT_FALSE(result.ok());
  EXPECT_NE(result.error.find("slope"), std::string::npos) << result.error;
}

TEST_F(AnimTypesTest, ScriptsSeeKeysEvaluateAndMoveKey) {
  const meta::Class* cls = meta::Registry::get().find("engine.AnimationCurve");
  ASSERT_NE(cls, nullptr);
  meta::Value curve;
  std::string error;
  // A line from (0, 0) to (2, 4) has slope 2, so Evaluate(0.5) below must give 1.
  meta::Value line[] = {meta::Value(0.0f), meta::Value(0.0f), meta::Value(2.0f), meta::Value(4.0f)};
  ASSERT_TRUE(meta::callStatic(*cls, "Linear", line, curve, nullptr, &error)) << error;

  meta::Value result;
  meta::Value at[] = {meta::Value(0.5f)};
  ASSERT_TRUE(meta::callMethod(curve, "Evaluate", at, result, nullptr, &error)) << error;
  EXPECT_EQ(result, meta::Value(1.0f));

  meta::Value key;
  meta::Value keyArgs[] = {meta::Value(3.0f), meta::Value(1.0f)};
  ASSERT_TRUE(meta::construct(*meta::Registry::get().find("engine.Keyframe"), keyArgs, key, &error)) << error;
  // Moves key 0 from time 0 to time 3, past the key at 2, so the call returns the new index 1 and
  // the curve still has two keys.
  meta::Value moveArgs[] = {meta::Value(0), key};
  ASSERT_TRUE(meta::callMethod(curve, "MoveKey", moveArgs, result, nullptr, &error)) << error;
  EXPECT_EQ(result, meta::Value(1));

  ASSERT_TRUE(meta::getMember(curve, "length", result, &error)) << error;
  EXPECT_EQ(result, meta::Value(2));
}

}  // namespace
}  // namespace engine
