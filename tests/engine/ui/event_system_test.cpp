#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/event_fixture.h"

namespace engine::ui_test {
namespace {

using Log = std::vector<std::string>;

TEST_F(EventFixture, TapGoesToTheTopmostTargetUnderThePointer) {
  image("Back", 400, 300, 200, 200)->sceneObject()->addComponent<Recorder>();
  image("Front", 400, 300, 100, 100)->sceneObject()->addComponent<Recorder>();
  Input::Press(0, {400, 300});
  step();
  EXPECT_EQ(take(), (Log{"Front:Enter", "Front:Down", "Front:PotentialDrag"}));
  Input::Release(0, {401, 301});
  step();
  EXPECT_EQ(take(), (Log{"Front:Up", "Front:Click", "Front:Exit"}));
  // Outside the front image, inside the back one.
  Input::Press(3, {480, 300});
  Input::Release(3, {480, 300});
  step(2);
  EXPECT_EQ(take(), (Log{"Back:Enter", "Back:Down", "Back:PotentialDrag", "Back:Up", "Back:Click", "Back:Exit"}));
  // Nothing there: nothing happens.
  Input::Press(0, {10, 10});
  Input::Release(0, {10, 10});
  step(2);
  EXPECT_TRUE(take().empty());
}

TEST_F(EventFixture, ReleasingAwayFromThePressedObjectDoesNotClick) {
  image("A", 300, 300, 100, 100)->sceneObject()->addComponent<Recorder>();
  image("B", 500, 300, 100, 100)->sceneObject()->addComponent<Recorder>();
  system->pixelDragThreshold = 1000;  // no drag in the way
  Input::Press(0, {300, 300});
  Input::Move(0, {500, 300});
  Input::Release(0, {500, 300});
  step(3);
  EXPECT_EQ(take(), (Log{"A:Enter", "A:Down", "A:PotentialDrag", "A:Exit", "B:Enter", "A:Up", "B:Exit"}));
}

TEST_F(EventFixture, EventsBubbleToTheNearestParentWithAHandler) {
  Image* parent = image("Parent", 400, 300, 300, 300);
  parent->sceneObject()->addComponent<Recorder>();
  image("Child", 400, 300, 50, 50, parent->transform());
  Input::Press(0, {400, 300});
  Input::Release(0, {400, 300});
  step(2);
  // Enter and exit go to every object entered; down, up and click to the handler above.
  EXPECT_EQ(take(), (Log{"Parent:Enter", "Parent:Down", "Parent:PotentialDrag", "Parent:Up", "Parent:Click",
                         "Parent:Exit"}));
}

TEST_F(EventFixture, FiltersLetTheRaycastThroughToWhatLiesBelow) {
  struct Case {
    const char* name;
    std::function<void(Image* front, SceneObject* holder)> setup;
  };
  const std::vector<Case> cases = {
      {"not a raycast target", [](Image* f, SceneObject*) { f->setRaycastTarget(false); }},
      {"inactive", [](Image* f, SceneObject*) { f->sceneObject()->SetActive(false); }},
      {"disabled graphic", [](Image* f, SceneObject*) { f->setEnabled(false); }},
      {"group not blocking", [](Image* f, SceneObject*) { f->sceneObject()->addComponent<CanvasGroup>()->setBlocksRaycasts(false); }},
      {"group above not blocking",
       [](Image*, SceneObject* h) { h->addComponent<CanvasGroup>()->setBlocksRaycasts(false); }},
      {"outside its mask", [](Image*, SceneObject* h) { h->addComponent<Mask>(); }},
      {"outside its rect mask", [](Image*, SceneObject* h) { h->addComponent<RectMask2D>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* back = image("Back", 400, 300, 300, 300);
    back->sceneObject()->addComponent<Recorder>();
    // A holder rect to the left of the point, the front image over the point inside it.
    SceneObject* holder = world.createObject("Holder", canvasObject->transform());
    auto* hrt = holder->addComponent<RectTransform>();
    hrt->setSizeDelta({100, 100});
    hrt->setPosition({300, 300, 0});
    Image* front = image("Front", 420, 300, 100, 100, holder->transform());
    front->sceneObject()->addComponent<Recorder>();
    // Without the filter the front image takes it.
    Input::Press(0, {420, 300});
    Input::Release(0, {420, 300});
    step(2);
    EXPECT_EQ(take().at(1), "Front:Down");
    c.setup(front, holder);
    Input::Press(0, {420, 300});
    Input::Release(0, {420, 300});
    step(2);
    const Log got = take();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], "Back:Down");
    world.destroyImmediate(back->sceneObject());
    world.destroyImmediate(holder);
  }
}

TEST_F(EventFixture, AHigherCanvasTakesTheHitAndACanvasGroupCanPassIt) {
  image("Low", 400, 300, 100, 100)->sceneObject()->addComponent<Recorder>();
  SceneObject* top = world.createObject("TopCanvas");
  top->addComponent<Canvas>()->setSortingOrder(5);
  top->addComponent<GraphicRaycaster>();
  // Created before the first canvas's images would be drawn over, but sorted higher.
  image("High", 400, 300, 100, 100, top->transform())->sceneObject()->addComponent<Recorder>();
  world.setRootIndex(top, 0);
  Input::Press(0, {400, 300});
  step();
  EXPECT_EQ(take().at(1), "High:Down");
  std::vector<RaycastResult> hits;
  system->RaycastAll(*system->pointerData(0), hits);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.get()->name(), "High");
  EXPECT_EQ(hits[1].gameObject.get()->name(), "Low");
  Input::Release(0, {400, 300});
  step();
  take();
  top->getComponent<Canvas>()->setSortingOrder(-1);
  Input::Press(0, {400, 300});
  step();
  EXPECT_EQ(take().at(1), "Low:Down");
}

TEST_F(EventFixture, TheDragStartsPastTheThresholdAndEndsWithTheRelease) {
  image("Drag", 400, 300, 300, 300)->sceneObject()->addComponent<Recorder>();
  Image* target = image("Target", 600, 300, 50, 50);
  target->sceneObject()->addComponent<Recorder>();
  Input::Press(0, {400, 300});
  Input::Move(0, {406, 300});
  step(2);
  EXPECT_EQ(take(), (Log{"Drag:Enter", "Drag:Down", "Drag:PotentialDrag"}));  // 6 < 10 pixels
  Input::Move(0, {412, 300});
  step();
  EXPECT_EQ(take(), (Log{"Drag:BeginDrag", "Drag:Drag"}));
  Input::Move(0, {600, 300});
  step();
  EXPECT_EQ(take(), (Log{"Drag:Exit", "Target:Enter", "Drag:Drag"}));
  Input::Release(0, {600, 300});
  step();
  // Released over another object: a drop there, no click.
  EXPECT_EQ(take(), (Log{"Drag:Up", "Target:Drop", "Drag:EndDrag", "Target:Exit"}));
}

TEST_F(EventFixture, FingersArePointersOfTheirOwn) {
  int clicksA = 0, clicksB = 0;
  auto* a = image("A", 200, 300, 100, 100)->sceneObject()->addComponent<Button>();
  auto* b = image("B", 600, 300, 100, 100)->sceneObject()->addComponent<Button>();
  a->onClick().AddListener([&] { ++clicksA; });
  b->onClick().AddListener([&] { ++clicksB; });
  Input::Press(1, {200, 300});
  Input::Press(7, {600, 300});
  step();
  EXPECT_TRUE(system->IsPointerOverGameObject(1));
  EXPECT_TRUE(system->IsPointerOverGameObject(7));
  EXPECT_FALSE(system->IsPointerOverGameObject(2));
  Input::Release(7, {600, 300});
  step();
  EXPECT_EQ(clicksB, 1);
  EXPECT_EQ(clicksA, 0);
  Input::Release(1, {200, 300});
  step();
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(Input::touchCount(), 1);  // the ended touch shows this frame
  step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(EventFixture, TheMouseHoversEntersAndExitsAlongTheTree) {
  Image* parent = image("Parent", 400, 300, 300, 300);
  parent->sceneObject()->addComponent<Recorder>();
  image("Child", 450, 300, 50, 50, parent->transform())->sceneObject()->addComponent<Recorder>();
  Input::Move(Input::kMouse, {350, 300});
  step();
  EXPECT_EQ(take(), (Log{"Parent:Enter"}));
  Input::Move(Input::kMouse, {450, 300});
  step();
  EXPECT_EQ(take(), (Log{"Child:Enter"}));  // the parent stays entered
  Input::Move(Input::kMouse, {350, 300});
  step();
  EXPECT_EQ(take(), (Log{"Child:Exit"}));
  Input::Move(Input::kMouse, {10, 10});
  step();
  EXPECT_EQ(take(), (Log{"Parent:Exit"}));
  Input::Scroll({450, 300}, {0, 3});
  step();
  // Entering goes from the hit object up.
  EXPECT_EQ(take(), (Log{"Child:Enter", "Parent:Enter", "Child:Scroll"}));
}

TEST_F(EventFixture, MouseClicksCountWithinTheMultiClickTime) {
  auto* r = image("A", 400, 300, 100, 100)->sceneObject()->addComponent<Recorder>();
  for (int i = 0; i < 3; ++i) {
    Input::Press(Input::kMouse, {400, 300});
    Input::Release(Input::kMouse, {400, 300});
    step(2);
  }
  EXPECT_EQ(r->lastClickCount, 3);
  step(30);
  Input::Press(Input::kMouse, {400, 300});
  Input::Release(Input::kMouse, {400, 300});
  step(2);
  EXPECT_EQ(r->lastClickCount, 1);
}

TEST_F(EventFixture, PressingASelectableSelectsItAndSubmitClicksIt) {
  int clicks = 0;
  auto* button = image("Button", 400, 300, 100, 100)->sceneObject()->addComponent<Button>();
  button->onClick().AddListener([&] { ++clicks; });
  button->sceneObject()->addComponent<Recorder>();
  image("Other", 100, 100, 50, 50);
  Input::Press(0, {400, 300});
  step();
  EXPECT_EQ(system->currentSelectedGameObject(), button->sceneObject());
  EXPECT_EQ(button->currentSelectionState(), Selectable::SelectionState::Pressed);
  Input::Release(0, {400, 300});
  step();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(system->Submit());
  EXPECT_EQ(clicks, 2);
  button->setInteractable(false);
  system->Submit();
  EXPECT_EQ(clicks, 2);
  button->setInteractable(true);
  take();
  // Pressing something that cannot be selected deselects.
  Input::Press(0, {100, 100});
  step();
  EXPECT_EQ(system->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(take(), (Log{"Button:Deselect"}));
}

TEST_F(EventFixture, ToggleGroupKeepsOneOn) {
  auto* group = world.createObject("Group", canvasObject->transform())->addComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> changes;
  for (int i = 0; i < 3; ++i) {
    Image* img = image("T" + std::to_string(i), 200.0f + 200 * i, 300, 100, 100);
    Image* check = image("Check" + std::to_string(i), 200.0f + 200 * i, 300, 20, 20, img->transform());
    check->setRaycastTarget(false);
    auto* t = img->sceneObject()->addComponent<Toggle>();
    t->setGraphic(check);
    t->SetIsOnWithoutNotify(i == 0);
    t->setGroup(group);
    t->onValueChanged().AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Input::Press(0, {600, 300});
  Input::Release(0, {600, 300});
  step(2);
  EXPECT_EQ(changes, (std::vector<std::string>{"0-", "2+"}));
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_FALSE(toggles[0]->graphic()->enabled());
  EXPECT_TRUE(toggles[2]->graphic()->enabled());
  changes.clear();
  // Clicking the one that is on leaves it on.
  Input::Press(0, {600, 300});
  Input::Release(0, {600, 300});
  step(2);
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_TRUE(changes.empty());
  group->allowSwitchOff = true;
  Input::Press(0, {600, 300});
  Input::Release(0, {600, 300});
  step(2);
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"2-"}));
}

TEST_F(EventFixture, TimedSamplesShowAtTheirTime) {
  image("A", 400, 300, 100, 100)->sceneObject()->addComponent<Recorder>();
  const double now = world.clock().realtimeSinceStartup;
  Input::Press(0, {400, 300}, now + 0.1);
  Input::Release(0, {400, 300}, now + 0.2);
  step(5);  // 5/60 < 0.1
  EXPECT_TRUE(take().empty());
  step(2);
  EXPECT_EQ(take(), (Log{"A:Enter", "A:Down", "A:PotentialDrag"}));
  step(6);
  EXPECT_EQ(take(), (Log{"A:Up", "A:Click", "A:Exit"}));
  EXPECT_EQ(Input::pendingCount(), 0u);
}

}  // namespace
}  // namespace engine::ui_test

