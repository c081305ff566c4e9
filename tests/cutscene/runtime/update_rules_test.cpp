// The per-frame boundary rules of global and actor tracks, and jumps, milestones, stop/resume.
#include <gtest/gtest.h>

#include "timeline_fixture.h"

#include "engine/meta/class.h"

namespace cutscene_test {
namespace {

// The kind decides both the track and the item type of a rule: global kinds go on globalTrack_,
// actor kinds on actorTrack_, whose calls carry the actor's name.
enum class Kind { GlobalEvent, GlobalAction, ActorEvent, ActorAction };

struct Rule {
  Kind kind;
  // The three times are given separately, and delta need not equal now minus previous: the second
  // rule goes from -1 to 1.5 with a delta of 0 and still expects a trigger.
  float previous, now, delta;
  // The complete list of calls in order, so an empty list demands that the update calls nothing.
  std::vector<std::string> expected;
};

// Items sit at firetime 1; actions last until 2.
const std::vector<Rule> kRules = {
    // global events
    {Kind::GlobalEvent, 0.5f, 1.0f, 0.5f, {"item.Trigger"}},
    {Kind::GlobalEvent, -1.0f, 1.5f, 0.0f, {"item.Trigger"}},
    {Kind::GlobalEvent, 1.0f, 1.5f, 0.5f, {}},
    {Kind::GlobalEvent, 1.0f, 0.5f, -0.5f, {"item.Reverse"}},
    {Kind::GlobalEvent, 0.2f, 0.5f, 0.3f, {}},
    // global actions
    {Kind::GlobalAction, 0.5f, 1.0f, 0.5f, {"item.Trigger"}},
    {Kind::GlobalAction, 1.0f, 1.5f, 0.5f, {"item.UpdateTime(0.5,0.5)"}},
    {Kind::GlobalAction, 1.5f, 2.0f, 0.5f, {"item.End"}},
    {Kind::GlobalAction, 0.5f, 2.5f, 2.0f, {"item.End"}},
    {Kind::GlobalAction, 2.0f, 2.5f, 0.5f, {}},
    {Kind::GlobalAction, 3.0f, 1.5f, -1.5f, {"item.ReverseEnd"}},
    {Kind::GlobalAction, 1.5f, 0.5f, -1.0f, {"item.ReverseTrigger"}},
    {Kind::GlobalAction, 2.0f, 0.5f, -1.5f, {"item.ReverseTrigger"}},
    {Kind::GlobalAction, 1.0f, 0.5f, -0.5f, {}},
    // actor events: a previous time at or below 0 fires again
    {Kind::ActorEvent, 0.5f, 1.0f, 0.5f, {"item.Trigger(hero)"}},
    {Kind::ActorEvent, 1.0f, 1.5f, 0.5f, {}},
    {Kind::ActorEvent, 1.0f, 0.5f, -0.5f, {"item.Reverse(hero)"}},
    // actor actions: end only strictly past the end, still updated at it
    {Kind::ActorAction, 0.5f, 1.0f, 0.5f, {"item.Trigger(hero)"}},
    {Kind::ActorAction, 1.5f, 2.0f, 0.5f, {"item.UpdateTime(hero,1,0.5)"}},
    {Kind::ActorAction, 2.0f, 2.5f, 0.5f, {"item.End(hero)"}},
    {Kind::ActorAction, 1.5f, 2.5f, 1.0f, {"item.End(hero)"}},
    {Kind::ActorAction, 1.0f, 0.5f, -0.5f, {"item.ReverseTrigger(hero)"}},
    {Kind::ActorAction, 2.0f, 0.5f, -1.5f, {}},
    {Kind::ActorAction, 3.0f, 1.5f, -1.5f, {"item.ReverseEnd(hero)"}},
    {Kind::ActorAction, 2.5f, 3.0f, 0.5f, {}},
};

TEST_F(CutsceneTest, BoundaryRules) {
  makeCutscene(10);
  for (const Rule& r : kRules) {
    TimelineTrack* track = (r.kind == Kind::GlobalEvent || r.kind == Kind::GlobalAction) ? globalTrack_ : actorTrack_;
    engine::Component* item = nullptr;
    switch (r.kind) {
      case Kind::GlobalEvent: item = addItem<RecGlobalEvent>(track, "item", 1); break;
      case Kind::GlobalAction: item = addItem<RecGlobalAction>(track, "item", 1, 1); break;
      case Kind::ActorEvent: item = addItem<RecActorEvent>(track, "item", 1); break;
      case Kind::ActorAction: item = addItem<RecActorAction>(track, "item", 1, 1); break;
    }
    // Drops whatever adding the item may have recorded, so that only the update below is compared.
    calls().clear();
    // Places the track at the earlier time directly, without playing up to it, which would make
    // calls of its own.
    track->elapsedTime = r.previous;
    track->UpdateTrack(r.now, r.delta);
    EXPECT_EQ(calls(), r.expected) << "kind " << static_cast<int>(r.kind) << " from " << r.previous << " to " << r.now;
    // The track must take over the new time even when no item was called.
    EXPECT_EQ(track->elapsedTime, r.now);
    // The item has to be gone before the next rule uses the same track, or it would add its own
    // calls at firetime 1 to that rule's list.
    engine::Object::DestroyImmediate(item->sceneObject());
  }
}

TEST_F(CutsceneTest, ZeroFiretimeEventsAtStart) {
  makeCutscene(10);
  addItem<RecGlobalEvent>(globalTrack_, "g", 0);
  addItem<RecActorEvent>(actorTrack_, "a", 0);
  addItem<RecGlobalAction>(globalTrack_, "ga", 0, 1);
  // The cast gives both elements of the braced list one type, without which the loop could not
  // deduce the list's type.
  for (TimelineTrack* t : {globalTrack_, static_cast<TimelineTrack*>(actorTrack_)}) t->Initialize();
  calls().clear();
  // The global track goes first in each round, which fixes the order expected below: g, ga, a in
  // the first round, then ga, a in each of the other two, seven calls in all.
  for (int i = 0; i < 3; ++i) {
    globalTrack_->UpdateTrack(0, 0);
    actorTrack_->UpdateTrack(0, 0);
  }
  // The global event fires once (previous −1); the actor event on every update at 0; the action
  // triggers on each zero-length update at 0 through its p ≤ 0 clause.
  EXPECT_EQ(calls(), (std::vector<std::string>{"g.Trigger", "ga.Trigger", "a.Trigger(hero)", "ga.Trigger",
                                               "a.Trigger(hero)", "ga.Trigger", "a.Trigger(hero)"}));
}

// One update to time 1 passes all four firetimes, so an item missing from the calls was left out
// for its type or its inactive object, not for its time. The late event is added before the early
// one to show that the order of adding does not matter.
TEST_F(CutsceneTest, ItemsRunInFiretimeOrderAndUnlistedNeverPlay) {
  makeCutscene(10);
  addItem<RecGlobalEvent>(globalTrack_, "late", 0.8f);
  addItem<UnlistedEvent>(globalTrack_, "unlisted", 0.1f);
  addItem<RecGlobalEvent>(globalTrack_, "early", 0.2f);
  auto* hidden = addItem<RecGlobalEvent>(globalTrack_, "hidden", 0.3f);
  // This item has the same type as the two that fire and lies between them at 0.3, so only its
  // inactive object keeps it silent.
  hidden->sceneObject()->SetActive(false);
  globalTrack_->UpdateTrack(1, 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"early.Trigger", "late.Trigger"}));
}

