// 2D trigger contacts on Box2D, point tests, and the named input buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"

namespace {

using engine::Vector2;
using engine::Vector3;

std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

class Recorder : public engine::Behaviour, public engine::TriggerListener2D {
 public:
  bool destroyOtherOnEnter = false;
  void onTriggerEnter2D(engine::Collider2D* other) override {
    events().push_back(name() + " enter " + other->name());
    if (destroyOtherOnEnter) engine::World::current().destroyImmediate(other->sceneObject());
  }
  void onTriggerStay2D(engine::Collider2D* other) override { events().push_back(name() + " stay " + other->name()); }
  void onTriggerExit2D(engine::Collider2D* other) override { events().push_back(name() + " exit " + other->name()); }
};

class Physics2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    events().clear();
    world_.clock().fixedDeltaTime = 0.02f;
  }
  // One frame of exactly one fixed step.
  void step() { world_.step(0.02f); }
  engine::SceneObject* make(const std::string& name, float x, float y) {
    engine::SceneObject* o = world_.createObject(name);
    o->transform()->setPosition(Vector3(x, y, 0));
    o->addComponent<Recorder>();
    return o;
  }
  engine::World world_;
};

TEST_F(Physics2DTest, ObjectCrossingATriggerEntersStaysAndExits) {
  engine::SceneObject* gate = make("gate", 0, 0);
  gate->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
  engine::SceneObject* ball = make("ball", -3, 0);
  ball->addComponent<engine::CircleCollider2D>()->setRadius(0.5f);

  step();
  EXPECT_TRUE(events().empty());
  ball->transform()->setPosition(Vector3(-0.8f, 0, 0));  // circle reaches x = -0.3: overlaps the box
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"gate enter ball", "ball enter gate"}));
  events().clear();
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"gate stay ball", "ball stay gate"}));
  events().clear();
  ball->transform()->setPosition(Vector3(3, 0, 0));
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"gate exit ball", "ball exit gate"}));
  events().clear();
  step();
  EXPECT_TRUE(events().empty());
}

TEST_F(Physics2DTest, ContactsFollowScaleRotationAndTheTriggerFlag) {
  engine::SceneObject* bar = make("bar", 0, 0);
  auto* box = bar->addComponent<engine::BoxCollider2D>();
  box->setSize(Vector2(4, 0.2f));
  engine::SceneObject* probe = make("probe", 0, 1.5f);
  probe->addComponent<engine::CircleCollider2D>()->setRadius(0.2f);

  // Two solid colliders overlapping give no trigger events.
  probe->transform()->setPosition(Vector3(0, 0, 0));
  step();
  EXPECT_TRUE(events().empty());

  box->setIsTrigger(true);
  probe->transform()->setPosition(Vector3(0, 1.5f, 0));
  step();
  EXPECT_TRUE(events().empty());
  // Turned upright, the bar reaches the probe.
  bar->transform()->setEulerAngles(Vector3(0, 0, 90));
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"bar enter probe", "probe enter bar"}));
  events().clear();
  // Scaled down, it no longer does.
  bar->transform()->setLocalScale(Vector3(0.5f, 0.5f, 1));
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"bar exit probe", "probe exit bar"}));
}

TEST_F(Physics2DTest, DisabledOrDestroyedCollidersEndTheirContacts) {
  engine::SceneObject* zone = make("zone", 0, 0);
  zone->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
  engine::SceneObject* a = make("a", 0, 0);
  auto* ca = a->addComponent<engine::BoxCollider2D>();
  step();
  events().clear();
  ca->setEnabled(false);
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"zone exit a", "a exit zone"}));
  events().clear();

  // A listener that destroys the other object during enter: the pass goes on, nothing dangles.
  zone->getComponent<Recorder>()->destroyOtherOnEnter = true;
  engine::SceneObject* b = make("b", 0.2f, 0);
  b->addComponent<engine::CircleCollider2D>();
  engine::SceneObject* c = make("c", -0.2f, 0);
  c->addComponent<engine::CircleCollider2D>();
  step();
  step();
  ASSERT_GE(events().size(), 1u);
  EXPECT_EQ(events()[0].rfind("zone enter ", 0), 0u);
  for (const std::string& e : events()) EXPECT_EQ(e.find(" stay "), std::string::npos) << e;
}

TEST_F(Physics2DTest, OverlapPointHonoursShapeOffsetAndTransform) {
  engine::SceneObject* o = make("o", 10, 0);
  o->transform()->setLocalScale(Vector3(2, 2, 1));
  auto* poly = o->addComponent<engine::PolygonCollider2D>();
  // An L: the notch at the top right is outside.
  poly->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  struct Case {
    Vector2 point;
    bool inside;
  } cases[] = {{{11, 1}, true}, {{13, 1}, true}, {{13, 3}, false}, {{11, 3}, true}, {{9, 1}, false}};
  for (const Case& c : cases) EXPECT_EQ(poly->OverlapPoint(c.point), c.inside) << c.point.x << "," << c.point.y;

  auto* circle = make("c", 0, 0)->addComponent<engine::CircleCollider2D>();
  circle->setOffset(Vector2(1, 0));
  EXPECT_TRUE(circle->OverlapPoint(Vector2(1.4f, 0)));
  EXPECT_FALSE(circle->OverlapPoint(Vector2(-0.4f, 0)));

  // The concave polygon also triggers contacts where it really is, not over its notch.
  poly->setIsTrigger(true);
  engine::SceneObject* dot = make("dot", 13.5f, 3.5f);
  dot->addComponent<engine::CircleCollider2D>()->setRadius(0.2f);
  step();
  EXPECT_TRUE(events().empty());
  dot->transform()->setPosition(Vector3(13.5f, 1, 0));
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"o enter dot", "dot enter o"}));
  auto hits = engine::Physics2D::OverlapPointAll(Vector2(13.5f, 1));
  EXPECT_EQ(hits.size(), 2u);
}

class ButtonWatcher : public engine::Behaviour {
 public:
  std::vector<std::string> seen;
  void update() override {
    std::string s = std::to_string(engine::Time::frameCount()) + ":";
    s += engine::buttons::GetButton("Jump") ? "held" : "-";
    if (engine::buttons::GetButtonDown("Jump")) s += ",down";
    if (engine::buttons::GetButtonUp("Jump")) s += ",up";
    seen.push_back(s);
  }
};

TEST(InputTest, EdgesBelongToOneFrame) {
  engine::World world;
  engine::buttons::ResetButtons();
  auto* w = world.createObject("w")->addComponent<ButtonWatcher>();
  world.step(0.1f);  // frame 1
  engine::buttons::SetButton("Jump", true);
  engine::buttons::SetButton("Jump", true);  // a repeat is no new edge
  world.step(0.1f);  // frame 2: down
  world.step(0.1f);  // frame 3: held
  engine::buttons::SetButton("Jump", false);
  world.step(0.1f);  // frame 4: up
  world.step(0.1f);
  EXPECT_EQ(w->seen, (std::vector<std::string>{"1:-", "2:held,down", "3:held", "4:-,up", "5:-"}));
  EXPECT_FALSE(engine::buttons::GetButtonDown("Other"));
}

}  // namespace
