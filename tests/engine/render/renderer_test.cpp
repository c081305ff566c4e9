/*
 * Checks when a renderer swaps a shared material for a private copy, and when that copy dies.
 * Reading material() or materials() puts an instance into the renderer's slot, while
 * sharedMaterial() reads the slot as it is. Instances end with their renderer, shared and default
 * materials live on, and cloning an object must not trigger the copy.
 */
#include <gtest/gtest.h>

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/class.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

class RendererTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("engine.render", &registerRenderTypes); }

  // Gives the material a name so that the " (Instance)" suffix of a copy can be recognised.
  std::shared_ptr<Material> makeShared(const char* name) {
    auto m = std::make_shared<Material>(Shader::Find("Standard"));
    m->setName(name);
    return m;
  }

  World world;
  LogCapture log;
};

TEST_F(RendererTest, ReadingMaterialMakesOneOwnInstance) {
  auto shared = makeShared("Stone");
  auto* a = world.createObject("a")->addComponent<MeshRenderer>();
  auto* b = world.createObject("b")->addComponent<MeshRenderer>();
  a->setSharedMaterial(shared);
  b->setSharedMaterial(shared);

  std::shared_ptr<Material> own = a->material();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Stone (Instance)");
  // The instance has taken the shared material's place in the slot, which is why the next read
  // finds it and makes no further copy.
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_EQ(a->material(), own);  // no second copy
  EXPECT_EQ(a->sharedMaterial(), own);

  own->setColor(Color::red());
  EXPECT_EQ(shared->color(), Color::white());
  EXPECT_EQ(b->sharedMaterial(), shared);

  // Assigning goes back to a shared material; the next read copies that one.
  a->setMaterial(shared);
  EXPECT_EQ(a->sharedMaterial(), shared);
  // own is still held here, so its address can't be reused and the inequality proves a new copy.
  EXPECT_NE(a->material(), own);

  // Every slot of materials is made this renderer's own, once.
  b->setSharedMaterials({shared, makeShared("Moss"), nullptr});
  std::vector<std::shared_ptr<Material>> mine = b->materials();
  ASSERT_EQ(mine.size(), 3u);
  EXPECT_EQ(mine[0]->name(), "Stone (Instance)");
  EXPECT_EQ(mine[1]->name(), "Moss (Instance)");
  // An empty slot stays empty and keeps its position.
  EXPECT_EQ(mine[2], nullptr);
  EXPECT_EQ(b->sharedMaterials(), mine);
  EXPECT_EQ(b->materials(), mine);
}

TEST_F(RendererTest, AnInstanceDiesWithItsRenderer) {
  auto shared = makeShared("Stone");
  SceneObject* o = world.createObject("o");
  auto* r = o->addComponent<MeshRenderer>();
  r->setSharedMaterial(shared);
  std::shared_ptr<Material> own = r->material();
  // own keeps the memory valid after destruction, so alive() can still be asked, while the handle
  // turns null once the object is dead.
  Ref<Material> handle(own.get());

  Object::Destroy(o);
  EXPECT_TRUE(own->alive());  // deferred: alive until the end of the frame
  world.step(1.0f / 60);
  EXPECT_FALSE(own->alive());
  EXPECT_EQ(handle.get(), nullptr);
  EXPECT_TRUE(shared->alive());

  // Removing just the renderer does it too.
  auto* again = world.createObject("again")->addComponent<SpriteRenderer>();
  EXPECT_EQ(again->sharedMaterial()->shader()->name(), "Sprites/Default");
  std::shared_ptr<Material> spriteOwn = again->material();
  // Immediate destruction needs no world step, unlike Destroy above.
  Object::DestroyImmediate(again);
  EXPECT_FALSE(spriteOwn->alive());
  // The default is shared by sprite renderers, so one renderer's end must not take it along.
  EXPECT_TRUE(SpriteRenderer::defaultMaterial()->alive());
}

TEST_F(RendererTest, ClonesShareTheMaterialWithoutInstancingTheOriginal) {
  auto shared = makeShared("Stone");
  SceneObject* o = world.createObject("o");
  auto* r = o->addComponent<MeshRenderer>();
  r->setSharedMaterial(shared);
  r->setSortingOrder(4);
  auto* sprite = o->addComponent<SpriteRenderer>();
  sprite->setFlipX(true);

  SceneObject* clone = Instantiate(o);
  ASSERT_NE(clone, nullptr);
  // Would fail if cloning read material(), since that read would give the original an instance.
  EXPECT_EQ(r->sharedMaterial(), shared);
  auto* cr = clone->getComponent<MeshRenderer>();
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->sharedMaterial(), shared);
  EXPECT_EQ(cr->sortingOrder(), 4);
  EXPECT_TRUE(clone->getComponent<SpriteRenderer>()->flipX());
  EXPECT_EQ(sprite->sharedMaterial(), SpriteRenderer::defaultMaterial());
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace engine
