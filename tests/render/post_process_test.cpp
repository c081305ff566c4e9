#include "render/post_process.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/render/render_fixture.h"

namespace orvel {
namespace {

using engine::Color;
using engine::Color32;
using testing::near;
using R = PostProcessMgr::resultType;

class PostProcessTest : public testing::RenderFixture {
 protected:
  int count(const char* objectName) {
    int n = 0;
    world.forEachObject([&](engine::SceneObject& o) {
      if (o.name() == objectName) ++n;
      return true;
    });
    return n;
  }
  template <class T>
  int componentsOn(engine::Camera* c) {
    return static_cast<int>(c->sceneObject()->getComponents<T>().size());
  }
};

TEST_F(PostProcessTest, InversionTurnsTheImageIntoItsComplementUntilClosed) {
  engine::Camera* cam = makeMainCamera(Color(0.2f, 0.6f, 1.0f, 1));
  PostProcessMgr* mgr = PostProcessMgr::Instance();
  ASSERT_TRUE(mgr->supports);
  mgr->Open(R::inverse);
  ASSERT_NE(mgr->pp(), nullptr);
  step();
  EXPECT_TRUE(near(at(5, 5), Color32(204, 102, 0, 255)));

  mgr->Open(R::outline);  // one effect at a time
  EXPECT_EQ(componentsOn<OutlinePostProcess>(cam), 0);
  EXPECT_EQ(componentsOn<InversePP>(cam), 1);

  mgr->Close(R::outline);  // the kind given is not looked at
  EXPECT_EQ(mgr->pp(), nullptr);
  step();
  EXPECT_EQ(componentsOn<InversePP>(cam), 0);
  EXPECT_TRUE(near(at(5, 5), Color32(51, 153, 255, 255)));
}

TEST_F(PostProcessTest, OpenForLuaTakesTheKindAsAnInteger) {
  engine::Camera* cam = makeMainCamera(Color(1, 0, 0, 1));
  PostProcessMgr* mgr = PostProcessMgr::Instance();
  mgr->OpenForLua(2);
  EXPECT_EQ(mgr->pp(), nullptr);
  mgr->OpenForLua(0);
  EXPECT_EQ(componentsOn<InversePP>(cam), 1);
  step();
  EXPECT_TRUE(near(at(30, 30), Color32(0, 255, 255, 255)));
  mgr->Close(R::inverse);
}

TEST_F(PostProcessTest, OpenWithoutMainCameraDoesNothing) {
  PostProcessMgr* mgr = PostProcessMgr::Instance();
  mgr->Open(R::inverse);
  EXPECT_EQ(mgr->pp(), nullptr);
}

TEST_F(PostProcessTest, OutlineAppearsFromTheSecondFrameAndGoesWithItsCamera) {
  engine::Camera* cam = makeMainCamera(Color(0, 0, 1, 1));
  int postEffect = engine::Layers::NameToLayer("PostEffect");
  ASSERT_GE(postEffect, 0);
  makeQuad("hero", Color(0, 1, 0, 1), {0, 0, 0}, 1, postEffect);  // 10x10 pixels at the centre
  PostProcessMgr* mgr = PostProcessMgr::Instance();
  mgr->Open(R::outline);
  mgr->Open(R::outline);
  EXPECT_EQ(componentsOn<OutlinePostProcess>(cam), 1);
  EXPECT_EQ(count("OutlineCamera"), 1);
  auto* outline = cam->sceneObject()->getComponent<OutlinePostProcess>();
  ASSERT_NE(outline->additionalCamera(), nullptr);
  EXPECT_EQ(outline->additionalCamera()->depth(), cam->depth() - 1);
  EXPECT_EQ(outline->additionalCamera()->cullingMask(), 1 << postEffect);
  EXPECT_EQ(outline->additionalCamera()->backgroundColor(), Color(1, 1, 1, 0));

  // The quad covers x 27..36; two pixels left of it is outside.
  EXPECT_FALSE(outline->rendered());
  step();
  EXPECT_TRUE(outline->rendered());
  EXPECT_TRUE(near(at(25, 24), Color32(0, 0, 255, 255)));  // first frame: a plain copy
  EXPECT_TRUE(near(at(32, 24), Color32(0, 255, 0, 255)));
  step();
  EXPECT_TRUE(near(at(26, 24), Color32(255, 0, 0, 255)));  // outlined, fading outwards
  Color32 fading = at(24, 24);
  EXPECT_GT(fading.r, 100);
  EXPECT_LT(fading.r, 250);
  EXPECT_GT(fading.b, 5);
  EXPECT_TRUE(near(at(32, 24), Color32(0, 255, 0, 255)));       // inside: the mask colour is clear
  EXPECT_TRUE(near(at(5, 5), Color32(0, 0, 255, 255)));         // far away: the scene
  // Wider than the outline width: untouched.
  EXPECT_TRUE(near(at(32 - 5 - 8, 24), Color32(0, 0, 255, 255)));
  // The per-frame texture is a pooled temporary of the image's size.
  ASSERT_NE(outline->tempRT(), nullptr);
  EXPECT_EQ(outline->tempRT()->width(), 64);

  mgr->Close(R::outline);
  step();
  EXPECT_EQ(componentsOn<OutlinePostProcess>(cam), 0);
  EXPECT_EQ(count("OutlineCamera"), 0);
  step();
  EXPECT_TRUE(near(at(25, 24), Color32(0, 0, 255, 255)));
}

TEST_F(PostProcessTest, OutlineLeavesObjectsOffItsLayerAlone) {
  makeMainCamera(Color(0, 0, 1, 1));
  makeQuad("prop", Color(0, 1, 0, 1), {0, 0, 0}, 1, 0);
  PostProcessMgr* mgr = PostProcessMgr::Instance();
  mgr->Open(R::outline);
  step();
  step();
  EXPECT_TRUE(near(at(25, 24), Color32(0, 0, 255, 255)));
  mgr->Close();
}

TEST_F(PostProcessTest, InversePPInvertsUntilClosed) {
  engine::Camera* cam = makeMainCamera(Color(1, 0, 0, 1));
  auto* pp = cam->sceneObject()->addComponent<InversePP>();
  EXPECT_TRUE(pp->isRun);
  step();
  EXPECT_TRUE(near(at(1, 1), Color32(0, 255, 255, 255)));
  pp->Close();
  step();
  EXPECT_TRUE(near(at(1, 1), Color32(255, 0, 0, 255)));
}

TEST_F(PostProcessTest, GenericEffectRunsItsShaderOnlyWhileOpen) {
  engine::Camera* cam = makeMainCamera(Color(1, 1, 0, 1));
  auto* pp = cam->sceneObject()->addComponent<PostProcess>();
  pp->Open();  // no shader yet: nothing
  EXPECT_FALSE(pp->isRun);
  step();
  EXPECT_TRUE(near(at(3, 3), Color32(255, 255, 0, 255)));
  pp->shader = engine::Shader::Find("PostProcess/Inverse");
  pp->Open();
  EXPECT_TRUE(pp->isRun);
  step();
  EXPECT_TRUE(near(at(3, 3), Color32(0, 0, 255, 255)));
  pp->Close();
  step();
  EXPECT_TRUE(near(at(3, 3), Color32(255, 255, 0, 255)));
  pp->Free();
  EXPECT_EQ(pp->mat, nullptr);
}

// A 16-slice strip LUT: identity, or every colour mapped to `constant`.
std::shared_ptr<engine::Texture2D> lut(const Color* constant) {
  const int n = 16;
  auto t = std::make_shared<engine::Texture2D>(n * n, n, engine::TextureFormat::RGBA32, false);
  t->setWrapMode(engine::TextureWrapMode::Clamp);
  for (int b = 0; b < n; ++b) {
    for (int g = 0; g < n; ++g) {
      for (int r = 0; r < n; ++r) {
        Color c = constant ? *constant : Color(r / 15.0f, g / 15.0f, b / 15.0f, 1);
        t->SetPixel(b * n + r, g, c);
      }
    }
  }
  t->Apply();
  return t;
}

TEST_F(PostProcessTest, LutGradingBlendsTwoLookupTexturesByItsFactor) {
  // (0.2, 0.6, 1.0) lies on LUT texels, so the identity lookup is exact.
  engine::Camera* cam = makeMainCamera(Color(0.2f, 0.6f, 1.0f, 1));
  auto* lutEffect = cam->sceneObject()->addComponent<LutImageEffect>();
  ASSERT_NE(lutEffect->colorMaterial, nullptr);
  const Color red(1, 0, 0, 1);
  lutEffect->lutTexture = lut(nullptr);
  lutEffect->lutTextureNext = lut(&red);
  struct Case {
    float blender, lerp;
    Color32 want;
  };
  const Case cases[] = {
      {1, 0, Color32(51, 153, 255, 255)},     // the first LUT: identity
      {1, 1, Color32(255, 0, 0, 255)},        // the next one: all red
      {1, 0.5f, Color32(153, 77, 128, 255)},  // half way
      {0.5f, 1, Color32(153, 77, 128, 255)},  // all red at half strength
      {0, 1, Color32(51, 153, 255, 255)},     // no strength: the image
  };
  for (const Case& c : cases) {
    lutEffect->blenderFactor = c.blender;
    lutEffect->lerpFactor = c.lerp;
    step();
    EXPECT_TRUE(near(at(10, 10), c.want)) << "blender " << c.blender << " lerp " << c.lerp;
    EXPECT_FLOAT_EQ(lutEffect->colorMaterial->GetFloat("_LerpFactor"), c.lerp);
  }
}

TEST_F(PostProcessTest, OutLinePPDrawsAHaloAroundLayerElevenObjects) {
  // Its camera takes only the host's field of view: both draw in perspective.
  engine::Camera* cam = makeMainCamera(Color(0, 0, 1, 1));
  cam->setOrthographic(false);
  makeQuad("target", Color(0, 1, 0, 1), {0, 0, 0}, 3, 11);
  auto* pp = cam->sceneObject()->addComponent<OutLinePP>();
  ASSERT_TRUE(pp->isRun);
  ASSERT_NE(pp->camera(), nullptr);
  EXPECT_EQ(pp->camera()->sceneObject()->name(), "ppCamera");
  EXPECT_EQ(pp->camera()->cullingMask(), 2048);
  EXPECT_EQ(pp->camera()->transform()->parent(), cam->transform());
  ASSERT_NE(pp->outlineRenderTex(), nullptr);
  EXPECT_EQ(pp->outlineRenderTex()->depth(), 16);
  step();
  int edge = 32;  // the quad's leftmost pixel on the middle row
  while (edge > 0 && at(edge - 1, 24).g > 200) --edge;
  ASSERT_LT(edge, 30);
  ASSERT_GT(edge, 20);
  Color32 halo = at(edge - 1, 24);
  EXPECT_GT(halo.r, 60) << halo.toString();  // the composer's yellow over blue
  EXPECT_TRUE(near(at(32, 24), Color32(0, 255, 0, 255)));  // the silhouette itself is cut out
  EXPECT_TRUE(near(at(edge - 6, 24), Color32(0, 0, 255, 255)));
  EXPECT_TRUE(near(at(3, 3), Color32(0, 0, 255, 255)));
  pp->Close();
  EXPECT_FALSE(pp->isRun);
  step();
  // Closed: the image still reaches the screen, without a halo.
  EXPECT_TRUE(near(at(edge - 1, 24), Color32(0, 0, 255, 255)));
  EXPECT_TRUE(near(at(32, 24), Color32(0, 255, 0, 255)));
  pp->Free();
  step();
  int cameras = 0;
  world.forEachObject([&](engine::SceneObject& o) {
    cameras += o.name() == "ppCamera";
    return true;
  });
  EXPECT_EQ(cameras, 0);
}

}  // namespace
}  // namespace orvel
