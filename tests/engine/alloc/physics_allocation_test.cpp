// Steady trigger contacts (stay events every fixed step) do not touch the heap once the pass's
// lists have grown. The counting allocator is installed by allocation_test.cpp.
#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics2d.h"
#include "engine/core/allocation_count.h"

namespace {

struct StayCounter : engine::Behaviour, engine::TriggerListener2D {
  int stays = 0;
  void onTriggerStay2D(engine::Collider2D*) override { ++stays; }
};

TEST(PhysicsAllocationTest, SteadyContactsDoNotAllocatePerStep) {
  engine::World world;
  world.clock().fixedDeltaTime = 0.02f;
  engine::SceneObject* zone = world.createObject("zone");
  zone->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
  auto* counter = zone->addComponent<StayCounter>();
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject* o = world.createObject("visitor");
    o->transform()->setPosition(engine::Vector3(0.1f * static_cast<float>(i), 0, 0));
    o->addComponent<engine::CircleCollider2D>()->setRadius(0.2f);
  }
  for (int i = 0; i < 5; ++i) world.step(0.02f);
  const int staysBefore = counter->stays;
  const long before = engine::counting::allocationCount();
  for (int i = 0; i < 50; ++i) world.step(0.02f);
  const long allocations = engine::counting::allocationCount() - before;
  EXPECT_EQ(counter->stays - staysBefore, 50 * 4);
  EXPECT_EQ(allocations, 0);
}

}  // namespace