// An optimized track scans a packed copy of its events' firetimes; it must still see what happens
// to the items after Optimize: firetimes written directly or by name, events destroyed or moved
// by an earlier event of the same pass. Its order is the one cached at Optimize, while a track
// that is not optimized sorts its items afresh at each pass.
TEST_F(CutsceneTest, OptimizedEventsSeeChangesMadeAfterOptimize) {
  makeCutscene(10);
  const engine::meta::Class* cls = engine::meta::Registry::get().find("tests.RecGlobalEvent");
  ASSERT_NE(cls, nullptr);
  const engine::meta::Field* byName = cls->findValueMember("firetime");
  ASSERT_NE(byName, nullptr);
  auto run = [&](bool optimized) {
    std::vector<RecGlobalEvent*> events;
    for (int i = 0; i < 20; ++i) events.push_back(addItem<RecGlobalEvent>(globalTrack_, "e" + std::to_string(i), 2 + 0.1f * i));
    globalTrack_->hasBeenOptimized = false;
    if (optimized) globalTrack_->Optimize();
    globalTrack_->elapsedTime = 0;
    globalTrack_->UpdateTrack(0.25f, 0.25f);  // nothing due yet; packs the firetimes
    events[3]->firetime = 0.5f;
    std::string error;
    EXPECT_TRUE(byName->set(cls->fromObject(events[17]), engine::meta::Value(0.9f), &error)) << error;
    onGlobalTrigger() = [&](VOvuvevuzGlobalEvent* ev) {
      if (ev != events[3]) return;
      engine::Object::DestroyImmediate(events[5]->sceneObject());
      events[12]->firetime = 0.7f;  // later in the list: due in this very pass
      events[1]->firetime = 0.6f;   // earlier in the list: the pass is past it
    };
    calls().clear();
    globalTrack_->UpdateTrack(1, 0.75f);
    globalTrack_->UpdateTrack(5, 4);
    std::vector<std::string> out = calls();
    onGlobalTrigger() = nullptr;
    for (size_t i = 0; i < events.size(); ++i) {
      if (i != 5) engine::Object::DestroyImmediate(events[i]->sceneObject());  // e5 is gone already
    }
    return out;
  };
  std::vector<std::string> rest;
  for (int i : {0, 2, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 18, 19}) rest.push_back("e" + std::to_string(i) + ".Trigger");
  auto then = [&rest](std::vector<std::string> first) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
  };
  // e5 is gone before its turn in both. e1, moved to 0.6, fires only in the fresh pass: its list,
  // sorted by the old firetimes, reaches e1 after e3.
  EXPECT_EQ(run(false), then({"e3.Trigger", "e17.Trigger", "e1.Trigger", "e12.Trigger"}));
  EXPECT_EQ(run(true), then({"e3.Trigger", "e12.Trigger", "e17.Trigger"}));
}

