// HoleImage drawn through the real GL driver, pixels read back: under a mask it shows only
// where the mask's shape does not, while a plain image beside it shows only inside.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "ui/pointer_widgets.h"

namespace orvel {
namespace {

using engine::Color;
using engine::Color32;

class HoleImageRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
    width_ = engine::Application::screenWidth();
    height_ = engine::Application::screenHeight();
    engine::Application::setScreenSize(64, 48);
    canvas = world.createObject("Canvas")->addComponent<engine::Canvas>();
  }
  void TearDown() override { engine::Application::setScreenSize(width_, height_); }

  // A graphic of `size` centred on its parent's centre (the screen's, 32, 24).
  template <class G>
  G* graphic(const char* name, engine::Vector2 size, const Color& color, engine::Transform* parent) {
    engine::SceneObject* o = world.createObject(name, parent);
    o->addComponent<engine::RectTransform>()->setSizeDelta(size);
    auto* g = o->addComponent<G>();
    g->setColor(color);
    return g;
  }
  std::shared_ptr<engine::Texture2D> frame() {
    world.step(1.0f / 60);
    return engine::Graphics::readPixels(nullptr);
  }

  engine::World world;
  engine::Canvas* canvas = nullptr;

 private:
  int width_ = 0, height_ = 0;
};

TEST_F(HoleImageRenderTest, UnderAMaskItShowsOnlyOutsideTheMasksShape) {
  // A round mask of radius 16 at the centre, its colour hidden; under it a green HoleImage over
  // the whole screen and a small red plain image wider than the disc.
  auto* round = graphic<engine::Image>("round", {32, 32}, Color(0, 0, 1, 1), canvas->transform());
  auto disc = std::make_shared<engine::Texture2D>(32, 32, engine::TextureFormat::RGBA32, false);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
      disc->SetPixel(x, y, dx * dx + dy * dy <= 256 ? Color::white() : Color(1, 1, 1, 0));
    }
  }
  disc->Apply(false);
  round->setSprite(disc);
  round->sceneObject()->addComponent<engine::Mask>()->setShowMaskGraphic(false);
  auto* hole = graphic<HoleImage>("hole", {64, 48}, Color(0, 1, 0, 1), round->transform());
  graphic<engine::Image>("plain", {40, 6}, Color(1, 0, 0, 1), round->transform());

  auto t = frame();
  ASSERT_NE(t, nullptr);
  auto at = [&](int x, int y) { return Color32(t->GetPixel(x, y)); };
  EXPECT_EQ(at(32, 36), Color32(0, 0, 0, 0)) << "inside the disc: no hole image";
  EXPECT_EQ(at(20, 34), Color32(0, 0, 0, 0)) << "inside the disc, off the centre";
  EXPECT_EQ(at(17, 9), Color32(0, 255, 0, 255)) << "the mask rect's corner, outside the disc";
  EXPECT_EQ(at(2, 2), Color32(0, 255, 0, 255)) << "outside the mask's rect";
  EXPECT_EQ(at(32, 24), Color32(255, 0, 0, 255)) << "the plain image inside";
  EXPECT_EQ(at(14, 24), Color32(0, 255, 0, 255)) << "the plain image's end, outside the disc: not drawn";
  EXPECT_EQ(at(50, 24), Color32(0, 255, 0, 255));

  // With no mask above it, it shows whole.
  hole->transform()->setParent(canvas->transform());
  t = frame();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(at(32, 36), Color32(0, 255, 0, 255));
  EXPECT_EQ(at(2, 2), Color32(0, 255, 0, 255));
}

}  // namespace
}  // namespace orvel
