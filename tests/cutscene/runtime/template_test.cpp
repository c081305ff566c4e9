// A cutscene built from a content file plays its items through the registry, in time order.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/meta/convert.h"
#include "timeline_fixture.h"

namespace cutscene_test {
namespace {

class TemplateTest : public CutsceneTest {
 protected:
  void SetUp() override {
    CutsceneTest::SetUp();
    registerTestTypes();
    engine::content::registerContentTypes();
    previousRoot_ = engine::content::Resources::root();
    engine::content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path() / "data");
  }
  void TearDown() override {
    engine::content::Resources::clearCache();
    engine::content::Resources::setRoot(previousRoot_);
    CutsceneTest::TearDown();
  }
  std::filesystem::path previousRoot_;
};

TEST_F(TemplateTest, PlaysTheTemplateToTheEnd) {
  auto tpl = engine::content::Resources::Load<engine::content::Template>("cutscenes/duel");
  ASSERT_TRUE(tpl);
  engine::SceneObject* root = tpl->instantiate();
  ASSERT_TRUE(root);
  auto* cs = root->getComponent<Cutscene>();
  ASSERT_TRUE(cs);
  int finished = 0;
  cs->CutsceneFinished->Add(std::make_shared<engine::meta::NativeHandler<void>>([&] { ++finished; }));
  cs->Play();
  for (int i = 0; i < 8; ++i) world_->step(0.25f);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(calls(), (std::vector<std::string>{"hit.Initialize(Left)", "hit.Initialize(Right)", "swing.Trigger",
                                               "swing.End", "hit.Trigger(Left)", "hit.Trigger(Right)",
                                               "late.Trigger"}));
}

}  // namespace
}  // namespace cutscene_test
