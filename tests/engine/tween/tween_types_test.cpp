/*
 * Calls the tween API by name through the reflection registry, the way a script would, and checks
 * that it matches the native one. Arguments and results travel as Value objects: tweens are
 * wrapped on the way in, and fluent calls hand back a Value for the next call. Some tweens are
 * made natively by the fixture so that identity and animated values can be compared directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/meta/access.h"
#include "engine/meta/builder.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_types.h"
#include "tween_fixture.h"

namespace {

namespace meta = engine::meta;
using engine::Tween;
using meta::Value;
using tween_test::Prop;
using tween_test::TweenTest;

class TweenTypesTest : public TweenTest {
 protected:
  // Runs once before the suite's first test, since the calls below look types up in the shared
  // registry.
  static void SetUpTestSuite() { meta::Registry::get().addModule("engine.tween", &engine::registerTweenTypes); }

  static Value wrap(const std::shared_ptr<Tween>& t) { return meta::Convert<std::shared_ptr<Tween>>::to(t); }

  // A failed call is reported with the method name and error but does not stop the test; the
  // caller then gets an empty Value.
  Value call(Value& target, const char* name, std::vector<Value> args = {}) {
    Value result;
    std::string error;
    EXPECT_TRUE(meta::callMethod(target, name, args, result, nullptr, &error)) << name << ": " << error;
    return result;
  }

  Value callStatic(const char* name, std::vector<Value> args = {}) {
    const meta::Class* tweens = meta::Registry::get().find("engine.Tweens");
    Value result;
    std::string error;
    // The null check comes first, so a class that is not registered fails the test instead of
    // being dereferenced.
    EXPECT_TRUE(tweens && meta::callStatic(*tweens, name, args, result, nullptr, &error)) << name << ": " << error;
    return result;
  }
};

TEST_F(TweenTypesTest, FluentCallsReturnTheSameTween) {
  Prop x;
  auto native = to(x, 1, 1);
  Value t = wrap(native);
  Value chained = call(t, "SetEase", {Value("Linear")});
  chained = call(chained, "SetLoops", {Value(int32_t{2})});  // the loop type has a default
  chained = call(chained, "SetDelay", {Value(0.5f)});
  std::shared_ptr<Tween> back;
  ASSERT_TRUE(meta::Convert<std::shared_ptr<Tween>>::from(chained, back, nullptr));
  // Compares pointers: the chain must return the tween itself, not a copy.
  EXPECT_EQ(back, native);
  EXPECT_EQ(call(t, "Duration"), Value(2.0f));
  EXPECT_EQ(call(t, "Duration", {Value(false)}), Value(1.0f));

  int completes = 0;
  call(t, "OnComplete", {meta::Convert<std::function<void()>>::to([&] { ++completes; })});
  // 0.75 s minus the 0.5 s delay leaves 0.25 s of movement.
  step(0.25f, 3);
  EXPECT_FLOAT_EQ(x.value, 0.25f);
  EXPECT_EQ(call(t, "IsPlaying"), Value(true));
  call(t, "Kill");
  EXPECT_EQ(call(t, "IsActive"), Value(false));
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTypesTest, SequencesAndEnumsFromScripts) {
  Prop a, b;
  Value sequence = callStatic("Sequence");
  Value chained = call(sequence, "Append", {wrap(to(a, 1, 1))});
  // A setter inherited from engine.Tween still gives a sequence back, so Append follows.
  chained = call(chained, "SetLoops", {Value(int32_t{2}), Value("Yoyo")});
  chained = call(chained, "Append", {wrap(to(b, 1, 1))});
  call(chained, "AppendInterval", {Value(0.5f)});
  // 1 + 1 + 0.5 = 2.5 s a pass, twice.
  EXPECT_EQ(call(sequence, "Duration"), Value(5.0f));
  EXPECT_EQ(call(sequence, "Duration", {Value(false)}), Value(2.5f));
  // Counts the sequence alone, not its two nested tweens.
  EXPECT_EQ(callStatic("KillAll"), Value(int32_t{1}));

  const meta::Enum* ease = meta::Registry::get().findEnum("engine.Ease");
  ASSERT_NE(ease, nullptr);
  // Pins the numbers behind the names, so reordering the enum fails here.
  EXPECT_EQ(ease->valueOf("Unset"), 0);
  EXPECT_EQ(ease->valueOf("Linear"), 1);
  EXPECT_EQ(ease->valueOf("InOutBounce"), 31);
  for (const char* name : {"engine.LoopType", "engine.PathType", "engine.PathMode", "engine.ScrambleMode"}) {
    EXPECT_NE(meta::Registry::get().findEnum(name), nullptr) << name;
  }
}

}  // namespace
