/*
 * Plays tween sequences in a world stepped by hand and checks when nested tweens and callbacks
 * run, what values they leave, and who controls them. A test builds a sequence through chained
 * calls, moves time on with run, then compares values, set counts or logged events. The helper
 * closures write to one log stamped with the fixture's own clock, so order and time are checked
 * together. Step sizes are binary fractions, which lets times be compared exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/tween/tween.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using tween_test::Prop;
using tween_test::TweenTest;

class SequenceTest : public TweenTest {
 protected:
  // A linear tween that logs its start and completion with the time they happened.
  std::shared_ptr<Tween> logged(const std::string& name, Prop& p, float end, float duration) {
    auto t = to(p, end, duration);
    t->SetEase(Ease::Linear)
        .OnStart([this, name] { note(name + " start"); })
        .OnComplete([this, name] { note(name + " done"); });
    return t;
  }
  std::shared_ptr<Tween> linear(Prop& p, float end, float duration) {
    auto t = to(p, end, duration);
    t->SetEase(Ease::Linear);
    return t;
  }
  // The closure holds its own copy of the text, so a temporary string may be passed, but it also
  // holds the fixture pointer.
  std::function<void()> noting(const std::string& what) {
    return [this, what] { note(what); };
  }
  void note(const std::string& what) { log.push_back(std::to_string(now) + " " + what); }
  // The clock moves before the world does, so a callback raised in a frame is stamped with the
  // time at that frame's end. Advancing with step instead would leave the stamps behind.
  void run(float dt, int frames) {
    for (int i = 0; i < frames; ++i) {
      now += dt;
      world.step(dt);
    }
  }
  float now = 0;
  std::vector<std::string> log;
};

TEST_F(SequenceTest, PlacesTweensAndCallbacksOnOneTimeline) {
  Prop x, y, z;
  auto s = engine::Tweens::Sequence();
  s->Append(logged("A", x, 1, 1))                 // 0 .. 1
      .Join(logged("B", y, 1, 0.5f))              // 0 .. 0.5
      .AppendCallback(noting("cb1"))              // 1
      .AppendInterval(0.5f)                       // 1 .. 1.5 empty
      .Append(logged("C", x, 2, 1))               // 1.5 .. 2.5, starts from A's end
      .Insert(0.25f, logged("D", z, 1, 0.25f))    // 0.25 .. 0.5
      .InsertCallback(0, noting("cb0"))
      .PrependInterval(0.25f);                    // everything 0.25 later
  s->OnComplete(noting("sequence done"));
  // C ends at 2.5, and the prepended 0.25 shifts it to 2.75.
  EXPECT_EQ(s->Duration(), 2.75f);
  EXPECT_EQ(engine::Tweens::activeCount(), 1);  // the nested tweens are the sequence's

  run(0.125f, 2);
  EXPECT_EQ(x.sets, 1);  // A started at 0.25 and has not moved yet
  // Ten frames in all reach 1.25, which is A's end: 0.25 shift plus 1 s.
  run(0.125f, 8);        // 1.25
  EXPECT_EQ(x.value, 1.0f);
  EXPECT_EQ(y.value, 1.0f);
  EXPECT_EQ(z.value, 1.0f);
  run(0.125f, 14);       // past the end
  EXPECT_EQ(x.value, 2.0f);
  EXPECT_FALSE(s->IsActive());
  // Entries with equal times also pin the order within a frame: cb0 was inserted at 0 after A and
  // B were added, so it follows them, and A completes before cb1 at 1.25.
  EXPECT_EQ(log, (std::vector<std::string>{
                     "0.250000 A start", "0.250000 B start", "0.250000 cb0", "0.500000 D start",
                     "0.750000 B done", "0.750000 D done", "1.250000 A done", "1.250000 cb1",
                     "1.750000 C start", "2.750000 C done", "2.750000 sequence done"}));
}

TEST_F(SequenceTest, NestedTweensFollowTheSequenceOnly) {
  Prop x;
  auto inner = to(x, 1, 1);
  inner->SetEase(Ease::Linear);
  auto s = engine::Tweens::Sequence();
  s->Append(inner);
  s->Pause();
  run(0.25f, 2);
  // Zero sets shows that the paused sequence holds the tween back and that the world does not step
  // it directly either.
  EXPECT_EQ(x.sets, 0);
  inner->Kill();  // a nested tween takes its orders from the sequence
  EXPECT_TRUE(inner->IsActive());
  s->Play();
  run(0.25f, 2);
  EXPECT_FLOAT_EQ(x.value, 0.5f);
  s->Kill();
  EXPECT_FALSE(inner->IsActive());
}

// One pass lasts 2 s and a sample is taken each 0.5 s, so the fourth sample falls on the boundary:
// Restart already shows 0 there, Yoyo still 2. The last Restart sample is 2 because no pass
// follows.
TEST_F(SequenceTest, LoopsReplayTheTimeline) {
  struct Case {
    LoopType type;
    std::vector<float> values;  // x after each half second
  };
  const Case cases[] = {
      // Restart: rewound at the boundary, so that frame shows the new pass.
      {LoopType::Restart, {0.5f, 1, 1.5f, 0, 0.5f, 1, 1.5f, 2}},
      // Yoyo: the second pass runs back.
      {LoopType::Yoyo, {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0}},
  };
  for (const Case& c : cases) {
    Prop x;
    int hits = 0;
    auto s = engine::Tweens::Sequence();
    // The second tween gives no start value; it picks up x at 1, where the first leaves it.
    s->Append(linear(x, 1, 1)).AppendCallback([&] { ++hits; }).Append(linear(x, 2, 1));
    s->SetLoops(2, c.type);
    std::vector<float> seen;
    for (size_t i = 0; i < c.values.size(); ++i) {
      run(0.25f, 2);
      seen.push_back(x.value);
    }
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.values[i], 1e-5f) << int(c.type) << " " << i;
    EXPECT_EQ(hits, 2) << "once per pass, in either direction";
    EXPECT_FALSE(s->IsActive());
  }
}

TEST_F(SequenceTest, SequencesNestAndRewindTogether) {
  Prop x, y;
  int innerCallbacks = 0;
  auto inner = engine::Tweens::Sequence();
  inner->Append(linear(x, 1, 0.5f)).AppendCallback([&] { ++innerCallbacks; }).Append(linear(y, 1, 0.5f));
  auto outer = engine::Tweens::Sequence();
  outer->AppendInterval(0.5f).Append(inner).SetLoops(2);
  // The inner sequence takes 1 s, so a pass is 0.5 + 1 = 1.5 s, and two passes make 3.
  EXPECT_EQ(outer->Duration(), 3.0f);
  run(0.25f, 4);  // 1.0: inner is half way
  EXPECT_EQ(x.value, 1.0f);
  EXPECT_EQ(y.value, 0.0f);
  EXPECT_EQ(innerCallbacks, 1);
  run(0.25f, 2);  // 1.5: the second pass starts with everything rewound
  EXPECT_EQ(x.value, 0.0f);
  EXPECT_EQ(y.value, 0.0f);
  run(0.25f, 6);
  EXPECT_EQ(x.value, 1.0f);
  EXPECT_EQ(y.value, 1.0f);
  // One call per pass: rewinding the inner sequence at 1.5 adds none.
  EXPECT_EQ(innerCallbacks, 2);
  EXPECT_FALSE(inner->IsActive());
}

TEST_F(SequenceTest, KillAndCompleteReachTheNestedTweens) {
  Prop a, b;
  int nestedKills = 0;
  auto first = to(a, 1, 1);
  first->OnKill([&] { ++nestedKills; });
  auto s = engine::Tweens::Sequence();
  s->Append(first).Append(to(b, 3, 1));
  run(0.25f, 1);
  // Passing true completes before killing, so the half-run first tween and the untouched second
  // one both land on their ends.
  s->Kill(true);
  EXPECT_EQ(a.value, 1.0f);
  EXPECT_EQ(b.value, 3.0f);  // never reached by time: started by the jump to the end
  EXPECT_EQ(nestedKills, 1);
  EXPECT_FALSE(first->IsActive());
}

TEST_F(SequenceTest, ACallbackMayKillItsSequence) {
  Prop x;
  std::shared_ptr<Sequence> s = engine::Tweens::Sequence();
  // The callback and the tween both sit at time 0. The kill comes from inside the sequence's own
  // advance and must stop it before the tween writes x.
  s->AppendCallback([&] { s->Kill(); }).Append(to(x, 1, 1));
  run(0.25f, 4);
  EXPECT_FALSE(s->IsActive());
  EXPECT_EQ(x.sets, 0);
}

TEST_F(SequenceTest, RejectsTweensItCannotOwn) {
  // This local hides the fixture's log of the same name.
  engine::LogCapture log;
  Prop x;
  auto started = to(x, 1, 1);
  run(0.25f, 1);
  auto s = engine::Tweens::Sequence();
  auto fresh = to(x, 2, 1);
  // Just the first fresh is accepted. The four warnings are for a tween already running, a repeat,
  // the sequence itself and null.
  s->Append(started).Append(fresh).Append(fresh).Append(s).Append(nullptr);
  EXPECT_EQ(s->size(), 1u);
  EXPECT_EQ(log.count(engine::LogLevel::Warning), 4);
  EXPECT_TRUE(started->IsActive());  // still running on its own
  auto other = engine::Tweens::Sequence();
  other->Append(s);
  s->Append(to(x, 3, 1));  // s is nested now: its length is fixed
  EXPECT_EQ(s->size(), 1u);
}

}  // namespace
