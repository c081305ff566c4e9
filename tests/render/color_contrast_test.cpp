#include "render/color_contrast.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tests/render/render_fixture.h"

namespace orvel {
namespace {

using engine::Color;

class ColorContrastTest : public testing::RenderFixture {
 protected:
  engine::Image* image(const char* name, engine::Transform* parent, const char* shader) {
    engine::SceneObject* o = world.createObject(name, parent);
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->setSizeDelta({20, 20});
    auto* img = o->addComponent<engine::Image>();
    if (shader) img->setMaterial(std::make_shared<engine::Material>(engine::Shader::Find(shader)));
    return img;
  }
  float rate(engine::Image* g) { return g->material()->GetFloat("_Rate"); }
};

TEST_F(ColorContrastTest, PressAndGreyFeedbackThroughTheGraphicsMaterials) {
  engine::SceneObject* canvas = world.createObject("Canvas");
  canvas->addComponent<engine::Canvas>();
  engine::SceneObject* button = world.createObject("button", canvas->transform());
  button->SetActive(false);
  button->addComponent<engine::RectTransform>();
  engine::Image* icon = image("icon", button->transform(), "UI/Gray");
  engine::Image* plain = image("plain", button->transform(), nullptr);  // UI/Default: no _ShowGray
  plain->rectTransform()->setAnchoredPosition({-25, 0});
  auto shared = icon->material();
  icon->setColor(Color(1, 0, 0, 1));
  auto* contrast = button->addComponent<ColorContrast>();
  button->SetActive(true);
  ASSERT_EQ(contrast->mDict.size(), 1u);
  EXPECT_EQ(contrast->mDict.begin()->first, icon->sceneObject()->instanceId());
  EXPECT_NE(icon->material(), shared);  // its own copy
  EXPECT_EQ(plain->material(), engine::Graphic::defaultGraphicMaterial());

  // _Rate at 0: a press leaves it there.
  contrast->OnDown();
  step();
  EXPECT_FLOAT_EQ(rate(icon), 0);
  icon->material()->SetFloat("_Rate", 0.1f);
  contrast->OnDown();
  step();
  EXPECT_FLOAT_EQ(rate(icon), 0.35f);
  contrast->OnUp();
  step();  // 1/60 s of the 0.05 s tween, linear
  EXPECT_NEAR(rate(icon), 0.35f * (1 - (1.0f / 60) / 0.05f), 1e-3);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_FLOAT_EQ(rate(icon), 0);

  step();
  engine::Color32 red = at(32, 24);
  EXPECT_TRUE(testing::near(red, engine::Color32(255, 0, 0, 255)));
  contrast->SetShowState(false);
  EXPECT_FLOAT_EQ(icon->material()->GetFloat("_ShowGray"), 1);
  step();
  engine::Color32 grey = at(32, 24);
  EXPECT_TRUE(testing::near(grey, engine::Color32(76, 76, 76, 255))) << "greyed";
  contrast->SetShowState(true);
  EXPECT_FLOAT_EQ(icon->material()->GetFloat("_ShowGray"), 0);
  step();
  EXPECT_TRUE(testing::near(at(32, 24), engine::Color32(255, 0, 0, 255)));
}

}  // namespace
}  // namespace orvel
