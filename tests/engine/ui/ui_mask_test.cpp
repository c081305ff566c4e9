// Masks drawn through the real GL driver, read back from the screen: a mask clips what lies
// below it to its graphic's shape through the stencil, and gives the stencil back afterwards.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/ui_pixels.h"

namespace engine {
namespace {

class MaskDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlContext::available()) << GlContext::error();
    width_ = Application::screenWidth();
    height_ = Application::screenHeight();
    Application::setScreenSize(64, 48);
    canvas = world.createObject("Canvas")->addComponent<Canvas>();
  }
  void TearDown() override { Application::setScreenSize(width_, height_); }

  // An image of `size` at `position` from its parent's centre (the screen's centre, 32, 24, for
  // the canvas), so its pixels span centre ± size / 2.
  Image* image(const char* name, Vector2 size, Vector2 position, const Color& color, Transform* parent = nullptr) {
    SceneObject* o = world.createObject(name, parent ? parent : canvas->transform());
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(position);
    auto* g = o->addComponent<Image>();
    g->setColor(color);
    return g;
  }
  Mask* mask(Image* graphic, bool show = true) {
    auto* m = graphic->sceneObject()->addComponent<Mask>();
    m->setShowMaskGraphic(show);
    return m;
  }

  // A white disc on a transparent square: what a round mask sprite is.
  static std::shared_ptr<Texture2D> disc(int size) {
    auto t = std::make_shared<Texture2D>(size, size, TextureFormat::RGBA32, false);
    const float r = static_cast<float>(size) / 2;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
        t->SetPixel(x, y, dx * dx + dy * dy <= r * r ? Color::white() : Color(1, 1, 1, 0));
      }
    }
    t->Apply(false);
    return t;
  }

  std::shared_ptr<Texture2D> frame() { return ui_pixels::frame(world); }
  static Color32 px(const Texture2D& t, int x, int y) { return ui_pixels::px(t, x, y); }
  // The box of pixels whose `channel` (0 red, 1 green, 2 blue) passes 128.
  static Rect box(const Texture2D& t, int channel) { return ui_pixels::box(t, channel); }

  World world;
  Canvas* canvas = nullptr;

 private:
  int width_ = 0, height_ = 0;
};

const Color kRed(1, 0, 0, 1), kGreen(0, 1, 0, 1), kBlue(0, 0, 1, 1);

TEST_F(MaskDrawTest, ARoundSpriteMasksRoundWithOrWithoutItsColourShown) {
  // A disc of radius 20 around (32, 24); the child is a band 40 x 20 across its middle.
  Image* round = image("round", {40, 40}, {0, 0}, kBlue);
  round->setSprite(disc(40));
  Mask* m = mask(round);
  image("band", {40, 20}, {0, 0}, kRed, round->transform());
  struct Case {
    bool show;
    Color32 maskOnly;  // inside the disc, above the band
  };
  for (const Case& c : {Case{true, Color32(0, 0, 255, 255)}, Case{false, Color32(0, 0, 0, 0)}}) {
    SCOPED_TRACE(c.show ? "mask graphic shown" : "mask graphic hidden");
    m->setShowMaskGraphic(c.show);
    auto t = frame();
    EXPECT_EQ(px(*t, 32, 24), Color32(255, 0, 0, 255)) << "centre";
    EXPECT_EQ(px(*t, 13, 24), Color32(255, 0, 0, 255)) << "the band's left edge, inside the disc";
    EXPECT_EQ(px(*t, 12, 14), Color32(0, 0, 0, 0)) << "the band's corner, outside the disc";
    EXPECT_EQ(px(*t, 51, 33), Color32(0, 0, 0, 0)) << "the band's other corner";
    EXPECT_EQ(px(*t, 32, 40), c.maskOnly) << "the disc above the band";
    EXPECT_EQ(px(*t, 13, 6), Color32(0, 0, 0, 0)) << "the mask rect's corner, outside the disc";
    EXPECT_EQ(box(*t, 0), Rect(12, 14, 40, 20)) << "the band reaches the disc's sides";
  }
}

TEST_F(MaskDrawTest, NestedMasksClipToTheirIntersection) {
  // Outer x 11..40, y 9..38 (blue); inner x 23..52 (green), under it a red image over the
  // whole screen; a third mask inside the inner one narrows it again.
  Image* outer = image("outer", {30, 30}, {-6, 0}, kBlue);
  mask(outer);
  Image* inner = image("inner", {30, 30}, {12, 0}, kGreen, outer->transform());
  mask(inner);
  image("fill", {200, 200}, {0, 0}, kRed, inner->transform());
  auto t = frame();
  EXPECT_EQ(box(*t, 0), Rect(23, 9, 18, 30)) << "red only where both masks are";
  EXPECT_EQ(px(*t, 45, 24), Color32(0, 0, 0, 0)) << "the inner mask's own graphic is clipped by the outer";
  EXPECT_EQ(px(*t, 15, 24), Color32(0, 0, 255, 255));

  // Three deep: x 23..32 of the intersection, y 19..28.
  Image* third = image("third", {10, 10}, {-10, 0}, kGreen, inner->transform());
  mask(third, false);
  image("deep", {200, 200}, {0, 0}, Color(1, 1, 1, 1), third->transform());
  t = frame();
  EXPECT_EQ(px(*t, 27, 24), Color32(255, 255, 255, 255));
  EXPECT_EQ(px(*t, 35, 24), Color32(255, 0, 0, 255)) << "beside the third mask: the red below it";
  // White covers exactly the third mask's rect (its left edge at 23 is the inner mask's too).
  auto white = [&](int x, int y) { return px(*t, x, y) == Color32(255, 255, 255, 255); };
  int count = 0;
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 64; ++x) count += white(x, y) ? 1 : 0;
  }
  EXPECT_EQ(count, 100);
  EXPECT_TRUE(white(23, 19) && white(32, 28));
}

