// ChangeSpineSlot over the real skeleton runtime, drawn through the real GL driver: two banners
// from one file (tests/battle/data/banner), one of them given a texture on its cape mesh.
#include "render/change_spine_slot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "battle/register_animation_controll.h"
#include "battle/skeleton_skins.h"
#include "engine/anim/anim_types.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_animation.h"
#include "engine/content/resources.h"
#include "engine/content/scene_file.h"
#include "engine/content/template.h"
#include "engine/meta/script_api.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"
#include "host/register_types.h"
#include "render/register_types.h"
#include "tests/render/render_fixture.h"

namespace change_spine_slot_test {
namespace {

using engine::Color32;

const Color32 kBlue(0, 0, 255, 255), kYellow(255, 255, 0, 255), kGreen(0, 255, 0, 255), kMagenta(255, 0, 255, 255),
    kCloth(200, 40, 40, 255), kBlack(0, 0, 0, 255);

class ChangeSpineSlotTest : public orvel::testing::RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    auto& r = engine::meta::Registry::get();
    r.addModule("engine.api", &engine::meta::registerScriptApiTypes);
    r.addModule("engine.render", &engine::registerRenderTypes);
    r.addModule("engine.anim", &engine::registerAnimTypes);
    engine::registerRenderLoaders();
    engine::content::registerContentTypes();
    r.addModule("host", &orvel::registerHostTypes);
    r.addModule("render", &orvel::registerRenderServiceTypes);
    r.addModule("battle.animation_controll", &orvel::registerAnimationControllTypes);
    previousRoot_ = engine::content::Resources::root();
    engine::content::Resources::setRoot(std::filesystem::path(__FILE__).parent_path() / "data");
    engine::content::Resources::clearCache();
    makeMainCamera(engine::Color(0, 0, 0, 1));
    // The file's scale of 0.1 makes one file unit a pixel: banner A's cape covers pixels
    // x 7..27, y 14..34; banner B's x 37..57.
    const char* scene = R"({"objects": [
        {"name": "A", "transform": {"position": [-1.5, 0, 0]}, "components": [
           {"type": "engine.SkeletonAnimation", "fields": {"skeletonDataAsset": {"asset": "banner/banner.skeleton"}}},
           {"type": "SkeletonAnimationSkins"}, {"type": "ChangeSpineSlot"}]},
        {"name": "B", "transform": {"position": [1.5, 0, 0]}, "components": [
           {"type": "engine.SkeletonAnimation", "fields": {"skeletonDataAsset": {"asset": "banner/banner.skeleton"}}},
           {"type": "SkeletonAnimationSkins"}, {"type": "ChangeSpineSlot"}]}]})";
    engine::content::LoadResult loaded = engine::content::loadObjectsFromString(world, scene, "banners.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    a = loaded.objects.at(0)->getComponent<orvel::ChangeSpineSlot>();
    b = loaded.objects.at(1)->getComponent<orvel::ChangeSpineSlot>();
    ASSERT_TRUE(a && b);
    spineA = loaded.objects.at(0)->getComponent<engine::SkeletonAnimation>();
    spineB = loaded.objects.at(1)->getComponent<engine::SkeletonAnimation>();
    ASSERT_TRUE(spineA && spineA->valid() && spineB && spineB->valid());
    ASSERT_EQ(spineA->skeletonDataAsset(), spineB->skeletonDataAsset());

    // Four texels: blue top left, yellow top right, green bottom left, magenta bottom right
    // (row 0 is the bottom one).
    flag = std::make_shared<engine::Texture2D>(2, 2);
    flag->setName("flag");
    flag->SetPixel(0, 1, engine::Color(0, 0, 1, 1));
    flag->SetPixel(1, 1, engine::Color(1, 1, 0, 1));
    flag->SetPixel(0, 0, engine::Color(0, 1, 0, 1));
    flag->SetPixel(1, 0, engine::Color(1, 0, 1, 1));
    flag->Apply();
    flag->setFilterMode(engine::FilterMode::Point);
  }
  void TearDown() override {
    engine::content::Resources::clearCache();
    engine::content::Resources::setRoot(previousRoot_);
  }
  engine::Slot* cape(engine::SkeletonAnimation* s) const { return s->skeleton()->FindSlot("cape"); }
  std::shared_ptr<engine::SkeletonData> data() const { return spineA->skeletonDataAsset(); }
  engine::Attachment* fileCape(const char* skin) const {
    return data()->FindSkin(skin)->GetAttachment(data()->FindSlotIndex("cape"), "cape");
  }

  orvel::ChangeSpineSlot* a = nullptr;
  orvel::ChangeSpineSlot* b = nullptr;
  engine::SkeletonAnimation* spineA = nullptr;
  engine::SkeletonAnimation* spineB = nullptr;
  std::shared_ptr<engine::Texture2D> flag;
  std::filesystem::path previousRoot_;
};

