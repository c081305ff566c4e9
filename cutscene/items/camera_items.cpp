#include "cutscene/items/camera_items.h"

#include <cmath>
#include <optional>

#include "common/my_extensions.h"
#include "cutscene/stage/cutscene_utility.h"
#include "engine/render/renderer.h"

using engine::Quaternion;
using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using VOvuvevuz::Helpers::RevertInfo;

namespace {

struct Pose {
  Vector3 position;
  Quaternion rotation;
};

// A pose at `offset` from `target` in world axes, turned to look at it.
Pose lookingAt(Transform* target, const Vector3& offset, bool keepScale) {
  SceneObject* probe = SceneObject::Create();
  Transform* t = probe->transform();
  t->setPosition(target->position() + offset);
  t->setRotation(target->rotation());
  t->setLocalScale(keepScale ? target->localScale() : Vector3::one());
  t->LookAt(*target);
  Pose pose{t->position(), t->rotation()};
  engine::Object::DestroyImmediate(probe);
  return pose;
}

std::vector<RevertInfo> fixedNodeRecords(VOvuvevuz::Helpers::IRevertable* owner, bool rotation, bool scale) {
  std::vector<RevertInfo> records;
  Transform* fixed = CutSceneUtility::GetCameraFixedNode();
  if (!fixed) return records;
  records.emplace_back(owner, fixed, "position", engine::meta::Value(fixed->position()));
  if (rotation) records.emplace_back(owner, fixed, "rotation", engine::meta::Value(fixed->rotation()));
  if (scale) records.emplace_back(owner, fixed, "localScale", engine::meta::Value(fixed->localScale()));
  return records;
}

// The view of a camera-change mode: the start snapshot, or a look at a chosen character's centre.
// Null when the mode's node is missing.
template <class M>
std::optional<Pose> chooseView(M mode, const Vector3& itemOffset, bool keepScale) {
  BattleRootBase* battle = CutSceneUtility::GetBattleRoot();
  CutSceneData* data = CutSceneUtility::GetCutSceneData(true);
  AnimationRoot* animation = CutSceneUtility::GetAnimationRoot();
  if (mode == M::changeToStart) {
    Transform* start =
        orvel::MyExtensions::FindInChild(battle->sceneObject(), CutSceneUtility::StartCameraTransformName);
    if (!start) return std::nullopt;
    return Pose{start->position(), start->rotation()};
  }
  int attacker = -1;
  int defender = -1;
  switch (mode) {
    case M::changeToAttack: attacker = 0; break;
    case M::changeToAttack2: attacker = 1; break;
    case M::changeToAttack3: attacker = 2; break;
    case M::changeToAttack4: attacker = 3; break;
    case M::changeToAttack5: attacker = 4; break;
    case M::changeToAttacked: defender = 0; break;
    case M::changeToAttacked2: defender = 1; break;
    case M::changeToAttacked3: defender = 2; break;
    case M::changeToAttacked4: defender = 3; break;
    case M::changeToAttacked5: defender = 4; break;
    default: break;
  }
  Transform* centre = nullptr;
  if (attacker >= 0) {
    if (animation) {
      centre = CutSceneUtility::getAttackPlayerCenter(animation->transform(), attacker);
    } else if (attacker < static_cast<int>(data->Attack.size())) {
      // The data is expected to hold the attacker; without it there is nothing to look at.
      centre = CutSceneUtility::getPlayerCenter(battle->transform(), data->Attack[attacker]);
    }
  } else if (defender >= 0 && defender < static_cast<int>(data->Attacked.size())) {
    centre = animation ? CutSceneUtility::getAttackedPlayerCenter(animation->transform(), defender)
                       : CutSceneUtility::getPlayerCenter(battle->transform(), data->Attacked[defender]);
  }
  if (!centre) return std::nullopt;
  const Vector3 offset(battle->CameraX + itemOffset.x, battle->CameraY + itemOffset.y,
                       battle->CameraZ + itemOffset.z);
  return lookingAt(centre, offset, keepScale);
}

}  // namespace

// ---- deferred application ----

void DeferredCameraAction::UpdateTime(float t, float dt) {
  time = t;
  deltaTime = dt;
}

void DeferredCameraAction::SetTime(float t, float dt) {
  if (t >= 0 && t <= duration) UpdateTime(t, dt);
}

void DeferredCameraAction::lateUpdate() {
  if (time == lateTime && deltaTime == lateDeltaTime) return;
  applyAt(duration > 0 ? time / duration : 1.0f);
  lateTime = time;
  lateDeltaTime = deltaTime;
}

// ---- CameraMoveEvent ----

void CameraMoveEvent::initialize() {
  BattleRootBase* battle = CutSceneUtility::GetBattleRoot();
  if (!battle) return;
  camera = battle->mMainCamera;
  if (!cameraTo) {
    lookAtTarget = CutSceneUtility::getStartCameraCenter(battle->transform());
    if (Transform* start = CutSceneUtility::getStartCamera(battle->transform())) {
      MoveToPostion = start->position();
      MoveToRotation = start->rotation();
    }
    return;
  }
  CutSceneData* data = CutSceneUtility::GetCutSceneData(true);
  if (!data || data->Attack.empty()) return;
  lookAtTarget = CutSceneUtility::getPlayerCenter(battle->transform(), data->Attack[0]);
  if (!lookAtTarget) return;
  const Pose end = lookingAt(lookAtTarget.get(), Vector3(CameraX, CameraY, CameraZ), true);
  MoveToPostion = end.position;
  MoveToRotation = end.rotation;
}

