// A finger held and dragged over a canvas: every frame raycasts the canvases and sends the drag,
// and none of it touches the heap once the lists have grown. The samples are queued before the
// count, as the platform would have delivered them. The counting allocator is installed by
// allocation_test.cpp.
#include <gtest/gtest.h>

#include "engine/core/allocation_count.h"
#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

struct DragCounter : Behaviour, IBeginDragHandler, IDragHandler, IEndDragHandler {
  int drags = 0;
  bool ended = false;
  void OnBeginDrag(PointerEventData&) override {}
  void OnDrag(PointerEventData&) override { ++drags; }
  void OnEndDrag(PointerEventData&) override { ended = true; }
};

TEST(InputAllocationTest, AHeldDragOverCanvasesDoesNotAllocatePerFrame) {
  Application::setScreenSize(800, 600);
  Input::Reset();
  Input::setTouchSupported(true);
  World world;
  // Two canvases, so that the raycasts of both are merged and ordered.
  for (int order : {0, 1}) {
    SceneObject* root = world.createObject("Canvas");
    root->addComponent<Canvas>()->setSortingOrder(order);
    root->addComponent<GraphicRaycaster>();
    SceneObject* panel = world.createObject("Panel", root->transform());
    auto* rt = panel->addComponent<RectTransform>();
    rt->setSizeDelta({400, 300});
    rt->setPosition({400.0f - 50.0f * static_cast<float>(order), 300, 0});
    panel->addComponent<Image>();
    world.createObject("Badge", panel->transform())->addComponent<RectTransform>()->setSizeDelta({40, 40});
  }
  auto* counter = world.roots().back()->transform()->children()[0]->sceneObject()->addComponent<DragCounter>();
  world.createObject("EventSystem")->addComponent<EventSystem>();

  const double frame = 1.0 / 60;
  Input::Press(0, {400, 300}, frame);
  for (int i = 2; i <= 80; ++i) Input::Move(0, {400.0f + 2.0f * static_cast<float>(i), 300}, frame * i + 1e-6);
  Input::Release(0, {570, 300}, frame * 85);

  for (int i = 0; i < 20; ++i) world.step(1.0f / 60);
  const int drags = counter->drags;
  const long before = counting::allocationCount();
  for (int i = 0; i < 40; ++i) world.step(1.0f / 60);
  const long allocations = counting::allocationCount() - before;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(counter->drags - drags, 40) << "a drag every measured frame";

  for (int i = 0; i < 30; ++i) world.step(1.0f / 60);
  EXPECT_TRUE(counter->ended);
  Input::Reset();
  Input::resetTouchSupported();
}

}  // namespace
}  // namespace engine
