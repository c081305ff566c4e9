// The character render atlas: how batches are chosen and laid out on a page (cells, the camera's
// orthographic size, each character's texture window and scale), the pages a frame needs, the
// per-frame refresh, and the pixels each character leaves in its window of the page.
#include "render/camera_merge_render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "render_fixture.h"
#include "render/stage_camera.h"

namespace orvel::testing {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;

// A character controller: its skeleton object below it carries a quad of the character's size
// and colour, placed so that it fills the box the pivot describes.
class Controller : public engine::Behaviour {};

// A controller that refreshes its plane from the atlas each frame, as the characters do.
class PlaneController : public engine::Behaviour, public MergeRenderClient {
 public:
  int32_t id = -1;
  bool hadTexture = false;
  int32_t renderIndexSeen = -1;
  void Update_Spine() override {
    auto* m = CameraMergeRender::Instance();
    auto* r = m->GetRender(id);
    hadTexture = r && r->rt;
    renderIndexSeen = m->renderIndex;
  }
};

struct Character {
  float size;
  bool high;
  float pivotX = 0.5f;
  float pivotY = 0;
  float offsetX = 0;
};

class CameraMergeRenderTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    engine::SceneObject* cam = world.createObject("CharacterCamera");
    cam->transform()->setPosition({1000, 1000, 1000});
    camera_ = cam->addComponent<engine::Camera>();
    camera_->setOrthographic(true);
    camera_->setClearFlags(engine::CameraClearFlags::SolidColor);
    camera_->setBackgroundColor(Color(0, 0, 0, 0));
    merge_ = world.createObject("CameraMergeRender")->addComponent<CameraMergeRender>();
  }

  template <class C = Controller>
  C* add(const Character& c, const Color& color = Color(1, 1, 1, 1), int32_t* id = nullptr) {
    engine::SceneObject* o = world.createObject("character");
    C* controller = o->addComponent<C>();
    engine::SceneObject* skeleton = world.createObject("skeleton", o->transform());
    skeleton->addComponent<engine::SkeletonAnimation>();
    const float g = c.size + 2 * std::fabs(c.offsetX);
    engine::MeshRenderer* quad = makeQuad("body", color, {0, 0, 0}, g);
    quad->transform()->SetParent(skeleton->transform(), false);
    quad->transform()->setLocalPosition({(0.5f - c.pivotX) * g, (0.5f - c.pivotY) * g, 0});
    const int32_t got = merge_->Add(controller, c.size, c.high, c.pivotX, c.pivotY, c.offsetX);
    if (id) *id = got;
    return controller;
  }

  engine::Transform* skeletonOf(int32_t id) { return merge_->allObjs.at(id).skeleton->transform(); }

  engine::Camera* camera_ = nullptr;
  CameraMergeRender* merge_ = nullptr;
};

struct Placed {
  float x, y, scale, offsetX, offsetY, tiling;
};

struct LayoutCase {
  const char* name;
  std::vector<Character> characters;
  float orthographicSize;
  std::vector<Placed> placed;
};

