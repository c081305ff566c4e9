#pragma once
// The components a stage and a cutscene carry for the staging service: the registering markers,
// the editor nodes that stand in for stage objects, the parallax follower and the custom event.
#include <cstdint>
#include <string>
#include <vector>

#include "cutscene/runtime/timeline.h"
#include "cutscene/stage/cutscene_data.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

// Marks the root of an instantiated animation stage.
class AnimationRoot : public engine::Behaviour {
 public:
  void awake() override;
  void onDestroy() override;
};

// Marks the UI image the battle root's mask fade draws with.
class ScreenMask : public engine::Behaviour {
 public:
  void awake() override;
  void onDestroy() override;
};

class BaseEditorNode : public engine::Behaviour {
 public:
  std::string editorName;
  void flushEditorName();
  virtual void preHandle(CutSceneData* data) {}
  virtual void afterHandle(CutSceneData* data) {}
};

// A placeholder inside a cutscene for a stage node of the same name (without the "___" prefix).
class EditorNode : public BaseEditorNode {
 public:
  std::string uniqueName;
  const std::string& UniqueName() const { return uniqueName; }
  void setUniqueName(std::string v) { uniqueName = std::move(v); }
};

// An effect anchor: relocated under the stage node its name starts with.
class EditorEffectNode : public EditorNode {
 public:
  bool deleteAfter = false;
  bool rotate = false;
  void preHandle(CutSceneData* data) override;
  void afterHandle(CutSceneData* data) override;
};

class EditorRotationNode : public engine::Behaviour {
 public:
  enum class RotationNodeType : int32_t { Camera = 0, Attack = 1, Attacked = 2 };
  RotationNodeType type = RotationNodeType::Camera;
  void setRotation(CutSceneData* data);
};

// Horizontal parallax: follows a part of the camera's horizontal movement since it was enabled.
class SceneFollowCamera : public engine::Behaviour {
 public:
  int Layer = 0;
  float Speed = 0;
  engine::Ref<engine::Transform> CameraTransform;
  engine::Vector3 cameraStartPos;
  engine::Vector3 sceneStartPos;

  void awake() override;
  void onEnable() override;
  void lateUpdate() override;
  void onDestroy() override;
};

// Forwards a named event with its strings to the scripts' event function.
class CustomEvent : public VOvuvevuz::VOvuvevuzGlobalEvent {
 public:
  std::string eventName;
  std::vector<std::string> data;
  void Trigger() override;
};
