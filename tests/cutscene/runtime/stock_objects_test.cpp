// Actor and global items on positions, transforms, scene objects, behaviours and messages: what
// each does to the stage forward and backward, and the records the cutscene restores.
#include "cutscene/runtime/stock_objects.h"
#include "engine/anim/particle_system.h"
#include "engine/meta/builder.h"
#include "stock_fixture.h"

namespace cutscene_test {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// Receives messages by reflection and records them.
class MessageReceiver : public engine::Behaviour {
 public:
  void Cue() { calls().push_back("Cue"); }
  void TakeInt(int v) { calls().push_back("TakeInt(" + std::to_string(v) + ")"); }
  void TakeString(std::string v) { calls().push_back("TakeString(" + v + ")"); }
  void TakeBool(bool v) { calls().push_back(std::string("TakeBool(") + (v ? "true" : "false") + ")"); }
};
class Switchable : public engine::Behaviour {};

void registerReceivers(engine::meta::Registry& r) {
  using engine::meta::arg;
  engine::meta::ClassBuilder<MessageReceiver, engine::Behaviour>(r, "tests.MessageReceiver")
      .method("Cue", &MessageReceiver::Cue)
      .method("TakeInt", &MessageReceiver::TakeInt, {arg("v")})
      .method("TakeString", &MessageReceiver::TakeString, {arg("v")})
      .method("TakeBool", &MessageReceiver::TakeBool, {arg("v")})
      .component();
  engine::meta::ClassBuilder<Switchable, engine::Behaviour>(r, "tests.Switchable").component();
}

class ObjectItemsTest : public StockTest {
 protected:
  static void SetUpTestSuite() {
    StockTest::SetUpTestSuite();
    engine::meta::Registry::get().addModule("tests.stock.receivers", &registerReceivers);
  }
  void SetUp() override {
    StockTest::SetUp();
    makeCutscene(10);
    cutscene_->isFinishRevert = true;
  }
  // A multi-actor group over `n` actors with one actor track.
  ActorItemTrack* multiTrack(const std::vector<SceneObject*>& actors) {
    SceneObject* g = world_->createObject("crowd", cutscene_->transform());
    auto* group = g->addComponent<MultiActorTrackGroup>();
    for (SceneObject* a : actors) group->actors.emplace_back(a ? a->transform() : nullptr);
    return addTrack<ActorItemTrack>(g, "crowd track");
  }
  // Plays to `until`, then stops the cutscene (which reverts).
  void playThenStop(float until) {
    cutscene_->Play();
    step(0.5f, 2);
    while (cutscene_->RunningTime() < until) step(0.5f);
  }
};

TEST_F(ObjectItemsTest, PositionsMoveTheActorAndRecordOnlyTheFirstActor) {
  SceneObject* frame = world_->createObject("frame");
  frame->transform()->setPosition({10, 0, 0});
  frame->transform()->setLocalScale({2, 2, 2});
  frame->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  actor_->transform()->setPosition({1, 1, 1});
  auto* local = addItem<SetLocalPositionEvent>(actorTrack_, "local", 1);
  local->Position = {5, 0, 0};
  auto* relative = addItem<SetRelativePositionEvent>(actorTrack_, "relative", 2);
  relative->Position = {1, 0, 0};
  relative->trans = frame->transform();
  auto* world = addItem<SetPositionEvent>(actorTrack_, "world", 3);
  world->Position = {0, 7, 0};

  SceneObject* second = world_->createObject("second");
  ActorItemTrack* crowd = multiTrack({actor_, second});
  auto* crowdLocal = addItem<SetLocalPositionEvent>(crowd, "crowd local", 1);
  crowdLocal->Position = {9, 9, 9};
  ASSERT_EQ(crowdLocal->CacheState().size(), 1u) << "only the first actor is recorded";

  lastTime_ = 0;
  run(actorTrack_, {0.5f, 1});
  EXPECT_EQ(actor_->transform()->localPosition(), Vector3(5, 0, 0));
  run(actorTrack_, {2});
  // (1, 0, 0) in the frame: scaled by 2, turned 90° about y (x → −z), moved by 10 on x.
  const Vector3 p = actor_->transform()->position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.z, -2, 1e-5);
  run(actorTrack_, {3});
  EXPECT_EQ(actor_->transform()->position(), Vector3(0, 7, 0));
  run(actorTrack_, {0.5f});
  EXPECT_EQ(actor_->transform()->position(), Vector3(0, 7, 0)) << "passing back does nothing";

