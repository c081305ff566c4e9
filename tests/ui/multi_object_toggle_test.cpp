// MultiObjectToggle on a real toggle: each change of its value moves to the next look, a check
// can refuse, Select jumps, clear drops the callbacks and the listeners.
#include "ui/multi_object_toggle.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace {

class ToggleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SceneObject* o = world_.createObject("toggle");
    o->addComponent<engine::RectTransform>();
    toggle_ = o->addComponent<engine::Toggle>();
    toggle_->SetIsOnWithoutNotify(false);
    multi_ = o->addComponent<MultiObjectToggle>();
    for (const char* name : {"off", "half", "on"}) {
      engine::SceneObject* look = world_.createObject(name, o->transform());
      look->addComponent<engine::Image>();
      multi_->Selectables.emplace_back(look);
    }
    multi_->OnSelected = [this](int i) { selected_.push_back(i); };
  }
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (const auto& s : multi_->Selectables) out.push_back(s->activeSelf());
    return out;
  }
  engine::World world_;
  engine::Toggle* toggle_ = nullptr;
  MultiObjectToggle* multi_ = nullptr;
  std::vector<int> selected_;
};

TEST_F(ToggleTest, EachValueChangeCyclesToTheNextLook) {
  multi_->SetListener();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(toggle_->targetGraphic(), multi_->Selectables[0]->getComponent<engine::Graphic>());
  EXPECT_TRUE(selected_.empty()) << "showing is not selecting";

  toggle_->setIsOn(true);
  EXPECT_EQ(multi_->SelectedIndex, 1);
  EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(toggle_->targetGraphic(), multi_->Selectables[1]->getComponent<engine::Graphic>());
  toggle_->setIsOn(false);
  toggle_->setIsOn(true);
  EXPECT_EQ(selected_, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(multi_->curState);
}

TEST_F(ToggleTest, ACheckCanRefuseButTheStateIsRecorded) {
  multi_->SetListener();
  multi_->OnCheckSelect = [](int next) { return next != 1; };
  toggle_->setIsOn(true);
  EXPECT_EQ(multi_->SelectedIndex, 0);
  EXPECT_TRUE(multi_->curState);
  EXPECT_TRUE(selected_.empty());
  multi_->Select(2);
  EXPECT_EQ(selected_, std::vector<int>{2});
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
  toggle_->setIsOn(false);
  EXPECT_EQ(multi_->SelectedIndex, 0) << "2 + 1 wraps to 0, which the check allows";
}

TEST_F(ToggleTest, ClearDropsCallbacksAndListeners) {
  multi_->SetListener();
  multi_->clear();
  EXPECT_EQ(toggle_->onValueChanged().listenerCount(), 0);
  toggle_->setIsOn(true);
  EXPECT_EQ(multi_->SelectedIndex, 0);
  EXPECT_TRUE(selected_.empty());
  EXPECT_FALSE(multi_->OnSelected);
}

}  // namespace