void CameraMoveEvent::Initialize() {
  if (!camera || !lookAtTarget) initialize();
}

std::vector<RevertInfo> CameraMoveEvent::CacheState() {
  initialize();
  if (!lookAtTarget) return {};
  return fixedNodeRecords(this, true, false);
}

void CameraMoveEvent::Trigger() {
  if (!camera || !lookAtTarget) return;
  Transform* cam = camera->transform();
  const Vector3 target = lookAtTarget->position();
  const Vector3 forward = cam->forward();
  // The stage camera looks along the depth axis; one looking sideways measures straight to the
  // target instead of dividing by zero.
  startDistance = std::fabs(forward.z) > 1e-6f ? (target.z - cam->position().z) / forward.z
                                                : Vector3::Distance(cam->position(), target);
  endDistance = Vector3::Distance(MoveToPostion, target);
  startRotate = cam->rotation();
  endRotate = MoveToRotation;
  startTargetPos = cam->position() + forward * startDistance;
  endTargetPos = target;
  isTrigger = true;
}

void CameraMoveEvent::setPositionAndRotation(float p) {
  if (!isTrigger || !camera || !lookAtTarget) return;
  const float a = Curver.Evaluate(p);
  const Vector3 point = Vector3::Lerp(startTargetPos, endTargetPos, a);
  const Quaternion rotation = Quaternion::Lerp(startRotate, endRotate, a);
  const float dist = startDistance + a * (endDistance - startDistance);
  CutSceneUtility::SetCameraNode(point - (rotation * Vector3::forward()) * dist, rotation);
}

void CameraMoveEvent::End() {
  if (!camera || !lookAtTarget) return;
  Transform* cam = camera->transform();
  cam->setPosition(MoveToPostion);
  cam->LookAt(*lookAtTarget);
  const Quaternion rotation = cam->rotation();
  cam->setPosition(Vector3::zero());
  cam->setRotation(Quaternion::identity());
  CutSceneUtility::SetCameraNode(MoveToPostion, rotation);
}

// ---- CameraPullEvent ----

void CameraPullEvent::initialize() {
  if (BattleRootBase* battle = CutSceneUtility::GetBattleRoot()) camera = battle->mMainCamera;
}

void CameraPullEvent::Initialize() {
  if (!camera) initialize();
}

std::vector<RevertInfo> CameraPullEvent::CacheState() {
  initialize();
  return fixedNodeRecords(this, false, false);
}

void CameraPullEvent::Trigger() {
  if (!camera) return;
  revrtPos = camera->transform()->position();
  targetPos = revrtPos + camera->transform()->forward() * distance;
}

void CameraPullEvent::applyAt(float p) {
  if (!camera) return;
  const float a = Curver.Evaluate(p);
  CutSceneUtility::SetCameraNode(Vector3::Lerp(revrtPos, targetPos, a), camera->transform()->rotation());
}

void CameraPullEvent::End() {
  if (!camera) return;
  CutSceneUtility::SetCameraNode(targetPos, camera->transform()->rotation());
}

// ---- CameraChangeEvent ----

void CameraChangeEvent::Trigger() {
  BattleRootBase* battle = CutSceneUtility::GetBattleRoot();
  CutSceneData* data = CutSceneUtility::GetCutSceneData(true);
  if (!battle || !data) return;
  if (auto view = chooseView(mode, Vector3(CameraX, CameraY, CameraZ), false)) {
    CutSceneUtility::SetCameraNode(view->position, view->rotation);
  }
  if (mode != CameraChangeMode::changeToStart) {
    if (AnimationRoot* animation = CutSceneUtility::GetAnimationRoot()) {
      if (Transform* cam = orvel::MyExtensions::FindInChild(animation->sceneObject(), CutSceneUtility::CameraName)) {
        cam->setLocalPosition(battle->cameraOffset);
      }
    }
  }
  isTriggered = true;
}

std::vector<RevertInfo> CameraChangeEvent::CacheState() { return fixedNodeRecords(this, true, true); }

// ---- CameraChangeTimeEvent ----

void CameraChangeTimeEvent::Trigger() {
  BattleRootBase* battle = CutSceneUtility::GetBattleRoot();
  CutSceneData* data = CutSceneUtility::GetCutSceneData(true);
  if (!battle || !data) return;
  auto view = chooseView(mode, Vector3(CameraX, CameraY, CameraZ), true);
  SceneObject* camera = battle->mMainCamera.get();
  if (!view || !camera) return;
  startRotate = camera->transform()->rotation();
  endRotate = view->rotation;
  startTargetPos = camera->transform()->position();
  endTargetPos = view->position;
  isTriggered = true;
}

void CameraChangeTimeEvent::setPositionAndRotation(float p) {
  if (!isTriggered) return;
  CutSceneUtility::SetCameraNode(Vector3::Lerp(startTargetPos, endTargetPos, p),
                                 Quaternion::Lerp(startRotate, endRotate, p));
}

void CameraChangeTimeEvent::End() {
  // Without a view there is no end pose (its rotation would be all zero).
  if (!isTriggered) return;
  CutSceneUtility::SetCameraNode(endTargetPos, endRotate);
}

std::vector<RevertInfo> CameraChangeTimeEvent::CacheState() { return fixedNodeRecords(this, true, true); }

// ---- CameraCoverNode ----

void CameraCoverNode::setCoverMaterial() {
  for (engine::Renderer* renderer : sceneObject()->getComponentsInChildren<engine::Renderer>(true)) {
    if (auto material = renderer->material()) material->setColor(color);
  }
}
