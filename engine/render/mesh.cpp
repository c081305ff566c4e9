#include "engine/render/mesh.h"

#include <algorithm>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"

namespace engine {

Mesh::Mesh() = default;

Mesh::~Mesh() {
  if ((vao_ || vbo_ || ibo_) && GlContext::get()) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
}

void Mesh::setVertices(std::vector<Vector3> v) {
  vertices_ = std::move(v);
  ++version_;
}

void Mesh::setUv(std::vector<Vector2> uv) {
  uv_ = std::move(uv);
  ++version_;
}

void Mesh::setColors(std::vector<Color> c) {
  colors_ = std::move(c);
  ++version_;
}

bool Mesh::validTriangles(std::span<const int> t) const {
  for (int i : t) {
    if (i < 0 || i >= vertexCount()) {
      Log::error("Mesh.triangles: index " + std::to_string(i) + " is out of the " + std::to_string(vertexCount()) +
                 " vertices of '" + name() + "'");
      return false;
    }
  }
  if (t.size() % 3 != 0) {
    Log::error("Mesh.triangles: the index count of '" + name() + "' is not a multiple of 3");
    return false;
  }
  return true;
}

void Mesh::setTriangles(std::vector<int> t) {
  if (!validTriangles(t)) return;
  triangles_ = std::move(t);
  subMeshes_.clear();
  ++version_;
}

bool Mesh::setSubMeshes(const std::vector<int>& counts) {
  size_t start = 0;
  for (int c : counts) {
    if (c < 0 || c % 3 != 0) {
      Log::error("Mesh.subMeshes: a sub-mesh of '" + name() + "' has " + std::to_string(c) + " indices, not whole triangles");
      return false;
    }
    start += static_cast<size_t>(c);
  }
  if (counts.empty() || start != triangles_.size()) {
    Log::error("Mesh.subMeshes: the sub-meshes of '" + name() + "' cover " + std::to_string(start) + " of its " +
               std::to_string(triangles_.size()) + " indices");
    return false;
  }
  // In place: a mesh rebuilt every frame keeps its list's capacity.
  subMeshes_.clear();
  if (counts.size() == 1) return true;
  start = 0;
  for (int c : counts) {
    subMeshes_.push_back({static_cast<int>(start), c});
    start += static_cast<size_t>(c);
  }
  return true;
}

Mesh::SubMesh Mesh::subMesh(int index) const {
  if (subMeshes_.empty()) return {0, static_cast<int>(triangles_.size())};
  const size_t i = index < 0 ? 0 : std::min(static_cast<size_t>(index), subMeshes_.size() - 1);
  return subMeshes_[i];
}

void Mesh::assignVertices(std::span<const Vector3> v) {
  vertices_.assign(v.begin(), v.end());
  ++version_;
}

void Mesh::assignUv(std::span<const Vector2> uv) {
  uv_.assign(uv.begin(), uv.end());
  ++version_;
}

void Mesh::assignColors(std::span<const Color> c) {
  colors_.assign(c.begin(), c.end());
  ++version_;
}

void Mesh::assignTriangles(std::span<const int> t) {
  if (!validTriangles(t)) return;
  triangles_.assign(t.begin(), t.end());
  subMeshes_.clear();
  ++version_;
}

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  colors_.clear();
  triangles_.clear();
  subMeshes_.clear();
  ++version_;
}

Vector3 Mesh::boundsCenter() const {
  if (vertices_.empty()) return {};
  Vector3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  Vector3 hi = -lo;
  for (const Vector3& v : vertices_) {
    lo = Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
    hi = Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
  }
  return (lo + hi) * 0.5f;
}

Vector3 Mesh::boundsSize() const {
  if (vertices_.empty()) return {};
  Vector3 c = boundsCenter();
  Vector3 s;
  for (const Vector3& v : vertices_) {
    s = Vector3(std::max(s.x, std::abs(v.x - c.x)), std::max(s.y, std::abs(v.y - c.y)),
                std::max(s.z, std::abs(v.z - c.z)));
  }
  return s * 2.0f;
}

std::shared_ptr<Mesh> Mesh::quad() {
  static auto* q = [] {
    auto m = std::make_shared<Mesh>();
    m->setName("Quad");
    m->setVertices({{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}});
    m->setUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->setTriangles({0, 1, 2, 0, 2, 3});
    return new std::shared_ptr<Mesh>(m);
  }();
  return *q;
}

namespace {
struct Vertex {
  float x, y, z, u, v, r, g, b, a;
};
}  // namespace

void Mesh::upload() const {
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
  } else {
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  }
  ScratchVector<Vertex> data;
  data->resize(vertices_.size());
  for (size_t i = 0; i < vertices_.size(); ++i) {
    const Vector3& p = vertices_[i];
    Vector2 uv = i < uv_.size() ? uv_[i] : Vector2();
    Color c = i < colors_.size() ? colors_[i] : Color::white();
    (*data)[i] = {p.x, p.y, p.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data->size() * sizeof(Vertex)), data->data(), GL_DYNAMIC_DRAW);
  // The indices are checked to be within the vertices, so as unsigned they read the same.
  static_assert(sizeof(int) == sizeof(uint32_t));
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles_.size() * sizeof(uint32_t)),
               triangles_.data(), GL_DYNAMIC_DRAW);
  uploaded_ = version_;
}

int Mesh::bind() const {
  if (triangles_.empty() || !GlContext::get()) return 0;
  if (uploaded_ != version_) {
    upload();
  } else {
    glBindVertexArray(vao_);
  }
  return static_cast<int>(triangles_.size());
}

}  // namespace engine