TEST_F(CutsceneTest, MultiActorGroupCallsEveryActorSkippingEmpty) {
  makeCutscene(10);
  engine::SceneObject* m = world_->createObject("multi", cutscene_->transform());
  auto* group = m->addComponent<MultiActorTrackGroup>();
  auto* b = world_->createObject("b");
  auto* c = world_->createObject("c");
  // The empty entry stands in the middle so that the update has to go on past it to b and c. The
  // calls follow the order of this list.
  group->actors = {actor_->transform(), nullptr, b->transform(), c->transform()};
  auto* track = world_->createObject("mtrack", m->transform())->addComponent<ActorItemTrack>();
  addItem<RecActorEvent>(track, "item", 1);
  track->elapsedTime = 0.5f;
  track->UpdateTrack(1, 0.5f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"item.Trigger(hero)", "item.Trigger(b)", "item.Trigger(c)"}));
}

// A jump calls events as an update would, but gives actions one SetTime with the time since their
// firetime and the length of the jump. From 0.5 to 3 that is 3 - 1 = 2 and 3 - 0.5 = 2.5; the 2 is
// not clamped to the action's duration of 1.
TEST_F(CutsceneTest, JumpsGiveActionsSetTimeOnly) {
  makeCutscene(10);
  addItem<RecGlobalEvent>(globalTrack_, "ge", 1);
  addItem<RecGlobalAction>(globalTrack_, "ga", 1, 1);
  addItem<RecActorEvent>(actorTrack_, "ae", 1);
  addItem<RecActorAction>(actorTrack_, "aa", 1, 1);
  globalTrack_->elapsedTime = 0.5f;
  actorTrack_->elapsedTime = 0.5f;
  globalTrack_->SetTime(3);
  actorTrack_->SetTime(3);
  EXPECT_EQ(calls(), (std::vector<std::string>{"ge.Trigger", "ga.SetTime(2,2.5)", "ae.Trigger(hero)",
                                               "aa.SetTime(hero,2,2.5)"}));
  calls().clear();
  // Jumps back from the 3 that the first jump left in the tracks: 0.5 - 1 = -0.5 and 0.5 - 3 =
  // -2.5. The time handed to an action can therefore be negative.
  globalTrack_->SetTime(0.5f);
  actorTrack_->SetTime(0.5f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"ge.Reverse", "ga.SetTime(-0.5,-2.5)", "ae.Reverse(hero)",
                                               "aa.SetTime(hero,-0.5,-2.5)"}));
}

