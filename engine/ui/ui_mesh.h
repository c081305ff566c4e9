#pragma once
// UI geometry that graphics build themselves, and the hooks that let components shape it.
//
// A graphic that implements IMeshSource draws the mesh it fills (in its rect's local space) in
// place of the plain quad of its rect; an empty mesh draws nothing but the graphic still takes
// raycasts. Components implementing IMeshModifier on the graphic's object change the mesh after
// it was built, in component order. A graphic implementing IMaterialModifier draws with the
// material it returns for its base material.
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Material;

struct UIVertex {
  Vector3 position;
  Color32 color;
  Vector2 uv0;
};

// Vertices and triangle indices; character and image quads are four vertices each, in order.
struct UIMesh {
  std::vector<UIVertex> vertices;
  std::vector<int> indices;
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // Adds a quad (lower left, upper left, upper right, lower right) as two triangles.
  void AddQuad(const UIVertex (&quad)[4]) {
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), quad, quad + 4);
    indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
  }
};

struct IMeshSource {
  virtual ~IMeshSource() = default;
  virtual void PopulateMesh(UIMesh& mesh) = 0;
};

struct IMeshModifier {
  virtual ~IMeshModifier() = default;
  virtual void ModifyMesh(UIMesh& mesh) = 0;
};

struct IMaterialModifier {
  virtual ~IMaterialModifier() = default;
  virtual std::shared_ptr<Material> GetModifiedMaterial(const std::shared_ptr<Material>& baseMaterial) = 0;
};

}  // namespace engine
