#include "battle/effects.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"

namespace {

engine::Renderer* rendererOf(engine::ParticleSystem* ps) {
  return ps && ps->sceneObject() ? ps->sceneObject()->getComponent<engine::Renderer>() : nullptr;
}

std::shared_ptr<engine::Material> materialOf(engine::ParticleSystem* ps) {
  engine::Renderer* r = rendererOf(ps);
  return r ? r->material() : nullptr;
}

void collect(engine::Transform* t, MyEffect& e) {
  engine::SceneObject* o = t->sceneObject();
  if (auto* ps = o->getComponent<engine::ParticleSystem>()) {
    if (engine::Renderer* r = rendererOf(ps)) {
      if (auto m = r->sharedMaterial()) {
        for (const char* p : MyEffect::kColorProperties) {
          if (m->HasProperty(p)) e.recordParticleColor(r, m->GetColor(p));
        }
      }
    }
    ps->main().playOnAwake = false;
    e.childParticleList.emplace_back(ps);
    if (ps->main().loop) {
      e.dur = std::numeric_limits<float>::infinity();
    } else {
      e.dur = std::max(e.dur, ps->main().startDelay + ps->main().duration);
    }
  }
  if (auto* a = o->getComponent<engine::Animator>()) e.childAnimatorList.emplace_back(a);
  if (auto* a = o->getComponent<engine::Animation>()) e.childAnimationList.emplace_back(a);
  if (auto* r = o->getComponent<engine::Renderer>()) e.childRendererList.emplace_back(r);
  for (engine::Transform* c : t->children()) collect(c, e);
}

}  // namespace

// ---- MyEffect ----

void MyEffect::recordParticleColor(const engine::Renderer* r, const engine::Color& c) { initParticleColor_[r] = c; }

const engine::Color* MyEffect::initParticleColor(const engine::Renderer* r) const {
  auto it = initParticleColor_.find(r);
  return it == initParticleColor_.end() ? nullptr : &it->second;
}

void MyEffect::Init() {
  if (inited || !transform()) return;
  inited = true;
  collect(transform(), *this);
  if (fDuration == 0) fDuration = dur;
}

void MyEffect::setTurnOn(bool on) {
  Init();
  if (!on) {
    stop();
    turnOn_ = false;
    return;
  }
  turnOn_ = true;
  fStartTime = engine::Time::time();
  play();
}

void MyEffect::play() {
  played_ = true;
  for (const auto& ref : childParticleList) {
    engine::ParticleSystem* ps = ref.get();
    if (!ps) continue;
    engine::Renderer* r = rendererOf(ps);
    if (const engine::Color* c = initParticleColor(r)) {
      if (auto m = r->material()) {
        for (const char* p : kColorProperties) {
          if (m->HasProperty(p)) m->SetColor(p, *c);
        }
      }
    }
    ps->Simulate(0, true, true);
    ps->Play(true);
  }
  for (const auto& a : childAnimationList) {
    if (!a) break;
    a->Stop();
    a->Play();
  }
  for (const auto& r : childRendererList) {
    if (r) r->setEnabled(true);
  }
  sampleTime = 0;
}

void MyEffect::stop() {
  if (bSmoothDestroy) {
    for (const auto& ps : childParticleList) {
      if (ps) ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
    }
    return;
  }
  teardown();
}

void MyEffect::teardown() {
  initParticleColor_.clear();
  turnOn_ = false;
  for (const auto& ps : childParticleList) {
    if (!ps) continue;
    ps->Clear(true);
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
  }
  for (const auto& a : childAnimationList) {
    if (!a) continue;
    if (auto* r = a->sceneObject()->getComponent<engine::Renderer>()) r->setEnabled(false);
    a->Stop();
  }
  for (const auto& r : childRendererList) {
    if (r) r->setEnabled(false);
  }
}

void MyEffect::Pause() {
  Init();
  for (const auto& ps : childParticleList) {
    if (ps) ps->Pause(true);
  }
  for (const auto& a : childAnimationList) {
    if (!a) continue;
    for (engine::AnimationState* s : a->states()) {
      if (s->enabled()) s->setSpeed(0);
    }
  }
  for (const auto& a : childAnimatorList) {
    if (a) a->setSpeed(0);
  }
}

