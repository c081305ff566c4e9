/*
 * Builds a small object tree, clones it with Instantiate and checks what the copy shares with the
 * original and what it has of its own. The components register their fields through ClassBuilder,
 * and the copied values and remapped pointers are checked on those fields. Tests call build first,
 * which fills the fixture's pointers into its own world, and then find the clone's parts by child
 * index, because the names below the root are the same in both trees.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace {

namespace meta = engine::meta;
using engine::Component;
using engine::Instantiate;
using engine::LogCapture;
using engine::LogLevel;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

class Marker : public engine::Behaviour {
 public:
  int id = 0;
};

// A plain record with a pointer inside it, used to check that remapping also reaches into nested
// records.
struct Waypoint {
  std::string label;
  Transform* at = nullptr;
};

// Fields that refer to the original tree and outside it, and counters of its own lifecycle.
class Holder : public engine::Behaviour {
 public:
  int value = 0;
  std::string label;
  Transform* childRef = nullptr;
  Marker* rootMarker = nullptr;
  SceneObject* outside = nullptr;
  std::vector<SceneObject*> objects;
  std::map<std::string, Transform*> named;
  Waypoint waypoint;

  int awakeCount = 0;
  int enableCount = 0;
  // Starts at -1, which build never assigns to value, so it can be told apart from a copied 42 and
  // from a default 0.
  int valueAtAwake = -1;
  Transform* childAtAwake = nullptr;
  // Takes a snapshot of the fields at wake-up, which lets a test tell whether they were copied
  // before or after awake ran.
  void awake() override {
    ++awakeCount;
    valueAtAwake = value;
    childAtAwake = childRef;
  }
  void onEnable() override { ++enableCount; }
};

class Unregistered : public engine::Behaviour {};

// The lifecycle counters and snapshots of Holder are not registered. A clone therefore starts them
// from their initialisers, and they count its own events and not those of the original.
void registerCloneTypes(meta::Registry& r) {
  meta::ClassBuilder<Marker, engine::Behaviour>(r, "test.Marker").field("id", &Marker::id).component();
  meta::ClassBuilder<Waypoint>(r, "test.Waypoint").field("label", &Waypoint::label).field("at", &Waypoint::at);
  meta::ClassBuilder<Holder, engine::Behaviour>(r, "test.Holder")
      .field("value", &Holder::value)
      .field("label", &Holder::label)
      .field("childRef", &Holder::childRef)
      .field("rootMarker", &Holder::rootMarker)
      .field("outside", &Holder::outside)
      .field("objects", &Holder::objects)
      .field("named", &Holder::named)
      .field("waypoint", &Holder::waypoint)
      .component();
}

class InstantiateTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("tests.clone", &registerCloneTypes); }

  // root (Marker, Holder) with children a (inactive), b; b has child c.
  void build() {
    root = world.createObject("root");
    root->setTag("Player");
    root->setLayer(5);
    a = world.createObject("a", root->transform());
    b = world.createObject("b", root->transform());
    c = world.createObject("c", b->transform());
    a->SetActive(false);
    a->transform()->setLocalPosition({1, 2, 3});
    c->transform()->setLocalRotation(Quaternion::Euler(0, 45, 0));
    c->transform()->setLocalScale({2, 2, 2});
    // Added before the Holder because rootMarker needs its address.
    marker = root->addComponent<Marker>();
    marker->id = 4;
    holder = root->addComponent<Holder>();
    holder->value = 42;
    holder->label = "hello";
    holder->childRef = c->transform();
    holder->rootMarker = marker;
    outsider = world.createObject("outsider");
    holder->outside = outsider;
    // Mixes an object inside the tree, one outside it and a null, since cloning treats the three
    // differently and has to keep their order.
    holder->objects = {a, outsider, nullptr};
    holder->named = {{"b", b->transform()}};
    holder->waypoint = {"wp", a->transform()};
    root->transform()->setPosition({5, 0, 0});
  }

  // The world owns the objects behind the pointers below, so tests do not delete them.
  engine::World world;
  SceneObject *root = nullptr, *a = nullptr, *b = nullptr, *c = nullptr, *outsider = nullptr;
  Marker* marker = nullptr;
  Holder* holder = nullptr;
};

TEST_F(InstantiateTest, CloneTreeMatchesTheOriginal) {
  build();
  SceneObject* clone = Instantiate(root);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->name(), "root(Clone)");
  EXPECT_EQ(clone->tag(), "Player");
  EXPECT_EQ(clone->layer(), 5);
  EXPECT_TRUE(clone->activeSelf());
  // Without a parent argument the clone becomes a root object, and it keeps the original's world
  // position.
  EXPECT_EQ(clone->transform()->parent(), nullptr);
  EXPECT_TRUE(engine::approximately(clone->transform()->position(), Vector3(5, 0, 0)));

  Transform* t = clone->transform();
  ASSERT_EQ(t->childCount(), 2);
  SceneObject* ca = t->GetChild(0)->sceneObject();
  SceneObject* cb = t->GetChild(1)->sceneObject();
  EXPECT_EQ(ca->name(), "a");
  EXPECT_EQ(cb->name(), "b");
  EXPECT_FALSE(ca->activeSelf());
  // Being inactive is copied per object: a stays off while its sibling b is active under the
  // active clone.
  EXPECT_TRUE(cb->activeInHierarchy());
  EXPECT_EQ(ca->transform()->localPosition(), Vector3(1, 2, 3));
  ASSERT_EQ(cb->transform()->childCount(), 1);
  Transform* cc = cb->transform()->GetChild(0);
  EXPECT_EQ(cc->sceneObject()->name(), "c");
  EXPECT_EQ(cc->localRotation(), c->transform()->localRotation());
  EXPECT_EQ(cc->localScale(), Vector3(2, 2, 2));

  // The original is untouched.
  EXPECT_EQ(root->name(), "root");
  EXPECT_EQ(root->transform()->childCount(), 2);
}

TEST_F(InstantiateTest, ReferencesIntoTheTreeAreRemapped) {
  build();
  SceneObject* clone = Instantiate(root);
  auto* h = clone->getComponent<Holder>();
  auto* m = clone->getComponent<Marker>();
  ASSERT_TRUE(h && m);
  ASSERT_NE(h, holder);
  SceneObject* ca = clone->transform()->GetChild(0)->sceneObject();
  Transform* cb = clone->transform()->GetChild(1);
  Transform* cc = cb->GetChild(0);

  EXPECT_EQ(h->value, 42);
  EXPECT_EQ(h->label, "hello");
  EXPECT_EQ(m->id, 4);
  EXPECT_EQ(h->childRef, cc);      // a child object's transform
  EXPECT_EQ(h->rootMarker, m);     // a component on the root
  EXPECT_EQ(h->outside, outsider);  // outside the tree: unchanged
  // The first entry now points to the clone's own a, while the outside object and the null are
  // carried over as they are.
  EXPECT_EQ(h->objects, (std::vector<SceneObject*>{ca, outsider, nullptr}));
  EXPECT_EQ(h->named.at("b"), cb);
  EXPECT_EQ(h->waypoint.label, "wp");  // inside a record
  EXPECT_EQ(h->waypoint.at, ca->transform());

  EXPECT_EQ(holder->childRef, c->transform());  // the original keeps its own
  EXPECT_EQ(holder->objects[0], a);
}

TEST_F(InstantiateTest, LifecycleRunsOnceWithTheFieldsCopied) {
  build();
  // The original woke when it was added to an active object. This fixes the starting count, so
  // that a later 2 would mean that cloning woke it again.
  ASSERT_EQ(holder->awakeCount, 1);
  SceneObject* clone = Instantiate(root);
  auto* h = clone->getComponent<Holder>();
  EXPECT_EQ(h->awakeCount, 1);
  EXPECT_EQ(h->enableCount, 1);
  // Seeing 42 and not -1 or 0 shows that the fields are filled in before awake runs. The next
  // check shows that references are already remapped by then as well.
  EXPECT_EQ(h->valueAtAwake, 42);
  EXPECT_EQ(h->childAtAwake, clone->transform()->GetChild(1)->GetChild(0));
  // Stepping a frame must not wake the clone a second time.
  world.step(1 / 60.f);
  EXPECT_EQ(h->awakeCount, 1);
  EXPECT_EQ(holder->awakeCount, 1);

  // An inactive original gives an inactive clone whose components have not woken.
  root->SetActive(false);
  SceneObject* sleeping = Instantiate(root);
  EXPECT_FALSE(sleeping->activeSelf());
  EXPECT_EQ(sleeping->getComponent<Holder>()->awakeCount, 0);
  // The first activation is what wakes the components, and the copied fields are still in place at
  // that point.
  sleeping->SetActive(true);
  EXPECT_EQ(sleeping->getComponent<Holder>()->awakeCount, 1);
  EXPECT_EQ(sleeping->getComponent<Holder>()->valueAtAwake, 42);
}

TEST_F(InstantiateTest, DisabledBehaviourStaysDisabled) {
  build();
  holder->setEnabled(false);
  SceneObject* clone = Instantiate(root);
  auto* h = clone->getComponent<Holder>();
  EXPECT_FALSE(h->enabled());
  EXPECT_EQ(h->enableCount, 0);
  // Disabling a behaviour holds back onEnable but not awake, because its object is active.
  EXPECT_EQ(h->awakeCount, 1);
}

TEST_F(InstantiateTest, UnregisteredComponentsAreSkippedWithOneError) {
  build();
  b->addComponent<Unregistered>();
  c->addComponent<Unregistered>();
  LogCapture log;
  SceneObject* clone = Instantiate(root);
  // Two objects carry the same unregistered type, yet it is reported once for the whole clone and
  // not once per component.
  ASSERT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_NE(log.lines()[0].text.find("Unregistered"), std::string::npos) << log.lines()[0].text;
  Transform* cb = clone->transform()->GetChild(1);
  EXPECT_EQ(cb->sceneObject()->components().size(), 1u);  // the transform only
  EXPECT_NE(clone->getComponent<Holder>(), nullptr);
}

TEST_F(InstantiateTest, UnderAParentAndFromAComponent) {
  build();
  Transform* parent = world.createObject("parent")->transform();
  parent->setPosition({0, 10, 0});
  root->transform()->setLocalPosition({1, 0, 0});

  // With false the local position is kept, so the clone lies at (1, 10, 0) in the world under a
  // parent at height 10.
  SceneObject* local = Instantiate(root, parent, false);
  EXPECT_EQ(local->transform()->parent(), parent);
  EXPECT_TRUE(engine::approximately(local->transform()->localPosition(), Vector3(1, 0, 0)));
  // With true the world position is kept instead, which means a local position of (1, -10, 0)
  // under the same parent.
  SceneObject* kept = Instantiate(root, parent, true);
  EXPECT_TRUE(engine::approximately(kept->transform()->position(), Vector3(1, 0, 0)));

  // Cloning a component clones its whole object and returns the matching component on the copy.
  Component* copy = Instantiate(marker);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, marker);
  EXPECT_EQ(static_cast<Marker*>(copy)->id, 4);
  EXPECT_EQ(copy->sceneObject()->name(), "root(Clone)");

  LogCapture log;
  // The cast selects the SceneObject overload, as a bare nullptr would fit any pointer parameter.
  // A null original gives null and one logged error.
  EXPECT_EQ(Instantiate(static_cast<SceneObject*>(nullptr)), nullptr);
  EXPECT_EQ(log.count(LogLevel::Error), 1);
}

}  // namespace
