// One 1280x720 frame on this machine's GL (Mesa's software rasteriser when headless): 200 sprites,
// a UI of images and a text label, and one post effect (the colour inversion), against the
// simplest baseline, a frame whose only camera clears the screen. Items per second are frames
// per second (wall clock: the rasteriser runs on its own threads).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "render/post_process.h"
#include "render/shaders.h"

namespace {

engine::Camera* camera(engine::World& world) {
  engine::SceneObject* o = world.createObject("Main Camera");
  o->setTag("MainCamera");
  o->transform()->setPosition({0, 0, -10});
  auto* c = o->addComponent<engine::Camera>();
  c->setClearFlags(engine::CameraClearFlags::SolidColor);
  c->setBackgroundColor(engine::Color(0.1f, 0.2f, 0.3f, 1));
  c->setOrthographic(true);
  return c;
}

bool ready(benchmark::State& state) {
  if (engine::GlContext::available()) return true;
  state.SkipWithError(engine::GlContext::error().c_str());
  return false;
}

void frames(benchmark::State& state, engine::World& world) {
  world.step(1.0f / 60);
  glFinish();
  for (auto _ : state) {
    world.step(1.0f / 60);
    glFinish();  // the frame is drawn, not only queued
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FrameClearOnly(benchmark::State& state) {
  if (!ready(state)) return;
  engine::Application::setScreenSize(1280, 720);
  engine::World world;
  camera(world);
  frames(state, world);
}
BENCHMARK(BM_FrameClearOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameSpritesUiAndEffect(benchmark::State& state) {
  if (!ready(state)) return;
  engine::Application::setScreenSize(1280, 720);
  orvel::registerRenderShaders();
  engine::World world;
  engine::Camera* cam = camera(world);
  auto tex = std::make_shared<engine::Texture2D>(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, engine::Color(x / 63.0f, y / 63.0f, 0.5f, (x + y) % 7 ? 1 : 0.5f));
  }
  tex->Apply();
  for (int i = 0; i < 200; ++i) {
    engine::SceneObject* o = world.createObject("sprite");
    o->transform()->setPosition({static_cast<float>(i % 20) * 0.8f - 8, static_cast<float>(i / 20) * 0.9f - 4.5f, 0});
    auto* s = o->addComponent<engine::SpriteRenderer>();
    s->setSprite(tex);
  }
  engine::SceneObject* root = world.createObject("UIRoot");
  root->addComponent<engine::Canvas>();
  for (int i = 0; i < 10; ++i) {
    engine::SceneObject* o = world.createObject("icon", root->transform());
    auto* rt = o->addComponent<engine::RectTransform>();
    rt->setSizeDelta({80, 80});
    rt->setAnchoredPosition({static_cast<float>(i) * 90 - 450, -300});
    o->addComponent<engine::Image>()->setSprite(tex);
  }
  engine::SceneObject* label = world.createObject("label", root->transform());
  label->addComponent<engine::RectTransform>()->setSizeDelta({600, 60});
  auto* text = label->addComponent<engine::Text>();
  text->setText("Round 3 - 12,345 damage");
  text->setFontSize(32);
  cam->sceneObject()->addComponent<orvel::InversePP>();
  frames(state, world);
}
BENCHMARK(BM_FrameSpritesUiAndEffect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
