#pragma once
// Meshes: vertices with UVs and colours, and triangles; uploaded to GL buffers when drawn after
// they changed. A MeshFilter gives a MeshRenderer its mesh.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace engine {

class Mesh : public Object {
 public:
  Mesh();
  ~Mesh() override;

  const std::vector<Vector3>& vertices() const { return vertices_; }
  void setVertices(std::vector<Vector3> v);
  const std::vector<Vector2>& uv() const { return uv_; }
  void setUv(std::vector<Vector2> uv);
  // Missing colours draw white.
  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> c);
  const std::vector<int>& triangles() const { return triangles_; }
  // Indices outside the vertices are refused with an error (the mesh keeps its triangles).
  // The mesh becomes one sub-mesh of all of them.
  void setTriangles(std::vector<int> t);
  // Sub-meshes: consecutive ranges of the triangle list, one a material (a renderer's material i
  // draws sub-mesh i; materials past the last draw the last). `counts` are their index counts
  // (each a multiple of 3, together the whole list); refused with an error otherwise.
  struct SubMesh {
    int start = 0, count = 0;
  };
  bool setSubMeshes(const std::vector<int>& counts);
  int subMeshCount() const { return subMeshes_.empty() ? 1 : static_cast<int>(subMeshes_.size()); }
  // Sub-mesh `index` clamped to the last (the whole list when there is one).
  SubMesh subMesh(int index) const;
  // The same, copying into the mesh's own buffers, which keep their capacity: a mesh rebuilt
  // every frame stops allocating once its buffers have grown.
  void assignVertices(std::span<const Vector3> v);
  void assignUv(std::span<const Vector2> uv);
  void assignColors(std::span<const Color> c);
  void assignTriangles(std::span<const int> t);
  void Clear();
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  // Axis-aligned bounds of the vertices: centre and size.
  Vector3 boundsCenter() const;
  Vector3 boundsSize() const;

  // A unit quad in the xy plane, centred, facing -z; UVs 0..1.
  static std::shared_ptr<Mesh> quad();

  // Binds the vertex array for drawing; returns the index count (0: nothing to draw).
  int bind() const;

 private:
  void upload() const;
  bool validTriangles(std::span<const int> t) const;
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<Color> colors_;
  std::vector<int> triangles_;
  std::vector<SubMesh> subMeshes_;  // empty: one of the whole list
  uint64_t version_ = 1;
  mutable uint64_t uploaded_ = 0;
  mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

class MeshFilter : public Component {
 public:
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace engine
