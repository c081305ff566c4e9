#include "cutscene/stage/cutscene_utility.h"

#include <algorithm>

#include "common/my_extensions.h"
#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/world.h"
#include "engine/math/matrix.h"
#include "ui/look_at_target.h"

using engine::Ref;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;

namespace {

struct Slots {
  Ref<BattleRootBase> battleRoot;
  Ref<AnimationRoot> animationRoot;
  Ref<ScreenMask> screenMask;
  std::vector<Ref<SceneFollowCamera>> followCameras;
  std::vector<Ref<CutScenePlay>> players;
  std::vector<Ref<CutScenePlay>> playersTmp;
};

Slots& slots() {
  static Slots s;
  return s;
}

Transform* find(Transform* root, const std::string& name) {
  return root ? orvel::MyExtensions::FindInChild(root->sceneObject(), name) : nullptr;
}

Transform* directChild(Transform* node, const std::string& name) {
  if (!node) return nullptr;
  for (Transform* c : node->children()) {
    if (c->sceneObject()->name() == name) return c;
  }
  return nullptr;
}

template <class T>
std::vector<Ref<T>> refsUnder(SceneObject* root, bool includeInactive) {
  std::vector<Ref<T>> out;
  if (!root) return out;
  for (T* c : root->getComponentsInChildren<T>(includeInactive)) out.emplace_back(c);
  return out;
}

// Children from the last to the first, taken before any of them moves.
std::vector<Transform*> childrenReversed(Transform* node) {
  std::vector<Transform*> list(node->children().rbegin(), node->children().rend());
  return list;
}

// Drops handles of destroyed objects.
template <class T>
void prune(std::vector<Ref<T>>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

void setWorldPose(Transform* target, Transform* from) {
  target->setPosition(from->position());
  target->setRotation(from->rotation());
  target->setLocalScale(from->localScale());
}

}  // namespace

// ---- registration ----

BattleRootBase* CutSceneUtility::GetBattleRoot() { return slots().battleRoot.get(); }
void CutSceneUtility::setBattleRoot(BattleRootBase* battle_root) { slots().battleRoot = battle_root; }
AnimationRoot* CutSceneUtility::GetAnimationRoot() { return slots().animationRoot.get(); }
void CutSceneUtility::setAnimationRoot(AnimationRoot* ani_root) { slots().animationRoot = ani_root; }
ScreenMask* CutSceneUtility::GetScreenMask() { return slots().screenMask.get(); }
void CutSceneUtility::setScreenMask(ScreenMask* screen_mask) { slots().screenMask = screen_mask; }

void CutSceneUtility::addSceneFollowCamera(SceneFollowCamera* cam) {
  if (!cam) return;
  prune(slots().followCameras);
  slots().followCameras.emplace_back(cam);
}

void CutSceneUtility::removeSceneFollowCamera(SceneFollowCamera* cam) {
  auto& list = slots().followCameras;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<SceneFollowCamera>& r) { return !r || r == cam; }),
             list.end());
}

std::vector<SceneFollowCamera*> CutSceneUtility::getListSceneFollowCamera() {
  std::vector<SceneFollowCamera*> out;
  for (const auto& r : slots().followCameras) {
    if (r) out.push_back(r.get());
  }
  return out;
}

void CutSceneUtility::addCutScenePlay(CutScenePlay* player) {
  if (!player) return;
  prune(slots().players);
  slots().players.emplace_back(player);
}

void CutSceneUtility::removeCutScenePlay(CutScenePlay* player) {
  auto& list = slots().players;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<CutScenePlay>& r) { return !r || r == player; }),
             list.end());
}

std::vector<Ref<CutScenePlay>>& CutSceneUtility::getCutScenePlayTmp() {
  Slots& s = slots();
  for (const auto& r : s.players) {
    if (r) s.playersTmp.push_back(r);
  }
  return s.playersTmp;
}

