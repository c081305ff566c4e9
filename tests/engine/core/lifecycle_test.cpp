/*
 * Pins down the order in which a World calls the lifecycle hooks of its components, and what
 * destruction, scene loads and exceptions do to that order. Recorder components append a tagged
 * line for each hook to one global list, and the tests step the world and compare what was added.
 * Ref handles show whether an object is still alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace {

using engine::Component;
using engine::SceneObject;
using engine::World;

std::vector<std::string> g_events;
std::string g_nextTag = "r";  // tag for the next Recorder, so that awake is logged under it

// Records every lifecycle event as "<tag>:<event>".
class Recorder : public engine::Behaviour {
 public:
  // Read while the object is constructed, which is before awake. A tag assigned after addComponent
  // returns would be too late, since awake and enable are already logged by then.
  std::string tag = g_nextTag;
  std::function<void(Recorder&)> onUpdate;
  void awake() override { log("awake"); }
  void onEnable() override { log("enable"); }
  void start() override { log("start"); }
  void update() override {
    log("update");
    if (onUpdate) onUpdate(*this);
  }
  void lateUpdate() override { log("late"); }
  void fixedUpdate() override { log("fixed"); }
  void onDisable() override { log("disable"); }
  void onDestroy() override { log("destroy"); }

 private:
  void log(const char* what) { g_events.push_back(tag + ":" + what); }
};

class Early : public Recorder {
 public:
  // Lower numbers run first, so Early goes ahead of a Recorder even when it is added later.
  static constexpr int kExecutionOrder = -100;
};

class LifecycleTest : public ::testing::Test {
 protected:
  // The event list is global and outlives each test, so leftovers have to be dropped here.
  void SetUp() override {
    g_events.clear();
    world.clock().fixedDeltaTime = 0;  // the fixed-step test turns it on
  }
  // Returns the list and leaves it empty, so each check sees only the events since the last call.
  std::vector<std::string> take() { return std::exchange(g_events, {}); }
  // Puts the tag in place around addComponent and then restores "r", so that later components
  // added directly get the default.
  Recorder* add(SceneObject* o, const std::string& tag) {
    g_nextTag = tag;
    auto* r = o->addComponent<Recorder>();
    g_nextTag = "r";
    return r;
  }
  World world;
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, FirstFramesRunInOrder) {
  world.clock().fixedDeltaTime = 0.02f;
  SceneObject* o = world.createObject("o");
  o->addComponent<Recorder>();
  EXPECT_EQ(take(), (Events{"r:awake", "r:enable"}));
  world.step(0.02f);
  EXPECT_EQ(take(), (Events{"r:start", "r:update", "r:late"}));  // not started yet at the fixed step
  world.step(0.02f);
  EXPECT_EQ(take(), (Events{"r:fixed", "r:update", "r:late"}));
  world.step(0.05f);  // two fixed steps fit in 0.05 s
  EXPECT_EQ(take(), (Events{"r:fixed", "r:fixed", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
  SceneObject* o = world.createObject("o");
  add(o, "a");
  g_nextTag = "e";
  o->addComponent<Early>();
  g_nextTag = "r";
  add(o, "b");
  world.step(0.01f);
  // Discards the awake, enable and start events, so that the comparison covers one ordinary frame.
  take();
  world.step(0.01f);
  // The order holds within each phase: all updates finish before the first late update.
  EXPECT_EQ(take(), (Events{"e:update", "a:update", "b:update", "e:late", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  SceneObject* o = world.createObject("o");
  Recorder* a = add(o, "a");
  bool added = false;
  a->onUpdate = [&](Recorder& self) {
    // The callback runs in every frame, so without this flag the second step would add another
    // component.
    if (added) return;
    added = true;
    add(self.sceneObject(), "b");
  };
  world.step(0.01f);
  // The new component wakes inside addComponent, in the middle of a's update, but gets neither
  // start nor update nor late in this frame.
  EXPECT_EQ(take(), (Events{"a:awake", "a:enable", "a:start", "a:update", "b:awake", "b:enable", "a:late"}));
  world.step(0.01f);
  EXPECT_EQ(take(), (Events{"b:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsWhenEnabled) {
  SceneObject* o = world.createObject("o");
  Recorder* r = add(o, "r");
  r->setEnabled(false);
  world.step(0.01f);
  // Start waits for the first frame in which the component is enabled, so disabling it before any
  // step leaves it out here.
  EXPECT_EQ(take(), (Events{"r:awake", "r:enable", "r:disable"}));
  r->setEnabled(true);
  world.step(0.01f);
  EXPECT_EQ(take(), (Events{"r:enable", "r:start", "r:update", "r:late"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesWhenFirstActivated) {
  SceneObject* parent = world.createObject("p");
  parent->SetActive(false);
  SceneObject* child = world.createObject("c", parent->transform());
  add(child, "c");
  world.step(0.01f);
  // The child's own flag is still true; the inactive parent alone holds back its awake.
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(child->activeInHierarchy());
  parent->SetActive(true);
  EXPECT_EQ(take(), (Events{"c:awake", "c:enable"}));
  parent->SetActive(false);
  EXPECT_EQ(take(), (Events{"c:disable"}));
}

TEST_F(LifecycleTest, DestroyedDuringOwnUpdate) {
  SceneObject* o = world.createObject("o");
  Recorder* a = add(o, "a");
  Recorder* b = add(o, "b");
  engine::Ref<Recorder> ref(a);
  world.step(0.01f);
  take();
  a->onUpdate = [](Recorder& self) { engine::Object::Destroy(&self); };
  world.step(0.01f);
  // Deferred: a finishes the frame and dies at its end.
  EXPECT_EQ(take(), (Events{"a:update", "b:update", "a:late", "b:late", "a:disable", "a:destroy"}));
  EXPECT_FALSE(ref);
  world.step(0.01f);
  EXPECT_EQ(take(), (Events{"b:update", "b:late"}));

  b->onUpdate = [](Recorder& self) { engine::Object::DestroyImmediate(self.sceneObject()); };
  engine::Ref<SceneObject> object(o);
  world.step(0.01f);
  // Unlike Destroy, this takes effect inside the call: disable and destroy follow the update
  // directly, and there is no late update.
  EXPECT_EQ(take(), (Events{"b:update", "b:disable", "b:destroy"}));
  EXPECT_FALSE(object);
  EXPECT_EQ(world.find("o"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAnotherBeforeItsUpdateSkipsIt) {
  SceneObject* o = world.createObject("o");
  Recorder* a = add(o, "a");
  Recorder* b = add(o, "b");
  world.step(0.01f);
  take();
  // By creation order b would be updated next in this same pass, so the frame has to notice that
  // it has gone.
  a->onUpdate = [b](Recorder&) { engine::Object::DestroyImmediate(b); };
  world.step(0.01f);
  EXPECT_EQ(take(), (Events{"a:update", "b:disable", "b:destroy", "a:late"}));
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
  SceneObject* o = world.createObject("o");
  engine::Ref<SceneObject> ref(o);
  engine::Object::Destroy(o, 0.5f);
  // Four steps reach 0.4 s, short of the 0.5 s delay; the fifth step brings the clock to it.
  for (int i = 0; i < 4; ++i) world.step(0.1f);
  EXPECT_TRUE(ref);
  world.step(0.1f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, SceneLoadKeepsOnlyKeptObjects) {
  SceneObject* kept = world.createObject("kept");
  SceneObject* child = world.createObject("child", kept->transform());
  world.DontDestroyOnLoad(child);  // applies to the root
  SceneObject* gone = world.createObject("gone");
  engine::Ref<SceneObject> goneRef(gone), keptRef(kept);
  // The callback fills the new scene, and what it creates must not be swept away with the old one.
  world.loadScene([&] { world.createObject("fresh"); });
  EXPECT_FALSE(goneRef);
  EXPECT_TRUE(keptRef);
  ASSERT_NE(world.find("fresh"), nullptr);
  EXPECT_EQ(world.find("kept/child"), child);
}

TEST_F(LifecycleTest, ApplicationEventsReachActiveComponents) {
  struct Listener : engine::Behaviour {
    std::vector<std::string>* out;
    void onApplicationPause(bool p) override { out->push_back(p ? "pause" : "resume"); }
    void onApplicationQuit() override { out->push_back("quit"); }
  };
  std::vector<std::string> seen;
  auto* l = world.createObject("l")->addComponent<Listener>();
  l->out = &seen;
  // Writes to the same list as the enabled listener, so an event that reached it would show up as
  // an extra entry.
  auto* off = world.createObject("off")->addComponent<Listener>();
  off->out = &seen;
  off->setEnabled(false);
  world.sendApplicationPause(true);
  world.sendApplicationPause(false);
  world.sendApplicationQuit();
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume", "quit"}));
}

TEST(RefTest, HandlesReadNullAfterDestroyAndCompareByObject) {
  World world;
  SceneObject* o = world.createObject("o");
  engine::Ref<SceneObject> a(o), b(o);
  // A handle to a derived type converts to one for its base and follows the same object, so it
  // also turns null below.
  engine::Ref<engine::Object> base = a;
  EXPECT_TRUE(a == b);
  EXPECT_EQ(base.get(), o);
  engine::Object::DestroyImmediate(o);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_TRUE(a.destroyed());
  EXPECT_FALSE(base);
  engine::Ref<SceneObject> copy = a;  // copies of a dead handle stay null
  EXPECT_FALSE(copy);
}

}  // namespace

namespace {
TEST_F(LifecycleTest, ThrowingHandlerIsLoggedAndTheFrameGoesOn) {
  struct Thrower : engine::Behaviour {
    void update() override { throw std::runtime_error("bad update"); }
  };
  // Created before the recorder and with the same execution order, so it throws before "after"
  // gets its update.
  world.createObject("t")->addComponent<Thrower>();
  add(world.createObject("o"), "after");
  engine::LogCapture capture;
  world.step(0.01f);
  // Exactly one entry: the exception is caught and logged once and does not leave step.
  EXPECT_EQ(capture.count(engine::LogLevel::Exception), 1);
  EXPECT_TRUE(capture.contains("bad update"));
  EXPECT_EQ(take(), (Events{"after:awake", "after:enable", "after:start", "after:update", "after:late"}));
}
}  // namespace