void MyEffect::Resume() {
  Init();
  for (const auto& ps : childParticleList) {
    if (ps) ps->Play(true);
  }
  for (const auto& a : childAnimationList) {
    if (!a) continue;
    for (engine::AnimationState* s : a->states()) {
      if (s->enabled()) s->setSpeed(1);
    }
  }
  for (const auto& a : childAnimatorList) {
    if (a) a->setSpeed(1);
  }
}

void MyEffect::SetPlaySpeed(float val) {
  Init();
  for (const auto& ps : childParticleList) {
    if (ps) ps->main().simulationSpeed = val;
  }
  for (const auto& a : childAnimationList) {
    if (!a) continue;
    for (engine::AnimationState* s : a->states()) {
      if (s->enabled()) s->setSpeed(val);
    }
  }
  for (const auto& a : childAnimatorList) {
    if (a) a->setSpeed(val);
  }
}

void MyEffect::Sample(float t) {
  Init();
  for (const auto& a : childAnimatorList) {
    if (a) a->Update(sampleTime - t);
  }
  for (const auto& ps : childParticleList) {
    if (ps) ps->Simulate(t, true, true);
  }
  sampleTime = t;
}

void MyEffect::SetDelay(float delay) {
  Init();
  startDelay = delay;
  float m = std::numeric_limits<float>::infinity();
  for (const auto& ps : childParticleList) {
    if (ps) m = std::min(m, ps->main().startDelay);
  }
  delayOffset.clear();
  for (const auto& ps : childParticleList) {
    if (!ps) continue;
    delayOffset.push_back(ps->main().startDelay - m);
    ps->main().startDelay = delayOffset.back() + delay;
  }
}

void MyEffect::SetMirror(bool mirror) {
  isMirror = mirror;
  mirrorTimer = 0.1f;
}

void MyEffect::applyMirror() {
  engine::Vector4 position(0, 0, 0, 0);
  if (isMirror) {
    const engine::Vector3 p = transform()->position();
    engine::SceneObject* camObject = engine::SceneObject::Find("Main Camera");
    engine::Camera* cam = camObject ? camObject->getComponent<engine::Camera>() : nullptr;
    const engine::Vector4 world(p.x, p.y, p.z, 0);
    position = cam ? cam->worldToCameraMatrix() * world : world;
  }
  const engine::Vector4 scale(isMirror ? -1.0f : 1.0f, 1, 1, 1);
  for (const auto& ps : childParticleList) {
    if (!ps || !ps->sceneObject()->activeInHierarchy()) continue;
    auto m = materialOf(ps.get());
    if (!m || !m->HasProperty("_Scale")) continue;
    m->SetVector("_Position", position);
    m->SetVector("_Scale", scale);
  }
}

void MyEffect::onEnable() {
  if (!inited) {
    Init();
    if (turnOn_) setTurnOn(true);
    return;
  }
  // A switched-off effect stays off when its object comes back.
  if (turnOn_) Resume();
}

void MyEffect::onDisable() {
  if (inited) Pause();
}

void MyEffect::update() {
  if (needUpdateSetPos) transform()->setPosition(updateSetPos);
  if (followTargetTransform) transform()->setPosition(followTargetTransform->position());
  if (mirrorTimer > 0) {
    mirrorTimer -= 1;
    if (mirrorTimer <= 0) applyMirror();
  }
}

void MyEffect::onDestroy() {
  if (inited) teardown();
}

// ---- EffectLayerSet ----

engine::Transform* EffectLayerSet::GetParent(engine::Transform* frontObject) const {
  for (engine::Transform* t = frontObject; t; t = t->parent()) {
    auto* canvas = t->sceneObject()->getComponent<engine::Canvas>();
    if (canvas && canvas->sortingOrder() > 0) return t;
  }
  return nullptr;
}

