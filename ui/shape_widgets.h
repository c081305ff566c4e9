#pragma once
// Widgets that build their own geometry: a radar (spider) chart drawn as a UI mesh from
// per-axis values, a curved targeting arrow from a start point to the pointer with its shadow,
// and the ribbon mesh of 2D line strips the arrow is drawn with.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_mesh.h"

namespace engine {
class MeshRenderer;
class RectTransform;
}  // namespace engine

namespace orvel {

using engine::UIMesh;
using engine::UIVertex;

class RadarChartHandler : public engine::Behaviour {
 public:
  engine::Image* image();
  engine::RectTransform* rect();
  void SetParent(engine::Transform* parent);
  void ChangeSprite(std::shared_ptr<engine::Texture> sprite);
  void ChangeColor(const engine::Color& color);
  void SetPos(const engine::Vector2& pos);
  void SetSize(const engine::Vector2& size);
  void SetScale(const engine::Vector2& scale);

 private:
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::RectTransform> rect_;
};

class RadarChart : public engine::Image, public engine::IMeshSource {
 public:
  int _pointCount = 0;
  std::vector<engine::Ref<engine::RectTransform>> _points;
  engine::Vector2 _pointSize{10, 10};
  std::shared_ptr<engine::Texture> _pointSprite;
  engine::Color _pointColor = engine::Color::white();
  std::vector<float> _handlerRadio;
  std::vector<engine::Ref<RadarChartHandler>> _handlers;

  void SetRadarData(float p1, float p2, float p3, float p4, float p5, float p6);
  void InitPoint();
  void InitHandlers();
  // The chart's mesh: a fan over the handlers' places (rebuilt every frame).
  void PopulateMesh(UIMesh& mesh) override;
  const UIMesh& mesh() const { return mesh_; }
  void lateUpdate() override;

 private:
  UIMesh mesh_;
};

struct Line2DPoint {
  engine::Vector3 pos;
  float width = 1;
  engine::Color32 color{255, 255, 255, 255};
  engine::Vector3 dir;
  engine::Vector3 tangent;
};

class Line2DRenderer;

// Builds the ribbon of a line strip: n points give n − 1 quads.
class Line2DMeshBuffer {
 public:
  explicit Line2DMeshBuffer(Line2DRenderer* owner) : owner_(owner) {}

  std::vector<engine::Vector3> vertices;
  std::vector<int> triangles;
  std::vector<engine::Vector2> uvs;
  std::vector<engine::Color32> colors;
  bool dirty = false;
  float BeginU = 0, EndU = 1;
  int StartRotateIndex = 0;
  float TotalAngle = 0;
  float BeginIndex = 0, EndIndex = 0;

  // The mesh the arrays are applied to, shown through the renderer's mesh filter.
  std::shared_ptr<engine::Mesh> mesh = std::make_shared<engine::Mesh>();
  engine::Ref<engine::MeshFilter> meshFilter;

  void RefreshVertices();
  void RefreshUvs();
  void RefreshColors();
  void Rebuild();
  void ApplyMesh();

 private:
  void directions();
  Line2DRenderer* owner_;
};

class Line2DRenderer : public engine::Behaviour {
 public:
  bool useWorldSpace = false;
  bool useStraightTangent = false;
  bool isStatic = false;
  bool updateVerts = true, updateUvs = true, updateColors = true;
  float offsetU = 0, offsetV = 0;
  float tilingU = 1, tilingV = 1;
  bool showHandles = true;
  std::vector<Line2DPoint> points;
  engine::Color colorTint = engine::Color::white();
  float widthMultiplier = 1;
  engine::Ref<engine::MeshRenderer> meshRenderer;
  float BeginU = 0, EndU = 1;
  float BeginIndex = 0, EndIndex = 0;
  int StartRotateIndex = 0;
  float TotalAngle = 0;

  void Init();
  void Apply();
  Line2DMeshBuffer* buffer() { return buffer_.get(); }

  void start() override;
  void update() override;

 private:
  void copyBands();
  std::unique_ptr<Line2DMeshBuffer> buffer_;
};

// A curved arrow from a start point to the pointer, with its shadow, drawn as two line strips.
class BezierCurve : public engine::Behaviour {
 public:
  engine::Ref<engine::Component> uiCamera;
  engine::Ref<engine::SceneObject> arrow, shadow;
  std::shared_ptr<engine::Material> material, material2;
  float curvePeakWeight = 0.7f;
  float curvePeakHeight = 35;
  float curveStartX = 20;
  float curvePeakXOffset = 4;
  engine::Vector3 beforeMousePos, startPos, peakPos;
  int Segments = 50;
  float Depth = 10;
  float startWidth = 0.7f, endWidth = 0.7f;
  engine::Ref<Line2DRenderer> BodyLineRenderer, shadowLineRenderer;
  std::vector<engine::Vector3> verts;

  // Where the main camera's ray through a screen point meets the plane z = `z`. Without a main
  // camera the ray runs along z through the screen point.
  engine::Vector3 GetWorldPositionOnPlane(const engine::Vector3& screenPosition, float z) const;
  void Show(const engine::Vector3& mPos, const engine::Vector3& startPosition);
  void Free();
  // Fills a line renderer with the curve from startPos over peakPos to the last pointer place.
  void LayoutLine(Line2DRenderer& line);

 private:
  engine::SceneObject* makeLine(const char* name, const std::shared_ptr<engine::Material>& m, int queue,
                                engine::Ref<Line2DRenderer>& line);
};

}  // namespace orvel
