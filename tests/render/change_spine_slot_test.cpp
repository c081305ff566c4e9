// ChangeSpineSlot beside a UI skeletal graphic: the skin only becomes the one it starts with,
// while the slot's mesh still takes the texture.
#include "render/change_spine_slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "render/material_helpers.h"

namespace orvel {
namespace {

const char* const kSkeleton = R"({"regions": {"all": {"x": 0, "y": 0, "width": 4, "height": 4}},
    "bones": [{"name": "root"}],
    "slots": [{"name": "cape", "bone": "root", "attachment": "cape"}],
    "skins": {"default": {"cape": {"cape": {"type": "mesh", "region": "all", "vertices": [0, 0, 1, 0, 0, 1],
                                            "uvs": [0, 1, 1, 1, 0, 0], "triangles": [0, 1, 2]}}},
              "gold": {}}})";

// Stands in for a UI skeletal graphic: it builds its skeleton from its settings later.
class GraphicSkeleton : public engine::Behaviour, public SkinnedSkeleton {
 public:
  bool hasSkin(const std::string& s) const override { return skeleton && skeleton->data()->FindSkin(s); }
  void setSkin(const std::string& s) override { skinSetAtOnce = s; }
  bool hasAttachment(const std::string&, const std::string&, const std::string&) const override { return false; }
  void setAttachment(const std::string&, const std::string&) override {}
  engine::Skeleton* poseSkeleton() const override { return skeleton.get(); }
  bool isGraphic() const override { return true; }
  void setInitialSkinName(const std::string& s) override { initialSkin = s; }

  std::unique_ptr<engine::Skeleton> skeleton;
  std::string initialSkin = "default";
  std::string skinSetAtOnce;
};

TEST(ChangeSpineSlotOnAGraphic, OnlyTheStartingSkinIsSetAndTheMeshTakesTheTexture) {
  engine::World world;
  std::string error;
  auto data = engine::SkeletonData::fromJsonText(kSkeleton, "graphic.skeleton", &error,
                                                 std::make_shared<engine::Texture2D>(4, 4));
  ASSERT_NE(data, nullptr) << error;
  engine::SceneObject* o = world.createObject("portrait");
  auto* graphic = o->addComponent<GraphicSkeleton>();
  graphic->skeleton = std::make_unique<engine::Skeleton>(data);
  auto* change = o->addComponent<ChangeSpineSlot>();
  auto texture = std::make_shared<engine::Texture2D>(8, 4);
  texture->setName("portrait_cape");

  MaterialPtr m = change->ChangeSlotWithSpriteName("gold", "cape", texture, true);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(graphic->initialSkin, "gold");
  EXPECT_EQ(graphic->skinSetAtOnce, "");
  EXPECT_EQ(graphic->skeleton->skin(), nullptr);
  EXPECT_EQ(m->shader()->name(), "Sprites/Mirror");
  auto* mesh = dynamic_cast<engine::MeshAttachment*>(graphic->skeleton->FindSlot("cape")->attachment());
  ASSERT_NE(mesh, nullptr);
  ASSERT_NE(mesh->region, nullptr);
  EXPECT_EQ(mesh->region->page->material, m);
  EXPECT_EQ(mesh->region->page->name(), "portrait_cape");
  EXPECT_EQ(mesh->region->width, 8);
  // Region (0, 1) is the texture's bottom left corner, (0, 0) its top left.
  ASSERT_EQ(mesh->uvs.size(), 3u);
  EXPECT_EQ(mesh->uvs[0], engine::Vector2(0, 0));
  EXPECT_EQ(mesh->uvs[1], engine::Vector2(1, 0));
  EXPECT_EQ(mesh->uvs[2], engine::Vector2(0, 1));
  // The data's mesh keeps the file's page.
  EXPECT_EQ(data->defaultSkin()->GetAttachment(0, "cape")->region.get(), data->FindRegion("all"));

  // A graphic without its skeleton yet: the starting skin is still taken, nothing else.
  graphic->skeleton.reset();
  EXPECT_EQ(change->ChangeSlotWithSpriteName("default", "cape", texture, false), nullptr);
  EXPECT_EQ(graphic->initialSkin, "default");
}

}  // namespace
}  // namespace orvel
