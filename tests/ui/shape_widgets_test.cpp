#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/quaternion.h"
#include "engine/render/renderer.h"
#include "engine/ui/rect_transform.h"
#include "tests/engine/ui/event_fixture.h"
#include "ui/shape_widgets.h"

namespace orvel {
namespace {

using engine::Vector2;
using engine::Vector3;
using engine::ui_test::near;

class ShapeTest : public engine::ui_test::EventFixture {};

TEST_F(ShapeTest, RadarChartPlacesAxesHandlersAndAFan) {
  engine::SceneObject* o = world.createObject("Radar", canvasObject->transform());
  auto* chart = o->addComponent<RadarChart>();
  chart->_pointCount = 6;
  chart->setColor(engine::Color(1, 0, 0, 0.5f));
  chart->InitPoint();
  ASSERT_EQ(chart->_points.size(), 6u);
  EXPECT_EQ(chart->_points[0].get()->name(), "Point0");
  EXPECT_EQ(chart->_points[5].get()->name(), "Point5");
  for (int i = 0; i < 6; ++i) {
    const float a = engine::Mathf::PI / 2 + 2 * engine::Mathf::PI / 6 * static_cast<float>(i);
    EXPECT_TRUE(near(chart->_points[static_cast<size_t>(i)].get()->localPosition(),
                     {100 * std::cos(a), 100 * std::sin(a), 0}));
  }
  chart->SetRadarData(1, 0.5f, 1, 0.5f, 1, 0.5f);
  ASSERT_EQ(chart->_handlers.size(), 6u);
  RadarChartHandler* h0 = chart->_handlers[0].get();
  EXPECT_EQ(h0->sceneObject()->name(), "Handler0");
  EXPECT_TRUE(near(h0->transform()->localPosition(), {0, 100, 0}));
  // Handler 1: 50 units along 150 degrees.
  const float r150 = 150 * engine::Mathf::Deg2Rad;
  EXPECT_TRUE(near(chart->_handlers[1].get()->transform()->localPosition(), {50 * std::cos(r150), 50 * std::sin(r150), 0}));
  EXPECT_FALSE(h0->image()->raycastTarget());
  EXPECT_TRUE(near(h0->rect()->sizeDelta(), {10, 10}));

  step();  // the mesh is rebuilt every frame
  const UIMesh& mesh = chart->mesh();
  ASSERT_EQ(mesh.vertices.size(), 6u);
  EXPECT_EQ(mesh.indices, (std::vector<int>{0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4}));
  EXPECT_TRUE(near(mesh.vertices[3].position, {0, -50, 0}));  // straight down at 0.5
  EXPECT_EQ(mesh.vertices[0].color.r, 255);
  EXPECT_EQ(mesh.vertices[0].color.a, 128);

  // New data replaces the handlers; a count that does not match the axes places them at the axis ends.
  chart->_handlerRadio = {0.1f};
  chart->InitHandlers();
  EXPECT_EQ(o->transform()->childCount(), 12);
  EXPECT_TRUE(near(chart->_handlers[1].get()->transform()->localPosition(),
                   chart->_points[1].get()->localPosition()));

  // Whatever count a script sets, the fan stays within the handlers (the lowest one used to
  // overflow the bound).
  for (const int count : {std::numeric_limits<int>::min(), -1, 2, 100}) {
    chart->_pointCount = count;
    step();
    const size_t triangles = count > 2 ? chart->_handlers.size() - 2 : 0;
    EXPECT_EQ(chart->mesh().indices.size(), 3 * triangles) << count;
  }
}

class LineTest : public engine::ui_test::EventFixture {
 protected:
  Line2DRenderer* line(int n, std::function<Vector3(int)> at) {
    engine::SceneObject* o = world.createObject("Line");
    auto* l = o->addComponent<Line2DRenderer>();
    for (int i = 0; i < n; ++i) {
      Line2DPoint p;
      p.pos = at(i);
      p.width = 2;
      l->points.push_back(p);
    }
    return l;
  }
};

TEST_F(LineTest, FiftyPointsGiveFortyNineQuads) {
  auto* l = line(50, [](int i) { return Vector3{static_cast<float>(i), 0, 0}; });
  log.clear();
  step();  // start builds it
  Line2DMeshBuffer* b = l->buffer();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->vertices.size(), 196u);
  EXPECT_EQ(b->triangles.size(), 294u);
  EXPECT_EQ(b->uvs.size(), 196u);
  EXPECT_EQ(b->colors.size(), 196u);
  EXPECT_EQ(b->mesh->vertexCount(), 196);
  EXPECT_EQ(b->mesh->triangles().size(), 294u);
  // The renderer draws the buffer's mesh through the filter.
  auto* filter = l->sceneObject()->getComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->sharedMesh(), b->mesh);
  EXPECT_NE(l->sceneObject()->getComponent<engine::MeshRenderer>(), nullptr);
  // Quad 1: a, b at point 0, c, d at point 1; triangles (a, c, b) and (c, d, b).
  EXPECT_EQ(std::vector<int>(b->triangles.begin(), b->triangles.begin() + 6), (std::vector<int>{0, 2, 1, 2, 3, 1}));
}