CutSceneData* CutSceneUtility::GetCutSceneData(bool isRunTime) {
  if (isRunTime) {
    BattleRootBase* root = GetBattleRoot();
    return root ? root->DATA() : nullptr;
  }
  engine::World* world = engine::World::currentOrNull();
  return world ? world->findObjectOfType<CutSceneData>() : nullptr;
}

// ---- lookups ----

std::string CutSceneUtility::battleSlotName(CutSceneCamp camp, CampPosition pos) {
  return Camp{camp, pos}.ToString();
}

Transform* CutSceneUtility::getPlayerRootNode(Transform* stageRoot, CutSceneCamp camp, CampPosition pos) {
  return find(stageRoot, battleSlotName(camp, pos));
}

Transform* CutSceneUtility::getPlayerRotationNode(Transform* stageRoot, CutSceneCamp camp, CampPosition pos) {
  return directChild(getPlayerRootNode(stageRoot, camp, pos), rotationNode);
}

Transform* CutSceneUtility::getPlayer(Transform* rootNode, const Camp& camp) {
  return find(getPlayerRootNode(rootNode, camp.camp, camp.pos), PlayerSpineObjName);
}

Transform* CutSceneUtility::getPlayerCenter(Transform* rootNode, const Camp& camp) {
  Transform* player = getPlayer(rootNode, camp);
  if (!player) return nullptr;
  Transform* center = find(player, PlayerSpineCenterName);
  return center ? center : player;
}

Transform* CutSceneUtility::getStartCamera(Transform* rootNode) { return find(rootNode, StartCameraTransformName); }
Transform* CutSceneUtility::getStartCameraCenter(Transform* rootNode) {
  return find(rootNode, StartCameraCenterTransform);
}
Transform* CutSceneUtility::getAttackNode(Transform* rootNode) { return find(rootNode, AttackNodeName); }
Transform* CutSceneUtility::getAttackedNode(Transform* rootNode) { return find(rootNode, AttackedNodeName); }
Transform* CutSceneUtility::getAttackRootNode(Transform* rootNode) { return find(rootNode, AttackRootNodeName); }
Transform* CutSceneUtility::getAttackedRootNode(Transform* rootNode) { return find(rootNode, AttackedRootNodeName); }

Transform* CutSceneUtility::getAttackNode(Transform* rootNode, int pos) {
  return find(rootNode, CutSceneAnimationPlay::attackPosName(pos));
}
Transform* CutSceneUtility::getAttackedNode(Transform* rootNode, int pos) {
  return find(rootNode, CutSceneAnimationPlay::attackedPosName(pos));
}
Transform* CutSceneUtility::getAttackPlayerNode(Transform* rootNode, int pos) {
  return find(getAttackNode(rootNode, pos), PlayerNodeName);
}
Transform* CutSceneUtility::getAttackedPlayerNode(Transform* rootNode, int pos) {
  return find(getAttackedNode(rootNode, pos), PlayerNodeName);
}
Transform* CutSceneUtility::getAttackPlayerCenter(Transform* rootNode, int pos) {
  Transform* node = getAttackPlayerNode(rootNode, pos);
  Transform* center = find(node, PlayerSpineCenterName);
  return center ? center : node;
}
Transform* CutSceneUtility::getAttackedPlayerCenter(Transform* rootNode, int pos) {
  Transform* node = getAttackedPlayerNode(rootNode, pos);
  Transform* center = find(node, PlayerSpineCenterName);
  return center ? center : node;
}
Transform* CutSceneUtility::getAttackPlayerRootNode(Transform* rootNode, int pos) {
  return find(getAttackNode(rootNode, pos), PlayerRootNodeName);
}
Transform* CutSceneUtility::getAttackedPlayerRootNode(Transform* rootNode, int pos) {
  return find(getAttackedNode(rootNode, pos), PlayerRootNodeName);
}
Transform* CutSceneUtility::getAttackEffectNode(Transform* rootNode, int pos) {
  return find(getAttackNode(rootNode, pos), EditorEffectNodeName);
}
Transform* CutSceneUtility::getAttackedEffectNode(Transform* rootNode, int pos) {
  return find(getAttackedNode(rootNode, pos), EditorEffectNodeName);
}
Transform* CutSceneUtility::getAnimationCharacterNode(Transform* root) { return find(root, AnimationCharacterNode); }