  freshWorld();
  makeCutscene(10);
  cutscene_->isFinishRevert = true;
  actor_->transform()->setPosition({1, 1, 1});
  addItem<SetLocalPositionEvent>(actorTrack_, "local", 0.5f)->Position = {5, 0, 0};
  playThenStop(1.5f);
  EXPECT_EQ(actor_->transform()->localPosition(), Vector3(5, 0, 0));
  cutscene_->Stop(false);
  EXPECT_EQ(actor_->transform()->localPosition(), Vector3(1, 1, 1)) << "reverted";
}

TEST_F(ObjectItemsTest, SceneObjectItemsSwitchActorsAndTheRevertPutsTheirFlagsBack) {
  struct Case {
    const char* item;
    bool before;
    bool afterTrigger;
    bool afterReverse;
  };
  const std::vector<Case> cases = {
      {"DisableGameObject", true, false, true},
      {"EnableGameObject", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    SceneObject* a = world_->createObject("a");
    SceneObject* b = world_->createObject("b");
    a->SetActive(c.before);
    b->SetActive(c.before);
    ActorItemTrack* crowd = multiTrack({a, nullptr, b});
    VOvuvevuzActorEvent* item = std::string(c.item) == "DisableGameObject"
                                    ? static_cast<VOvuvevuzActorEvent*>(addItem<DisableGameObject>(crowd, c.item, 1))
                                    : addItem<EnableGameObject>(crowd, c.item, 1);
    auto records = dynamic_cast<Helpers::IRevertable*>(item)->CacheState();
    ASSERT_EQ(records.size(), 2u) << "every actor, empty entries skipped";
    lastTime_ = 0;
    run(crowd, {0.5f, 1});
    EXPECT_EQ(a->activeSelf(), c.afterTrigger);
    EXPECT_EQ(b->activeSelf(), c.afterTrigger);
    run(crowd, {0.5f});
    EXPECT_EQ(a->activeSelf(), c.afterReverse);
    run(crowd, {1});
    for (const auto& r : records) r.Revert();
    EXPECT_EQ(a->activeSelf(), c.before);
    EXPECT_EQ(b->activeSelf(), c.before);
  }
}

TEST_F(ObjectItemsTest, TheTemporaryEnableIsOnExactlyInsideItsTime) {
  actor_->SetActive(false);
  auto* temp = addItem<EnableGameObjectAction>(actorTrack_, "temp", 1, 2);
  struct Step {
    float time;
    bool active;
  };
  for (const Step& s : std::vector<Step>{{0.5f, false}, {1, true}, {2, true}, {3.5f, false}, {2.5f, true}, {0.5f, false}}) {
    run(actorTrack_, {s.time});
    EXPECT_EQ(actor_->activeSelf(), s.active) << "update to " << s.time;
  }
  for (const Step& s : std::vector<Step>{{1.5f, true}, {3.0f, false}, {0.0f, true}, {-0.5f, false}}) {
    temp->SetTime(actor_, s.time, 0);
    EXPECT_EQ(actor_->activeSelf(), s.active) << "jump to " << s.time << " into the item";
  }
}

TEST_F(ObjectItemsTest, GlobalSwitchesRememberTheStateInTheHierarchy) {
  SceneObject* parent = world_->createObject("parent");
  SceneObject* target = world_->createObject("target", parent->transform());
  auto* enable = addItem<EnableGameObjectGlobal>(globalTrack_, "enable", 1);
  auto* disable = addItem<DisableGameObjectGlobal>(globalTrack_, "disable", 2);
  enable->target = target;
  disable->target = target;
  target->SetActive(false);
  auto records = disable->CacheState();
  ASSERT_EQ(records.size(), 1u);
  run(globalTrack_, {0.5f, 1});
  EXPECT_TRUE(target->activeSelf());
  EXPECT_FALSE(enable->previousState);
  run(globalTrack_, {2});
  EXPECT_FALSE(target->activeSelf());
  EXPECT_TRUE(disable->previousState);
  run(globalTrack_, {1.5f});
  EXPECT_TRUE(target->activeSelf()) << "reverse restores the remembered state";
  run(globalTrack_, {0.5f});
  EXPECT_FALSE(target->activeSelf());
  // Under an inactive parent the remembered state is the hierarchy's: off.
  parent->SetActive(false);
  target->SetActive(true);
  run(globalTrack_, {1});
  EXPECT_FALSE(enable->previousState);
  for (const auto& r : records) r.Revert();
  EXPECT_FALSE(target->activeSelf());
}

TEST_F(ObjectItemsTest, BehaviourItemsSetEnabledByReflectionWhenTheActorHasTheClass) {
  SceneObject* holder = world_->createObject("holder");
  auto* behaviour = holder->addComponent<Switchable>();
  auto* disable = addItem<DisableBehaviour>(actorTrack_, "disable", 1);
  auto* enable = addItem<EnableBehaviour>(actorTrack_, "enable", 2);
  disable->Behaviour = behaviour;
  enable->Behaviour = behaviour;
  run(actorTrack_, {0.5f, 1});
  EXPECT_TRUE(behaviour->enabled()) << "the actor has no Switchable: nothing";
  EXPECT_TRUE(enable->CacheState().empty());
  auto* own = actor_->addComponent<Switchable>();
  own->setEnabled(false);
  run(actorTrack_, {0.5f, 1});
  EXPECT_FALSE(behaviour->enabled()) << "the referenced behaviour is the one switched";
  EXPECT_FALSE(own->enabled());
  auto records = enable->CacheState();
  ASSERT_EQ(records.size(), 1u);
  run(actorTrack_, {2});
  EXPECT_TRUE(behaviour->enabled());
  run(actorTrack_, {1.5f});
  EXPECT_FALSE(behaviour->enabled()) << "reverse of the enable";
  run(actorTrack_, {0.5f});
  EXPECT_TRUE(behaviour->enabled()) << "reverse of the disable";
  records[0].Revert();
  EXPECT_FALSE(behaviour->enabled()) << "the record holds the actor's own component's flag";
}

TEST_F(ObjectItemsTest, SendMessagePassesTheChosenValueOrNone) {
  actor_->addComponent<MessageReceiver>();
  struct Case {
    const char* method;
    SendMessageValueType type;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"Cue", SendMessageValueType::None, "Cue"},
      {"TakeInt", SendMessageValueType::Int, "TakeInt(7)"},
      {"TakeString", SendMessageValueType::String, "TakeString(hello)"},
      {"TakeBool", SendMessageValueType::Bool, "TakeBool(true)"},
  };
  float at = 1;
  for (const Case& c : cases) {
    auto* m = addItem<SendMessageGameObject>(actorTrack_, c.method, at);
    m->MethodName = c.method;
    m->ParameterType = c.type;
    m->intValue = 7;
    m->stringValue = "hello";
    m->boolValue = true;
    at += 1;
  }
  auto* nobody = addItem<SendMessageGameObject>(actorTrack_, "nobody", at);
  nobody->MethodName = "NoSuchMethod";
  run(actorTrack_, {0.5f, at});
  std::vector<std::string> expected;
  for (const Case& c : cases) expected.push_back(c.expected);
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(linesContaining(engine::LogLevel::Error, "NoSuchMethod"), 0) << "no receiver required";
  EXPECT_TRUE(nobody->Parameter().as<int32_t>() != nullptr);
}

