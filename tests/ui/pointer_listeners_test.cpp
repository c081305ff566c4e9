#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/event_fixture.h"
#include "ui/pointer_listeners.h"
#include "ui/ui_effect_show.h"

namespace orvel {
namespace {

using engine::Input;
using engine::Vector2;
using Log = std::vector<std::string>;

class Effect : public UIEffectShow {
 public:
  Log* log = nullptr;
  void OnDown() override { log->push_back("fx.down"); }
  void OnUp() override { log->push_back("fx.up"); }
  void SetShowState(bool on) override { log->push_back(on ? "fx.show" : "fx.hide"); }
};

class GestureTest : public engine::ui_test::EventFixture {
 protected:
  void SetUp() override {
    EventFixture::SetUp();
    ClickLongPressListener::clicked = 0;
    ClickLongPressListener::multiTouch = 0;
  }

  // A listener on a w x h image centred at (x, y) that logs every callback by name.
  ClickLongPressListener* listener(const std::string& name, float x = 400, float y = 300, float w = 200, float h = 200) {
    auto* l = image(name, x, y, w, h)->sceneObject()->addComponent<ClickLongPressListener>();
    auto pos = [this, name](const char* what) {
      return [this, name, what](Vector2) { events.push_back(name + "." + what); };
    };
    l->onClick = pos("click");
    l->onLongpress = pos("longpress");
    l->onUp = pos("up");
    l->onDown = pos("down");
    l->onPressDrag = pos("pressDrag");
    l->onBeginDrag = pos("beginDrag");
    l->onDrag = pos("drag");
    l->onEndDrag = pos("endDrag");
    l->onLongPressClick = pos("longPressClick");
    l->onBeginGesture = [this, name](ClickLongPressListener::Gesture g, Vector2, float deg) {
      events.push_back(name + ".beginGesture");
      gestures.push_back(g);
      degrees.push_back(deg);
    };
    l->onGesture = [this, name](ClickLongPressListener::Gesture g, Vector2, float) { events.push_back(name + ".gesture"); };
    return l;
  }

  // Plays a stream of (frame, phase, finger, x, y) samples, one frame per step from frame 0.
  struct Sample {
    int frame;
    engine::TouchPhase phase;
    int finger;
    float x, y;
  };
  void play(const std::vector<Sample>& samples, int frames) {
    for (int f = 0; f <= frames; ++f) {
      for (const Sample& s : samples) {
        if (s.frame == f) Input::Push({{s.x, s.y}, s.phase, s.finger, 0, {}});
      }
      step();
    }
  }

