// An optimized cutscene plays its frames without touching the heap: items firing, actions
// updating every frame and actor items on their actor included. Counted through the global
// allocator, which this file replaces for its own test program.
#include "tests/support/counting_allocator.h"

#include <gtest/gtest.h>

#include "cutscene/runtime/cutscene.h"
#include "cutscene/runtime/director_class.h"
#include "cutscene/runtime/register_types.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace {

using namespace VOvuvevuz;

int g_calls = 0;

class QuietEvent : public VOvuvevuzGlobalEvent {
 public:
  void Trigger() override { ++g_calls; }
};
class QuietAction : public VOvuvevuzGlobalAction {
 public:
  void Trigger() override {}
  void UpdateTime(float, float) override { ++g_calls; }
  void End() override {}
};
class QuietActorAction : public VOvuvevuzActorAction {
 public:
  void Trigger(engine::SceneObject*) override {}
  void UpdateTime(engine::SceneObject* actor, float, float) override { g_calls += actor != nullptr; }
  void End(engine::SceneObject*) override {}
};

class Director : public IDirectorClass {
 public:
  Director() {
    auto& r = engine::meta::Registry::get();
    r.addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
    r.addModule("tests.cutscene.alloc", [](engine::meta::Registry& reg) {
      engine::meta::ClassBuilder<QuietEvent, VOvuvevuzGlobalEvent>(reg, "tests.QuietEvent").component();
      engine::meta::ClassBuilder<QuietAction, VOvuvevuzGlobalAction>(reg, "tests.QuietAction").component();
      engine::meta::ClassBuilder<QuietActorAction, VOvuvevuzActorAction>(reg, "tests.QuietActorAction").component();
    });
    groupTracks_ = {r.find("VOvuvevuz.GlobalItemTrack")};
    actorTracks_ = {r.find("VOvuvevuz.ActorItemTrack")};
    globalItems_ = {r.find("tests.QuietEvent"), r.find("tests.QuietAction")};
    actorItems_ = {r.find("tests.QuietActorAction")};
  }
  const ClassList& GetAllowedTrackTypes(const engine::meta::Class* c) override {
    if (c && c->name() == "VOvuvevuz.DirectorGroup") return groupTracks_;
    if (c && c->name() == "VOvuvevuz.ActorTrackGroup") return actorTracks_;
    return none_;
  }
  const ClassList& GetAllowedItemTypes(const engine::meta::Class* c) override {
    if (c && c->name() == "VOvuvevuz.GlobalItemTrack") return globalItems_;
    if (c && c->name() == "VOvuvevuz.ActorItemTrack") return actorItems_;
    return none_;
  }

 private:
  ClassList groupTracks_, actorTracks_, globalItems_, actorItems_, none_;
};

TEST(CutsceneFrames, AnOptimizedCutsceneDoesNotAllocatePerFrame) {
  Director director;
  DirectorRuntimeHelper::DirectorClass = &director;
  {
    engine::World world;
    world.clock().fixedDeltaTime = 0;
    engine::SceneObject* root = world.createObject("cutscene");
    auto* cutscene = root->addComponent<Cutscene>();
    cutscene->setDuration(100);
    engine::SceneObject* d = world.createObject("director", root->transform());
    d->addComponent<DirectorGroup>();
    for (int t = 0; t < 5; ++t) {
      engine::SceneObject* track = world.createObject("track", d->transform());
      track->addComponent<GlobalItemTrack>();
      for (int i = 0; i < 20; ++i) {
        auto* ev = world.createObject("event", track->transform())->addComponent<QuietEvent>();
        ev->firetime = 0.5f + 0.05f * static_cast<float>(i);  // these fire during the counted frames
        auto* a = world.createObject("action", track->transform())->addComponent<QuietAction>();
        a->firetime = 0;
        a->duration = 50;
      }
    }
    engine::SceneObject* actor = world.createObject("hero");
    engine::SceneObject* a = world.createObject("actors", root->transform());
    a->addComponent<ActorTrackGroup>()->actor = actor->transform();
    engine::SceneObject* track = world.createObject("actor", a->transform());
    track->addComponent<ActorItemTrack>();
    auto* aa = world.createObject("move", track->transform())->addComponent<QuietActorAction>();
    aa->duration = 50;

    cutscene->Optimize();
    cutscene->Play();
    for (int i = 0; i < 5; ++i) world.step(0.05f);
    ASSERT_EQ(cutscene->State(), CutsceneState::Playing);
    const int callsBefore = g_calls;
    const long before = orvel::testing::allocationCount();
    for (int i = 0; i < 40; ++i) world.step(0.05f);
    const long allocations = orvel::testing::allocationCount() - before;
    // 100 actions and the actor action each frame, and the 100 events once each.
    EXPECT_EQ(g_calls - callsBefore, 40 * 101 + 100);
    EXPECT_EQ(allocations, 0);
  }
  DirectorRuntimeHelper::DirectorClass = nullptr;
}

}  // namespace