class Layouts : public CameraMergeRenderTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layouts, CellsWindowsAndCameraSize) {
  const LayoutCase& c = GetParam();
  for (const Character& ch : c.characters) add(ch);
  CameraMergeRender::renderData* first = merge_->GetRender(0);
  ASSERT_TRUE(first);
  ASSERT_TRUE(first->rt);
  EXPECT_EQ(first->rt->width(), 2048);
  EXPECT_EQ(first->rt->height(), 2048);
  EXPECT_FLOAT_EQ(camera_->orthographicSize(), c.orthographicSize);
  EXPECT_EQ(merge_->renderIndex, 1);
  for (size_t i = 0; i < c.placed.size(); ++i) {
    const Placed& p = c.placed[i];
    const auto& r = merge_->renders.at(static_cast<int32_t>(i));
    SCOPED_TRACE(std::string(c.name) + " character " + std::to_string(i));
    EXPECT_EQ(r.rt, first->rt);
    const Vector3 pos = skeletonOf(static_cast<int32_t>(i))->localPosition();
    EXPECT_NEAR(pos.x, p.x, 1e-4);
    EXPECT_NEAR(pos.y, p.y, 1e-4);
    EXPECT_NEAR(pos.z, -100, 1e-4) << "parked again after the render";
    EXPECT_NEAR(r.scale, p.scale, 1e-5);
    EXPECT_NEAR(skeletonOf(static_cast<int32_t>(i))->localScale().x, p.scale, 1e-5);
    EXPECT_NEAR(r.offsetX, p.offsetX, 1e-5);
    EXPECT_NEAR(r.offsetY, p.offsetY, 1e-5);
    EXPECT_NEAR(r.tilingX, p.tiling, 1e-5);
    EXPECT_NEAR(r.tilingY, p.tiling, 1e-5);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Atlas, Layouts,
    ::testing::Values(
        // s = 26 / 3, a = 9: the top row of the top-left quadrant, then the next row; the
        // 10-unit character is scaled into its 9-unit cell.
        LayoutCase{"three_normal",
                   {{8, false}, {8, false}, {10, false}},
                   18,
                   {{-13.5f, 9, 1, 0.5f / 36, 27.0f / 36, 8.0f / 36},
                    {-4.5f, 9, 1, 9.5f / 36, 27.0f / 36, 8.0f / 36},
                    {-13.5f, 0, 0.9f, 0, 0.5f, 9.0f / 36}}},
        // The double cell takes the top-left quadrant; a is the normal size; the normal ones
        // take the top row of the top-right quadrant.
        LayoutCase{"double_first",
                   {{16, true}, {8, false}, {7, false, 0.5f, 0.5f}},
                   16,
                   {{-8, 0, 1, (16 - 8 - 8) / 32.0f, 16 / 32.0f, 16 / 32.0f},
                    {4, 8, 1, (16 + 4 - 4) / 32.0f, (16 + 8) / 32.0f, 8 / 32.0f},
                    {12, 12, 1, (16 + 12 - 3.5f) / 32.0f, (16 + 12 - 3.5f) / 32.0f, 7 / 32.0f}}},
        // offsetX 1 widens the need to 10 units.
        LayoutCase{"offset", {{8, false, 0.5f, 0, 1}}, 20, {{-15, 10, 1, (20 - 15 - 5) / 40.0f, 30 / 40.0f, 10 / 40.0f}}},
        // A double-size character alone: half its size is the cell unit.
        LayoutCase{"double_alone", {{12, true, 0.5f, 0}}, 12, {{-6, 0, 1, (12 - 6 - 6) / 24.0f, 12 / 24.0f, 12 / 24.0f}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraMergeRenderTest, EachCharacterIsDrawnInsideItsWindow) {
  const Color colours[] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1)};
  add({8, false}, colours[0]);
  add({8, false}, colours[1]);
  add({10, false}, colours[2]);
  auto* r0 = merge_->GetRender(0);
  ASSERT_TRUE(r0 && r0->rt);
  auto page = engine::Graphics::readPixels(r0->rt);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->width(), 2048);
  auto px = [&](float u, float v) { return Color32(page->GetPixel(static_cast<int>(u * 2048), static_cast<int>(v * 2048))); };
  for (int i = 0; i < 3; ++i) {
    const auto& r = merge_->renders.at(i);
    SCOPED_TRACE("character " + std::to_string(i));
    EXPECT_TRUE(near(px(r.offsetX + r.tilingX / 2, r.offsetY + r.tilingY / 2), Color32(colours[i])));
    EXPECT_TRUE(near(px(r.offsetX + 0.01f, r.offsetY + 0.01f), Color32(colours[i])));
    EXPECT_TRUE(near(px(r.offsetX + r.tilingX - 0.01f, r.offsetY + r.tilingY - 0.01f), Color32(colours[i])));
  }
  // Outside every window: the gap right of the first cell, above it, and the bottom half.
  const auto& first = merge_->renders.at(0);
  EXPECT_TRUE(near(px(first.offsetX + first.tilingX + 0.01f, first.offsetY + 0.1f), Color32(0, 0, 0, 0)));
  EXPECT_TRUE(near(px(first.offsetX + 0.1f, first.offsetY + first.tilingY + 0.01f), Color32(0, 0, 0, 0)));
  EXPECT_TRUE(near(px(0.5f, 0.25f), Color32(0, 0, 0, 0)));
  // Nothing parked shows on the stage's own screen: the atlas camera draws only on demand.
  makeMainCamera(Color(0, 0, 0, 1));
  step();
  EXPECT_TRUE(near(at(32, 24), Color32(0, 0, 0, 255)));
}

TEST_F(CameraMergeRenderTest, SeventeenCharactersNeedTwoPages) {
  for (int i = 0; i < 17; ++i) add({4, false});
  auto* r0 = merge_->GetRender(0);
  ASSERT_TRUE(r0 && r0->rt);
  EXPECT_EQ(merge_->renderIndex, 1);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(merge_->renders.at(i).rt, r0->rt) << i;
  EXPECT_FALSE(merge_->renders.at(16).rt) << "the seventeenth waits for its own page";
  auto* r16 = merge_->GetRender(16);
  ASSERT_TRUE(r16 && r16->rt);
  EXPECT_NE(r16->rt, r0->rt);
  EXPECT_EQ(merge_->renderIndex, 2);
  EXPECT_EQ(merge_->rts.size(), 2u);
  // Asking again in the same frame renders nothing more.
  merge_->GetRender(3);
  EXPECT_EQ(merge_->renderIndex, 2);
}

TEST_F(CameraMergeRenderTest, EveryFrameRefreshesThePlanesThenStartsOver) {
  std::vector<PlaneController*> planes;
  for (int i = 0; i < 17; ++i) {
    int32_t id = -1;
    planes.push_back(add<PlaneController>({4, false}, Color(1, 1, 1, 1), &id));
    planes.back()->id = id;
  }
  const auto pages = merge_->rts;
  for (int frame = 0; frame < 2; ++frame) {
    step();
    for (auto* p : planes) EXPECT_TRUE(p->hadTexture) << "frame " << frame;
    EXPECT_EQ(planes.back()->renderIndexSeen, 2) << "two pages rendered in frame " << frame;
    EXPECT_EQ(merge_->renderIndex, 0);
    EXPECT_EQ(merge_->objs.size(), 17u);
    EXPECT_EQ(merge_->objs.front(), 0);
    for (const auto& [id, r] : merge_->renders) EXPECT_FALSE(r.rt) << id;
  }
  // The pool is reused across frames.
  ASSERT_EQ(merge_->rts.size(), 2u);
  EXPECT_EQ(merge_->rts[0], pages[0]);
}

TEST_F(CameraMergeRenderTest, AddWithoutSkeletonRemoveAndClear) {
  auto* bare = world.createObject("bare")->addComponent<Controller>();
  EXPECT_EQ(merge_->Add(bare, 8, false, 0.5f, 0, 0), -1);
  int32_t a = -1, b = -1;
  add({8, false}, Color(1, 1, 1, 1), &a);
  add({8, true}, Color(1, 1, 1, 1), &b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_TRUE(merge_->inited);
  EXPECT_EQ(merge_->transform()->position(), Vector3(1000, 1000, 1000));
  EXPECT_EQ(engine::Layers::LayerToName(merge_->sceneObject()->layer()), "Floor");
  EXPECT_EQ(skeletonOf(a)->parent(), merge_->transform());
  EXPECT_TRUE(merge_->allObjs.at(a).skeleton->pause()) << "advanced by its controller only";
  EXPECT_EQ(merge_->objsHight, std::vector<int32_t>{b});
  merge_->Remove(a);
  EXPECT_EQ(merge_->GetRender(a), nullptr);
  EXPECT_TRUE(merge_->objs.empty());
  merge_->clear();
  EXPECT_EQ(merge_->GetRender(b), nullptr);
  EXPECT_TRUE(merge_->allObjs.empty());
  int32_t c = -1;
  add({8, false}, Color(1, 1, 1, 1), &c);
  EXPECT_EQ(c, 2) << "identifiers are never reused";
}

TEST_F(CameraMergeRenderTest, TeardownReleasesThePages) {
  add({8, false});
  auto* r = merge_->GetRender(0);
  ASSERT_TRUE(r && r->rt);
  std::shared_ptr<engine::RenderTexture> page = r->rt;
  EXPECT_TRUE(page->IsCreated());
  engine::Object::DestroyImmediate(merge_->sceneObject());
  EXPECT_FALSE(page->IsCreated());
}

// ---- AdjustCamera, SetStageShadowTexture ----

struct FovCase {
  float w, h;
  AdjustCamera::AdjustMode mode;
  float fov;
};

TEST(AdjustCameraFov, ByAspectAndMode) {
  using M = AdjustCamera::AdjustMode;
  const FovCase cases[] = {{1920, 1080, M::Expand, 30}, {1920, 1080, M::Crop, 30},   {1024, 768, M::Expand, 39.31f},
                           {1024, 768, M::Crop, 30},    {2340, 1080, M::Crop, 24.80f}, {2340, 1080, M::Expand, 30}};
  for (const auto& c : cases) {
    EXPECT_NEAR(AdjustCamera::FieldOfViewFor(c.mode, c.w, c.h), c.fov, 0.02f) << c.w << "x" << c.h << " "
                                                                              << static_cast<int>(c.mode);
  }
}

TEST_F(CameraMergeRenderTest, AdjustCameraSetsItsCamerasFieldOfViewEachFrame) {
  engine::Application::setScreenSize(64, 48);  // 4:3
  engine::Camera* cam = makeMainCamera(Color(0, 0, 0, 1));
  cam->setOrthographic(false);
  auto* adjust = cam->sceneObject()->addComponent<AdjustCamera>();
  step();
  EXPECT_NEAR(cam->fieldOfView(), 39.31f, 0.02f);
  adjust->type = AdjustCamera::AdjustMode::Crop;
  step();
  EXPECT_NEAR(cam->fieldOfView(), 30, 1e-3);
}

TEST_F(CameraMergeRenderTest, StageShadowTextureGoesOnTheFirstMaterial) {
  engine::MeshRenderer* floor = makeQuad("floor", Color(1, 1, 1, 1), {0, 0, 0}, 1);
  auto shared = floor->sharedMaterial();
  auto tex = std::make_shared<engine::Texture2D>(4, 4);
  floor->sceneObject()->addComponent<SetStageShadowTexture>()->diffusetex = tex;
  step();
  EXPECT_EQ(floor->material()->GetTexture("_MainTex_Diffuse"), tex);
  EXPECT_NE(floor->material(), shared) << "set on the renderer's own copy";
}

}  // namespace
}  // namespace orvel::testing
