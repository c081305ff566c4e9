/*
 * Builds small object trees in a World and checks how local poses combine into world poses, and
 * how reparenting, aiming, sibling order and lookups behave. A fixture holds the world and a
 * helper that returns the transform of a new object. The tests use the raw pointers the world
 * hands back and do not delete them. Poses are compared within a tolerance, pointers and indices
 * exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/world.h"

namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using engine::World;

// Prints both values on failure, which a bare EXPECT_TRUE would not. The arguments are then
// evaluated again, so they should have no side effects.
#define EXPECT_VEC(a, b) EXPECT_TRUE(engine::approximately((a), (b), 1e-4f)) << (a) << " vs " << (b)

class TransformTest : public ::testing::Test {
 protected:
  Transform* make(const char* name, Transform* parent = nullptr) {
    return world.createObject(name, parent)->transform();
  }
  World world;
};

TEST_F(TransformTest, ChildPoseComposesParentTranslationRotationScale) {
  Transform* p = make("p");
  p->setLocalPosition({10, 0, 0});
  p->setLocalRotation(Quaternion::Euler(0, 90, 0));
  p->setLocalScale({2, 2, 2});
  Transform* c = make("c", p);
  c->setLocalPosition({0, 0, 1});  // one unit forward of the parent: right in world after the turn
  // (0, 0, 1) scales to (0, 0, 2), turns to (2, 0, 0) and moves by 10 to x = 12.
  EXPECT_VEC(c->position(), Vector3(12, 0, 0));
  EXPECT_VEC(c->forward(), Vector3(1, 0, 0));
  EXPECT_VEC(c->lossyScale(), Vector3(2, 2, 2));
  EXPECT_VEC(p->InverseTransformPoint(c->position()), Vector3(0, 0, 1));
  EXPECT_VEC(c->localToWorldMatrix().MultiplyPoint3x4({0, 0, 0}), Vector3(12, 0, 0));
  c->setPosition({10, 4, 0});
  // The world offset from the parent is (0, 4, 0); a turn about y leaves it alone and the scale of
  // 2 halves it.
  EXPECT_VEC(c->localPosition(), Vector3(0, 2, 0));
}

TEST_F(TransformTest, SetParentKeepsOrResetsWorldPose) {
  Transform* p = make("p");
  p->setPosition({5, 0, 0});
  p->setRotation(Quaternion::Euler(0, 0, 90));
  p->setLocalScale({2, 1, 1});
  Transform* a = make("a");
  a->setPosition({1, 2, 3});
  Transform* b = make("b");
  b->setPosition({1, 2, 3});

  // With true the world pose stays and the local one is recomputed to cancel the parent's move,
  // turn and scale.
  a->SetParent(p, true);
  EXPECT_VEC(a->position(), Vector3(1, 2, 3));
  EXPECT_TRUE(engine::approximately(a->rotation(), Quaternion::identity(), 1e-4f));

  b->SetParent(p, false);
  EXPECT_VEC(b->localPosition(), Vector3(1, 2, 3));
  // The local numbers stay and are now read in p's space: (1, 2, 3) scales to (2, 2, 3), turns to
  // (-2, 2, 3) and lands at (3, 2, 3).
  EXPECT_VEC(b->position(), p->TransformPoint({1, 2, 3}));

  EXPECT_FALSE(p->SetParent(a));  // a cycle is refused
  EXPECT_EQ(p->parent(), nullptr);
}

TEST_F(TransformTest, LookAtPointsForwardAtTargetWithUp) {
  Transform* t = make("t");
  t->setPosition({0, 0, 0});
  t->LookAt(Vector3(0, 0, -5));
  EXPECT_VEC(t->forward(), Vector3(0, 0, -1));
  EXPECT_VEC(t->up(), Vector3(0, 1, 0));
  t->LookAt(Vector3(3, 0, 0));
  EXPECT_VEC(t->forward(), Vector3(1, 0, 0));
  EXPECT_VEC(t->right(), Vector3(0, 0, -1));
  // The target lies along the y axis, the up direction seen above, so another up is passed to
  // settle the roll.
  t->LookAt(Vector3(0, 5, 0), Vector3(0, 0, 1));
  EXPECT_VEC(t->forward(), Vector3(0, 1, 0));
  EXPECT_VEC(t->up(), Vector3(0, 0, 1));
}

TEST_F(TransformTest, EulerAnglesFollowEngineConvention) {
  Transform* t = make("t");
  t->setLocalEulerAngles({30, 45, 60});
  Vector3 e = t->localEulerAngles();
  EXPECT_VEC(e, Vector3(30, 45, 60));
  // z, then x, then y.
  Quaternion q = Quaternion::AngleAxis(45, Vector3::up()) * Quaternion::AngleAxis(30, Vector3::right()) *
                 Quaternion::AngleAxis(60, Vector3::forward());
  EXPECT_TRUE(engine::approximately(t->localRotation(), q, 1e-4f));
}

TEST_F(TransformTest, SiblingOrderAndPaths) {
  Transform* root = make("root");
  Transform* a = make("a", root);
  Transform* b = make("b", root);
  Transform* c = make("c", root);
  make("deep", b);
  // The order becomes c, a, b. Moving a last gives c, b, a, and putting b at 0 gives b, c, a.
  c->SetAsFirstSibling();
  EXPECT_EQ(root->GetChild(0), c);
  EXPECT_EQ(a->GetSiblingIndex(), 1);
  a->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(2), a);
  b->SetSiblingIndex(0);
  EXPECT_EQ(root->GetChild(0), b);
  // A path given to a transform starts at its children, while one given to the world starts with
  // the root's own name.
  EXPECT_EQ(root->Find("b/deep")->sceneObject()->name(), "deep");
  EXPECT_EQ(root->Find("nope"), nullptr);
  EXPECT_EQ(world.find("root/b/deep"), root->Find("b/deep")->sceneObject());
}

struct Marker : engine::Behaviour {
  int id = 0;
};

TEST_F(TransformTest, LookupsWalkTheTreeInOrderAndRespectInactive) {
  SceneObject* root = world.createObject("root");
  SceneObject* a = world.createObject("a", root->transform());
  SceneObject* a1 = world.createObject("a1", a->transform());
  SceneObject* b = world.createObject("b", root->transform());
  a1->addComponent<Marker>()->id = 1;
  b->addComponent<Marker>()->id = 2;
  a->SetActive(false);
  // Turning off a also makes its child a1 inactive, so the search passes over marker 1 and finds
  // b's.
  EXPECT_EQ(root->getComponentInChildren<Marker>()->id, 2);
  // With inactive objects included, a's subtree is searched before its sibling b, so a1 comes
  // first.
  EXPECT_EQ(root->getComponentInChildren<Marker>(true)->id, 1);
  EXPECT_EQ(root->getComponentsInChildren<Marker>(true).size(), 2u);
  // The search upwards begins at the object itself, which is where this marker sits.
  EXPECT_EQ(a1->getComponentInParent<Marker>(true)->id, 1);
  EXPECT_EQ(world.find("a1"), nullptr);  // inactive objects are not found by name
  a1->setTag("Player");
  a->SetActive(true);
  EXPECT_EQ(world.findWithTag("Player"), a1);
  EXPECT_EQ(world.findObjectOfType<Marker>()->id, 1);
}

}  // namespace
