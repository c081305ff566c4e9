/*
 * Checks single tweens: timing, easing, loops, delays, handler order, killing, seeking, and the
 * value types they can animate. Most tests create a tween on a local value, step the world by
 * quarter seconds and compare the value with one worked out by hand. Linear easing is set wherever
 * the value should equal the elapsed fraction. The tweened values and counters are captured by
 * reference, so they have to outlive the steps that use them. The last two tests manage their own
 * worlds to check which world owns a tween.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::Tweens::To;
using tween_test::Prop;
using tween_test::TweenTest;

TEST_F(TweenTest, ReachesItsEndExactlyAndCompletesOnceOnThatFrame) {
  // Neither 0.1 nor 0.7 is exact in binary, so adding the scaled difference could miss the end by
  // a rounding step. The later exact comparison needs the final frame to give the end value
  // itself.
  Prop x{0.1f};
  std::vector<std::string> events;
  float seenAtComplete = 0;
  auto t = to(x, 0.7f, 1.0f);
  t->SetEase(Ease::Linear)
      .OnStart([&] { events.push_back("start"); })
      .OnUpdate([&] { events.push_back("update"); })
      .OnStepComplete([&] { events.push_back("step"); })
      .OnComplete([&] {
        events.push_back("complete");
        seenAtComplete = x.value;
      })
      .OnKill([&] { events.push_back("kill"); });
  EXPECT_EQ(x.sets, 0);  // nothing happens before the first tween step

  step(0.25f, 3);
  // Three quarters of the way: 0.1 + 0.6 * 0.75 = 0.55.
  EXPECT_NEAR(x.value, 0.55f, 1e-6f);
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "update", "update"}));

  step(0.25f);
  EXPECT_EQ(x.value, 0.7f);
  EXPECT_EQ(seenAtComplete, 0.7f);
  // The last frame still sends its update first, then step, complete and kill, in that order.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "update", "update", "update", "update", "step",
                                              "complete", "kill"}));
  EXPECT_FALSE(t->IsActive());  // auto-killed
  EXPECT_TRUE(t->IsComplete());

  // A foreign value is planted to show that a finished tween writes nothing more.
  x.value = 5;
  step(0.25f, 2);
  EXPECT_EQ(x.value, 5.0f);
  EXPECT_EQ(events.size(), 8u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  Prop x;
  to(x, 1, 1);
  step(0.25f, 2);
  // Out-quad at half time gives 1 - (1 - 0.5)^2 = 0.75, where linear would give 0.5.
  EXPECT_NEAR(x.value, 0.75f, 1e-6f);
}

// Runs a given function during the update phase, one time. The exchange empties the member before
// the call, so the function is not repeated next frame and may itself store a new one.
struct Maker : engine::Behaviour {
  std::function<void()> once;
  void update() override {
    if (once) std::exchange(once, nullptr)();
  }
};

TEST_F(TweenTest, FirstAdvanceFollowsWhereInTheFrameTheTweenWasMade) {
  // Made in an update: advanced in the same frame's tween step.
  Prop a;
  auto* maker = world.createObject("maker")->addComponent<Maker>();
  maker->once = [&] { to(a, 1, 1)->SetEase(Ease::Linear); };
  // Updates run before the tween step, so the new tween gets this frame's full 0.25.
  step(0.25f);
  EXPECT_FLOAT_EQ(a.value, 0.25f);

  // Made by a handler during the tween step: first advanced in the next frame.
  Prop b, c;
  // b lasts exactly one frame, so its completion handler creates c while the tweens are being
  // stepped.
  to(b, 1, 0.25f)->OnComplete([&] { to(c, 1, 1)->SetEase(Ease::Linear); });
  step(0.25f);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(c.sets, 0);
  step(0.25f);
  EXPECT_FLOAT_EQ(c.value, 0.25f);
}

TEST_F(TweenTest, DelayThenReadsStartValuesAndCarriesTheRemainder) {
  Prop x;
  int starts = 0;
  auto t = to(x, 1, 1);
  // The delay is not a multiple of the step: after two frames 0.5 s have passed, 0.125 s more than
  // the delay, and that rest must count towards the tween.
  t->SetEase(Ease::Linear).SetDelay(0.375f).OnStart([&] { ++starts; });
  step(0.25f);
  EXPECT_EQ(x.sets, 0);
  x.value = 0.5f;  // changed during the delay: the tween starts from here
  step(0.25f);     // 0.125 s past the delay
  EXPECT_EQ(starts, 1);
  // From 0.5 to 1, an eighth of the way: 0.5625.
  EXPECT_FLOAT_EQ(x.value, 0.5f + 0.5f * 0.125f);
  // Elapsed time leaves the delay out.
  EXPECT_FLOAT_EQ(t->Elapsed(), 0.125f);
  step(0.25f, 4);
  EXPECT_EQ(x.value, 1.0f);
  EXPECT_EQ(starts, 1);
}

struct LoopCase {
  LoopType type;
  std::vector<float> values;  // after each quarter second
};

TEST_F(TweenTest, Loops) {
  // Two loops of 1 s, sampled eight times. At the fourth sample Restart has already gone back to
  // 0, while Yoyo and Incremental stand at 1; Incremental then carries on from 1 to 2.
  const LoopCase cases[] = {
      {LoopType::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 1}},
      {LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}},
      {LoopType::Incremental, {0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2}},
  };
  for (const LoopCase& c : cases) {
    Prop x;
    int steps = 0;
    int completes = 0;
    auto t = to(x, 1, 1);
    t->SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] {
      ++completes;
    });
    // The duration covers all loops unless false is passed, which gives the length of one.
    EXPECT_EQ(t->Duration(), 2.0f);
    EXPECT_EQ(t->Duration(false), 1.0f);
    std::vector<float> seen;
    for (int i = 0; i < 8; ++i) {
      step(0.25f);
      seen.push_back(x.value);
      // The fifth step is at 1.25 s: one loop done and 0.25 s into the next.
      if (i == 4) {
        EXPECT_EQ(t->CompletedLoops(), 1);
        EXPECT_FLOAT_EQ(t->Elapsed(false), 0.25f);
      }
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.values[i], 1e-6f) << int(c.type) << " " << i;
    EXPECT_EQ(x.value, c.values.back());  // the last value is exact
    // The step handler fires at the end of both loops, the last included, but completion fires
    // once.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilCompletedOnTheCurrentLoop) {
  Prop x;
  int steps = 0;
  int completes = 0;
  auto t = to(x, 1, 0.5f);
  t->SetEase(Ease::Linear).SetLoops(-1, LoopType::Incremental).OnStepComplete([&] { ++steps; }).OnComplete([&] {
    ++completes;
  });
  EXPECT_TRUE(std::isinf(t->Duration()));
  // 2.25 / 0.5 = 4.5 loops, and each adds 1 to x, so x is 4.5 after four finished loops.
  step(0.25f, 9);  // 2.25 s: loop 5 under way
  EXPECT_EQ(steps, 4);
  EXPECT_FLOAT_EQ(x.value, 4.5f);
  // With no last loop to jump to, Complete goes to the end of the current one, the fifth, so x
  // becomes 5.
  t->Complete();
  EXPECT_EQ(x.value, 5.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenTest, TimeScaleSlowsGameTimeTweensOnly) {
  engine::Time::setTimeScale(0.5f);
  Prop scaled, independent;
  auto a = to(scaled, 1, 1);
  a->SetEase(Ease::Linear);
  auto b = to(independent, 1, 1);
  // Passing true makes this tween ignore the time scale. After four steps it has run its full 1 s
  // while the other has had 1 * 0.5 = 0.5 s.
  b->SetEase(Ease::Linear).SetUpdate(true);
  step(0.25f, 4);
  EXPECT_FLOAT_EQ(scaled.value, 0.5f);
  EXPECT_EQ(independent.value, 1.0f);
  EXPECT_TRUE(b->IsComplete());
  step(0.25f, 4);
  EXPECT_EQ(scaled.value, 1.0f);
  EXPECT_TRUE(a->IsComplete());
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  Prop a, b;
  int completes = 0, kills = 0;
  auto ta = to(a, 1, 1);
  ta->SetEase(Ease::Linear).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  auto tb = to(b, 1, 1);
  tb->OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
  step(0.25f);

  // A plain kill leaves the value where it is and calls the kill handler but not the completion
  // one.
  ta->Kill();
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_FALSE(ta->IsActive());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  ta->Kill(true);  // once killed, nothing more
  EXPECT_EQ(kills, 1);

  // Kill with true goes to the end first, so both handlers of this tween are called.
  tb->Kill(true);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 2);
  step(0.25f);
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

TEST_F(TweenTest, KillByTargetAndKillAll) {
  auto* hero = world.createObject("hero");
  auto* other = world.createObject("other");
  Prop a, b, c;
  to(a, 1, 1)->SetTarget(hero);
  to(b, 1, 1)->SetTarget(hero);
  to(c, 1, 1)->SetTarget(other);
  EXPECT_EQ(engine::Tweens::activeCount(), 3);
  // The return value is the number of tweens killed. Neither had been stepped yet, and completing
  // still brings both to their ends.
  EXPECT_EQ(engine::Tweens::Kill(hero, true), 2);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(engine::Tweens::activeCount(), 1);
  EXPECT_EQ(engine::Tweens::Kill(hero), 0);
  EXPECT_EQ(engine::Tweens::KillAll(), 1);
  // KillAll did not complete the tween, so its setter was never called.
  EXPECT_EQ(c.sets, 0);
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsKilledAtItsNextUpdate) {
  auto* panel = world.createObject("panel");
  Prop x;
  int kills = 0;
  auto t = to(x, 1, 1);
  t->SetTarget(panel).OnKill([&] { ++kills; });
  step(0.25f);
  const int sets = x.sets;
  // Destruction is deferred, so the coming frame still moves the tween. Afterwards target() is
  // null although the tween is active, and the frame after that kills it without another set.
  engine::Object::Destroy(panel);  // gone at the end of this frame, after the tween step
  step(0.25f);
  EXPECT_TRUE(t->IsActive());
  EXPECT_EQ(t->target(), nullptr);
  step(0.25f);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(x.sets, sets + 1);  // the frame the target was still alive
}

TEST_F(TweenTest, HandlersMayKillTheirTweenOrThrow) {
  engine::LogCapture log;
  Prop a, b, c;
  int updates = 0, kills = 0;
  std::shared_ptr<Tween> ta = to(a, 1, 1);
  // The handler reaches the tween through the outer pointer, captured by reference, and kills it
  // in the middle of its own update. The count must then stay at 2 although four frames are
  // stepped.
  ta->OnUpdate([&] {
    if (++updates == 2) ta->Kill();
  });
  ta->OnKill([&] { ++kills; });
  auto tb = to(b, 1, 1);
  tb->OnUpdate([] { throw std::runtime_error("boom"); });
  auto tc = to(c, 1, 1);
  step(0.25f, 4);
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(ta->IsActive());
  // The throwing handler is logged every time; its tween and the others go on.
  EXPECT_EQ(b.value, 1.0f);
  EXPECT_EQ(c.value, 1.0f);
  // One entry for each of the four updates.
  EXPECT_EQ(log.count(engine::LogLevel::Exception), 4);
  EXPECT_TRUE(log.contains("boom"));
}

TEST_F(TweenTest, ReplacingAHandlerFromInsideItIsSafe) {
  Prop x;
  std::vector<int> calls;
  std::shared_ptr<Tween> t = to(x, 1, 1);
  // The captured string belongs to the closure that is running. If assigning the new handler
  // destroyed that closure at once, the size read below would come from a dead object. The first
  // frame records 64, the next two record 2 from the replacement.
  t->OnUpdate([&calls, &t, big = std::string(64, 'x')] {
    t->OnUpdate([&calls] { calls.push_back(2); });
    calls.push_back(static_cast<int>(big.size()));  // this handler's captures are still there
  });
  step(0.25f, 3);
  EXPECT_EQ(calls, (std::vector<int>{64, 2, 2}));
}

// Unlike a throwing update handler, a throwing setter ends its tween, so four frames log a single
// exception.
TEST_F(TweenTest, ThrowingSetterKillsOnlyItsTween) {
  engine::LogCapture log;
  Prop ok;
  auto bad = engine::Tweens::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter"); }, 1, 1);
  to(ok, 1, 1);
  step(0.25f, 4);
  EXPECT_FALSE(bad->IsActive());
  EXPECT_EQ(ok.value, 1.0f);
  EXPECT_EQ(log.count(engine::LogLevel::Exception), 1);
}

TEST_F(TweenTest, SnappingRoundsToWholeUnits) {
  Prop x;
  engine::Vector3 v;
  to(x, 10, 1)->SetEase(Ease::Linear).SetSnapping(true);
  To([&] { return v; }, [&](const engine::Vector3& p) { v = p; }, engine::Vector3(10, -10, 4), 1)
      ->SetEase(Ease::Linear)
      .SetSnapping(true);
  // Unrounded, x is 1.25 and the vector is (1.25, -1.25, 0.5). The step is a binary fraction, so
  // 0.5 is an exact half and tests the rounding rule.
  step(0.125f);  // an eighth of the way
  EXPECT_EQ(x.value, 1.0f);
  EXPECT_EQ(v, engine::Vector3(1, -1, 1));  // halves round away from zero
  // At 0.375 the third component is 4 * 0.375 = 1.5, which rounds to 2.
  step(0.125f, 2);  // 3.75
  EXPECT_EQ(x.value, 4.0f);
  EXPECT_EQ(v, engine::Vector3(4, -4, 2));
}

TEST_F(TweenTest, FromAndRelative) {
  Prop x{5};
  // From turns the tween round: it runs from the given 1 to the value x had, 5, so half way is 3.
  to(x, 1, 1)->SetEase(Ease::Linear).From();
  EXPECT_EQ(x.value, 1.0f);  // jumps to the given value at once
  step(0.25f, 2);
  EXPECT_FLOAT_EQ(x.value, 3.0f);
  step(0.25f, 2);
  EXPECT_EQ(x.value, 5.0f);

  Prop y{2};
  // Relative makes 3 an offset: the end is 4 + 3 = 7. Five steps cover the 0.25 s delay and the 1
  // s run.
  to(y, 3, 1)->SetRelative().SetDelay(0.25f);
  y.value = 4;  // the end is worked out from the value when the tween starts
  step(0.25f, 5);
  EXPECT_EQ(y.value, 7.0f);

  engine::Color c(1, 0.5f, 0, 0.25f);
  engine::Tweens::ToAlpha([&] { return c; }, [&](const engine::Color& v) { c = v; }, 1, 1)->SetEase(Ease::Linear);
  step(0.25f);
  // Changed between two steps: the tween must read the colour again for each write, since writing
  // back a stored one would undo this.
  c.g = 0.9f;  // other channels are left to whoever else changes them
  step(0.25f);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 0.9f);
  // Half way from 0.25 to 1 is 0.625.
  EXPECT_FLOAT_EQ(c.a, 0.625f);
}

TEST_F(TweenTest, PausePlayGotoRestart) {
  Prop x;
  int completes = 0;
  auto t = to(x, 1, 1);
  // Without auto-kill the tween stays active after completing, which the Restart further down
  // relies on.
  t->SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completes; });
  step(0.25f);
  t->Pause();
  step(0.25f, 2);
  EXPECT_FLOAT_EQ(x.value, 0.25f);
  EXPECT_FALSE(t->IsPlaying());
  t->Play();
  step(0.25f);
  EXPECT_FLOAT_EQ(x.value, 0.5f);

  t->Goto(0.875f);  // jumps and pauses
  EXPECT_FLOAT_EQ(x.value, 0.875f);
  step(0.25f);
  EXPECT_FLOAT_EQ(x.value, 0.875f);
  // The second argument keeps it playing after the jump, so one step brings 0.125 + 0.25 = 0.375.
  t->Goto(0.125f, true);
  step(0.25f);
  EXPECT_FLOAT_EQ(x.value, 0.375f);

  t->Complete();
  EXPECT_EQ(x.value, 1.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_TRUE(t->IsActive());  // auto-kill off
  // Restart rewinds the value at once, before a step, and sets the tween playing again, so it
  // completes a second time.
  t->Restart();
  EXPECT_EQ(x.value, 0.0f);
  step(0.25f, 4);
  EXPECT_EQ(x.value, 1.0f);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, OtherVectorAndRotationTypes) {
  engine::Vector2 v2;
  engine::Vector4 v4;
  engine::Color col = engine::Color::black();
  engine::Quaternion q;
  To([&] { return v2; }, [&](const engine::Vector2& v) { v2 = v; }, engine::Vector2(2, 4), 1)->SetEase(Ease::Linear);
  To([&] { return v4; }, [&](const engine::Vector4& v) { v4 = v; }, engine::Vector4(4, 0, 0, 8), 1)
      ->SetEase(Ease::Linear);
  To([&] { return col; }, [&](const engine::Color& c) { col = c; }, engine::Color::white(), 1)->SetEase(Ease::Linear);
  To([&] { return q; }, [&](const engine::Quaternion& r) { q = r; }, engine::Quaternion::Euler(0, 90, 0), 1)
      ->SetEase(Ease::Linear);
  // Half way for all of them. The colour's alpha stays 1 because black and white are both opaque.
  step(0.25f, 2);
  EXPECT_TRUE(approximately(v2, engine::Vector2(1, 2)));
  EXPECT_TRUE(approximately(v4, engine::Vector4(2, 0, 0, 4)));
  EXPECT_TRUE(approximately(col, engine::Color(0.5f, 0.5f, 0.5f, 1)));
  EXPECT_TRUE(approximately(q, engine::Quaternion::Euler(0, 45, 0)));
  step(0.25f, 2);
  // The end rotation is compared exactly, unlike the half-way values.
  EXPECT_EQ(q, engine::Quaternion::Euler(0, 90, 0));
}

TEST(TweenWorldTest, TweensDieWithTheirWorldAndANewWorldRunsItsOwn) {
  // The optional builds both worlds in the same storage, so they share an address. Tweens tied to
  // a world merely by its address would pass from the old world to the new.
  std::optional<engine::World> world;
  Prop old, fresh;
  world.emplace();
  auto stale = engine::Tweens::To(old.getter(), old.setter(), 1, 1);
  // Destroyed before it ever stepped, and a new world in the very same place.
  world.reset();
  EXPECT_FALSE(stale->IsActive());
  world.emplace();
  auto t = engine::Tweens::To(fresh.getter(), fresh.setter(), 1, 1);
  t->SetEase(Ease::Linear);
  EXPECT_EQ(engine::Tweens::activeCount(), 1);
  world->step(0.25f);
  EXPECT_FLOAT_EQ(fresh.value, 0.25f);
  EXPECT_EQ(old.sets, 0);
  world.reset();
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(engine::Tweens::activeCount(), 0);
}

TEST(TweenWorldTest, EachWorldStepsOnlyItsTweens) {
  engine::World outer;
  Prop a, b;
  engine::Tweens::To(a.getter(), a.setter(), 1, 1)->SetEase(Ease::Linear);
  {
    engine::World inner;
    // Made while the inner world exists, so it belongs to that one, although the outer world is
    // still alive.
    engine::Tweens::To(b.getter(), b.setter(), 1, 1)->SetEase(Ease::Linear);
    inner.step(0.25f);
    EXPECT_EQ(a.sets, 0);
    EXPECT_FLOAT_EQ(b.value, 0.25f);
  }
  outer.step(0.25f);
  EXPECT_FLOAT_EQ(a.value, 0.25f);
  // Unchanged: stepping the outer world does not move a tween whose world is gone.
  EXPECT_FLOAT_EQ(b.value, 0.25f);
}

}  // namespace
