#pragma once
// engine.SkeletonAnimation: a skeleton from a `.skeleton` asset, posed by its animation state and
// built as one textured mesh. While enabled and not paused it advances by the game time × its
// timeScale each frame; Update(dt) advances it by hand whatever the pause flag says (a
// controller that steps the skeleton itself sets `pause`). After the frame's updates (or on
// LateUpdate()) it builds the mesh: in slot order, a quad per region attachment and the
// triangles of each mesh attachment, vertices in the object's local space (skeleton units), UVs
// of the attachment's region and the colour skeleton × slot × attachment. Attachments are drawn
// with their page's material: consecutive ones with the same material make one sub-mesh, and
// the renderer gets one material a sub-mesh, in draw order. The mesh goes to the object's
// MeshFilter, and its MeshRenderer (both added when missing) draws it. Where the renderer made
// its own copy of a page material (or was given another), that one stays in the page's place.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Material;
class Mesh;

struct SkeletonMesh {
  // A run of triangles drawn with one material.
  struct Batch {
    std::shared_ptr<Material> material;
    int start = 0, count = 0;  // in `triangles`
  };
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;
  std::vector<Batch> batches;
  void clear() {
    vertices.clear();
    uv.clear();
    colors.clear();
    triangles.clear();
    batches.clear();
  }
};

class SkeletonAnimation : public Behaviour {
 public:
  SkeletonAnimation();
  ~SkeletonAnimation() override;

  const std::shared_ptr<SkeletonData>& skeletonDataAsset() const { return data_; }
  // A new asset drops the current skeleton; the next Initialize builds one from it.
  void setSkeletonDataAsset(std::shared_ptr<SkeletonData> data);
  const std::string& initialSkinName() const { return initialSkin_; }
  void setInitialSkinName(std::string name) { initialSkin_ = std::move(name); }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  float timeScale() const { return timeScale_; }
  void setTimeScale(float s) { timeScale_ = s; }
  bool pause() const { return pause_; }
  void setPause(bool p) { pause_ = p; }

  // The animation on track 0 (empty when none). Setting it plays that animation with `loop`;
  // before the skeleton exists it is kept as the starting animation.
  std::string AnimationName() const;
  void setAnimationName(const std::string& name);

  bool valid() const { return skeleton_ != nullptr; }
  // Builds the skeleton and state from the asset (again when `overwrite`); false without an asset.
  bool Initialize(bool overwrite = false);
  Skeleton* skeleton() const { return skeleton_.get(); }
  SkeletonAnimationState* state() const { return state_.get(); }
  // The material of the data's page (what its attachments are drawn with unless replaced).
  std::shared_ptr<Material> material() const;

  // Advances the state by deltaTime × timeScale, poses the skeleton and delivers its events.
  void Update(float deltaTime);
  // Builds the mesh from the current pose.
  void LateUpdate();
  const SkeletonMesh& mesh() const { return mesh_; }
  // The drawn mesh (what the MeshFilter holds).
  const std::shared_ptr<Mesh>& drawMesh() const { return drawMesh_; }

  void awake() override;
  void update() override;
  void lateUpdate() override;

 private:
  std::shared_ptr<SkeletonData> data_;
  std::unique_ptr<Skeleton> skeleton_;
  void applyMaterials();

  std::unique_ptr<SkeletonAnimationState> state_;
  // The page materials last given to the renderer, in its order.
  std::vector<std::shared_ptr<Material>> assigned_;
  std::vector<int> subMeshCounts_;  // the batches' index counts, kept between frames
  std::string initialSkin_ = "default";
  std::string startAnimation_;
  bool loop_ = true;
  float timeScale_ = 1;
  bool pause_ = false;
  SkeletonMesh mesh_;
  std::shared_ptr<Mesh> drawMesh_;
};

}  // namespace engine