TEST_F(CutsceneTest, MilestonesInBothDirections) {
  makeCutscene(10);
  addItem<RecGlobalEvent>(globalTrack_, "e", 1);
  addItem<RecGlobalAction>(globalTrack_, "a", 1, 2);
  addItem<RecActorAction>(actorTrack_, "b", 0.5f, 0.5f);
  // The event and the action both start at 1, yet that time is listed once. The action's end, 1 +
  // 2 = 3, is a milestone too.
  EXPECT_EQ(globalTrack_->GetMilestones(0, 3), (std::vector<float>{1, 3}));
  // The time started from is left out and the time arrived at is included, in either direction: 1
  // to 3 gives 3, and 3 to 1 gives 1.
  EXPECT_EQ(globalTrack_->GetMilestones(1, 3), (std::vector<float>{3}));
  EXPECT_EQ(globalTrack_->GetMilestones(3, 1), (std::vector<float>{1}));
  EXPECT_EQ(globalTrack_->GetMilestones(3, 0), (std::vector<float>{1}));
  EXPECT_EQ(actorGroup_->GetMilestones(0, 3), (std::vector<float>{0.5f, 1}));
  EXPECT_EQ(cutscene_->getMilestones(3), (std::vector<float>{0.5f, 1, 3}));
  cutscene_->runningTime = 3;
  // The cutscene works from its runningTime and closes the list with the target itself, though no
  // item starts or ends at 0.75. Going back from 3 the times come in falling order, and 0.5 lies
  // beyond the target.
  EXPECT_EQ(cutscene_->getMilestones(0.75f), (std::vector<float>{1, 0.75f}));
}

TEST_F(CutsceneTest, StopResetsOnlyActorTracks) {
  makeCutscene(10);
  addItem<RecActorEvent>(actorTrack_, "ev", 1);
  addItem<RecActorAction>(actorTrack_, "act", 1.2f, 1);
  actorTrack_->Initialize();
  EXPECT_EQ(calls(), (std::vector<std::string>{"ev.Initialize(hero)"}));
  calls().clear();
  // Lies past both firetimes and before the action's end at 2.2, so the track is stopped in the
  // middle of the action.
  actorTrack_->elapsedTime = 1.5f;
  actorTrack_->Stop();
  EXPECT_EQ(calls(), (std::vector<std::string>{"ev.Stop(hero)", "act.Stop(hero)"}));
  EXPECT_EQ(actorTrack_->elapsedTime, 0);
  globalTrack_->elapsedTime = 1.5f;
  globalTrack_->Stop();
  // Stopping a global track leaves its time where it was, unlike the actor track above, which goes
  // back to 0.
  EXPECT_EQ(globalTrack_->elapsedTime, 1.5f);
}

}  // namespace
}  // namespace cutscene_test
