#include "render/change_spine_slot.h"

#include "engine/anim/skeleton.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "render/material_helpers.h"
#include "render/shaders.h"

namespace orvel {

SkinnedSkeleton* ChangeSpineSlot::findSkeleton() const {
  if (!sceneObject()) return nullptr;
  for (const auto& c : sceneObject()->components()) {
    if (auto* s = dynamic_cast<SkinnedSkeleton*>(c.get())) return s;
  }
  return nullptr;
}

MaterialPtr ChangeSpineSlot::ChangeSlotWithSpriteName(const std::string& skin, const std::string& slotname,
                                                      std::shared_ptr<engine::Texture> texture, bool needMirror) {
  SkinnedSkeleton* owner = findSkeleton();
  if (!owner) return nullptr;
  if (owner->isGraphic()) {
    owner->setInitialSkinName(skin);
  } else {
    owner->setSkin(skin);
  }
  engine::Skeleton* skeleton = owner->poseSkeleton();
  if (!skeleton || !texture || !texture->alive()) return nullptr;
  engine::Slot* slot = skeleton->FindSlot(slotname);
  if (!slot || !dynamic_cast<engine::MeshAttachment*>(slot->attachment())) return nullptr;

  auto page = std::make_shared<engine::AtlasPage>(texture->name());
  page->texture = texture;
  page->width = texture->width();
  page->height = texture->height();
  page->uWrap = engine::TextureWrapMode::Clamp;
  page->vWrap = engine::TextureWrapMode::Clamp;

  auto region = std::make_shared<engine::AtlasRegion>(texture->name());
  region->page = page;
  region->width = region->originalWidth = static_cast<float>(texture->width());
  region->height = region->originalHeight = static_cast<float>(texture->height());
  region->rotate = false;
  region->u = 0;
  region->u2 = 1;
  region->v = 1;
  region->v2 = 0;

  // The skins' attachment is shared by every skeleton of this data: change a copy of our own.
  auto mesh = std::dynamic_pointer_cast<engine::MeshAttachment>(skeleton->ownAttachment(slot->sharedAttachment()));
  if (!mesh) return nullptr;
  mesh->region = region;
  mesh->updateUVs();

  registerRenderShaders();
  auto material = std::make_shared<engine::Material>(engine::Shader::Find(needMirror ? "Sprites/Mirror" : "Sprites/Default"));
  material->setName(texture->name());
  material->setMainTexture(texture);
  page->material = material;
  slot->setAttachment(mesh);
  return material;
}

}  // namespace orvel
