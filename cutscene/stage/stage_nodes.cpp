#include "cutscene/stage/stage_nodes.h"

#include "cutscene/stage/cutscene_utility.h"

using engine::Vector3;

void AnimationRoot::awake() { CutSceneUtility::setAnimationRoot(this); }
void AnimationRoot::onDestroy() { CutSceneUtility::setAnimationRoot(nullptr); }

void ScreenMask::awake() { CutSceneUtility::setScreenMask(this); }
void ScreenMask::onDestroy() { CutSceneUtility::setScreenMask(nullptr); }

void BaseEditorNode::flushEditorName() { editorName = sceneObject()->name(); }

namespace {
bool firstAttackerIsEnemy(const CutSceneData* data) {
  return data && !data->Attack.empty() && data->Attack[0].camp == CutSceneData::CutSceneCamp::Enemy;
}
}  // namespace

void EditorEffectNode::preHandle(CutSceneData* data) {
  if (rotate) transform()->setLocalScale(firstAttackerIsEnemy(data) ? Vector3(-1, 1, 1) : Vector3(1, 1, 1));
}

void EditorEffectNode::afterHandle(CutSceneData*) {
  if (deleteAfter) engine::Object::DestroyImmediate(sceneObject());
}

void EditorRotationNode::setRotation(CutSceneData* data) {
  // The table is written for data with at least one attacker.
  if (!data || data->Attack.empty()) return;
  const bool enemy = firstAttackerIsEnemy(data);
  switch (type) {
    case RotationNodeType::Camera:
      transform()->setLocalScale(enemy ? Vector3(1, 1, 1) : Vector3(-1, 1, 1));
      break;
    case RotationNodeType::Attack:
      transform()->setLocalEulerAngles(Vector3::zero());
      transform()->setLocalScale(enemy ? Vector3(1, 1, 1) : Vector3(-1, 1, 1));
      break;
    case RotationNodeType::Attacked:
      transform()->setLocalEulerAngles(Vector3::zero());
      transform()->setLocalScale(enemy ? Vector3(-1, 1, 1) : Vector3(1, 1, 1));
      break;
  }
}

void SceneFollowCamera::awake() { CutSceneUtility::addSceneFollowCamera(this); }
void SceneFollowCamera::onDestroy() { CutSceneUtility::removeSceneFollowCamera(this); }

void SceneFollowCamera::onEnable() {
  // The scene's main camera: the battle root's, else the one tagged or named so.
  engine::SceneObject* camera = nullptr;
  if (BattleRootBase* root = CutSceneUtility::GetBattleRoot()) camera = root->mMainCamera.get();
  if (!camera) camera = engine::SceneObject::FindWithTag("MainCamera");
  if (!camera) camera = engine::SceneObject::Find(CutSceneUtility::CameraName);
  CameraTransform = camera ? camera->transform() : nullptr;
  if (CameraTransform) cameraStartPos = CameraTransform->position();
  sceneStartPos = transform()->position();
}

void SceneFollowCamera::lateUpdate() {
  if (!CameraTransform) return;
  const float dx = CameraTransform->position().x - cameraStartPos.x;
  transform()->setPosition(sceneStartPos + Vector3(dx, 0, 0) * (1 - Speed));
}

void CustomEvent::Trigger() {
  BattleRootBase* root = CutSceneUtility::GetBattleRoot();
  if (!root) return;
  std::vector<engine::meta::Value> args;
  args.reserve(data.size());
  for (const auto& s : data) args.emplace_back(s);
  root->StartEvent(eventName, args);
}
