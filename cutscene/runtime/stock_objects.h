#pragma once
// Actor items for positions, transforms, scene objects, behaviours and messages, and the global
// items that switch one scene object.
#include <string>
#include <vector>

#include "cutscene/runtime/stock_revertable.h"
#include "engine/core/scene_object.h"
#include "engine/math/vector.h"

namespace VOvuvevuz {

// ---- positions and transforms ----

class SetLocalPositionEvent : public VOvuvevuzActorEvent, public StockRevertable {
 public:
  engine::Vector3 Position;
  void Trigger(engine::SceneObject* actor) override;
  // The first actor's local position only.
  std::vector<Helpers::RevertInfo> CacheState() override;
};

class SetRelativePositionEvent : public VOvuvevuzActorEvent, public StockRevertable {
 public:
  engine::Vector3 Position;  // in the frame of `trans`
  engine::Ref<engine::Transform> trans;
  void Trigger(engine::SceneObject* actor) override;
  // The first actor's world position only.
  std::vector<Helpers::RevertInfo> CacheState() override;
};

class SetPositionEvent : public VOvuvevuzActorEvent {
 public:
  engine::Vector3 Position;
  void Trigger(engine::SceneObject* actor) override;
};

class AttachChildrenEvent : public VOvuvevuzActorEvent {
 public:
  std::vector<engine::Ref<engine::SceneObject>> Children;
  void Trigger(engine::SceneObject* actor) override;
};

class DetachChildrenEvent : public VOvuvevuzActorEvent {
 public:
  void Trigger(engine::SceneObject* actor) override;
};

class SetParent : public VOvuvevuzActorEvent {
 public:
  engine::Ref<engine::SceneObject> parent;
  void Trigger(engine::SceneObject* actor) override;
};

class SetTransformEvent : public VOvuvevuzActorEvent, public StockRevertable {
 public:
  engine::Ref<engine::Transform> Transform;
  void Trigger(engine::SceneObject* actor) override;
  std::vector<Helpers::RevertInfo> CacheState() override;
};

class TransformLookAtAction : public VOvuvevuzActorAction, public StockRevertable {
 public:
  engine::Ref<engine::SceneObject> LookAtTarget;
  void Trigger(engine::SceneObject* actor) override;
  void UpdateTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void End(engine::SceneObject*) override {}
  std::vector<Helpers::RevertInfo> CacheState() override;
  using VOvuvevuzActorAction::ReverseEnd;
  using VOvuvevuzActorAction::ReverseTrigger;
  using VOvuvevuzActorAction::SetTime;
};

// ---- behaviours by reflection ----

class BehaviourSwitch : public VOvuvevuzActorEvent {
 public:
  engine::Ref<engine::Behaviour> Behaviour;

 protected:
  // `Behaviour`'s "enabled" set by reflection when the actor has a component of its class.
  void set(engine::SceneObject* actor, bool enabled) const;
  engine::Component* match(engine::SceneObject* actor) const;
};

class DisableBehaviour : public BehaviourSwitch {
 public:
  void Trigger(engine::SceneObject* actor) override { set(actor, false); }
  void Reverse(engine::SceneObject* actor) override { set(actor, true); }
};

class EnableBehaviour : public BehaviourSwitch, public StockRevertable {
 public:
  void Trigger(engine::SceneObject* actor) override { set(actor, true); }
  void Reverse(engine::SceneObject* actor) override { set(actor, false); }
  std::vector<Helpers::RevertInfo> CacheState() override;
};

// ---- scene objects ----

// Records "SetActive" with each actor's own active flag.
class ActorActiveRecords : public StockRevertable {
 protected:
  std::vector<Helpers::RevertInfo> recordActors(std::vector<engine::Ref<engine::Transform>>* actors);
};

class DisableGameObject : public VOvuvevuzActorEvent, public ActorActiveRecords {
 public:
  void Trigger(engine::SceneObject* actor) override;
  void Reverse(engine::SceneObject* actor) override;
  std::vector<Helpers::RevertInfo> CacheState() override { return recordActors(GetActors()); }
};

class EnableGameObject : public VOvuvevuzActorEvent, public ActorActiveRecords {
 public:
  void Trigger(engine::SceneObject* actor) override;
  void Reverse(engine::SceneObject* actor) override;
  std::vector<Helpers::RevertInfo> CacheState() override { return recordActors(GetActors()); }
};

class EnableGameObjectAction : public VOvuvevuzActorAction, public ActorActiveRecords {
 public:
  void Trigger(engine::SceneObject* actor) override;
  void End(engine::SceneObject* actor) override;
  void ReverseTrigger(engine::SceneObject* actor) override { End(actor); }
  void ReverseEnd(engine::SceneObject* actor) override { Trigger(actor); }
  void SetTime(engine::SceneObject* actor, float time, float deltaTime) override;
  std::vector<Helpers::RevertInfo> CacheState() override { return recordActors(GetActors()); }
  using VOvuvevuzActorAction::ReverseEnd;
  using VOvuvevuzActorAction::ReverseTrigger;
  using VOvuvevuzActorAction::SetTime;
};

// Switches one scene object, remembering its state in the hierarchy to go back to.
class GameObjectGlobalSwitch : public VOvuvevuzGlobalEvent, public StockRevertable {
 public:
  engine::Ref<engine::SceneObject> target;
  bool previousState = false;
  void Reverse() override;
  std::vector<Helpers::RevertInfo> CacheState() override;

 protected:
  void set(bool active);
};

class DisableGameObjectGlobal : public GameObjectGlobalSwitch {
 public:
  void Trigger() override { set(false); }
};

class EnableGameObjectGlobal : public GameObjectGlobalSwitch {
 public:
  void Trigger() override { set(true); }
};

// ---- particle systems (the actor's, with its descendants') ----

class PauseParticleSystemEvent : public VOvuvevuzActorEvent {
 public:
  void Trigger(engine::SceneObject* actor) override;
};

class PlayParticleSystemEvent : public VOvuvevuzActorEvent {
 public:
  void Trigger(engine::SceneObject* actor) override;
  void Reverse(engine::SceneObject* actor) override;
};

class StopParticleSystemEvent : public VOvuvevuzActorEvent {
 public:
  void Trigger(engine::SceneObject* actor) override;
  void Reverse(engine::SceneObject* actor) override;
};

// ---- messages ----

enum class SendMessageValueType : int32_t { None = 0, Int = 1, Float = 2, Double = 3, Bool = 4, String = 5 };

class SendMessageGameObject : public VOvuvevuzActorEvent {
 public:
  std::string MethodName;
  SendMessageValueType ParameterType = SendMessageValueType::Int;
  engine::SendMessageOptions SendMessageOptions = engine::SendMessageOptions::DontRequireReceiver;
  int32_t intValue = 0;
  float floatValue = 0;
  double doubleValue = 0;
  bool boolValue = false;
  std::string stringValue;

  // The value field that ParameterType picks; null for None.
  engine::meta::Value Parameter() const;
  void Trigger(engine::SceneObject* actor) override;
};

}  // namespace VOvuvevuz
