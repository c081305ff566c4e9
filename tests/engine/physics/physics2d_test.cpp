// 2D trigger contacts on Box2D, point tests, and the named input buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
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

// Scripts can give a collider any numbers. A shape or pose that is not finite has no contacts,
// and neither it nor a huge one stops the pass or the contacts of sound colliders.
TEST_F(Physics2DTest, CollidersWithImpossibleNumbersDoNotStopThePass) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kHuge = 1e30f;
  enum class Shape { Box, Circle, Polygon };
  struct Case {
    const char* what;
    Shape shape;
    Vector2 size{1, 1};  // a box's size; a circle's radius is x
    Vector2 offset{0, 0};
    std::vector<Vector2> points{};
    Vector3 position{0, 0, 0};
    Vector3 scale{1, 1, 1};
    bool finite = false;  // false: it must touch nothing
  };
  const Case cases[] = {
      {"box of NaN size", Shape::Box, {kNaN, 1}},
      {"box of infinite size", Shape::Box, {kInf, 1}},
      {"huge box", Shape::Box, {kHuge, kHuge}, {}, {}, {}, {1, 1, 1}, true},
      {"box far off", Shape::Box, {1, 1}, {kHuge, -kHuge}, {}, {}, {1, 1, 1}, true},
      {"box of NaN offset", Shape::Box, {1, 1}, {0, kNaN}},
      {"circle of NaN radius", Shape::Circle, {kNaN, 0}},
      {"circle of infinite radius", Shape::Circle, {kInf, 0}},
      {"huge circle far off", Shape::Circle, {kHuge, 0}, {kHuge, kHuge}, {}, {}, {1, 1, 1}, true},
      {"polygon with a NaN point", Shape::Polygon, {}, {}, {{0, 0}, {1, kNaN}, {1, 1}}},
      {"huge polygon", Shape::Polygon, {}, {}, {{-kHuge, -kHuge}, {kHuge, -kHuge}, {0, kHuge}}, {}, {1, 1, 1}, true},
      {"box at a NaN position", Shape::Box, {1, 1}, {}, {}, {kNaN, 0, 0}},
      {"box at an infinite position", Shape::Box, {1, 1}, {}, {}, {0, -kInf, 0}},
      {"box of NaN scale", Shape::Box, {1, 1}, {}, {}, {}, {kNaN, 1, 1}},
      {"box of huge scale", Shape::Box, {1, 1}, {}, {}, {}, {kHuge, kHuge, 1}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events().clear();
    engine::SceneObject* gate = make("gate", 0, 0);
    gate->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
    engine::SceneObject* ball = make("ball", 0.2f, 0);
    ball->addComponent<engine::CircleCollider2D>()->setRadius(0.5f);
    engine::SceneObject* odd = make("odd", c.position.x, c.position.y);
    odd->transform()->setLocalScale(c.scale);
    engine::Collider2D* collider = nullptr;
    switch (c.shape) {
      case Shape::Box:
        collider = odd->addComponent<engine::BoxCollider2D>();
        static_cast<engine::BoxCollider2D*>(collider)->setSize(c.size);
        break;
      case Shape::Circle:
        collider = odd->addComponent<engine::CircleCollider2D>();
        static_cast<engine::CircleCollider2D*>(collider)->setRadius(c.size.x);
        break;
      case Shape::Polygon:
        collider = odd->addComponent<engine::PolygonCollider2D>();
        static_cast<engine::PolygonCollider2D*>(collider)->setPoints(c.points);
        break;
    }
    collider->setOffset(c.offset);
    step();
    step();
    const auto seen = events();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "gate enter ball"), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), "ball stay gate"), seen.end());
    if (!c.finite) {
      for (const std::string& e : seen) EXPECT_EQ(e.find("odd"), std::string::npos) << e;
    }
    world_.destroyImmediate(gate);
    world_.destroyImmediate(ball);
    world_.destroyImmediate(odd);
    step();
  }

  // Back at a finite pose, a collider takes part again.
  events().clear();
  engine::SceneObject* gate = make("gate", 0, 0);
  gate->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
  engine::SceneObject* lost = make("lost", kNaN, 0);
  lost->addComponent<engine::CircleCollider2D>()->setRadius(0.5f);
  step();
  EXPECT_TRUE(events().empty());
  lost->transform()->setPosition(Vector3(0.3f, 0, 0));
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"gate enter lost", "lost enter gate"}));
}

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
