#include "timeline_fixture.h"

#include <cstdio>

#include "cutscene/runtime/register_types.h"
#include "engine/meta/builder.h"

namespace cutscene_test {

std::vector<std::string>& calls() {
  static std::vector<std::string> list;
  return list;
}

std::string fmt(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

namespace {
void rec(const engine::Component& c, const std::string& what) { calls().push_back(c.sceneObject()->name() + "." + what); }
std::string on(engine::SceneObject* actor) { return actor ? actor->name() : "null"; }
}  // namespace

std::function<void(VOvuvevuzGlobalEvent*)>& onGlobalTrigger() {
  static std::function<void(VOvuvevuzGlobalEvent*)> hook;
  return hook;
}

void RecGlobalEvent::Trigger() {
  rec(*this, "Trigger");
  if (onGlobalTrigger()) onGlobalTrigger()(this);
}
void RecGlobalEvent::Reverse() { rec(*this, "Reverse"); }
void RecGlobalAction::Trigger() { rec(*this, "Trigger"); }
void RecGlobalAction::UpdateTime(float t, float dt) { rec(*this, "UpdateTime(" + fmt(t) + "," + fmt(dt) + ")"); }
void RecGlobalAction::End() { rec(*this, "End"); }
void RecGlobalAction::SetTime(float t, float dt) { rec(*this, "SetTime(" + fmt(t) + "," + fmt(dt) + ")"); }
void RecGlobalAction::ReverseTrigger() { rec(*this, "ReverseTrigger"); }
void RecGlobalAction::ReverseEnd() { rec(*this, "ReverseEnd"); }
void RecActorEvent::Trigger(engine::SceneObject* a) { rec(*this, "Trigger(" + on(a) + ")"); }
void RecActorEvent::Reverse(engine::SceneObject* a) { rec(*this, "Reverse(" + on(a) + ")"); }
void RecActorEvent::Initialize(engine::SceneObject* a) { rec(*this, "Initialize(" + on(a) + ")"); }
void RecActorEvent::Stop(engine::SceneObject* a) { rec(*this, "Stop(" + on(a) + ")"); }
void RecActorAction::Trigger(engine::SceneObject* a) { rec(*this, "Trigger(" + on(a) + ")"); }
void RecActorAction::UpdateTime(engine::SceneObject* a, float t, float dt) {
  rec(*this, "UpdateTime(" + on(a) + "," + fmt(t) + "," + fmt(dt) + ")");
}
void RecActorAction::End(engine::SceneObject* a) { rec(*this, "End(" + on(a) + ")"); }
void RecActorAction::SetTime(engine::SceneObject* a, float t, float dt) {
  rec(*this, "SetTime(" + on(a) + "," + fmt(t) + "," + fmt(dt) + ")");
}
void RecActorAction::ReverseTrigger(engine::SceneObject* a) { rec(*this, "ReverseTrigger(" + on(a) + ")"); }
void RecActorAction::ReverseEnd(engine::SceneObject* a) { rec(*this, "ReverseEnd(" + on(a) + ")"); }
void RecActorAction::Stop(engine::SceneObject* a) { rec(*this, "Stop(" + on(a) + ")"); }
void UnlistedEvent::Trigger() { rec(*this, "Trigger"); }

namespace {
void registerTypes(engine::meta::Registry& r) {
  using engine::meta::ClassBuilder;
  ClassBuilder<RecGlobalEvent, VOvuvevuzGlobalEvent>(r, "tests.RecGlobalEvent").component();
  ClassBuilder<RecGlobalAction, VOvuvevuzGlobalAction>(r, "tests.RecGlobalAction").component();
  ClassBuilder<RecActorEvent, VOvuvevuzActorEvent>(r, "tests.RecActorEvent").component();
  ClassBuilder<RecActorAction, VOvuvevuzActorAction>(r, "tests.RecActorAction").component();
  ClassBuilder<UnlistedEvent, VOvuvevuzGlobalEvent>(r, "tests.UnlistedEvent").component();
}
const engine::meta::Class* cls(const char* name) { return engine::meta::Registry::get().find(name); }
}  // namespace

void registerTestTypes() {
  engine::meta::Registry::get().addModule("cutscene.runtime", &orvel::registerCutsceneRuntimeTypes);
  engine::meta::Registry::get().addModule("cutscene.runtime.tests", &registerTypes);
}

TestDirector::TestDirector() {
  registerTestTypes();
  globalTracks_ = {cls("VOvuvevuz.GlobalItemTrack")};
  actorTracks_ = {cls("VOvuvevuz.ActorItemTrack")};
  globalItems_ = {cls("tests.RecGlobalEvent"), cls("tests.RecGlobalAction")};
  actorItems_ = {cls("tests.RecActorEvent"), cls("tests.RecActorAction"), cls("tests.RecGlobalEvent"),
                 cls("tests.RecGlobalAction")};
}

const ClassList& TestDirector::GetAllowedTrackTypes(const engine::meta::Class* c) {
  if (c && c->name() == "VOvuvevuz.DirectorGroup") return globalTracks_;
  if (c && (c->name() == "VOvuvevuz.ActorTrackGroup" || c->name() == "VOvuvevuz.MultiActorTrackGroup")) {
    return actorTracks_;
  }
  return none_;
}

const ClassList& TestDirector::GetAllowedItemTypes(const engine::meta::Class* c) {
  if (c && c->name() == "VOvuvevuz.GlobalItemTrack") return globalItems_;
  if (c && c->name() == "VOvuvevuz.ActorItemTrack") return actorItems_;
  return none_;
}

void CutsceneTest::SetUp() {
  engine::Log::setStderrLevel(engine::LogLevel::Exception);
  calls().clear();
  onGlobalTrigger() = nullptr;
  world_ = std::make_unique<engine::World>();
  world_->clock().maximumDeltaTime = 1;
  DirectorRuntimeHelper::DirectorClass = &director_;
}

void CutsceneTest::TearDown() {
  onGlobalTrigger() = nullptr;
  world_.reset();
  DirectorRuntimeHelper::DirectorClass = nullptr;
  for (const auto& line : log_.lines()) {
    if (line.level >= engine::LogLevel::Error) ADD_FAILURE() << "unexpected error logged: " << line.text;
  }
  engine::Log::setStderrLevel(engine::LogLevel::Info);
}

int CutsceneTest::linesContaining(engine::LogLevel level, const std::string& fragment) const {
  int n = 0;
  for (const auto& line : log_.lines()) n += line.level == level && line.text.find(fragment) != std::string::npos;
  return n;
}

Cutscene* CutsceneTest::makeCutscene(float duration) {
  engine::SceneObject* root = world_->createObject("cutscene");
  cutscene_ = root->addComponent<Cutscene>();
  cutscene_->setDuration(duration);
  engine::SceneObject* d = world_->createObject("director", root->transform());
  directorGroup_ = d->addComponent<DirectorGroup>();
  globalTrack_ = world_->createObject("global", d->transform())->addComponent<GlobalItemTrack>();
  actor_ = world_->createObject("hero");
  engine::SceneObject* a = world_->createObject("actors", root->transform());
  actorGroup_ = a->addComponent<ActorTrackGroup>();
  actorGroup_->actor = actor_->transform();
  actorTrack_ = world_->createObject("actor", a->transform())->addComponent<ActorItemTrack>();
  return cutscene_;
}

}  // namespace cutscene_test