TEST_F(ChangeSpineSlotTest, TheCapeMeshDrawsTheWholeTextureWithANewMaterialOnAPageOfItsOwn) {
  step();
  EXPECT_TRUE(orvel::testing::near(at(17, 24), kCloth));
  EXPECT_TRUE(orvel::testing::near(at(47, 24), kCloth));

  orvel::MaterialPtr m = a->ChangeSlotWithSpriteName("default", "cape", flag, false);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader()->name(), "Sprites/Default");
  EXPECT_EQ(m->mainTexture(), flag);
  auto* mesh = dynamic_cast<engine::MeshAttachment*>(cape(spineA)->attachment());
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->region, nullptr);
  const engine::AtlasRegion& region = *mesh->region;
  EXPECT_EQ(region.width, 2);
  EXPECT_EQ(region.height, 2);
  EXPECT_EQ(region.originalWidth, 2);
  EXPECT_EQ(region.originalHeight, 2);
  EXPECT_FALSE(region.rotate);
  EXPECT_EQ(region.u, 0);
  EXPECT_EQ(region.u2, 1);
  EXPECT_EQ(region.v, 1);
  EXPECT_EQ(region.v2, 0);
  ASSERT_NE(region.page, nullptr);
  EXPECT_EQ(region.page->name(), "flag");
  EXPECT_EQ(region.page->texture, flag);
  EXPECT_EQ(region.page->width, 2);
  EXPECT_EQ(region.page->height, 2);
  EXPECT_EQ(region.page->uWrap, engine::TextureWrapMode::Clamp);
  EXPECT_EQ(region.page->vWrap, engine::TextureWrapMode::Clamp);
  EXPECT_EQ(region.page->material, m);

  // Drawn the right way up: the texture's top row along the mesh's top edge.
  step();
  EXPECT_TRUE(orvel::testing::near(at(11, 29), kBlue));
  EXPECT_TRUE(orvel::testing::near(at(22, 29), kYellow));
  EXPECT_TRUE(orvel::testing::near(at(11, 19), kGreen));
  EXPECT_TRUE(orvel::testing::near(at(22, 19), kMagenta));
  // The badge, on the file's page, draws in a run of its own after the cape.
  EXPECT_TRUE(orvel::testing::near(at(17, 8), Color32(40, 200, 40, 255)));
  auto* renderer = spineA->sceneObject()->getComponent<engine::MeshRenderer>();
  ASSERT_EQ(renderer->sharedMaterials().size(), 2u);
  EXPECT_EQ(renderer->sharedMaterials()[0], m);

  // The other banner of the same file keeps the file's cape.
  EXPECT_TRUE(orvel::testing::near(at(47, 24), kCloth));
  EXPECT_EQ(cape(spineB)->attachment(), fileCape("default"));
  EXPECT_EQ(fileCape("default")->region.get(), data()->FindRegion("cloth"));
  EXPECT_NE(cape(spineA)->attachment(), fileCape("default"));
}

TEST_F(ChangeSpineSlotTest, TheMirrorShaderTurnsTheTextureLeftToRight) {
  orvel::MaterialPtr plain = a->ChangeSlotWithSpriteName("default", "cape", flag, false);
  engine::Attachment* first = cape(spineA)->attachment();
  orvel::MaterialPtr m = a->ChangeSlotWithSpriteName("default", "cape", flag, true);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m, plain);
  EXPECT_EQ(m->shader()->name(), "Sprites/Mirror");
  EXPECT_EQ(m->mainTexture(), flag);
  EXPECT_EQ(cape(spineA)->attachment(), first);  // the banner's own copy, changed again
  step();
  EXPECT_TRUE(orvel::testing::near(at(11, 29), kYellow));
  EXPECT_TRUE(orvel::testing::near(at(22, 29), kBlue));
  EXPECT_TRUE(orvel::testing::near(at(11, 19), kMagenta));
  EXPECT_TRUE(orvel::testing::near(at(22, 19), kGreen));
  EXPECT_TRUE(orvel::testing::near(at(47, 24), kCloth));
}

