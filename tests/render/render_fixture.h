#pragma once
// A small stage for the render services' tests: a 64x48 screen, an orthographic main camera
// seeing 10 pixels per unit, quads of one colour, and pixel read-back.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "render/shaders.h"

namespace orvel::testing {

inline ::testing::AssertionResult near(engine::Color32 got, engine::Color32 want, int tolerance = 3) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
      d(got.a, want.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got.toString() << ", want " << want.toString();
}

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
    engine::Application::setScreenSize(64, 48);
    registerRenderShaders();
  }

  engine::Camera* makeMainCamera(const engine::Color& background) {
    engine::SceneObject* o = world.createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform()->setPosition({0, 0, -10});
    auto* c = o->addComponent<engine::Camera>();
    c->setClearFlags(engine::CameraClearFlags::SolidColor);
    c->setBackgroundColor(background);
    c->setOrthographic(true);
    c->setOrthographicSize(2.4f);
    return c;
  }

  engine::MeshRenderer* makeQuad(const char* name, const engine::Color& color, const engine::Vector3& position,
                                 float size, int layer = 0) {
    engine::SceneObject* o = world.createObject(name);
    o->setLayer(layer);
    o->transform()->setPosition(position);
    o->transform()->setLocalScale({size, size, size});
    o->addComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::quad());
    auto* r = o->addComponent<engine::MeshRenderer>();
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Color"));
    m->SetColor("_Color", color);
    r->setSharedMaterial(m);
    return r;
  }

  void step() { world.step(1.0f / 60); }

  engine::Color32 at(int x, int y) {
    auto t = engine::Graphics::readPixels(nullptr);
    if (!t) return {};
    return engine::Color32(t->GetPixel(x, y));
  }

  engine::World world;
};

}  // namespace orvel::testing
