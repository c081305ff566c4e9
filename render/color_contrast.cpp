#include "render/color_contrast.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace orvel {

void ColorContrast::build() {
  if (built_) return;
  built_ = true;
  // Active below this object (this object may itself be activating right now).
  auto activeBelow = [this](engine::Graphic* g) {
    for (engine::Transform* t = g->transform(); t && t != transform(); t = t->parent()) {
      if (!t->sceneObject()->activeSelf()) return false;
    }
    return g->enabled();
  };
  for (engine::Graphic* g : sceneObject()->getComponentsInChildren<engine::Graphic>(true)) {
    if (!activeBelow(g)) continue;
    auto material = g->material();
    if (!material) {
      engine::Log::info("Now material No HasProperty and _ShowGray");
      continue;
    }
    if (!material->HasProperty("_ShowGray")) continue;
    // Each graphic greys on its own.
    auto own = std::make_shared<engine::Material>(*material);
    g->setMaterial(own);
    mDict[g->sceneObject()->instanceId()] = g;
  }
}

engine::Material* ColorContrast::rateMaterial(engine::Graphic& g) {
  auto m = g.material();
  if (!m || !m->HasProperty("_Rate")) {
    engine::Log::info("Now material No HasProperty and _Rate");
    return nullptr;
  }
  return m.get();
}

void ColorContrast::tweenRate(engine::Material& m, float to, float duration) {
  engine::Ref<engine::Material> target(&m);
  auto tween = engine::Tweens::To(
      [target] { return target ? target->GetFloat("_Rate") : 0.0f; },
      [target](float v) {
        if (target) target->SetFloat("_Rate", v);
      },
      to, duration);
  tween->SetEase(ease).SetTarget(&m);
}

void ColorContrast::onEnable() {
  build();
  for (auto& [id, g] : mDict) {
    if (!g) continue;
    engine::Material* m = rateMaterial(*g);
    if (!m || m->GetFloat("_Rate") == 0) continue;
    engine::Tweens::Kill(m);
    tweenRate(*m, 0, time);
  }
}

void ColorContrast::OnDown() {
  build();
  for (auto& [id, g] : mDict) {
    if (!g) continue;
    engine::Material* m = rateMaterial(*g);
    if (!m) continue;
    engine::Tweens::Kill(m);
    if (m->GetFloat("_Rate") != 0) tweenRate(*m, downValue, 0);
  }
}

void ColorContrast::OnUp() {
  build();
  for (auto& [id, g] : mDict) {
    if (!g) continue;
    engine::Material* m = rateMaterial(*g);
    if (!m) continue;
    engine::Tweens::Kill(m);
    if (m->GetFloat("_Rate") != 0) tweenRate(*m, 0, time);
  }
}

void ColorContrast::SetShowState(bool isShow) {
  build();
  for (auto& [id, g] : mDict) {
    if (!g) continue;
    auto m = g->material();
    if (!m || !m->HasProperty("_ShowGray")) continue;
    m->SetFloat("_ShowGray", isShow ? 0.0f : 1.0f);
    // Off and on again so the change shows at once.
    engine::SceneObject* o = g->sceneObject();
    if (o->activeSelf()) {
      o->SetActive(false);
      o->SetActive(true);
    }
  }
}

}  // namespace orvel