TEST_F(LineTest, AStraightLineHasItsPlusSideAbove) {
  for (bool straight : {false, true}) {
    SCOPED_TRACE(straight);
    auto* l = line(5, [](int i) { return Vector3{10.0f * static_cast<float>(i), 0, 0}; });
    l->useStraightTangent = straight;
    l->offsetV = 0.5f;
    l->tilingV = 2;
    l->Apply();
    for (const Line2DPoint& p : l->points) EXPECT_TRUE(near(p.tangent, {0, 1, 0}));
    Line2DMeshBuffer* b = l->buffer();
    EXPECT_TRUE(near(b->vertices[0], {0, 2, 0}));   // a
    EXPECT_TRUE(near(b->vertices[1], {0, -2, 0}));  // b
    EXPECT_TRUE(near(b->vertices[2], {10, 2, 0}));  // c
    EXPECT_FLOAT_EQ(b->uvs[0].y, 3);  // (0.5 + 1) × 2 on the + side
    EXPECT_FLOAT_EQ(b->uvs[1].y, 1);  // 0.5 × 2 on the − side
    world.destroyImmediate(l->sceneObject());
  }
}

TEST_F(LineTest, TheBodyBandSitsOverItsSegments) {
  auto* l = line(50, [](int i) { return Vector3{static_cast<float>(i), 0, 0}; });
  l->BeginU = 0.6f;
  l->EndU = 0.61f;
  l->BeginIndex = 10;
  l->EndIndex = 20;
  l->Apply();
  const auto& uv = l->buffer()->uvs;
  auto endOf = [&](int quad) { return uv[static_cast<size_t>((quad - 1) * 4 + 2)].x; };
  auto startOf = [&](int quad) { return uv[static_cast<size_t>((quad - 1) * 4)].x; };
  EXPECT_NEAR(endOf(1), 0.06f, 1e-6);
  EXPECT_NEAR(endOf(10), 0.6f, 1e-6);
  EXPECT_NEAR(endOf(15), 0.605f, 1e-6);
  EXPECT_NEAR(endOf(20), 0.61f, 1e-6);
  EXPECT_NEAR(endOf(49), 1.0f, 1e-6);
  EXPECT_FLOAT_EQ(startOf(1), 0);
  EXPECT_FLOAT_EQ(startOf(21), endOf(20));
  // Offset and tiling apply to every u.
  l->offsetU = 0.5f;
  l->tilingU = 2;
  l->Apply();
  EXPECT_NEAR(l->buffer()->uvs[static_cast<size_t>(9 * 4 + 2)].x, (0.6f + 0.5f) * 2, 1e-5);
}

