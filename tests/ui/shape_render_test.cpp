// Line strips drawn through the GL renderer, pixels read back.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/mesh.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "ui/shape_widgets.h"

namespace orvel {
namespace {

using engine::Color32;

class LineRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
    width_ = engine::Application::screenWidth();
    height_ = engine::Application::screenHeight();
    engine::Application::setScreenSize(64, 48);
    // 10 pixels per unit, the origin at the screen's centre.
    engine::SceneObject* o = world.createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform()->setPosition({0, 0, -10});
    auto* c = o->addComponent<engine::Camera>();
    c->setClearFlags(engine::CameraClearFlags::SolidColor);
    c->setBackgroundColor(engine::Color(0, 0, 1, 1));
    c->setOrthographic(true);
    c->setOrthographicSize(2.4f);
  }
  void TearDown() override { engine::Application::setScreenSize(width_, height_); }

  Color32 at(int x, int y) {
    auto t = engine::Graphics::readPixels(nullptr);
    return t ? Color32(t->GetPixel(x, y)) : Color32();
  }

  engine::World world;
  int width_ = 0, height_ = 0;
};

TEST_F(LineRenderTest, ARibbonIsDrawnAroundItsPointsInTheirColours) {
  engine::SceneObject* o = world.createObject("Line");
  auto* r = o->addComponent<engine::MeshRenderer>();
  r->setSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color")));
  auto* line = o->addComponent<Line2DRenderer>();
  for (int i = 0; i <= 8; ++i) {
    Line2DPoint p;
    p.pos = {-2.0f + 0.5f * static_cast<float>(i), 0, 0};
    p.width = 0.5f;  // half a unit to each side
    p.color = i < 4 ? Color32(255, 0, 0, 255) : Color32(0, 255, 0, 255);
    line->points.push_back(p);
  }
  world.step(1.0f / 60);
  auto red = at(22, 24), green = at(42, 24), above = at(32, 33), below = at(32, 14), left = at(5, 24);
  EXPECT_GT(red.r, 200);
  EXPECT_LT(red.g, 60);
  EXPECT_GT(green.g, 200);
  EXPECT_LT(green.r, 60);
  for (Color32 c : {above, below, left}) EXPECT_GT(c.b, 200) << c.toString();
  // Thinner: the rows 3 pixels off the line are background now.
  line->widthMultiplier = 0.2f;
  world.step(1.0f / 60);
  EXPECT_GT(at(22, 27).b, 200);
  EXPECT_GT(at(22, 24).r, 200);
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// The radar chart's fan drawn by the GL renderer over the camera's image: filled between the
// handlers, open outside them.
TEST_F(LineRenderTest, ARadarChartFanIsFilledUpToItsValues) {
  engine::SceneObject* canvas = world.createObject("Canvas");
  canvas->addComponent<engine::RectTransform>();
  canvas->addComponent<engine::Canvas>();
  engine::SceneObject* o = world.createObject("Radar", canvas->transform());
  auto* chart = o->addComponent<RadarChart>();
  chart->setColor(engine::Color(1, 0, 0, 1));
  chart->_pointCount = 6;
  chart->InitPoint();
  chart->SetRadarData(1, 0.2f, 1, 0.2f, 1, 0.2f);
  chart->rectTransform()->setLocalScale({0.15f, 0.15f, 1});  // radius 100 → 15 pixels
  world.step(1.0f / 60);
  UIMesh ui;
  chart->PopulateMesh(ui);
  engine::Mesh mesh;
  std::vector<engine::Vector3> v;
  std::vector<engine::Color> c;
  for (const UIVertex& x : ui.vertices) {
    v.push_back(x.position);
    c.push_back(x.color.toColor());
  }
  mesh.setVertices(v);
  mesh.setColors(c);
  mesh.setTriangles(ui.indices);
  engine::Material material(engine::Shader::Find("UI/Default"));
  engine::Graphics::DrawArgs args;
  args.mesh = &mesh;
  args.model = chart->transform()->localToWorldMatrix();
  args.viewProjection = engine::Matrix4x4::Ortho(0, 64, 0, 48, -1, 1);
  args.material = &material;
  args.noDepth = true;
  ASSERT_TRUE(engine::Graphics::draw(args));
  // The chart's centre is the screen's centre (32, 24).
  EXPECT_GT(at(32, 24).r, 200);           // the middle
  EXPECT_GT(at(32, 24 + 10).r, 200);      // 10 pixels up, toward the long axis (15)
  EXPECT_GT(at(32 - 9, 24 - 5).r, 200);   // 10 along 210 degrees: axis 2 is long too
  EXPECT_GT(at(32, 24 - 10).b, 200);      // 10 down: axis 3 holds 0.2
  Color32 shortAxis = at(32 - 9, 24 + 5);  // 10 pixels along 150 degrees, past the 3-pixel value
  EXPECT_GT(shortAxis.b, 200) << shortAxis.toString();
  EXPECT_GT(at(32, 24 + 18).b, 200);      // beyond the long axis
}

}  // namespace
}  // namespace orvel
