#pragma once
// ShakeEvent: a cutscene action that shakes its actor through the shake service. The shake runs
// on the service's own clock once started; a cutscene played faster shakes for less time.
#include "battle/shake_manager.h"
#include "cutscene/runtime/revert.h"
#include "cutscene/runtime/timeline.h"

class ShakeEvent : public VOvuvevuz::VOvuvevuzActorAction, public VOvuvevuz::Helpers::IRevertable {
 public:
  float angle = 0;      // largest random turn of the direction, degrees, either way
  float amplitude = 0;
  int32_t shakeCount = 0;
  float shakeTime = -1;  // set to the item's duration by the editor
  engine::Vector3 dir;
  ShakeType type = ShakeType::timeSlow;
  engine::Ref<ShakeManager> shakeMgr;
  float preTime = 0;  // item time last applied in the editor preview
  VOvuvevuz::RevertMode editorRevertMode = VOvuvevuz::RevertMode::Revert;
  VOvuvevuz::RevertMode runtimeRevertMode = VOvuvevuz::RevertMode::Revert;

  void Initialize() override;
  void Trigger(engine::SceneObject* actor) override;
  void UpdateTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void End(engine::SceneObject* actor) override;
  void Stop(engine::SceneObject* actor) override;
  void SetTime(engine::SceneObject* actor, float time, float deltaTime) override;
  void ReverseTrigger(engine::SceneObject*) override {}
  void ReverseEnd(engine::SceneObject*) override {}
  void EditorPreUpdate() override;
  void endEvent();

  VOvuvevuz::RevertMode EditorRevertMode() const override { return editorRevertMode; }
  VOvuvevuz::RevertMode RuntimeRevertMode() const override { return runtimeRevertMode; }
  void setEditorRevertMode(VOvuvevuz::RevertMode m) override { editorRevertMode = m; }
  void setRuntimeRevertMode(VOvuvevuz::RevertMode m) override { runtimeRevertMode = m; }
  // The first actor's "position" and "localPosition".
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 private:
  // Items are stepped by hand only while the authoring tool previews the cutscene; in the game
  // the service's after-frame update runs the shake.
  bool inPreview() const;
};