Transform* CutSceneUtility::GetCameraFixedNode() {
  BattleRootBase* root = GetBattleRoot();
  SceneObject* camera = root ? root->mMainCamera.get() : nullptr;
  if (!camera) return nullptr;
  for (Transform* t = camera->transform()->parent(); t; t = t->parent()) {
    if (t->sceneObject()->name() == Animation_CameraRoot) return t;
  }
  return camera->transform();
}

// ---- editor node tests ----

bool CutSceneUtility::isEditorNode(const BaseEditorNode* node) {
  return node && node->editorName.starts_with(EditorNodeName);
}

bool CutSceneUtility::isEffectNode(const SceneObject* node) {
  return node && (node->name() == EditorEffectNodeName || node->name() == GlobalEffectName);
}

bool CutSceneUtility::isEditorEffectNode(const BaseEditorNode* node) {
  return node && dynamic_cast<const EditorEffectNode*>(node) != nullptr;
}

std::string CutSceneUtility::getNodeName(const BaseEditorNode* node) {
  if (!node) return {};
  return node->editorName.size() >= EditorNodeName.size() ? node->editorName.substr(EditorNodeName.size())
                                                          : std::string();
}

std::string CutSceneUtility::getEditorNodeName(const SceneObject* node) {
  return node ? EditorNodeName + node->name() : std::string();
}

EditorNode* CutSceneUtility::getTopEditorNode(Transform* node) {
  if (!node) return nullptr;
  Transform* top = node;
  while (Transform* parent = top->parent()) {
    auto* e = parent->sceneObject()->getComponent<EditorNode>();
    if (!isEditorNode(e)) break;
    top = parent;
  }
  return top->sceneObject()->getComponent<EditorNode>();
}

Transform* CutSceneUtility::getBottomEditorNode(Transform* node) {
  if (!node) return nullptr;
  Transform* bottom = node;
  while (bottom->childCount() == 1) {
    Transform* child = bottom->GetChild(0);
    if (!isEditorNode(child->sceneObject()->getComponent<EditorNode>())) break;
    bottom = child;
  }
  return bottom;
}

// ---- staging ----

namespace {
// The first component on `root` or below it whose objects up to `root` are active; `root`'s own
// active flag is not consulted, since a cutscene object is handed in before it is activated.
template <class T>
T* firstActiveInTree(SceneObject* root) {
  if (T* c = root->getComponent<T>()) return c;
  for (Transform* child : root->transform()->children()) {
    SceneObject* o = child->sceneObject();
    if (!o->activeSelf()) continue;
    if (T* c = firstActiveInTree<T>(o)) return c;
  }
  return nullptr;
}
}  // namespace

SceneObject* CutSceneUtility::loadCutScene_RunTime(SceneObject* cutscene) {
  Ref<SceneObject> object(cutscene);
  auto& tmp = getCutScenePlayTmp();
  for (const auto& player : tmp) {
    if (player && player->sceneObject()->activeSelf()) engine::Object::DestroyImmediate(player->sceneObject());
  }
  tmp.clear();
  BattleRootBase* root = GetBattleRoot();
  if (!root || !object) return nullptr;
  // Particle systems and animators under the object play at the battle's animation speed.
  const float speed = root->AniSpeed;
  for (auto* system : object->getComponentsInChildren<engine::ParticleSystem>(true)) {
    system->main().simulationSpeed *= speed;
    if (auto* animator = system->sceneObject()->getComponent<engine::Animator>()) animator->setSpeed(speed);
  }
  for (auto* animator : object->getComponentsInChildren<engine::Animator>(true)) animator->setSpeed(speed);
  return loadCutScene(object.get(), true);
}

