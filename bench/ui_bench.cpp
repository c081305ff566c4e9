// One UI raycast through the event system over a canvas of 1,000 images in a 10-deep tree of
// groups, against the simplest baseline: a loop of 1,000 point-in-rect tests over a flat array.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"

#include <vector>

#include "engine/core/application.h"
#include "engine/core/world.h"
#include "engine/math/rect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

constexpr int kImages = 1000;

// Images of 30 x 30 on a 40-pixel grid, so that a point hits one or none.
engine::Rect cell(int i) {
  return engine::Rect(static_cast<float>(i % 40) * 40, static_cast<float>(i / 40) * 40, 30, 30);
}

void BM_PointInRectLoop(benchmark::State& state) {
  std::vector<engine::Rect> rects;
  for (int i = 0; i < kImages; ++i) rects.push_back(cell(i));
  const engine::Vector2 p{415, 215};
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    int hits = 0;
    for (const engine::Rect& r : rects) hits += r.Contains(p) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_PointInRectLoop);

void BM_UiRaycastAll(benchmark::State& state) {
  orvel::bench::baseline(state, "BM_PointInRectLoop");
  engine::Application::setScreenSize(1600, 1000);
  engine::World world;
  engine::SceneObject* canvas = world.createObject("Canvas");
  canvas->addComponent<engine::Canvas>();
  canvas->addComponent<engine::GraphicRaycaster>();
  auto* system = world.createObject("EventSystem")->addComponent<engine::EventSystem>();
  std::vector<engine::Transform*> groups{canvas->transform()};
  for (int g = 0; g < 10; ++g) {
    engine::SceneObject* o = world.createObject("Group", groups.back());
    o->addComponent<engine::RectTransform>();
    groups.push_back(o->transform());
  }
  for (int i = 0; i < kImages; ++i) {
    engine::SceneObject* o = world.createObject("Image", groups[static_cast<size_t>(i % 10) + 1]);
    auto* rt = o->addComponent<engine::RectTransform>();
    o->addComponent<engine::Image>();
    const engine::Rect r = cell(i);
    rt->setSizeDelta(r.size());
    rt->setPosition({r.center().x, r.center().y, 0});
  }
  world.step(1.0f / 60);
  engine::PointerEventData data(system);
  data.position = {415, 215};
  std::vector<engine::RaycastResult> results;
  system->RaycastAll(data, results);
  if (results.size() != 1) state.SkipWithError("expected one hit");
  orvel::bench::CountAllocations count(state);
  for (auto _ : state) {
    system->RaycastAll(data, results);
    benchmark::DoNotOptimize(results.data());
  }
  state.SetItemsProcessed(state.iterations() * kImages);
}
BENCHMARK(BM_UiRaycastAll);

}  // namespace