  Log events;
  std::vector<ClickLongPressListener::Gesture> gestures;
  std::vector<float> degrees;
};

using P = engine::TouchPhase;

TEST_F(GestureTest, GestureTable) {
  struct Case {
    const char* name;
    bool isBtn;
    std::vector<Sample> stream;
    int frames;
    Log expected;  // duplicates of per-frame drag/gesture events collapsed
  };
  const std::vector<Case> cases = {
      {"tap", false, {{0, P::Began, 0, 400, 300}, {3, P::Ended, 0, 401, 300}}, 5, {"L.down", "L.up", "L.click"}},
      {"hold past the press time", false,
       {{0, P::Began, 0, 400, 300}, {18, P::Ended, 0, 400, 300}}, 20,
       {"L.down", "L.longpress", "L.up", "L.longPressClick"}},
      {"hold past the press time as a button", true,
       {{0, P::Began, 0, 400, 300}, {18, P::Ended, 0, 400, 300}}, 20,
       {"L.down", "L.longpress", "L.up", "L.longPressClick", "L.click"}},
      {"drag right and up", false,
       {{0, P::Began, 0, 400, 300},
        {1, P::Moved, 0, 405, 312},
        {2, P::Moved, 0, 410, 324},
        {3, P::Moved, 0, 415, 336},
        {4, P::Moved, 0, 420, 348},
        {5, P::Moved, 0, 425, 360},
        {8, P::Ended, 0, 425, 360}},
       9,
       {"L.down", "L.beginDrag", "L.drag", "L.beginGesture", "L.drag", "L.gesture", "L.drag", "L.gesture", "L.up",
        "L.endDrag"}},
      {"hold, then drag", false,
       {{0, P::Began, 0, 400, 300}, {16, P::Moved, 0, 430, 300}, {18, P::Ended, 0, 430, 300}}, 20,
       {"L.down", "L.longpress", "L.beginDrag", "L.pressDrag", "L.drag", "L.pressDrag", "L.up", "L.endDrag"}},
      {"released outside the element, within the threshold", false,
       {{0, P::Began, 0, 495, 300}, {2, P::Ended, 0, 510, 300}}, 4, {"L.down", "L.up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* l = listener("L");
    l->isBtn = c.isBtn;
    events.clear();
    gestures.clear();
    degrees.clear();
    play(c.stream, c.frames);
    Log collapsed;
    for (const std::string& e : events) {
      if (!collapsed.empty() && collapsed.back() == e) continue;
      collapsed.push_back(e);
    }
    EXPECT_EQ(collapsed, c.expected);
    EXPECT_FALSE(l->isPointDown());
    EXPECT_EQ(ClickLongPressListener::multiTouch, 0);
    if (std::string(c.name) == "drag right and up") {
      ASSERT_EQ(gestures.size(), 1u);
      EXPECT_EQ(gestures[0], ClickLongPressListener::Gesture::RightUp);
      EXPECT_NEAR(degrees[0], std::atan2(60.0, 25.0) * 180 / M_PI, 1e-3);  // about 67.4
      // Begin-drag came at a distance of 26 (the first frame at 20 or more); a drag step every
      // frame after it until the release.
      EXPECT_EQ(std::count(events.begin(), events.end(), "L.drag"), 5);
      EXPECT_EQ(std::count(events.begin(), events.end(), "L.gesture"), 2);
    }
    ClickLongPressListener::ClickUpdate();
    world.destroyImmediate(l->sceneObject());
  }
}

TEST_F(GestureTest, SwipeDirectionsAndTheirAngles) {
  struct Case {
    float dx, dy;
    ClickLongPressListener::Gesture g;
  };
  const std::vector<Case> cases = {{60, 20, ClickLongPressListener::Gesture::RightUp},
                                   {60, -20, ClickLongPressListener::Gesture::RightDown},
                                   {-20, 60, ClickLongPressListener::Gesture::LeftUp},
                                   {-60, -60, ClickLongPressListener::Gesture::LeftDown},
                                   {0, -70, ClickLongPressListener::Gesture::LeftDown}};
  for (const Case& c : cases) {
    auto* l = listener("L");
    gestures.clear();
    degrees.clear();
    play({{0, P::Began, 0, 400, 300}, {1, P::Moved, 0, 400 + c.dx, 300 + c.dy}, {3, P::Ended, 0, 400 + c.dx, 300 + c.dy}}, 4);
    ASSERT_EQ(gestures.size(), 1u) << c.dx << "," << c.dy;
    EXPECT_EQ(gestures[0], c.g);
    EXPECT_NEAR(degrees[0], std::atan2(std::fabs(c.dy), std::fabs(c.dx)) * 180 / M_PI, 1e-3);
    world.destroyImmediate(l->sceneObject());
  }
}

TEST_F(GestureTest, ClicksAreDebouncedProcessWideUntilClickUpdate) {
  listener("A", 200, 300, 100, 100);
  listener("B", 600, 300, 100, 100);
  play({{0, P::Began, 0, 200, 300}, {1, P::Ended, 0, 200, 300}, {3, P::Began, 0, 600, 300}, {4, P::Ended, 0, 600, 300}}, 5);
  EXPECT_EQ(events, (Log{"A.down", "A.up", "A.click", "B.down", "B.up"}));
  EXPECT_FALSE(ClickLongPressListener::CanClick());
  ClickLongPressListener::ClickUpdate();
  EXPECT_TRUE(ClickLongPressListener::CanClick());
  events.clear();
  play({{0, P::Began, 0, 600, 300}, {1, P::Ended, 0, 600, 300}}, 2);
  EXPECT_EQ(events, (Log{"B.down", "B.up", "B.click"}));
}

TEST_F(GestureTest, OnlyOneListenerOwnsAPress) {
  listener("A", 200, 300, 100, 100);
  listener("B", 600, 300, 100, 100);
  play({{0, P::Began, 0, 200, 300}, {2, P::Began, 1, 600, 300}, {4, P::Ended, 1, 600, 300}, {6, P::Ended, 0, 200, 300}}, 7);
  EXPECT_EQ(events, (Log{"A.down", "A.up", "A.click"}));
}

TEST_F(GestureTest, GuideCallbacksAreOneShotAndEffectsFollowThePress) {
  auto* l = listener("L");
  Log fx;
  auto* effect = l->sceneObject()->addComponent<Effect>();
  effect->log = &fx;
  // Effects are found when the listener wakes: a fresh listener on an object that has one.
  world.destroyImmediate(l);
  auto* obj = world.find("Canvas/L");
  ASSERT_NE(obj, nullptr);
  l = obj->addComponent<ClickLongPressListener>();
  l->onClick = [&](Vector2) { events.push_back("click"); };
  l->onGuideFinish = [&](Vector2) { events.push_back("guideFinish"); };
  l->onGuideTrigger = [&](Vector2) { events.push_back("guideTrigger"); };
  play({{0, P::Began, 0, 400, 300}, {1, P::Ended, 0, 400, 300}}, 2);
  EXPECT_EQ(events, (Log{"guideFinish", "click", "guideTrigger"}));
  EXPECT_EQ(fx, (Log{"fx.down", "fx.up"}));
  ClickLongPressListener::ClickUpdate();
  events.clear();
  play({{0, P::Began, 0, 400, 300}, {1, P::Ended, 0, 400, 300}}, 2);
  EXPECT_EQ(events, (Log{"click"}));
  ClickLongPressListener::ClickUpdate();
  // Not interactable: no click and no press effects, and the effects are told.
  fx.clear();
  events.clear();
  l->setInteractable(false);
  play({{0, P::Began, 0, 400, 300}, {1, P::Ended, 0, 400, 300}}, 2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(fx, (Log{"fx.hide"}));
  // clear drops every callback.
  l->setInteractable(true);
  l->clear();
  EXPECT_FALSE(l->onClick || l->onDown || l->onGesture || l->onGuideTrigger);
}

TEST_F(GestureTest, WithoutTouchesTheMouseDrivesIt) {
  Input::setTouchSupported(false);
  listener("L");
  play({{0, P::Began, Input::kMouse, 400, 300}, {2, P::Moved, Input::kMouse, 440, 300}, {4, P::Ended, Input::kMouse, 440, 300}}, 5);
  EXPECT_EQ(events, (Log{"L.down", "L.beginDrag", "L.drag", "L.up", "L.endDrag"}));
}

// ---- the long-click button ----

class LongClickTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    engine::Image* img = image("Btn", 400, 300, 200, 200);
    button = img->sceneObject()->addComponent<ClickAndLongClickEvent>();
    progress = world.createObject("Progress", img->transform());
    progress->SetActive(false);
    fill = image("Fill", 400, 300, 50, 10, img->transform());
    fill->setRaycastTarget(false);
    button->longPressGameObject = progress;
    button->longPressFillImage = fill;
    button->onClick().AddListener([this] { events.push_back("click"); });
    button->onLongClick->AddListener([this] { events.push_back("longClick"); });
  }
  ClickAndLongClickEvent* button = nullptr;
  engine::SceneObject* progress = nullptr;
  engine::Image* fill = nullptr;
};

TEST_F(LongClickTest, ShortPressClicksLongPressLongClicksBetweenNothing) {
  struct Case {
    int releaseFrame;
    Log expected;
  };
  for (const Case& c : std::vector<Case>{{6, {"click"}}, {24, {}}, {60, {"longClick"}}}) {
    SCOPED_TRACE(c.releaseFrame);
    events.clear();
    play({{0, P::Began, 0, 400, 300}, {c.releaseFrame, P::Ended, 0, 400, 300}}, c.releaseFrame + 1);
    EXPECT_EQ(events, c.expected);
    EXPECT_FALSE(progress->activeSelf());
  }
}

TEST_F(LongClickTest, TheFillShowsTheProgressAndTheLongClickComesBeforeTheRelease) {
  Input::Press(0, {400, 300});
  step();  // pressed at this frame's real time
  step(24);  // 0.4 s of 0.6
  EXPECT_TRUE(progress->activeSelf());
  EXPECT_NEAR(fill->fillAmount(), 0.5f, 0.05f);
  step(13);  // past 0.6 s
  EXPECT_EQ(events, (Log{"longClick"}));
  EXPECT_FALSE(progress->activeSelf());
  Input::Release(0, {400, 300});
  step(2);
  EXPECT_EQ(events, (Log{"longClick"}));
  // Moving away cancels.
  events.clear();
  play({{0, P::Began, 0, 400, 300}, {5, P::Moved, 0, 420, 300}, {40, P::Ended, 0, 420, 300}}, 41);
  EXPECT_TRUE(events.empty());
}

// ---- relays ----

TEST_F(GestureTest, EventTriggerListenerRelaysAndTestsQuickTaps) {
  engine::Image* img = image("T", 400, 300, 200, 200);
  EventTriggerListener* l = EventTriggerListener::Get(img->sceneObject());
  EXPECT_EQ(EventTriggerListener::Get(img->sceneObject()), l);
  EXPECT_EQ(img->sceneObject()->getComponents<EventTriggerListener>().size(), 1u);
  auto rec = [this](const char* what) {
    return [this, what](engine::SceneObject* go, std::shared_ptr<engine::PointerEventData> d) {
      events.push_back(std::string(what) + "@" + go->name());
      ASSERT_TRUE(d);
    };
  };
  l->onDown = rec("down");
  l->onUp = rec("up");
  l->onSingleClick = rec("single");
  l->onClick = rec("click");
  l->onEnter = rec("enter");
  l->onExit = rec("exit");
  play({{0, P::Began, 0, 400, 300}, {6, P::Ended, 0, 403, 300}}, 7);  // 0.1 s, 3 px
  EXPECT_EQ(events, (Log{"enter@T", "down@T", "single@T", "up@T", "click@T", "exit@T"}));
  EXPECT_TRUE(log.contains("eventData======"));
  events.clear();
  play({{0, P::Began, 0, 400, 300}, {18, P::Ended, 0, 403, 300}}, 19);  // 0.3 s
  EXPECT_EQ(events, (Log{"enter@T", "down@T", "up@T", "click@T", "exit@T"}));
  events.clear();
  // Game time stands still: any release within 5 pixels is quick.
  world.clock().timeScale = 0;
  play({{0, P::Began, 0, 400, 300}, {60, P::Ended, 0, 404, 300}}, 61);
  EXPECT_EQ(events, (Log{"enter@T", "down@T", "single@T", "up@T", "click@T", "exit@T"}));
  world.clock().timeScale = 1;
  events.clear();
  EXPECT_TRUE(EventTriggerListener::ExecuteClick(img->sceneObject()));
  EXPECT_EQ(events, (Log{"click@T"}));
  EXPECT_FALSE(EventTriggerListener::ExecuteClick(canvasObject));
  l->clear();
  EXPECT_FALSE(l->onClick || l->onDown || l->onUpdateSelect);
}

TEST_F(GestureTest, PlainRelays) {
  engine::Image* img = image("R", 400, 300, 200, 200);
  auto* click = img->sceneObject()->addComponent<ClickListener>();
  auto* downUp = img->sceneObject()->addComponent<PointerDownUpEvent>();
  auto* drag = img->sceneObject()->addComponent<DragListener>();
  click->onClickEvent = [this] { events.push_back("clickEvent"); };
  downUp->onPointerDown->AddListener([this] { events.push_back("pointerDown"); });
  downUp->onPointerUp->AddListener([this] { events.push_back("pointerUp"); });
  downUp->onPointerClick->AddListener([this] { events.push_back("pointerClick"); });
  std::vector<Vector2> at;
  drag->onBeginDragEvent = [&](Vector2 p) { events.push_back("beginDrag"); at.push_back(p); };
  drag->onDragEvent = [&](Vector2 p) { events.push_back("drag"); at.push_back(p); };
  drag->onEndDragEvent = [&](Vector2 p) { events.push_back("endDrag"); at.push_back(p); };
  play({{0, P::Began, 0, 400, 300}, {1, P::Ended, 0, 400, 300}}, 2);
  EXPECT_EQ(events, (Log{"pointerDown", "pointerUp", "clickEvent", "pointerClick"}));
  events.clear();
  play({{0, P::Began, 0, 400, 300}, {1, P::Moved, 0, 450, 300}, {2, P::Ended, 0, 450, 300}}, 3);
  // The drag handler is the same object as the press, so the click still comes.
  EXPECT_EQ(events, (Log{"pointerDown", "beginDrag", "drag", "pointerUp", "clickEvent", "pointerClick", "endDrag"}));
  EXPECT_TRUE(engine::ui_test::near(at.back(), {450, 300}));
}

}  // namespace
}  // namespace orvel