TEST_F(LineTest, ColoursAreTintedAndWorldSpaceIsLocalised) {
  auto* l = line(3, [](int i) { return Vector3{100.0f + 10.0f * static_cast<float>(i), 50, 0}; });
  l->points[1].color = engine::Color32(255, 128, 0, 255);
  l->colorTint = engine::Color(0.5f, 1, 1, 0.5f);
  l->useWorldSpace = true;
  l->sceneObject()->transform()->setPosition({100, 50, 0});
  l->Apply();
  const auto& c = l->buffer()->colors;
  EXPECT_EQ(c[0].r, 128);
  EXPECT_EQ(c[0].a, 128);
  EXPECT_EQ(c[2].g, 128);  // point 1 at the end of quad 1
  EXPECT_EQ(c[2].b, 0);
  EXPECT_TRUE(near(l->buffer()->vertices[0], {0, 2, 0}));
  // A twist turns the ribbon about its direction from the start index on.
  l->useWorldSpace = false;
  l->StartRotateIndex = 1;
  l->TotalAngle = 90;
  l->Apply();
  // Point 1: turned by 90 / 2 × (1 − 1) = 0 degrees; point 2 (the last): by −45 degrees about
  // its direction +x, so its side vector leaves the xy plane.
  EXPECT_TRUE(near(l->points[1].tangent, {0, 1, 0}));
  const Vector3 f = engine::Quaternion::AngleAxis(-45, {1, 0, 0}) * Vector3{0, 0, 1};
  EXPECT_TRUE(near(l->points[2].tangent, Vector3::Cross(f, {1, 0, 0}).normalized()));
  EXPECT_NEAR(std::fabs(l->points[2].tangent.z), std::sin(45 * engine::Mathf::Deg2Rad), 1e-4);
}

TEST_F(LineTest, TheBezierArrowFollowsThePointer) {
  engine::SceneObject* o = world.createObject("Curve");
  auto* curve = o->addComponent<BezierCurve>();
  // Without a main camera screen points map straight onto the plane at Depth.
  curve->Show({0, 0, 0}, {100, 100, 0});
  ASSERT_NE(curve->arrow.get(), nullptr);
  ASSERT_NE(curve->shadow.get(), nullptr);
  EXPECT_EQ(curve->arrow.get()->name(), "Arrow");
  // The mouse is at (0, 0), below the start: the lines stay hidden... but are laid out.
  Line2DRenderer* body = curve->BodyLineRenderer.get();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->points.size(), 50u);
  EXPECT_TRUE(near(curve->startPos, {100, 100, 10}));
  EXPECT_TRUE(near(body->points[0].pos, curve->startPos));
  EXPECT_FLOAT_EQ(body->BeginU, 0.6f);
  EXPECT_FLOAT_EQ(body->EndIndex, 20);
  EXPECT_EQ(body->StartRotateIndex, 10);
  engine::Input::Move(engine::Input::kMouse, {300, 400});
  step();
  curve->Show({0, 0, 0}, {100, 100, 0});
  EXPECT_TRUE(curve->arrow.get()->activeSelf());
  EXPECT_TRUE(near(curve->beforeMousePos, {300, 400, 10}));
  const Vector3 peak = Vector3{100, 100, 10} + (Vector3{300, 400, 10} - Vector3{100, 100, 10}) * 0.7f + Vector3{4, 35, 0};
  EXPECT_TRUE(near(curve->peakPos, peak));
  const float t = 25.0f / 50;
  const Vector3 mid = curve->startPos * ((1 - t) * (1 - t)) + peak * (2 * t * (1 - t)) + curve->beforeMousePos * (t * t);
  EXPECT_TRUE(near(body->points[25].pos, mid, 1e-2f));
  EXPECT_TRUE(near(curve->verts[25], mid, 1e-2f));
  EXPECT_FLOAT_EQ(body->points[25].width, 0.7f);
  curve->Free();
  EXPECT_FALSE(curve->arrow.get()->activeSelf());
  EXPECT_TRUE(near(curve->startPos, Vector3::zero()));
  EXPECT_TRUE(log.contains("Line2DRenderer-Default"));
}

}  // namespace
}  // namespace orvel
