// Steady frames drawn through the real GL driver (EGL surfaceless Mesa) do not touch the heap
// once the draws' buffers have grown: cameras of two depths over meshes and an animated
// skeleton, and an overlay canvas with plain, filled and raw images, rich wrapped text in a bold
// face and a mask. The counting allocator is installed by allocation_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/anim_types.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/content/resources.h"
#include "engine/core/allocation_count.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/class.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

class RenderAllocationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("engine.anim", &registerAnimTypes); }
  void SetUp() override {
    ASSERT_TRUE(GlContext::available()) << GlContext::error();
    Application::setScreenSize(64, 48);
    content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path().parent_path() / "anim" / "data");
    content::Resources::clearCache();
    Graphics::setDrawing(true);
  }
  void TearDown() override { content::Resources::clearCache(); }

  Camera* camera(const char* name, float depth, CameraClearFlags clear) {
    SceneObject* o = world.createObject(name);
    o->transform()->setPosition({0, 0, -10});
    auto* c = o->addComponent<Camera>();
    c->setClearFlags(clear);
    c->setBackgroundColor(Color(0, 0, 0, 1));
    c->setOrthographic(true);
    c->setOrthographicSize(2.4f);
    c->setDepth(depth);
    return c;
  }

  void quad(const Color& color, const Vector3& position) {
    SceneObject* o = world.createObject("quad");
    o->transform()->setPosition(position);
    o->addComponent<MeshFilter>()->setSharedMesh(Mesh::quad());
    auto m = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    m->SetColor("_Color", color);
    o->addComponent<MeshRenderer>()->setSharedMaterial(m);
  }

  template <class G>
  G* graphic(const char* name, Vector2 size, Vector2 position, Transform* parent) {
    SceneObject* o = world.createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(position);
    return o->addComponent<G>();
  }

  World world;
};

TEST_F(RenderAllocationTest, SteadyDrawnFramesWithCamerasSkeletonAndCanvasDoNotAllocate) {
  camera("Main Camera", 0, CameraClearFlags::SolidColor)->sceneObject()->setTag("MainCamera");
  camera("Overlay Camera", 1, CameraClearFlags::Depth);
  quad(Color(0, 0, 1, 1), {-2, 1.5f, 0});
  quad(Color(0, 1, 0, 1), {2, 1.5f, 1});

  SceneObject* model = world.createObject("Model");
  model->transform()->setPosition({0, -1.5f, 0});
  model->transform()->setLocalScale({0.1f, 0.1f, 0.1f});
  auto* spine = model->addComponent<SkeletonAnimation>();
  spine->setSkeletonDataAsset(content::Resources::Load<SkeletonData>("anim/hero.skeleton"));
  ASSERT_TRUE(spine->Initialize());
  ASSERT_NE(spine->state()->SetAnimation(0, "idle", true), nullptr);

  auto* canvas = world.createObject("Canvas")->addComponent<Canvas>();
  Transform* root = canvas->transform();
  graphic<Image>("plain", {10, 10}, {-24, 16}, root)->setColor(Color(1, 0, 0, 1));
  auto* fill = graphic<Image>("fill", {12, 12}, {24, 16}, root);
  fill->setType(ImageType::Filled);
  fill->setFillMethod(FillMethod::Radial360);
  fill->setFillAmount(0.6f);
  auto pixels = std::make_shared<Texture2D>(2, 2, TextureFormat::RGBA32, false);
  pixels->SetPixel(0, 0, Color(1, 1, 0, 1));
  pixels->Apply();
  graphic<RawImage>("raw", {8, 8}, {-24, -16}, root)->setTexture(pixels);
  auto* label = graphic<Text>("label", {40, 30}, {0, 0}, root);
  label->setText("Turn <b>3</b> starts now, heroes");
  label->setSupportRichText(true);
  label->setHorizontalOverflow(HorizontalWrapMode::Wrap);
  label->setFontStyle(FontStyle::Bold);
  label->setFontSize(9);
  label->setColor(Color(1, 1, 1, 1));
  auto* masked = graphic<Image>("mask", {10, 10}, {24, -16}, root);
  masked->sceneObject()->addComponent<Mask>();
  graphic<Image>("clipped", {30, 30}, {0, 0}, masked->transform())->setColor(Color(1, 0, 1, 1));

  // Warm-up, a whole cycle of the 1 s loop with its events: glyphs, shaders, buffers and lists
  // grow to what the frames need.
  for (int i = 0; i < 70; ++i) world.step(1.0f / 60);
  const int rendered = Graphics::renderedFrames();
  const long before = counting::allocationCount();
  for (int i = 0; i < 90; ++i) world.step(1.0f / 60);
  const long allocations = counting::allocationCount() - before;
  EXPECT_EQ(allocations, 0);
  EXPECT_EQ(Graphics::renderedFrames() - rendered, 90);

  // And the frames drew all of it (read back after counting).
  auto t = Graphics::readPixels(nullptr);
  ASSERT_NE(t, nullptr);
  auto px = [&](int x, int y) { return Color32(t->GetPixel(x, y)); };
  EXPECT_EQ(px(8, 40).r, 255) << "the plain image";
  EXPECT_GT(px(16, 43).b, 200) << "the blue quad of the main camera";
  EXPECT_EQ(px(56, 8).r, 255) << "the masked image inside its mask";
  EXPECT_EQ(px(56, 8).b, 255);
  int lit = 0;
  for (int y = 9; y < 39; ++y) {
    for (int x = 12; x < 52; ++x) lit += px(x, y).g > 200 && px(x, y).r > 200;
  }
  EXPECT_GT(lit, 10) << "the label's glyphs";
}

}  // namespace
}  // namespace engine
