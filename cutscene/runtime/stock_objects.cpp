#include "cutscene/runtime/stock_objects.h"

#include "engine/anim/particle_system.h"
#include "engine/core/transform.h"
#include "engine/meta/class.h"
#include "engine/meta/convert.h"

namespace VOvuvevuz {

using engine::SceneObject;
using engine::Transform;
using engine::meta::Convert;
using Helpers::RevertInfo;

namespace {
// The first entry of the track's actor list, when there is one.
Transform* firstActor(std::vector<engine::Ref<Transform>>* actors) {
  return actors && !actors->empty() ? (*actors)[0].get() : nullptr;
}

template <class F>
void eachActor(std::vector<engine::Ref<Transform>>* actors, F&& f) {
  if (!actors) return;
  for (const auto& a : *actors) {
    if (Transform* t = a.get()) f(t);
  }
}
}  // namespace

// ---- positions and transforms ----

void SetLocalPositionEvent::Trigger(SceneObject* actor) {
  if (actor) actor->transform()->setLocalPosition(Position);
}

std::vector<RevertInfo> SetLocalPositionEvent::CacheState() {
  Transform* t = firstActor(GetActors());
  if (!t) return {};
  return {RevertInfo(this, t, "localPosition", Convert<engine::Vector3>::to(t->localPosition()))};
}

void SetRelativePositionEvent::Trigger(SceneObject* actor) {
  Transform* frame = trans.get();
  if (actor && frame) actor->transform()->setPosition(frame->TransformPoint(Position));
}

std::vector<RevertInfo> SetRelativePositionEvent::CacheState() {
  Transform* t = firstActor(GetActors());
  if (!t) return {};
  return {RevertInfo(this, t, "position", Convert<engine::Vector3>::to(t->position()))};
}

void SetPositionEvent::Trigger(SceneObject* actor) {
  if (actor) actor->transform()->setPosition(Position);
}

void AttachChildrenEvent::Trigger(SceneObject* actor) {
  if (!actor) return;
  for (const auto& child : Children) {
    if (SceneObject* c = child.get()) c->transform()->SetParent(actor->transform(), true);
  }
}

void DetachChildrenEvent::Trigger(SceneObject* actor) {
  if (actor) actor->transform()->DetachChildren();
}

void SetParent::Trigger(SceneObject* actor) {
  SceneObject* p = parent.get();
  if (actor && p) actor->transform()->SetParent(p->transform(), true);
}

void SetTransformEvent::Trigger(SceneObject* actor) {
  engine::Transform* from = this->Transform.get();
  if (!actor || !from) return;
  engine::Transform* t = actor->transform();
  t->setPosition(from->position());
  t->setRotation(from->rotation());
  t->setLocalScale(from->localScale());
}

std::vector<RevertInfo> SetTransformEvent::CacheState() {
  std::vector<RevertInfo> list;
  eachActor(GetActors(), [&](engine::Transform* t) {
    list.emplace_back(this, t, "localPosition", Convert<engine::Vector3>::to(t->localPosition()));
    list.emplace_back(this, t, "localRotation", Convert<engine::Quaternion>::to(t->localRotation()));
    list.emplace_back(this, t, "localScale", Convert<engine::Vector3>::to(t->localScale()));
  });
  return list;
}

void TransformLookAtAction::Trigger(SceneObject* actor) {
  SceneObject* target = LookAtTarget.get();
  if (actor && target) actor->transform()->LookAt(target->transform()->position(), engine::Vector3::up());
}

void TransformLookAtAction::UpdateTime(SceneObject* actor, float, float) { Trigger(actor); }

std::vector<RevertInfo> TransformLookAtAction::CacheState() {
  std::vector<RevertInfo> list;
  eachActor(GetActors(), [&](Transform* t) {
    list.emplace_back(this, t, "localRotation", Convert<engine::Quaternion>::to(t->localRotation()));
  });
  return list;
}

// ---- behaviours ----

engine::Component* BehaviourSwitch::match(SceneObject* actor) const {
  engine::Behaviour* b = Behaviour.get();
  if (!actor || !b) return nullptr;
  const engine::meta::Class* cls = engine::meta::Registry::get().classOf(*b);
  if (!cls) return nullptr;
  return actor->getComponent([cls](const engine::Component& c) { return cls->isInstance(c); });
}

void BehaviourSwitch::set(SceneObject* actor, bool enabled) const {
  if (!match(actor)) return;
  engine::Behaviour* b = Behaviour.get();
  const engine::meta::Class* cls = engine::meta::Registry::get().classOf(*b);
  const engine::meta::Field* field = cls->findValueMember("enabled");
  if (!field || !field->set) return;
  if (void* self = cls->selfFor(b, field->owner)) field->set(self, engine::meta::Value(enabled), nullptr);
}

std::vector<RevertInfo> EnableBehaviour::CacheState() {
  std::vector<RevertInfo> list;
  eachActor(GetActors(), [&](Transform* t) {
    if (auto* c = dynamic_cast<engine::Behaviour*>(match(t->sceneObject()))) {
      list.emplace_back(this, Behaviour.get(), "enabled", engine::meta::Value(c->enabled()));
    }
  });
  return list;
}

// ---- scene objects ----

std::vector<RevertInfo> ActorActiveRecords::recordActors(std::vector<engine::Ref<Transform>>* actors) {
  std::vector<RevertInfo> list;
  eachActor(actors, [&](Transform* t) {
    list.emplace_back(this, t->sceneObject(), "SetActive", engine::meta::Value(t->sceneObject()->activeSelf()));
  });
  return list;
}

void DisableGameObject::Trigger(SceneObject* actor) {
  if (actor) actor->SetActive(false);
}
void DisableGameObject::Reverse(SceneObject* actor) {
  if (actor) actor->SetActive(true);
}
void EnableGameObject::Trigger(SceneObject* actor) {
  if (actor) actor->SetActive(true);
}
void EnableGameObject::Reverse(SceneObject* actor) {
  if (actor) actor->SetActive(false);
}
void EnableGameObjectAction::Trigger(SceneObject* actor) {
  if (actor) actor->SetActive(true);
}
void EnableGameObjectAction::End(SceneObject* actor) {
  if (actor) actor->SetActive(false);
}
void EnableGameObjectAction::SetTime(SceneObject* actor, float time, float) {
  if (actor) actor->SetActive(time >= 0 && time < duration);
}

void GameObjectGlobalSwitch::set(bool active) {
  SceneObject* t = target.get();
  if (!t) return;
  previousState = t->activeInHierarchy();
  t->SetActive(active);
}

void GameObjectGlobalSwitch::Reverse() {
  if (SceneObject* t = target.get()) t->SetActive(previousState);
}

std::vector<RevertInfo> GameObjectGlobalSwitch::CacheState() {
  SceneObject* t = target.get();
  if (!t) return {};
  return {RevertInfo(this, t, "SetActive", engine::meta::Value(t->activeInHierarchy()))};
}

// ---- particle systems ----

namespace {
engine::ParticleSystem* particles(SceneObject* actor) {
  return actor ? actor->getComponent<engine::ParticleSystem>() : nullptr;
}
void play(SceneObject* actor) {
  if (auto* p = particles(actor)) p->Play(true);
}
void stop(SceneObject* actor) {
  if (auto* p = particles(actor)) p->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}
}  // namespace

void PauseParticleSystemEvent::Trigger(SceneObject* actor) {
  if (auto* p = particles(actor)) p->Pause(true);
}
void PlayParticleSystemEvent::Trigger(SceneObject* actor) { play(actor); }
void PlayParticleSystemEvent::Reverse(SceneObject* actor) { stop(actor); }
void StopParticleSystemEvent::Trigger(SceneObject* actor) { stop(actor); }
void StopParticleSystemEvent::Reverse(SceneObject* actor) { play(actor); }

// ---- messages ----

engine::meta::Value SendMessageGameObject::Parameter() const {
  switch (ParameterType) {
    case SendMessageValueType::Int: return engine::meta::Value(intValue);
    case SendMessageValueType::Float: return engine::meta::Value(floatValue);
    case SendMessageValueType::Double: return engine::meta::Value(doubleValue);
    case SendMessageValueType::Bool: return engine::meta::Value(boolValue);
    case SendMessageValueType::String: return engine::meta::Value(stringValue);
    case SendMessageValueType::None: break;
  }
  return {};
}

void SendMessageGameObject::Trigger(SceneObject* actor) {
  if (!actor) return;
  if (ParameterType == SendMessageValueType::None) {
    actor->SendMessage(MethodName, nullptr, SendMessageOptions);
    return;
  }
  const engine::meta::Value parameter = Parameter();
  actor->SendMessage(MethodName, &parameter, SendMessageOptions);
}

}  // namespace VOvuvevuz