SceneObject* CutSceneUtility::loadCutScene(SceneObject* cutscene, bool isRunTime) {
  if (!cutscene) return nullptr;
  CutScenePlay* player = firstActiveInTree<CutScenePlay>(cutscene);
  if (!player) return nullptr;
  Ref<CutScenePlay> playerRef(player);
  CutSceneData* data = GetCutSceneData(isRunTime);
  if (!data) return nullptr;
  if (isRunTime) excutePre(cutscene, data);
  if (!playerRef) return nullptr;
  player->preHandle(isRunTime);
  if (!playerRef) return nullptr;
  SceneObject* stage = player->getRoot();
  MoveEditorNode(stage ? stage->transform() : nullptr, cutscene);
  return cutscene;
}

SceneObject* CutSceneUtility::loadCutScene_Editor(SceneObject* cutscene) { return loadCutScene(cutscene, false); }

void CutSceneUtility::excutePre(SceneObject* cutscene, CutSceneData* data) {
  for (const auto& node : refsUnder<BaseEditorNode>(cutscene, true)) {
    if (node) node->preHandle(data);
  }
}

void CutSceneUtility::MoveEditorNode(Transform* stageRoot, SceneObject* cutscene) {
  if (!stageRoot || !cutscene) return;
  for (const auto& ref : refsUnder<EditorNode>(cutscene, true)) {
    if (!ref) continue;
    EditorNode* top = getTopEditorNode(ref->transform());
    if (!top) continue;
    Transform* searchRoot = stageRoot;
    if (!top->UniqueName().empty()) {
      if (Transform* unique = find(stageRoot, top->UniqueName())) searchRoot = unique;
    }
    if (auto* effect = dynamic_cast<EditorEffectNode*>(top)) {
      const std::string name = getNodeName(effect);
      const auto cut = name.rfind('_');
      // A target name without an underscore names no anchor.
      if (cut == std::string::npos) continue;
      if (Transform* anchor = find(searchRoot, name.substr(0, cut))) effect->transform()->SetParent(anchor, false);
    } else if (isEditorNode(top)) {
      Transform* target = find(searchRoot, getNodeName(top));
      Transform* bottom = getBottomEditorNode(top->transform());
      if (target) {
        // Once gripped (by this chain, or by a placeholder stacked on it from an earlier cutscene
        // of the sequence) the target's parent lies inside the chain: that move would be a loop.
        Transform* parent = target->parent();
        if (!parent || !parent->IsChildOf(top->transform())) top->transform()->SetParent(parent, false);
        target->SetParent(bottom, false);
      }
    }
  }
}