namespace engine::ui_test {
namespace {

TEST_F(EventFixture, AWorldSpaceCanvasIsHitThroughTheMainCamera) {
  SceneObject* camObject = world.createObject("Main Camera");
  camObject->setTag("MainCamera");
  camObject->transform()->setPosition({0, 0, -10});
  auto* cam = camObject->addComponent<Camera>();
  cam->setOrthographic(true);
  cam->setOrthographicSize(3);  // 600 pixels for 6 units: 100 pixels a unit
  SceneObject* worldCanvas = world.createObject("WorldCanvas");
  worldCanvas->addComponent<RectTransform>();
  auto* c = worldCanvas->addComponent<Canvas>();
  c->setRenderMode(RenderMode::WorldSpace);
  worldCanvas->addComponent<GraphicRaycaster>();
  // A 1 x 1 image one unit right of the origin.
  SceneObject* o = world.createObject("Target", worldCanvas->transform());
  auto* rt = o->addComponent<RectTransform>();
  rt->setSizeDelta({1, 1});
  rt->setPosition({1, 0, 0});
  o->addComponent<Image>();
  o->addComponent<Recorder>();
  step();
  Input::Press(0, {500, 300});
  Input::Release(0, {500, 300});
  step(2);
  EXPECT_EQ(take(), (Log{"Target:Enter", "Target:Down", "Target:PotentialDrag", "Target:Up", "Target:Click",
                         "Target:Exit"}));
  Input::Press(0, {400, 300});  // the origin: nothing there
  Input::Release(0, {400, 300});
  step(2);
  EXPECT_TRUE(take().empty());
  // Turned away from the camera it is not hit.
  rt->setRotation(Quaternion::Euler(0, 180, 0));
  Input::Press(0, {500, 300});
  step();
  EXPECT_TRUE(take().empty());
}

}  // namespace
}  // namespace engine::ui_test

