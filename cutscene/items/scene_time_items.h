#pragma once
// The scene and clock items: the scenery's visibility, the global time scale, a jump forward in
// the cutscene, a screen effect on the camera, and the 2D trigger relay.
#include <memory>
#include <string>
#include <vector>

#include "cutscene/runtime/revert.h"
#include "cutscene/runtime/timeline.h"
#include "engine/physics/physics2d.h"
#include "render/post_process.h"

class SceneVisibleEvent : public VOvuvevuz::VOvuvevuzGlobalEvent, public VOvuvevuz::Helpers::IRevertable {
 public:
  bool visible = false;
  VOvuvevuz::RevertMode editorRevertMode = VOvuvevuz::RevertMode::Revert;
  VOvuvevuz::RevertMode runtimeRevertMode = VOvuvevuz::RevertMode::Revert;

  void Trigger() override;
  void Reverse() override {}
  void Stop() override { Reverse(); }

  VOvuvevuz::RevertMode EditorRevertMode() const override { return editorRevertMode; }
  VOvuvevuz::RevertMode RuntimeRevertMode() const override { return runtimeRevertMode; }
  void setEditorRevertMode(VOvuvevuz::RevertMode m) override { editorRevertMode = m; }
  void setRuntimeRevertMode(VOvuvevuz::RevertMode m) override { runtimeRevertMode = m; }
  // "SetActive" with the scenery's current active state.
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

  // "Build" below the animation root, else below the battle root; none without either.
  static engine::SceneObject* findScenery();
};

class TimeScaleEvent : public VOvuvevuz::VOvuvevuzGlobalAction, public VOvuvevuz::Helpers::IRevertable {
 public:
  float scale = 1;
  // The global time scale found at the start, put back at the end: overlapping items each
  // restore what they found.
  float revertScale = 1;
  VOvuvevuz::RevertMode editorRevertMode = VOvuvevuz::RevertMode::Revert;
  VOvuvevuz::RevertMode runtimeRevertMode = VOvuvevuz::RevertMode::Revert;

  void Initialize() override {}
  void Trigger() override;
  void UpdateTime(float, float) override {}
  void End() override { revert(); }
  void SetTime(float time, float deltaTime) override;
  void ReverseTrigger() override { revert(); }
  void ReverseEnd() override {}
  void Stop() override { revert(); }

  VOvuvevuz::RevertMode EditorRevertMode() const override { return editorRevertMode; }
  VOvuvevuz::RevertMode RuntimeRevertMode() const override { return runtimeRevertMode; }
  void setEditorRevertMode(VOvuvevuz::RevertMode m) override { editorRevertMode = m; }
  void setRuntimeRevertMode(VOvuvevuz::RevertMode m) override { runtimeRevertMode = m; }
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override { return {}; }

 private:
  void revert();
};

class SkipTimeEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  float toTime = 0;
  void Trigger() override;
  void Reverse() override {}
  void Stop() override {}
};

class PostProcessEvent : public VOvuvevuz::VOvuvevuzGlobalAction, public VOvuvevuz::Helpers::IRevertable {
 public:
  orvel::PostProcessMgr::resultType type = orvel::PostProcessMgr::resultType::inverse;
  VOvuvevuz::RevertMode editorRevertMode = VOvuvevuz::RevertMode::Revert;
  VOvuvevuz::RevertMode runtimeRevertMode = VOvuvevuz::RevertMode::Revert;

  void Initialize() override {}
  void Trigger() override;
  void UpdateTime(float, float) override {}
  void End() override;
  void ReverseTrigger() override { revert(); }
  void ReverseEnd() override {}
  void Stop() override { revert(); }

  VOvuvevuz::RevertMode EditorRevertMode() const override { return editorRevertMode; }
  VOvuvevuz::RevertMode RuntimeRevertMode() const override { return runtimeRevertMode; }
  void setEditorRevertMode(VOvuvevuz::RevertMode m) override { editorRevertMode = m; }
  void setRuntimeRevertMode(VOvuvevuz::RevertMode m) override { runtimeRevertMode = m; }
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override { return {}; }

 private:
  void revert();
};

class ShaderZWriteOnEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  bool On = false;
  void Trigger() override {}
  void Reverse() override {}
  void Stop() override {}
};

// Relays the 2D trigger contacts of its scene object to listeners wired in the editor or added
// by the scripts.
class Trigger2DEvent : public engine::Behaviour, public engine::TriggerListener2D {
 public:
  // Handlers taking the other collider, run in the order they were added.
  class TriggerEvent {
   public:
    void Add(const engine::meta::Value& handler);
    void Remove(const engine::meta::Value& handler);
    void Add(std::shared_ptr<engine::meta::HandlerAccess> handler);
    void Invoke(engine::Collider2D* other) const;
    size_t Count() const { return handlers_.size(); }

   private:
    std::vector<std::shared_ptr<engine::meta::HandlerAccess>> handlers_;
  };

  std::string colliderName;
  int32_t index = 0;
  std::shared_ptr<TriggerEvent> m_onTriggerEnter2D = std::make_shared<TriggerEvent>();
  std::shared_ptr<TriggerEvent> m_onTriggerStay2D = std::make_shared<TriggerEvent>();
  std::shared_ptr<TriggerEvent> m_onTriggerExit2D = std::make_shared<TriggerEvent>();

  void onTriggerEnter2D(engine::Collider2D* other) override { m_onTriggerEnter2D->Invoke(other); }
  void onTriggerStay2D(engine::Collider2D* other) override { m_onTriggerStay2D->Invoke(other); }
  void onTriggerExit2D(engine::Collider2D* other) override { m_onTriggerExit2D->Invoke(other); }
};