void CutSceneUtility::changeToAnimationRoot(bool runTime) {
  setLookAtTarget(false);
  setSceneFollowCamera(true);
  BattleRootBase* battle = GetBattleRoot();
  AnimationRoot* animation = GetAnimationRoot();
  CutSceneData* data = GetCutSceneData(runTime);
  if (!battle || !animation || !data) return;
  Transform* B = battle->transform();
  Transform* A = animation->transform();

  for (EditorRotationNode* node : A->sceneObject()->getComponentsInChildren<EditorRotationNode>(false)) {
    node->setRotation(data);
  }

  Transform* cam = find(B, CameraName);
  Transform* mount = find(A, Animation_CameraRoot);
  if (cam && mount) {
    setWorldPose(mount, cam);
    cam->SetParent(mount, false);
    cam->setLocalPosition(Vector3::zero());
    cam->setLocalScale(Vector3::one());
    cam->setLocalRotation(engine::Quaternion::identity());
  }
  for (LookAtTarget* look : A->sceneObject()->getComponentsInChildren<LookAtTarget>(false)) look->target = cam;

  if (Transform* build = find(B, BuildName)) build->SetParent(A, true);

  // keepWorld: whether the characters keep their world pose when they move under the slot.
  auto moveSide = [&](const std::vector<Camp>& side, const std::string& sideNode, bool attackers, bool keepWorld) {
    if (side.empty()) return;
    Transform* sideRoot = find(A, sideNode);
    Transform* first = getPlayerRootNode(B, side[0].camp, side[0].pos);
    if (sideRoot && first) setWorldPose(sideRoot, first);
    for (size_t i = 0; i < side.size(); ++i) {
      Transform* slot = getPlayerRootNode(B, side[i].camp, side[i].pos);
      Transform* rot = directChild(slot, rotationNode);
      Transform* anchor = attackers ? getAttackNode(A, static_cast<int>(i)) : getAttackedNode(A, static_cast<int>(i));
      if (!slot || !rot || !anchor) continue;
      anchor->setPosition(slot->position());
      anchor->setLocalScale(slot->localScale());
      if (Transform* playerNode = find(anchor, PlayerNodeName)) {
        for (Transform* child : childrenReversed(rot)) child->SetParent(playerNode, keepWorld);
      }
    }
  };
  moveSide(data->Attack, AttackNodeName, true, false);
  moveSide(data->Attacked, AttackedNodeName, false, true);

  if (Transform* effect = find(B, GlobalEffectName)) effect->SetParent(A, true);

  auto mirrorActive = [&](const std::vector<Camp>& side, bool attackers) {
    for (size_t i = 0; i < side.size(); ++i) {
      Transform* slot = getPlayerRootNode(B, side[i].camp, side[i].pos);
      Transform* anchor = attackers ? getAttackNode(A, static_cast<int>(i)) : getAttackedNode(A, static_cast<int>(i));
      if (slot && anchor) anchor->sceneObject()->SetActive(slot->sceneObject()->activeSelf());
    }
  };
  mirrorActive(data->Attack, true);
  mirrorActive(data->Attacked, false);

  if (!runTime) {
    if (Transform* characters = find(B, CharacterNode)) characters->sceneObject()->SetActive(false);
  }
}

void CutSceneUtility::changeToBattleRoot() {
  setLookAtTarget(true);
  setSceneFollowCamera(false);
  BattleRootBase* battle = GetBattleRoot();
  AnimationRoot* animation = GetAnimationRoot();
  CutSceneData* data = GetCutSceneData(true);
  if (!battle || !animation || !data) return;
  Transform* B = battle->transform();
  Transform* A = animation->transform();

  if (Transform* characters = find(B, CharacterNode)) characters->sceneObject()->SetActive(true);

  auto mirrorActive = [&](const std::vector<Camp>& side, bool attackers) {
    for (size_t i = 0; i < side.size(); ++i) {
      Transform* slot = getPlayerRootNode(B, side[i].camp, side[i].pos);
      Transform* anchor = attackers ? getAttackNode(A, static_cast<int>(i)) : getAttackedNode(A, static_cast<int>(i));
      if (slot && anchor) slot->sceneObject()->SetActive(anchor->sceneObject()->activeSelf());
    }
  };
  mirrorActive(data->Attack, true);
  mirrorActive(data->Attacked, false);

  Transform* cam = find(A, CameraName);
  Transform* cameraParent = find(B, CameraParentName);
  if (cam && cameraParent) cam->SetParent(cameraParent, true);

  wrapAndMove(find(A, BuildName), B, true);

  auto moveBack = [&](const std::vector<Camp>& side, bool attackers) {
    for (size_t i = 0; i < side.size(); ++i) {
      Transform* rot = getPlayerRotationNode(B, side[i].camp, side[i].pos);
      Transform* playerNode = attackers ? getAttackPlayerNode(A, static_cast<int>(i))
                                        : getAttackedPlayerNode(A, static_cast<int>(i));
      if (!rot || !playerNode) continue;
      for (Transform* child : childrenReversed(playerNode)) {
        wrapAndMove(child, rot, false);
        if (attackers) {
          // The battle root may be gone after a script callback.
          BattleRootBase* current = GetBattleRoot();
          if (current && current->BackToBattleRoot) current->BackToBattleRoot();
        }
      }
    }
  };
  moveBack(data->Attack, true);
  moveBack(data->Attacked, false);

  wrapAndMove(find(A, GlobalEffectName), B, true);
}

