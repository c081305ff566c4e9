#pragma once
// A world per test, a hand-built cutscene tree, and items that record every call they receive.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cutscene/runtime/cutscene.h"
#include "cutscene/runtime/director_class.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace cutscene_test {

using namespace VOvuvevuz;

// Every item appends "<name>.<Call>(args)" here.
std::vector<std::string>& calls();
// Runs after a RecGlobalEvent records its Trigger, with the event (cleared by SetUp).
std::function<void(VOvuvevuzGlobalEvent*)>& onGlobalTrigger();
std::string fmt(float v);

class RecGlobalEvent : public VOvuvevuzGlobalEvent {
 public:
  void Trigger() override;
  void Reverse() override;
};
class RecGlobalAction : public VOvuvevuzGlobalAction {
 public:
  void Trigger() override;
  void UpdateTime(float time, float dt) override;
  void End() override;
  void SetTime(float time, float dt) override;
  void ReverseTrigger() override;
  void ReverseEnd() override;
};
class RecActorEvent : public VOvuvevuzActorEvent {
 public:
  void Trigger(engine::SceneObject* actor) override;
  void Reverse(engine::SceneObject* actor) override;
  void Initialize(engine::SceneObject* actor) override;
  void Stop(engine::SceneObject* actor) override;
};
class RecActorAction : public VOvuvevuzActorAction {
 public:
  void Trigger(engine::SceneObject* actor) override;
  void UpdateTime(engine::SceneObject* actor, float time, float dt) override;
  void End(engine::SceneObject* actor) override;
  void SetTime(engine::SceneObject* actor, float time, float dt) override;
  void ReverseTrigger(engine::SceneObject* actor) override;
  void ReverseEnd(engine::SceneObject* actor) override;
  void Stop(engine::SceneObject* actor) override;
};
// Not listed by any registry: must never be collected.
class UnlistedEvent : public VOvuvevuzGlobalEvent {
 public:
  void Trigger() override;
};

// A registry of the test items, installed for each test.
class TestDirector : public IDirectorClass {
 public:
  TestDirector();
  const ClassList& GetAllowedTrackTypes(const engine::meta::Class* groupClass) override;
  const ClassList& GetAllowedItemTypes(const engine::meta::Class* trackClass) override;

 private:
  ClassList globalTracks_, actorTracks_, globalItems_, actorItems_, none_;
};

void registerTestTypes();

class CutsceneTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) world_->step(dt);
  }
  int linesContaining(engine::LogLevel level, const std::string& fragment) const;

  // cutscene root → "director" group → "global" track, and "actors" group → "actor" track.
  Cutscene* makeCutscene(float duration = 2);
  template <class T>
  T* addItem(TimelineTrack* track, const std::string& name, float firetime, float duration = 0) {
    engine::SceneObject* o = world_->createObject(name, track->transform());
    T* item = o->addComponent<T>();
    item->firetime = firetime;
    if constexpr (std::is_base_of_v<TimelineAction, T>) item->duration = duration;
    return item;
  }

  engine::LogCapture log_;
  std::unique_ptr<engine::World> world_;
  TestDirector director_;
  Cutscene* cutscene_ = nullptr;
  DirectorGroup* directorGroup_ = nullptr;
  TimelineTrack* globalTrack_ = nullptr;
  ActorTrackGroup* actorGroup_ = nullptr;
  ActorItemTrack* actorTrack_ = nullptr;
  engine::SceneObject* actor_ = nullptr;
};

}  // namespace cutscene_test