TEST_F(ChangeSpineSlotTest, TheSkinChangesFirstAndItsMeshIsTheOneTextured) {
  a->ChangeSlotWithSpriteName("default", "cape", flag, true);
  // The gold skin's smaller cape: pixels x 7..17, y 19..29.
  orvel::MaterialPtr m = a->ChangeSlotWithSpriteName("gold", "cape", flag, false);
  ASSERT_NE(m, nullptr);
  engine::Skeleton* sk = spineA->skeleton();
  EXPECT_EQ(sk->skin()->name(), "gold");
  auto* mesh = dynamic_cast<engine::MeshAttachment*>(cape(spineA)->attachment());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->vertices[1].x, 1.0f);  // gold's 10 units at the file's scale
  EXPECT_NE(mesh, fileCape("gold"));
  step();
  EXPECT_TRUE(orvel::testing::near(at(9, 26), kBlue));
  EXPECT_TRUE(orvel::testing::near(at(14, 26), kYellow));
  EXPECT_TRUE(orvel::testing::near(at(9, 21), kGreen));
  EXPECT_TRUE(orvel::testing::near(at(14, 21), kMagenta));
  EXPECT_TRUE(orvel::testing::near(at(22, 24), kBlack));

  // Back to the default skin: its cape is still this banner's mirrored one.
  ASSERT_TRUE(sk->SetSkin("default"));
  step();
  EXPECT_TRUE(orvel::testing::near(at(11, 29), kYellow));
  EXPECT_TRUE(orvel::testing::near(at(22, 19), kGreen));
  EXPECT_EQ(spineB->skeleton()->GetAttachment(0, "cape"), fileCape("default"));
  EXPECT_TRUE(orvel::testing::near(at(47, 24), kCloth));
}

TEST_F(ChangeSpineSlotTest, NothingIsReplacedWithoutAMeshASlotOrATexture) {
  engine::Skeleton* sk = spineA->skeleton();
  engine::Attachment* badge = sk->FindSlot("badge")->attachment();
  // A region attachment, a missing slot, an empty slot, no texture, a destroyed texture.
  EXPECT_EQ(a->ChangeSlotWithSpriteName("default", "badge", flag, false), nullptr);
  EXPECT_EQ(a->ChangeSlotWithSpriteName("default", "tail", flag, false), nullptr);
  EXPECT_EQ(a->ChangeSlotWithSpriteName("default", "empty", flag, false), nullptr);
  EXPECT_EQ(a->ChangeSlotWithSpriteName("default", "cape", nullptr, true), nullptr);
  auto gone = std::make_shared<engine::Texture2D>(2, 2);
  engine::Object::DestroyImmediate(gone.get());
  EXPECT_EQ(a->ChangeSlotWithSpriteName("default", "cape", gone, false), nullptr);
  EXPECT_EQ(sk->FindSlot("badge")->attachment(), badge);
  EXPECT_EQ(badge->region.get(), data()->FindRegion("badge"));
  EXPECT_EQ(cape(spineA)->attachment(), fileCape("default"));
  EXPECT_FALSE(sk->ownsAttachment(cape(spineA)->attachment()));
  // The skin is set whatever follows.
  EXPECT_EQ(a->ChangeSlotWithSpriteName("gold", "tail", flag, false), nullptr);
  EXPECT_EQ(sk->skin()->name(), "gold");
  EXPECT_EQ(cape(spineA)->attachment(), fileCape("gold"));
  step();
  EXPECT_TRUE(orvel::testing::near(at(9, 26), kCloth));

  // Without a skeleton beside it there is nothing to change.
  auto* alone = world.createObject("alone")->addComponent<orvel::ChangeSpineSlot>();
  EXPECT_EQ(alone->ChangeSlotWithSpriteName("default", "cape", flag, false), nullptr);
}

}  // namespace
}  // namespace change_spine_slot_test