void CutSceneUtility::wrapAndMove(Transform* child, Transform* newParent, bool reset) {
  if (!child || !newParent) return;
  SceneObject* wrapperObject = SceneObject::Create(getEditorNodeName(child->sceneObject()));
  wrapperObject->addComponent<EditorNode>()->flushEditorName();
  if (child->sceneObject()->activeSelf() && !child->sceneObject()->activeInHierarchy()) {
    wrapperObject->SetActive(false);
  }
  Transform* wrapper = wrapperObject->transform();
  if (reset) {
    child->SetParent(newParent, true);
    setWorldPose(wrapper, child);
    wrapper->SetParent(newParent, true);
    child->SetParent(wrapper, false);
    child->setLocalPosition(Vector3::zero());
    child->setLocalScale(Vector3::one());
    child->setLocalRotation(engine::Quaternion::identity());
  } else {
    wrapper->SetParent(newParent, false);
    if (Transform* oldParent = child->parent()) setWorldPose(wrapper, oldParent);
    child->SetParent(wrapper, false);
    child->setLocalScale(Vector3::one());
    wrapper->setLocalPosition(Vector3::zero());
  }
}

void CutSceneUtility::excuteAfter(CutScenePlay* player) {
  if (!player) return;
  SceneObject* root = player->getRoot();
  if (!root) return;
  CutSceneData* data = GetCutSceneData(true);
  for (const auto& node : refsUnder<BaseEditorNode>(root, true)) {
    if (node) node->afterHandle(data);
  }
}

void CutSceneUtility::clearPreCutScenePropty(Transform* root) {
  if (!root) return;
  for (const auto& node : refsUnder<BaseEditorNode>(root->sceneObject(), true)) {
    if (!node || !isEditorNode(node.get()) || isEditorEffectNode(node.get())) continue;
    Transform* target = find(root, getNodeName(node.get()));
    if (!target) continue;
    SceneObject* placeholder = node->sceneObject();
    if (!placeholder->activeSelf() && target->sceneObject()->activeSelf()) target->sceneObject()->SetActive(false);
    target->SetParent(placeholder->transform()->parent(), true);
    engine::Object::DestroyImmediate(placeholder);
  }
}

void CutSceneUtility::SetCameraNode(const Vector3& position, const engine::Quaternion& rotation) {
  BattleRootBase* root = GetBattleRoot();
  SceneObject* cameraObject = root ? root->mMainCamera.get() : nullptr;
  if (!cameraObject) return;
  Transform* camera = cameraObject->transform();
  Transform* fixed = GetCameraFixedNode();

  engine::Quaternion r = rotation;
  for (Transform* t = camera; t && t != fixed; t = t->parent()) {
    r = r * engine::Quaternion::Inverse(t->localRotation());
  }

  engine::Matrix4x4 m = engine::Matrix4x4::TRS(position, rotation, camera->lossyScale());
  for (Transform* t = camera; t;) {
    m = m * engine::Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale()).inverse();
    Transform* parent = t->parent();
    if (parent == fixed) {
      fixed->setPosition(m.MultiplyPoint(Vector3::zero()));
      break;
    }
    if (!parent) {
      fixed->setPosition(position);
      r = rotation;
      break;
    }
    t = parent;
  }
  fixed->setRotation(r);
  if (fixed->sceneObject()->name() == Animation_CameraRoot) {
    fixed->setLocalPosition(fixed->localPosition() - Vector3(0, 0.8660254f, 0.5f) * 0.7f);
  }
}

void CutSceneUtility::setSceneFollowCamera(bool enable) {
  for (SceneFollowCamera* cam : getListSceneFollowCamera()) cam->setEnabled(enable);
}

void CutSceneUtility::setLookAtTarget(bool enable) {
  auto apply = [enable](engine::Component* root) {
    if (!root) return;
    for (Transform* player : orvel::MyExtensions::FindAllChildrenWithName(root->sceneObject(), PlayerSpineObjName)) {
      if (auto* look = player->sceneObject()->getComponent<LookAtTarget>()) look->setEnabled(enable);
    }
  };
  apply(GetBattleRoot());
  apply(GetAnimationRoot());
}
