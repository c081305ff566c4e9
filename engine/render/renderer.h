#pragma once
// Renderers: what a scene object draws with; cameras draw them (see Camera).
//
// sharedMaterial(s) are the assets, possibly used by many renderers. Reading material(s) gives
// this renderer its own copy of each shared one it does not own yet ("<name> (Instance)") and
// puts it in the shared slot, so later reads of either return that copy. Copies made that way
// are destroyed with the renderer.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  void setEnabled(bool enabled) { setEnabledState(enabled); }

  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> material);
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // This renderer's own copy of the first material (null when there is none).
  std::shared_ptr<Material> material();
  // Same as setting sharedMaterial: the next read of material copies it.
  void setMaterial(std::shared_ptr<Material> material) { setSharedMaterial(std::move(material)); }
  std::vector<std::shared_ptr<Material>> materials();
  // The same list without copying it: the renderer's own (valid until its materials change).
  const std::vector<std::shared_ptr<Material>>& instancedMaterials();
  void setMaterials(std::vector<std::shared_ptr<Material>> materials) { setSharedMaterials(std::move(materials)); }

  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }

  // Values drawn over every material of this renderer; an empty block removes them.
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  const MaterialPropertyBlock* propertyBlock() const { return block_.isEmpty() ? nullptr : &block_; }

  // True when `material` is a copy this renderer made.
  bool ownsInstance(const Material* material) const;

  // What cameras draw: the mesh in object space (null: nothing), and the texture drawn as
  // "_MainTex" in place of the material's (null: the material's).
  virtual const Mesh* renderMesh() { return nullptr; }
  virtual const Texture* renderTexture() const { return nullptr; }

 protected:
  void destroyNow() override;

 private:
  std::shared_ptr<Material> instanceAt(size_t index);

  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<std::weak_ptr<Material>> instances_;
  int sortingOrder_ = 0;
  std::string sortingLayerName_ = "Default";
  MaterialPropertyBlock block_;
};

// Draws its object's MeshFilter mesh.
class MeshRenderer : public Renderer {
 public:
  const Mesh* renderMesh() override;
};

// Draws a texture as a sprite, tinted by `color`.
class SpriteRenderer : public Renderer {
 public:
  // Starts with the shared "Sprites/Default" material.
  SpriteRenderer();

  const std::shared_ptr<Texture>& sprite() const { return sprite_; }
  void setSprite(std::shared_ptr<Texture> sprite) { sprite_ = std::move(sprite); }
  const Color& color() const { return color_; }
  void setColor(const Color& c) { color_ = c; }
  bool flipX() const { return flipX_; }
  void setFlipX(bool v) { flipX_ = v; }
  bool flipY() const { return flipY_; }
  void setFlipY(bool v) { flipY_ = v; }

  static std::shared_ptr<Material> defaultMaterial();
  // Units per sprite pixel: a 100-pixel sprite is one unit wide.
  static constexpr float kPixelsPerUnit = 100;

  // A quad of the sprite's size centred on the object, tinted and flipped.
  const Mesh* renderMesh() override;
  const Texture* renderTexture() const override { return sprite_.get(); }

 private:
  Mesh quad_;
  std::shared_ptr<Texture> sprite_;
  Color color_ = Color::white();
  bool flipX_ = false;
  bool flipY_ = false;
};

// Stands in for skinned meshes: the bones it would follow, no mesh or skinning.
class SkinnedMeshRenderer : public Renderer {
 public:
  Transform* rootBone() const { return rootBone_.get(); }
  void setRootBone(Transform* bone) { rootBone_ = bone; }
  std::vector<Transform*> bones() const;
  void setBones(const std::vector<Transform*>& bones);
  bool updateWhenOffscreen() const { return updateWhenOffscreen_; }
  void setUpdateWhenOffscreen(bool v) { updateWhenOffscreen_ = v; }

 private:
  Ref<Transform> rootBone_;
  std::vector<Ref<Transform>> bones_;
  bool updateWhenOffscreen_ = false;
};

}  // namespace engine
