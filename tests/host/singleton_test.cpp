// Component singletons that make their own object and survive scene loads, and lookup singletons that
// only find what a scene placed.
#include "host/singletons.h"
#include "tests/host/host_fixture.h"

namespace orvel::host_test {
namespace {

// Checks who creates, registers and finds the two kinds of component singleton. TestManager counts
// its awake and destroy hooks in static counters, which outlive a test, so the fixture sets them
// to zero each time. Together with the number of root objects they tell a created instance from
// one that was merely found. TestSdk covers the kind that looks up and never creates, and the last
// test reaches a singleton from Lua, which needs a booted host.
class TestManager : public MonoSingleton<TestManager> {
 public:
  static inline int awakes = 0;
  static inline int destroys = 0;
  void OnAwake() override { ++awakes; }
  void OnDestroyEx() override { ++destroys; }
};

class TestSdk : public ZKSDKMonoSingleton<TestSdk> {};

class Singletons : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    TestManager::awakes = TestManager::destroys = 0;
  }
};

TEST_F(Singletons, InstanceCreatesOneObjectNamedAfterTheTypeThatSurvivesSceneLoads) {
  EXPECT_FALSE(TestManager::HasInstance());
  TestManager* first = TestManager::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TestManager::Instance(), first);
  EXPECT_EQ(rootsNamed("TestManager"), 1);
  EXPECT_EQ(world().roots().size(), 1u);
  EXPECT_EQ(TestManager::awakes, 1);
  // Living in this scene is what lets the object outlast the unloadScene call below.
  EXPECT_EQ(first->sceneObject()->scene(), engine::kDontDestroyScene);

  world().unloadScene();
  EXPECT_EQ(TestManager::Instance(), first);
  EXPECT_TRUE(first->alive());

  // The id is saved before the destruction and compared instead of the pointer, because a new
  // component could be given the same address.
  const int oldId = first->instanceId();
  engine::Object::DestroyImmediate(first->sceneObject());
  EXPECT_FALSE(TestManager::HasInstance());
  EXPECT_EQ(TestManager::destroys, 1);
  TestManager* fresh = TestManager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->instanceId(), oldId);
  EXPECT_EQ(rootsNamed("TestManager"), 1);
}

TEST_F(Singletons, ASecondInstanceNeitherReplacesNorIsDestroyed) {
  TestManager* registered = TestManager::Instance();
  engine::SceneObject* placed = world().createObject("PlacedByHand");
  TestManager* second = placed->addComponent<TestManager>();
  // The copy runs its own awake hook, so the counter reads 2, but the registration stays with the
  // first.
  EXPECT_EQ(TestManager::awakes, 2);
  EXPECT_EQ(TestManager::Instance(), registered);
  step(2);
  EXPECT_TRUE(second->alive());
  // Every copy's object is kept across loads.
  world().unloadScene();
  ASSERT_TRUE(second->alive());

  // Destroying the copy must not clear the registration: the count is 1, and Instance still
  // returns the first without creating another.
  engine::Object::DestroyImmediate(placed);
  EXPECT_EQ(TestManager::destroys, 1);
  EXPECT_TRUE(TestManager::HasInstance());
  EXPECT_EQ(TestManager::Instance(), registered);
  EXPECT_EQ(rootsNamed("TestManager"), 1);
}

TEST_F(Singletons, AComponentPlacedFirstBecomesTheInstance) {
  // The component is added before anyone asks for the instance, so the first Instance call finds
  // it registered and has no reason to create an object.
  TestManager* placed = world().createObject("FromScene")->addComponent<TestManager>();
  EXPECT_EQ(TestManager::Instance(), placed);
  EXPECT_EQ(rootsNamed("TestManager"), 0) << "nothing was created";
}

TEST_F(Singletons, LookupSingletonFindsAndNeverCreates) {
  EXPECT_EQ(TestSdk::Instance(), nullptr);
  EXPECT_TRUE(world().roots().empty());

  engine::SceneObject* holder = world().createObject("SdkHolder");
  TestSdk* sdk = holder->addComponent<TestSdk>();
  EXPECT_EQ(TestSdk::Instance(), sdk);
  EXPECT_NE(holder->scene(), engine::kDontDestroyScene) << "it does not keep its object alive";

  engine::Object::DestroyImmediate(holder);
  EXPECT_EQ(TestSdk::Instance(), nullptr);
  EXPECT_TRUE(world().roots().empty());
}

TEST_F(Singletons, ScriptsReachTheSameSingletonUnderBothNames) {
  // The main script stores the results in globals while it runs; rawequal shows that both names
  // give the same Lua value, not two wrappers.
  content("same = rawequal(CoroutineManager.Instance, MonoSingleton_CoroutineManager.Instance)\n"
          "name = CoroutineManager.Instance.name");
  boot();
  ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  EXPECT_EQ(eval("same"), "true");
  EXPECT_EQ(eval("name"), "CoroutineManager");
  EXPECT_EQ(rootsNamed("CoroutineManager"), 1);
}

}  // namespace
}  // namespace orvel::host_test
