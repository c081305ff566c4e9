#include "ui/shape_widgets.h"

#include <cmath>
#include <string>

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/input.h"
#include "engine/ui/rect_transform.h"

namespace orvel {

using engine::Color32;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {
RectTransform* ensureRect(engine::SceneObject* o) {
  if (auto* rt = dynamic_cast<RectTransform*>(o->transform())) return rt;
  return o->addComponent<RectTransform>();
}
}  // namespace

// ---- RadarChartHandler ----

engine::Image* RadarChartHandler::image() {
  if (!image_.get()) image_ = sceneObject()->getComponent<engine::Image>();
  return image_.get();
}
RectTransform* RadarChartHandler::rect() {
  if (!rect_.get()) rect_ = ensureRect(sceneObject());
  return rect_.get();
}
void RadarChartHandler::SetParent(engine::Transform* parent) {
  if (RectTransform* r = rect()) r->SetParent(parent, false);
}
void RadarChartHandler::ChangeSprite(std::shared_ptr<engine::Texture> sprite) {
  if (engine::Image* i = image()) i->setSprite(std::move(sprite));
}
void RadarChartHandler::ChangeColor(const engine::Color& color) {
  if (engine::Image* i = image()) i->setColor(color);
}
void RadarChartHandler::SetPos(const Vector2& pos) {
  if (RectTransform* r = rect()) r->setLocalPosition({pos.x, pos.y, 0});
}
void RadarChartHandler::SetSize(const Vector2& size) {
  if (RectTransform* r = rect()) r->setSizeDelta(size);
}
void RadarChartHandler::SetScale(const Vector2& scale) {
  if (RectTransform* r = rect()) r->setLocalScale({scale.x, scale.y, 1});
}

// ---- RadarChart ----

void RadarChart::InitPoint() {
  for (auto& p : _points) {
    if (RectTransform* rt = p.get()) engine::Object::DestroyImmediate(rt->sceneObject());
  }
  _points.clear();
  float angle = engine::Mathf::PI / 2;
  const float step = _pointCount > 0 ? 2 * engine::Mathf::PI / static_cast<float>(_pointCount) : 0;
  for (int i = 0; i < _pointCount; ++i) {
    engine::SceneObject* o = engine::World::current().createObject("Point" + std::to_string(i), transform());
    RectTransform* rt = o->addComponent<RectTransform>();
    rt->setLocalPosition({100 * std::cos(angle), 100 * std::sin(angle), 0});
    _points.emplace_back(rt);
    angle += step;
  }
}

void RadarChart::SetRadarData(float p1, float p2, float p3, float p4, float p5, float p6) {
  _handlerRadio = {p1, p2, p3, p4, p5, p6};
  InitHandlers();
}

void RadarChart::InitHandlers() {
  for (auto& h : _handlers) {
    if (RadarChartHandler* handler = h.get()) engine::Object::DestroyImmediate(handler->sceneObject());
  }
  _handlers.clear();
  const bool scaled = static_cast<int>(_handlerRadio.size()) == _pointCount;
  for (int i = 0; i < _pointCount; ++i) {
    engine::SceneObject* o = engine::World::current().createObject("Handler" + std::to_string(i), transform());
    RectTransform* rt = o->addComponent<RectTransform>();
    auto* img = o->addComponent<engine::Image>();
    img->setRaycastTarget(false);
    img->setSprite(_pointSprite);
    img->setColor(_pointColor);
    auto* handler = o->addComponent<RadarChartHandler>();
    handler->SetSize(_pointSize);
    handler->SetScale({1, 1});
    Vector3 at;
    if (i < static_cast<int>(_points.size()) && _points[static_cast<size_t>(i)].get()) {
      at = _points[static_cast<size_t>(i)].get()->localPosition();
    }
    if (scaled) at = at * _handlerRadio[static_cast<size_t>(i)];
    rt->setLocalPosition(at);
    _handlers.emplace_back(handler);
  }
}

void RadarChart::PopulateMesh(UIMesh& m) {
  m.vertices.clear();
  m.indices.clear();
  for (const auto& ref : _handlers) {
    RadarChartHandler* h = ref.get();
    if (!h) continue;
    UIVertex v;
    v.position = h->transform()->localPosition();
    v.color = color();
    m.vertices.push_back(v);
  }
  const int n = _pointCount;
  for (int i = 1; i + 2 <= n; ++i) {  // not n - 2: a script may set any count
    if (i + 1 >= static_cast<int>(m.vertices.size())) break;
    m.indices.insert(m.indices.end(), {0, i + 1, i});
  }
}

void RadarChart::lateUpdate() { PopulateMesh(mesh_); }

// ---- Line2DMeshBuffer ----

void Line2DMeshBuffer::directions() {
  auto& pts = owner_->points;
  const int n = static_cast<int>(pts.size());
  for (int i = 0; i < n; ++i) {
    if (i < n - 1) pts[static_cast<size_t>(i)].dir = (pts[static_cast<size_t>(i + 1)].pos - pts[static_cast<size_t>(i)].pos).normalized();
    else pts[static_cast<size_t>(i)].dir = pts[static_cast<size_t>(i - 1)].dir;
  }
  for (int i = 0; i < n; ++i) {
    Line2DPoint& p = pts[static_cast<size_t>(i)];
    Vector3 f{0, 0, 1};
    if (i >= StartRotateIndex && n != StartRotateIndex) {
      const float angle = TotalAngle / static_cast<float>(n - StartRotateIndex) * static_cast<float>(StartRotateIndex - i);
      f = engine::Quaternion::AngleAxis(angle, p.dir) * f;
    }
    const Vector3 own = Vector3::Cross(f, p.dir).normalized();
    if (i == 0 || i == n - 1) {
      p.tangent = own;
    } else if (!owner_->useStraightTangent) {
      p.tangent = (0.5f * (own + pts[static_cast<size_t>(i - 1)].tangent)).normalized();
    } else {
      p.tangent = Vector3::Cross(f, 0.5f * (pts[static_cast<size_t>(i - 1)].dir + p.dir)).normalized();
    }
  }
}

void Line2DMeshBuffer::RefreshVertices() {
  auto& pts = owner_->points;
  vertices.clear();
  triangles.clear();
  if (pts.size() < 2) return;
  directions();
  const size_t quads = pts.size() - 1;
  vertices.reserve(quads * 4);
  triangles.reserve(quads * 6);
  const float mult = owner_->widthMultiplier;
  engine::Transform* t = owner_->transform();
  for (size_t k = 1; k <= quads; ++k) {
    const Line2DPoint& p0 = pts[k - 1];
    const Line2DPoint& p1 = pts[k];
    Vector3 q[4] = {p0.pos + p0.tangent * (p0.width * mult), p0.pos - p0.tangent * (p0.width * mult),
                    p1.pos + p1.tangent * (p1.width * mult), p1.pos - p1.tangent * (p1.width * mult)};
    const int base = static_cast<int>(vertices.size());
    for (Vector3& v : q) vertices.push_back(owner_->useWorldSpace && t ? t->InverseTransformPoint(v) : v);
    // a = 0, b = 1, c = 2, d = 3: (a, c, b) and (c, d, b).
    triangles.insert(triangles.end(), {base, base + 2, base + 1, base + 2, base + 3, base + 1});
  }
  dirty = true;
}

void Line2DMeshBuffer::RefreshUvs() {
  auto& pts = owner_->points;
  uvs.clear();
  if (pts.size() < 2) return;
  const int quads = static_cast<int>(pts.size()) - 1;
  const float vPlus = (owner_->offsetV + 1) * owner_->tilingV;
  const float vMinus = owner_->offsetV * owner_->tilingV;
  auto endU = [&](int k) -> float {
    if (k <= 0) return 0;
    if (static_cast<float>(k) < BeginIndex) return BeginU / BeginIndex * static_cast<float>(k);
    if (static_cast<float>(k) <= EndIndex) {
      if (EndIndex == BeginIndex) return EndU;
      return BeginU + (static_cast<float>(k) - BeginIndex) * (EndU - BeginU) / (EndIndex - BeginIndex);
    }
    return EndU + (static_cast<float>(k) - EndIndex) * (1 - EndU) / (static_cast<float>(quads) - EndIndex);
  };
  auto tile = [&](float u) { return (u + owner_->offsetU) * owner_->tilingU; };
  for (int k = 1; k <= quads; ++k) {
    const float u0 = tile(endU(k - 1)), u1 = tile(endU(k));
    uvs.insert(uvs.end(), {Vector2{u0, vPlus}, Vector2{u0, vMinus}, Vector2{u1, vPlus}, Vector2{u1, vMinus}});
  }
  dirty = true;
}

void Line2DMeshBuffer::RefreshColors() {
  auto& pts = owner_->points;
  colors.clear();
  if (pts.size() < 2) return;
  const engine::Color tint = owner_->colorTint;
  auto tinted = [&](const Color32& c) {
    const engine::Color x = c.toColor();
    return Color32(engine::Color(x.r * tint.r, x.g * tint.g, x.b * tint.b, x.a * tint.a));
  };
  for (size_t k = 1; k < pts.size(); ++k) {
    const Color32 c0 = tinted(pts[k - 1].color), c1 = tinted(pts[k].color);
    colors.insert(colors.end(), {c0, c0, c1, c1});
  }
  dirty = true;
}

void Line2DMeshBuffer::Rebuild() {
  RefreshVertices();
  RefreshUvs();
  RefreshColors();
  ApplyMesh();
}

void Line2DMeshBuffer::ApplyMesh() {
  // The triangles go last: they must index vertices the mesh already has.
  mesh->Clear();
  mesh->setVertices(vertices);
  if (uvs.size() == vertices.size()) mesh->setUv(uvs);
  if (colors.size() == vertices.size()) {
    std::vector<engine::Color> c;
    c.reserve(colors.size());
    for (const Color32& x : colors) c.push_back(x.toColor());
    mesh->setColors(std::move(c));
  }
  mesh->setTriangles(triangles);
  dirty = false;
}

// ---- Line2DRenderer ----

void Line2DRenderer::copyBands() {
  if (!buffer_) return;
  buffer_->BeginU = BeginU;
  buffer_->EndU = EndU;
  buffer_->BeginIndex = BeginIndex;
  buffer_->EndIndex = EndIndex;
  buffer_->StartRotateIndex = StartRotateIndex;
  buffer_->TotalAngle = TotalAngle;
}

void Line2DRenderer::Init() {
  if (!meshRenderer.get()) {
    auto* r = sceneObject()->getComponent<engine::MeshRenderer>();
    if (!r) r = sceneObject()->addComponent<engine::MeshRenderer>();
    meshRenderer = r;
  }
  engine::MeshRenderer* r = meshRenderer.get();
  if (r && !r->sharedMaterial()) {
    std::string error;
    auto m = std::dynamic_pointer_cast<engine::Material>(engine::content::Resources::tryLoad("Line2DRenderer-Default", &error));
    if (m) r->setSharedMaterial(m);
    else engine::Log::warning("Line2DRenderer: no material Line2DRenderer-Default (" + error + ")");
  }
  if (!buffer_) buffer_ = std::make_unique<Line2DMeshBuffer>(this);
  auto* filter = sceneObject()->getComponent<engine::MeshFilter>();
  if (!filter) filter = sceneObject()->addComponent<engine::MeshFilter>();
  buffer_->meshFilter = filter;
  filter->setSharedMesh(buffer_->mesh);
}

void Line2DRenderer::start() {
  Init();
  copyBands();
  if (points.size() >= 2) buffer_->Rebuild();
}

void Line2DRenderer::Apply() {
  if (!buffer_) Init();
  copyBands();
  buffer_->Rebuild();
}

void Line2DRenderer::update() {
  if (!buffer_) return;
  copyBands();
  if (isStatic) return;
  bool any = false;
  if (updateVerts) {
    buffer_->RefreshVertices();
    any = true;
  }
  if (updateUvs) {
    buffer_->RefreshUvs();
    any = true;
  }
  if (updateColors) {
    buffer_->RefreshColors();
    any = true;
  }
  if (any) buffer_->ApplyMesh();
}

// ---- BezierCurve ----

namespace {
Vector3 worldToScreen(const Vector3& w) {
  if (engine::Camera* cam = engine::Camera::main()) return cam->WorldToScreenPoint(w);
  return w;
}
void screenRay(const Vector3& s, Vector3& origin, Vector3& dir) {
  if (engine::Camera* cam = engine::Camera::main()) {
    const float n = cam->nearClipPlane();
    origin = cam->ScreenToWorldPoint({s.x, s.y, n});
    dir = (cam->ScreenToWorldPoint({s.x, s.y, n + 1}) - origin).normalized();
    return;
  }
  origin = {s.x, s.y, 0};
  dir = {0, 0, 1};
}
}  // namespace

Vector3 BezierCurve::GetWorldPositionOnPlane(const Vector3& screenPosition, float z) const {
  Vector3 origin, dir;
  screenRay(screenPosition, origin, dir);
  // The plane facing forward through (0, 0, z).
  if (std::fabs(dir.z) < 1e-6f) return origin;
  const float t = (z - origin.z) / dir.z;
  return origin + dir * t;
}

engine::SceneObject* BezierCurve::makeLine(const char* name, const std::shared_ptr<engine::Material>& m, int queue,
                                           engine::Ref<Line2DRenderer>& line) {
  engine::SceneObject* o = engine::World::current().createObject(name, transform());
  auto* r = o->addComponent<engine::MeshRenderer>();
  if (m) {
    r->setSharedMaterial(m);
    // Drawn over the scene at a fixed level: the shadow first, the arrow on it.
    if (auto own = r->material()) own->setRenderQueue(queue);
  }
  auto* l = o->addComponent<Line2DRenderer>();
  l->meshRenderer = r;
  l->Init();
  line = l;
  return o;
}

void BezierCurve::Show(const Vector3& mPos, const Vector3& startPosition) {
  Vector3 target;
  if (mPos == Vector3::zero()) {
    const Vector2 m = engine::Input::touchSupported() && engine::Input::touchCount() > 0
                          ? engine::Input::GetTouch(0).position
                          : engine::Input::mousePosition();
    target = {m.x, m.y, 0};
  } else {
    target = worldToScreen(mPos);
  }
  const Vector3 end = GetWorldPositionOnPlane(target, Depth);
  if (startPos == Vector3::zero()) {
    const Vector3 moved = startPosition + Vector3{0, 0, 1} * curveStartX;
    startPos = GetWorldPositionOnPlane(worldToScreen(moved), Depth);
    beforeMousePos = end;
  }
  peakPos = startPos + (end - startPos) * curvePeakWeight + Vector3{0, 1, 0} * curvePeakHeight +
            Vector3{1, 0, 0} * curvePeakXOffset;
  if (!arrow.get()) arrow = makeLine("Arrow", material, 5000, BodyLineRenderer);
  if (!shadow.get()) shadow = makeLine("Shadow", material2, 4999, shadowLineRenderer);
  if (end.y > startPos.y && end != beforeMousePos) {
    beforeMousePos = end;
    arrow.get()->SetActive(true);
    shadow.get()->SetActive(true);
  }
  if (Line2DRenderer* l = BodyLineRenderer.get()) LayoutLine(*l);
  if (Line2DRenderer* l = shadowLineRenderer.get()) LayoutLine(*l);
}

void BezierCurve::LayoutLine(Line2DRenderer& line) {
  const int n = std::max(0, Segments);
  verts.assign(static_cast<size_t>(n), Vector3::zero());
  const size_t had = line.points.size();
  line.points.resize(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    const float u = 1 - t;
    const Vector3 p = startPos * (u * u) + peakPos * (2 * t * u) + beforeMousePos * (t * t);
    verts[static_cast<size_t>(i)] = p;
    Line2DPoint& pt = line.points[static_cast<size_t>(i)];
    pt.pos = p;
    pt.width = startWidth + (endWidth - startWidth) * t;
    if (static_cast<size_t>(i) >= had) pt.color = Color32(255, 255, 255, 255);
  }
  line.BeginU = 0.6f;
  line.EndU = 0.61f;
  line.BeginIndex = 10;
  line.EndIndex = 20;
  line.StartRotateIndex = 10;
}

void BezierCurve::Free() {
  startPos = Vector3::zero();
  if (engine::SceneObject* a = arrow.get()) a->SetActive(false);
  if (engine::SceneObject* s = shadow.get()) s->SetActive(false);
}

}  // namespace orvel
