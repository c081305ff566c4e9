// UnitTapSender driven by real pointer input through the event system: down, click reported
// once, and the drag phases with their fixed codes.
#include "battle/unit_tap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"

namespace {

using engine::Input;
using engine::Vector2;

class UnitTapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Application::setScreenSize(800, 600);
    Input::Reset();
    Input::setTouchSupported(true);
    engine::SceneObject* canvas = world_.createObject("Canvas");
    canvas->addComponent<engine::Canvas>();
    canvas->addComponent<engine::GraphicRaycaster>();
    world_.createObject("EventSystem")->addComponent<engine::EventSystem>();
    engine::SceneObject* unit = world_.createObject("unit", canvas->transform());
    auto* rt = unit->addComponent<engine::RectTransform>();
    unit->addComponent<engine::Image>();
    rt->setSizeDelta(Vector2(100, 100));
    rt->setPosition(engine::Vector3(400, 300, 0));
    sender_ = unit->addComponent<UnitTapSender>();
    sender_->tapDownEvent->AddListener([this] { log_.push_back("down"); });
    sender_->tapClickEvent->AddListener([this] { log_.push_back("click"); });
    auto phase = [this](const char* what) {
      return [this, what](float a, float b) {
        log_.push_back(std::string(what) + " " + std::to_string(static_cast<int>(a)) + "," +
                       std::to_string(static_cast<int>(b)));
      };
    };
    sender_->tapBeginEvent->AddListener(phase("begin"));
    sender_->tapUpdateEvent->AddListener(phase("update"));
    sender_->tapFinishedEvent->AddListener(phase("finish"));
    step();
  }
  void TearDown() override {
    Input::Reset();
    Input::resetTouchSupported();
  }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.step(1.0f / 60);
  }
  engine::World world_;
  UnitTapSender* sender_ = nullptr;
  std::vector<std::string> log_;
};

TEST_F(UnitTapTest, AClickIsReportedOnce) {
  EXPECT_FALSE(sender_->GetEventState());
  Input::Press(0, Vector2(400, 300));
  step();
  EXPECT_EQ(log_, std::vector<std::string>{"down"});
  EXPECT_FALSE(sender_->GetEventState()) << "a press alone is no click";
  Input::Release(0, Vector2(400, 300));
  step();
  EXPECT_EQ(log_, (std::vector<std::string>{"down", "click"}));
  EXPECT_TRUE(sender_->GetEventState());
  EXPECT_FALSE(sender_->GetEventState()) << "read once, then cleared";
}

TEST_F(UnitTapTest, DragsSendTheirPhaseCodes) {
  Input::Press(0, Vector2(400, 300));
  step();
  Input::Move(0, Vector2(430, 300));
  step();
  Input::Move(0, Vector2(460, 310));
  step();
  Input::Release(0, Vector2(460, 310));
  step();
  ASSERT_GE(log_.size(), 4u);
  EXPECT_EQ(log_.front(), "down");
  EXPECT_EQ(log_[1], "begin 1,1");
  EXPECT_EQ(log_.back(), "finish 3,3");
  for (size_t i = 2; i + 1 < log_.size(); ++i) EXPECT_EQ(log_[i], "update 2,2");
  EXPECT_FALSE(sender_->GetEventState()) << "a drag is no click";
}

TEST_F(UnitTapTest, PressesOutsideTheUnitAreNotItsOwn) {
  Input::Press(0, Vector2(100, 100));
  step();
  Input::Release(0, Vector2(100, 100));
  step();
  EXPECT_TRUE(log_.empty());
}

}  // namespace