TEST_F(ObjectItemsTest, ParticleItemsDriveTheActorsSystemWithItsChildren) {
  auto quiet = [](engine::ParticleSystem* p) {
    auto m = p->main();
    m.playOnAwake = false;
    p->setMain(m);
    p->Stop(false, engine::ParticleSystemStopBehavior::StopEmittingAndClear);  // it played on wake
    return p;
  };
  engine::ParticleSystem* own = quiet(actor_->addComponent<engine::ParticleSystem>());
  engine::SceneObject* spark = world_->createObject("spark", actor_->transform());
  engine::ParticleSystem* child = quiet(spark->addComponent<engine::ParticleSystem>());
  spark->SetActive(false);  // inactive children are included
  addItem<PlayParticleSystemEvent>(actorTrack_, "play", 1);
  addItem<PauseParticleSystemEvent>(actorTrack_, "pause", 2);
  addItem<StopParticleSystemEvent>(actorTrack_, "stop", 3);
  struct Step {
    float time;
    const char* state;  // of both systems: playing, paused, stopped emitting
  };
  auto state = [](engine::ParticleSystem* p) {
    return std::string(p->isPlaying() ? "playing" : p->isPaused() ? "paused" : p->isEmitting() ? "emitting" : "stopped");
  };
  const std::vector<Step> steps = {
      {0.5f, "stopped"}, {1, "playing"}, {2, "paused"}, {3, "stopped"},
      {2.5f, "playing"},  // back over the stop: play
      {0.5f, "stopped"},  // back over the play: stop (the pause has no reverse)
  };
  for (const Step& s : steps) {
    run(actorTrack_, {s.time});
    EXPECT_EQ(state(own), s.state) << "at " << s.time;
    EXPECT_EQ(state(child), s.state) << "child at " << s.time;
  }
  world_->destroyImmediate(own);
  run(actorTrack_, {1});  // no system on the actor: nothing
}

