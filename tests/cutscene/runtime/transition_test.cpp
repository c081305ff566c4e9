// Alpha fades over renderers, lights and UI graphics, and the colour records that undo them.
#include <gtest/gtest.h>

#include "cutscene/runtime/transition.h"
#include "engine/render/render_types.h"
#include "engine/render/shader.h"
#include "engine/ui/ui_types.h"
#include "timeline_fixture.h"

namespace cutscene_test {
namespace {

using engine::Color;
using engine::Material;
using engine::Shader;
using engine::ShaderProperty;

class TransitionTest : public CutsceneTest {
 protected:
  static void SetUpTestSuite() {
    engine::meta::Registry::get().addModule("engine.render", &engine::registerRenderTypes);
    engine::meta::Registry::get().addModule("engine.ui", &engine::registerUiTypes);
  }
  static std::shared_ptr<Material> material(const char* property, Color c) {
    auto shader = Shader::Register(std::string("tests/") + property, {ShaderProperty::color(property, Color::white())});
    auto m = std::make_shared<Material>(shader);
    m->SetColor(property, c);
    return m;
  }
};

// A revert owner for the records.
class Owner : public engine::Behaviour, public Helpers::IRevertable {
 public:
  RevertMode EditorRevertMode() const override { return RevertMode::Revert; }
  RevertMode RuntimeRevertMode() const override { return RevertMode::Revert; }
  void setEditorRevertMode(RevertMode) override {}
  void setRuntimeRevertMode(RevertMode) override {}
  std::vector<Helpers::RevertInfo> CacheState() override { return {}; }
};

TEST_F(TransitionTest, RendererRecordReadsFirstMaterialAndFadesAll) {
  engine::SceneObject* root = world_->createObject("root");
  auto* r = world_->createObject("mesh", root->transform())->addComponent<engine::MeshRenderer>();
  r->setSharedMaterials({material("_Color", Color(1, 0, 0, 0.5f)), material("_TintColor", Color(0, 1, 0, 0.8f))});
  auto* skipped = world_->createObject("plain", root->transform())->addComponent<engine::MeshRenderer>();
  skipped->setSharedMaterials({material("_Other", Color(0, 0, 1, 1))});
  auto* hidden = world_->createObject("hidden", root->transform());
  hidden->addComponent<engine::Light>()->setColor(Color(1, 1, 1, 0.25f));
  hidden->SetActive(false);

  std::vector<TransitionData> list;
  TransitionUtil::GetTransitionData(list, root, 0);
  TransitionUtil::GetTransitionData(list, nullptr, 0);
  ASSERT_EQ(list.size(), 2u) << "one per renderer with a colour, inactive lights included";
  EXPECT_FLOAT_EQ(list[0].revertAlpha, 0.5f);
  EXPECT_FLOAT_EQ(list[1].revertAlpha, 0.25f);
  for (const auto& d : list) d.setAplha(0);
  auto mats = r->materials();
  EXPECT_EQ(mats[0]->GetColor("_Color"), Color(1, 0, 0, 0));
  EXPECT_EQ(mats[1]->GetColor("_TintColor"), Color(0, 1, 0, 0));
  EXPECT_EQ(hidden->getComponent<engine::Light>()->color().a, 0);
}

TEST_F(TransitionTest, RevertRecordsRestoreOnlyColorMaterialsAndGraphics) {
  engine::SceneObject* root = world_->createObject("root");
  auto* owner = root->addComponent<Owner>();
  auto* r = world_->createObject("mesh", root->transform())->addComponent<engine::MeshRenderer>();
  r->setSharedMaterials({material("_Color", Color(1, 0, 0, 0.5f)), material("_TintColor", Color(0, 1, 0, 0.8f))});
  auto* image = world_->createObject("image", root->transform())->addComponent<engine::Image>();
  image->setColor(Color(0, 0, 1, 0.6f));

  std::vector<Helpers::RevertInfo> records;
  TransitionUtil::GetRevertTransitionData(owner, records, root);
  EXPECT_EQ(records.size(), 2u);
  std::vector<TransitionData> fades;
  TransitionUtil::GetTransitionData(fades, root, 0);
  for (const auto& d : fades) d.setAplha(0);
  for (const auto& rec : records) rec.Revert();
  auto mats = r->materials();
  EXPECT_FLOAT_EQ(mats[0]->GetColor("_Color").a, 0.5f);
  EXPECT_FLOAT_EQ(mats[1]->GetColor("_TintColor").a, 0) << "tint-only materials are faded but not restored";
  EXPECT_FLOAT_EQ(image->color().a, 0.6f);
}

}  // namespace
}  // namespace cutscene_test