TEST_F(MaskDrawTest, WhatComesAfterAMaskedSubtreeIsNotClippedByIt) {
  // Mask A (left, x 4..23) with a green child over the screen; then mask B (right, x 40..59)
  // with a red child over the screen; then a plain blue image across both.
  Image* a = image("A", {20, 20}, {-18, 0}, Color(0, 0, 0, 1));
  mask(a, false);
  image("a fill", {200, 200}, {0, 0}, kGreen, a->transform());
  Image* b = image("B", {20, 20}, {18, 0}, Color(0, 0, 0, 1));
  mask(b, false);
  image("b fill", {200, 200}, {0, 0}, kRed, b->transform());
  Image* after = image("after", {64, 4}, {0, -20}, kBlue);
  auto t = frame();
  EXPECT_EQ(box(*t, 1), Rect(4, 14, 20, 20)) << "A's child inside A";
  EXPECT_EQ(box(*t, 0), Rect(40, 14, 20, 20)) << "B's child inside B only: A's stencil was given back";
  EXPECT_EQ(box(*t, 2), Rect(0, 2, 64, 4)) << "the later sibling is not clipped";

  // Nested: after the inner mask's subtree, a sibling under the outer mask is clipped by the
  // outer mask only, and a second inner mask starts from the outer's stencil alone.
  after->sceneObject()->SetActive(false);
  Image* outer = image("outer", {60, 40}, {0, 0}, Color(0, 0, 0, 1));
  mask(outer, false);
  a->transform()->SetParent(outer->transform(), false);
  b->transform()->SetParent(outer->transform(), false);
  image("band", {200, 4}, {0, 0}, kBlue, outer->transform());
  t = frame();
  EXPECT_EQ(box(*t, 1), Rect(4, 14, 20, 20));
  EXPECT_EQ(box(*t, 0), Rect(40, 14, 20, 20));
  EXPECT_EQ(box(*t, 2), Rect(2, 22, 60, 4)) << "the band under the outer mask, after two inner masks";
}

TEST_F(MaskDrawTest, MaterialsStencilAndColourWriteValuesApplyPerDraw) {
  // A material that writes only red, and one that draws where the stencil is not 1.
  auto redOnly = std::make_shared<Material>(Shader::Find("UI/Default"));
  redOnly->SetInt("_ColorMask", 8);
  Image* white = image("white", {10, 10}, {-20, 0}, Color(1, 1, 1, 1));
  white->setMaterial(redOnly);
  Image* m = image("mask", {10, 10}, {10, 0}, Color(0, 0, 0, 1));
  mask(m, false);
  auto outside = std::make_shared<Material>(Shader::Find("UI/Default"));
  outside->SetInt("_Stencil", 1);
  outside->SetInt("_StencilReadMask", 1);
  outside->SetInt("_StencilComp", 6);
  outside->SetInt("_StencilWriteMask", 0);
  Image* ring = image("ring", {30, 30}, {0, 0}, kGreen, m->transform());
  ring->setMaterial(outside);
  // The pass ends on a hidden mask graphic: no colour written, the stencil written.
  mask(image("last", {4, 4}, {-28, -20}, Color(0, 0, 0, 1)), false);
  auto t = frame();
  EXPECT_EQ(px(*t, 12, 24), Color32(255, 0, 0, 0)) << "only the red channel written";
  EXPECT_EQ(px(*t, 42, 24).g, 0) << "inside the mask: the not-equal material does not draw";
  EXPECT_EQ(px(*t, 36, 24), Color32(0, 255, 0, 255)) << "outside the mask it does";
  EXPECT_EQ(px(*t, 4, 4), Color32(0, 0, 0, 0));

  // Drawing after the UI pass writes every channel everywhere again.
  ASSERT_TRUE(Graphics::bindTarget(nullptr));
  Material plain(Shader::Find("Unlit/Color"));
  Graphics::DrawMeshNow(*Mesh::quad(), Matrix4x4::Scale({2, 2, 1}), Matrix4x4::identity(), plain);
  t = Graphics::readPixels(nullptr);
  for (auto [x, y] : {std::pair{42, 24}, {4, 4}, {12, 24}}) {
    EXPECT_EQ(px(*t, x, y), Color32(255, 255, 255, 255)) << x << ", " << y;
  }
}

}  // namespace
}  // namespace engine
