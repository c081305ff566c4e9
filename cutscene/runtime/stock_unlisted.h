#pragma once
// Item classes that no registry list names, so no track collects or plays them. They still
// record what they would change, and the cutscene's revert pass restores it.
#include <vector>

#include "cutscene/runtime/stock_revertable.h"
#include "engine/core/scene_object.h"

namespace VOvuvevuz {

// An uncollected actor event recording one member of each actor's component or object.
class UnlistedActorRecorder : public VOvuvevuzActorEvent, public StockRevertable {
 public:
  void Trigger(engine::SceneObject*) override {}
  std::vector<Helpers::RevertInfo> CacheState() override;

 protected:
  virtual void record(engine::SceneObject* actor, std::vector<Helpers::RevertInfo>& out) = 0;
};

class SetLightColour : public UnlistedActorRecorder {
 protected:
  void record(engine::SceneObject* actor, std::vector<Helpers::RevertInfo>& out) override;
};

class SetIntensityLight : public UnlistedActorRecorder {
 protected:
  void record(engine::SceneObject* actor, std::vector<Helpers::RevertInfo>& out) override;
};

// The actor's selectable.
class SetIsInteractable : public UnlistedActorRecorder {
 protected:
  void record(engine::SceneObject* actor, std::vector<Helpers::RevertInfo>& out) override;
};

// The UI text below the actor.
class TextGenerationEvent : public VOvuvevuzActorAction, public StockRevertable {
 public:
  void Trigger(engine::SceneObject*) override {}
  void End(engine::SceneObject*) override {}
  std::vector<Helpers::RevertInfo> CacheState() override;
};

class TextDegenerationEvent : public TextGenerationEvent {};

// The global time scale.
class SetTimeScaleEvent : public VOvuvevuzGlobalEvent, public StockRevertable {
 public:
  void Trigger() override {}
  std::vector<Helpers::RevertInfo> CacheState() override;
};

class TimeScaleCurveAction : public VOvuvevuzGlobalAction, public StockRevertable {
 public:
  void Trigger() override {}
  void End() override {}
  std::vector<Helpers::RevertInfo> CacheState() override;
};

// The active flags of its objects.
class MassDisabler : public VOvuvevuzGlobalEvent, public StockRevertable {
 public:
  std::vector<engine::Ref<engine::SceneObject>> gameObjects;
  void Trigger() override {}
  std::vector<Helpers::RevertInfo> CacheState() override;
};

}  // namespace VOvuvevuz
