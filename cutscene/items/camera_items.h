#pragma once
// The camera items: each computes the pose the main camera should reach and hands it to the
// staging service, which moves the camera's mount. The actions apply their pose once per frame,
// after all per-frame updates; revert records keep the mount's pose from before the cutscene.
#include <cstdint>
#include <vector>

#include "cutscene/runtime/revert.h"
#include "cutscene/runtime/timeline.h"
#include "cutscene/stage/stage_nodes.h"
#include "engine/anim/curve.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

// The revert contract shared by the camera and fade items.
class RevertableItem : public VOvuvevuz::Helpers::IRevertable {
 public:
  VOvuvevuz::RevertMode editorRevertMode = VOvuvevuz::RevertMode::Revert;
  VOvuvevuz::RevertMode runtimeRevertMode = VOvuvevuz::RevertMode::Revert;
  VOvuvevuz::RevertMode EditorRevertMode() const override { return editorRevertMode; }
  VOvuvevuz::RevertMode RuntimeRevertMode() const override { return runtimeRevertMode; }
  void setEditorRevertMode(VOvuvevuz::RevertMode m) override { editorRevertMode = m; }
  void setRuntimeRevertMode(VOvuvevuz::RevertMode m) override { runtimeRevertMode = m; }
};

// The time bookkeeping of the camera actions: UpdateTime stores, the after-frame update applies
// once per new (time, deltaTime).
class DeferredCameraAction : public VOvuvevuz::VOvuvevuzGlobalAction, public RevertableItem {
 public:
  float time = -1;
  float deltaTime = -1;
  float lateTime = -1;
  float lateDeltaTime = -1;

  void UpdateTime(float time, float deltaTime) override;
  void SetTime(float time, float deltaTime) override;
  void lateUpdate() override;

 protected:
  virtual void applyAt(float timePercent) = 0;
};

class CameraMoveEvent : public DeferredCameraAction {
 public:
  engine::AnimationCurve Curver{{engine::Keyframe(0, 0, 0, 0), engine::Keyframe(1, 1, 0, 0)}};
  bool cameraTo = true;
  float CameraX = 0;
  float CameraY = 3.5f;
  float CameraZ = -8;
  engine::Ref<engine::SceneObject> camera;
  engine::Ref<engine::Transform> lookAtTarget;
  engine::Vector3 MoveToPostion;
  engine::Quaternion MoveToRotation{0, 0, 0, 0};
  float startDistance = 0;
  float endDistance = 0;
  engine::Quaternion startRotate{0, 0, 0, 0};
  engine::Quaternion endRotate{0, 0, 0, 0};
  engine::Vector3 startTargetPos;
  engine::Vector3 endTargetPos;
  bool isTrigger = false;

  void Initialize() override;
  void Trigger() override;
  void End() override;
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 protected:
  void applyAt(float p) override { setPositionAndRotation(p); }

 private:
  void initialize();
  void setPositionAndRotation(float timePercent);
};

class CameraPullEvent : public DeferredCameraAction {
 public:
  engine::AnimationCurve Curver = engine::AnimationCurve::Linear(0, 0, 1, 1);
  float distance = 0;
  engine::Ref<engine::SceneObject> camera;
  engine::Vector3 revrtPos;
  engine::Vector3 targetPos;

  void Initialize() override;
  void Trigger() override;
  void End() override;
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 protected:
  void applyAt(float p) override;

 private:
  void initialize();
};

class CameraChangeEvent : public VOvuvevuz::VOvuvevuzGlobalEvent, public RevertableItem {
 public:
  // Which view to cut to: attacker or defender 1 to 5, or the start snapshot.
  enum class CameraChangeMode : int32_t {
    changeToAttack = 0,
    changeToAttacked = 1,
    changeToStart = 2,
    changeToAttack2 = 3,
    changeToAttack3 = 4,
    changeToAttack4 = 5,
    changeToAttack5 = 6,
    changeToAttacked2 = 7,
    changeToAttacked3 = 8,
    changeToAttacked4 = 9,
    changeToAttacked5 = 10,
  };
  float CameraX = 0;
  float CameraY = 0;
  float CameraZ = 0;
  CameraChangeMode mode = CameraChangeMode::changeToAttack;
  bool isTriggered = false;

  void Trigger() override;
  void Reverse() override {}
  void Stop() override { Reverse(); }
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;
};

class CameraChangeTimeEvent : public DeferredCameraAction {
 public:
  // Which view to cut to: attacker or defender 1 to 5, or the start snapshot.
  enum class CameraChangeMode : int32_t {
    changeToAttack = 0,
    changeToAttacked = 1,
    changeToStart = 2,
    changeToAttack2 = 3,
    changeToAttack3 = 4,
    changeToAttack4 = 5,
    changeToAttack5 = 6,
    changeToAttacked2 = 7,
    changeToAttacked3 = 8,
    changeToAttacked4 = 9,
    changeToAttacked5 = 10,
  };
  float CameraX = 0;
  float CameraY = 0;
  float CameraZ = 0;
  CameraChangeMode mode = CameraChangeMode::changeToAttack;
  bool isTriggered = false;
  engine::Quaternion startRotate{0, 0, 0, 0};
  engine::Quaternion endRotate{0, 0, 0, 0};
  engine::Vector3 startTargetPos;
  engine::Vector3 endTargetPos;

  void Trigger() override;
  void End() override;
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

 protected:
  void applyAt(float p) override { setPositionAndRotation(p); }

 private:
  void setPositionAndRotation(float timePercent);
};

// An editor node that tints the cover in front of the camera when the cutscene is prepared.
class CameraCoverNode : public EditorEffectNode {
 public:
  engine::Color color = engine::Color::black();
  void preHandle(CutSceneData* data) override { setCoverMaterial(); }
  void setCoverMaterial();
};