void EffectLayerSet::SetParticle() {
  if (!sceneObject()) return;
  if (!particleObject) particleObject = sceneObject()->getComponent<engine::ParticleSystem>();
  if (!canvasObject) canvasObject = sceneObject()->getComponent<engine::Canvas>();
  if (!parentObject) {
    if (engine::Transform* t = GetParent(transform())) parentObject = t->sceneObject();
  }
  if (particleObject && parentObject) {
    parentCanvas_ = parentObject->getComponent<engine::Canvas>();
    if (engine::Renderer* r = rendererOf(particleObject.get())) {
      r->setSortingLayerName("Default");
      if (parentCanvas_) r->setSortingOrder(parentCanvas_->sortingOrder() + addOrder + 1);
    }
  }
  if (canvasObject && parentObject) {
    // Canvases here have no sorting layers: all of them draw in the one default layer.
    canvasObject->setOverrideSorting(true);
    // Without a parent canvas there is no order to stack on: the canvas keeps its own.
    if (auto* pc = parentObject->getComponent<engine::Canvas>()) {
      canvasObject->setSortingOrder(pc->sortingOrder() + addOrder + 1);
    }
  }
}

void EffectLayerSet::onEnable() {
  if (started()) SetParticle();
}

void EffectLayerSet::onDisable() { SetParticle(); }

// ---- IgnorePauseParticleSystem ----

void IgnorePauseParticleSystem::start() {
  if (!system) system = sceneObject()->getComponent<engine::ParticleSystem>();
  _preTime = static_cast<float>(engine::Time::realtimeSinceStartup());
}

void IgnorePauseParticleSystem::update() {
  const float now = static_cast<float>(engine::Time::realtimeSinceStartup());
  const float dt = now - _preTime;
  _preTime = now;
  if (!system) return;
  if (engine::Time::timeScale() <= 0) {
    system->Simulate(dt, true, false);
    isSimulate = true;
  } else if (isSimulate) {
    isSimulate = false;
    system->Play(true);
  }
}

// ---- ParticleRotationOverLifeTime ----

void ParticleRotationOverLifeTime::start() {
  if (!ps) ps = sceneObject()->getComponent<engine::ParticleSystem>();
  if (!ps) return;
  lifeX = ps->rotationOverLifetime().xMultiplier;
  lifeY = ps->rotationOverLifetime().yMultiplier;
  lifeZ = ps->rotationOverLifetime().zMultiplier;
  start_ = ps->main().startRotationMultiplier;
  recorded_ = true;
}

void ParticleRotationOverLifeTime::update() {
  if (!ps || !recorded_) return;
  int sign = 0;
  switch (ps->main().scalingMode) {
    case engine::ParticleSystemScalingMode::Local:
      sign = ps->transform()->localScale().x > 0 ? 1 : -1;
      break;
    case engine::ParticleSystemScalingMode::Hierarchy:
      sign = ps->transform()->lossyScale().x > 0 ? 1 : -1;
      break;
    case engine::ParticleSystemScalingMode::Shape:
      sign = 0;
      break;
  }
  if (sign == ratio) return;
  auto& rot = ps->rotationOverLifetime();
  if (rot.enabled) {
    rot.xMultiplier = lifeX * sign;
    rot.yMultiplier = lifeY * sign;
    rot.zMultiplier = lifeZ * sign;
  }
  ps->main().startRotationMultiplier = start_ * sign;
  ratio = sign;
}

// ---- HurtFlashEffect ----

void HurtFlashEffect::Flash() {
  if (!meshRenderer && sceneObject()) meshRenderer = sceneObject()->getComponent<engine::Renderer>();
  if (!meshRenderer || !isActiveAndEnabled()) return;
  // Keep whatever else the renderer's block holds.
  meshRenderer->GetPropertyBlock(mpb);
  StopRoutine("Flash");
  StartRoutine(flashRoutine(), "Flash");
}

void HurtFlashEffect::apply(float phase) {
  if (!meshRenderer) return;
  mpb.SetColor(fillColorProperty, flashColor);
  mpb.SetFloat(fillPhaseProperty, phase);
  meshRenderer->SetPropertyBlock(mpb);
}

engine::Routine HurtFlashEffect::flashRoutine() {
  if (flashCount < 0) flashCount = DefaultFlashCount;
  for (int i = 0; i < flashCount; ++i) {
    apply(1);
    co_await engine::WaitForSeconds{interval};
    apply(0);
    co_await engine::WaitForSeconds{interval};
  }
}