TEST_F(ObjectItemsTest, TransformItemsReparentCopyAndTurnTheActor) {
  SceneObject* holder = world_->createObject("holder");
  holder->transform()->setPosition({0, 5, 0});
  SceneObject* child = world_->createObject("child");
  child->transform()->setPosition({1, 0, 0});
  auto* attach = addItem<AttachChildrenEvent>(actorTrack_, "attach", 1);
  attach->Children = {engine::Ref<SceneObject>(child), engine::Ref<SceneObject>()};
  auto* parent = addItem<SetParent>(actorTrack_, "parent", 2);
  parent->parent = holder;
  addItem<DetachChildrenEvent>(actorTrack_, "detach", 3);
  run(actorTrack_, {0.5f, 1});
  EXPECT_EQ(child->transform()->parent(), actor_->transform());
  EXPECT_EQ(child->transform()->position(), Vector3(1, 0, 0)) << "keeps its world pose";
  run(actorTrack_, {2});
  EXPECT_EQ(actor_->transform()->parent(), holder->transform());
  EXPECT_EQ(actor_->transform()->position(), Vector3(0, 0, 0));
  run(actorTrack_, {3});
  EXPECT_EQ(child->transform()->parent(), nullptr);

  // A character group's transform track: copy a pose, then look at a target.
  SceneObject* g = world_->createObject("character", cutscene_->transform());
  auto* character = g->addComponent<CharacterTrackGroup>();
  SceneObject* hero = world_->createObject("hero2");
  hero->transform()->setLocalScale({1, 1, 1});
  character->actor = hero->transform();
  auto* transformTrack = addTrack<TransformTrack>(g, "transform");
  SceneObject* pose = world_->createObject("pose");
  pose->transform()->setPosition({3, 0, 0});
  pose->transform()->setRotation(Quaternion::Euler(0, 45, 0));
  pose->transform()->setLocalScale({2, 2, 2});
  auto* copy = addItem<SetTransformEvent>(transformTrack, "copy", 1);
  copy->Transform = pose->transform();
  SceneObject* target = world_->createObject("target");
  target->transform()->setPosition({3, 0, 5});
  auto* look = addItem<TransformLookAtAction>(transformTrack, "look", 2, 1);
  look->LookAtTarget = target;
  auto records = copy->CacheState();
  ASSERT_EQ(records.size(), 3u);
  ASSERT_EQ(transformTrack->GetTimelineItems().size(), 2u) << "both are transform track items";
  lastTime_ = 0;
  run(transformTrack, {0.5f, 1});
  EXPECT_EQ(hero->transform()->position(), Vector3(3, 0, 0));
  EXPECT_EQ(hero->transform()->localScale(), Vector3(2, 2, 2));
  run(transformTrack, {2.5f});
  const Vector3 f = hero->transform()->forward();
  EXPECT_NEAR(f.z, 1, 1e-5) << "turned to the target";
  const auto lookRecords = look->CacheState();
  ASSERT_EQ(lookRecords.size(), 1u);
  EXPECT_EQ(lookRecords[0].MemberName, "localRotation");
  for (const auto& r : records) r.Revert();
  EXPECT_EQ(hero->transform()->position(), Vector3(0, 0, 0));
  EXPECT_EQ(hero->transform()->localScale(), Vector3(1, 1, 1));
}

}  // namespace
}  // namespace cutscene_test