namespace engine::ui_test {
namespace {

TEST(PointerStreamFile, ParsesSamplesAndRefusesBadLinesWhole) {
  std::vector<PointerSample> out;
  std::string error;
  ASSERT_TRUE(Input::ParseStream("# a tap and a wheel turn\n"
                                 "0.5 0 began 100 200\n"
                                 "\n"
                                 "0.75  0 moved 110 200   # dragging\n"
                                 "1 0 ended 110 200\n"
                                 "2 -1 scroll 300 300 0 -3\n",
                                 out, &error))
      << error;
  ASSERT_EQ(out.size(), 4u);
  EXPECT_DOUBLE_EQ(out[1].time, 0.75);
  EXPECT_EQ(out[1].phase, TouchPhase::Moved);
  EXPECT_TRUE(near(out[1].position, {110, 200}));
  EXPECT_EQ(out[2].phase, TouchPhase::Ended);
  EXPECT_EQ(out[3].fingerId, Input::kMouse);
  EXPECT_TRUE(near(out[3].scroll, {0, -3}));
  struct Bad {
    const char* text;
    const char* why;
  };
  for (const Bad& b : std::vector<Bad>{{"x 0 began 1 2", "line 1: expected a time"},
                                       {"0 0 began 1 2\n1 0 hover 1 2", "line 2: unknown phase 'hover'"},
                                       {"0 0 began 1", "expected TIME FINGER PHASE X Y"},
                                       {"0 2 scroll 1 2 3 4", "only the mouse"},
                                       {"0 -1 scroll 1 2", "needs DX DY"},
                                       {"0 -2 began 1 2", "finger ids"},
                                       {"-1 0 began 1 2", "expected a time"},
                                       {"0 0 began 1 2 3", "unexpected '3'"}}) {
    std::vector<PointerSample> got;
    std::string why;
    EXPECT_FALSE(Input::ParseStream(b.text, got, &why)) << b.text;
    EXPECT_NE(why.find(b.why), std::string::npos) << why;
    EXPECT_TRUE(got.empty()) << b.text;
  }
  std::string missing;
  EXPECT_FALSE(Input::LoadStream("/nonexistent/stream.txt", &missing));
  EXPECT_NE(missing.find("cannot read"), std::string::npos);
}

}  // namespace
}  // namespace engine::ui_test
