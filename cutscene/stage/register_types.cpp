#include "cutscene/stage/register_types.h"

#include "cutscene/stage/cutscene_utility.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::Transform;
using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::enumeration;

namespace {

void registerData(engine::meta::Registry& r) {
  enumeration<CutSceneData::CutSceneCamp>(r, "CutSceneData.CutSceneCamp", {{"Friend", 0}, {"Enemy", 1}});
  enumeration<CutSceneData::CampPosition>(
      r, "CutSceneData.CampPosition",
      {{"position1", 1}, {"position2", 2}, {"position3", 3}, {"position4", 4}, {"position5", 5}});
  ClassBuilder<CutSceneData::Camp>(r, "CutSceneData.Camp")
      .constructor()
      .field("camp", &CutSceneData::Camp::camp)
      .field("pos", &CutSceneData::Camp::pos)
      .method("ToString", &CutSceneData::Camp::ToString);
  ClassBuilder<CutSceneData, engine::Behaviour>(r, "CutSceneData")
      .field("animationRoot", &CutSceneData::animationRoot)
      .field("Cutscenes", &CutSceneData::Cutscenes)
      .field("Attack", &CutSceneData::Attack)
      .field("Attacked", &CutSceneData::Attacked)
      .component();
}

template <class T, class B>
void player(ClassBuilder<T, B>& b) {
  b.field("currCutScene", &CutScenePlay::currCutScene)
      .field("playEnd", &CutScenePlay::playEnd)
      .method("preHandle", [](T& p, bool isRunTime) { p.preHandle(isRunTime); }, {arg("isRunTime")})
      .method("getRoot", [](T& p) { return p.getRoot(); })
      .method("PrePlay", [](T& p, CutSceneData* d, engine::SceneObject* root,
                            engine::SceneObject* cs) { return p.PrePlay(d, root, cs); },
              {arg("data"), arg("battleRoot"), arg("cutscene")})
      .method("Play", [](T& p, CutSceneData* d, engine::SceneObject* root, engine::SceneObject* cs,
                         float speed) { p.Play(d, root, cs, speed); },
              {arg("data"), arg("battleRoot"), arg("cutscene"), arg("speed")})
      .method("Pause", [](T& p) { p.Pause(); })
      .method("Resume", [](T& p) { p.Resume(); })
      .method("Next", [](T& p) { p.Next(); })
      .method("ReSetDuration", [](T& p, float d) { p.ReSetDuration(d); }, {arg("duration")})
      .component();
}

void registerPlayers(engine::meta::Registry& r) {
  {
    ClassBuilder<CutScenePlay, engine::Behaviour> b(r, "CutScenePlay");
    player(b);
  }
  {
    ClassBuilder<CutSceneStartPlay, CutScenePlay> b(r, "CutSceneStartPlay");
    player(b);
  }
  {
    ClassBuilder<CutSceneEndPlay, CutScenePlay> b(r, "CutSceneEndPlay");
    player(b);
  }
  enumeration<CutSceneAnimationPlay::AttackPos>(
      r, "CutSceneAnimationPlay.AttackPos",
      {{"Attack_1", 0}, {"Attack_2", 1}, {"Attack_3", 2}, {"Attack_4", 3}, {"Attack_5", 4}});
  enumeration<CutSceneAnimationPlay::AttackedPos>(
      r, "CutSceneAnimationPlay.AttackedPos",
      {{"Attacked_1", 0}, {"Attacked_2", 1}, {"Attacked_3", 2}, {"Attacked_4", 3}, {"Attacked_5", 4}});
  ClassBuilder<CutSceneAnimationPlay::AttackedPosData>(r, "CutSceneAnimationPlay.AttackedPosData")
      .constructor()
      .field("pos", &CutSceneAnimationPlay::AttackedPosData::pos);
  ClassBuilder<CutSceneAnimationPlay, CutScenePlay> b(r, "CutSceneAnimationPlay");
  player(b);
  b.field("AttackNum", &CutSceneAnimationPlay::AttackNum)
      .field("AttackedNum", &CutSceneAnimationPlay::AttackedNum)
      .field("attackedPos", &CutSceneAnimationPlay::attackedPos)
      .field("AnimationRootPath", &CutSceneAnimationPlay::AnimationRootPath)
      .field("startAniName", &CutSceneAnimationPlay::startAniName);
}

template <class T, class B>
void editorNode(ClassBuilder<T, B>& b) {
  b.field("editorName", &BaseEditorNode::editorName)
      .method("flushEditorName", [](T& n) { n.flushEditorName(); })
      .method("preHandle", [](T& n, CutSceneData* d) { n.preHandle(d); }, {arg("data")})
      .method("afterHandle", [](T& n, CutSceneData* d) { n.afterHandle(d); }, {arg("data")});
}

void registerNodes(engine::meta::Registry& r) {
  ClassBuilder<AnimationRoot, engine::Behaviour>(r, "AnimationRoot").component();
  ClassBuilder<ScreenMask, engine::Behaviour>(r, "ScreenMask").component();
  {
    ClassBuilder<BaseEditorNode, engine::Behaviour> b(r, "BaseEditorNode");
    editorNode(b);
    b.component();
  }
  {
    ClassBuilder<EditorNode, BaseEditorNode> b(r, "EditorNode");
    editorNode(b);
    b.field("uniqueName", &EditorNode::uniqueName)
        .property("UniqueName", &EditorNode::UniqueName, &EditorNode::setUniqueName)
        .component();
  }
  {
    ClassBuilder<EditorEffectNode, EditorNode> b(r, "EditorEffectNode");
    editorNode(b);
    b.field("deleteAfter", &EditorEffectNode::deleteAfter).field("rotate", &EditorEffectNode::rotate).component();
  }
  enumeration<EditorRotationNode::RotationNodeType>(r, "RotationNodeType",
                                                    {{"Camera", 0}, {"Attack", 1}, {"Attacked", 2}});
  ClassBuilder<EditorRotationNode, engine::Behaviour>(r, "EditorRotationNode")
      .field("type", &EditorRotationNode::type)
      .method("setRotation", &EditorRotationNode::setRotation, {arg("data")})
      .component();
  ClassBuilder<SceneFollowCamera, engine::Behaviour>(r, "SceneFollowCamera")
      .field("Layer", &SceneFollowCamera::Layer)
      .field("Speed", &SceneFollowCamera::Speed)
      .field("CameraTransform", &SceneFollowCamera::CameraTransform)
      .field("cameraStartPos", &SceneFollowCamera::cameraStartPos)
      .field("sceneStartPos", &SceneFollowCamera::sceneStartPos)
      .component();
  ClassBuilder<CustomEvent, VOvuvevuz::VOvuvevuzGlobalEvent>(r, "CustomEvent")
      .field("eventName", &CustomEvent::eventName)
      .field("data", &CustomEvent::data)
      .method("Trigger", [](CustomEvent& e) { e.Trigger(); })
      .component();
}

void registerUtility(engine::meta::Registry& r) {
  using U = CutSceneUtility;
  using Camp = CutSceneData::Camp;
  ClassBuilder<U> b(r, "CutSceneUtility");
  const std::pair<const char*, const std::string*> names[] = {
      {"CameraParentName", &U::CameraParentName},
      {"CameraName", &U::CameraName},
      {"BuildName", &U::BuildName},
      {"GlobalEffectName", &U::GlobalEffectName},
      {"Animation_CameraRotation", &U::Animation_CameraRotation},
      {"Animation_CameraRoot", &U::Animation_CameraRoot},
      {"animationRoot", &U::animationRoot},
      {"rotationNode", &U::rotationNode},
      {"PlayerSpineObjName", &U::PlayerSpineObjName},
      {"PlayerSpineObjModelName", &U::PlayerSpineObjModelName},
      {"StartCameraTransformName", &U::StartCameraTransformName},
      {"StartCameraCenterTransform", &U::StartCameraCenterTransform},
      {"battleRoot", &U::battleRoot},
      {"EditorEffectNodeName", &U::EditorEffectNodeName},
      {"PlayerSpineCenterName", &U::PlayerSpineCenterName},
      {"EditorNodeName", &U::EditorNodeName},
      {"AttackNodeName", &U::AttackNodeName},
      {"AttackedNodeName", &U::AttackedNodeName},
      {"AttackedRootNodeName", &U::AttackedRootNodeName},
      {"AttackRootNodeName", &U::AttackRootNodeName},
      {"PlayerNodeName", &U::PlayerNodeName},
      {"CharacterNode", &U::CharacterNode},
      {"AnimationCharacterNode", &U::AnimationCharacterNode},
      {"PlayerRootNodeName", &U::PlayerRootNodeName},
  };
  for (const auto& entry : names) {
    const auto value = entry.second;  // a copy: clang 14 cannot capture a structured binding
    b.staticProperty(entry.first, [value]() { return *value; });
  }

  // The battle root is handed out as the component it is; BattleRoot itself lives a layer up.
  b.staticMethod("GetBattleRoot", []() -> engine::Behaviour* { return U::GetBattleRoot(); })
      .staticMethod("setBattleRoot",
                    [](engine::Behaviour* root) { U::setBattleRoot(dynamic_cast<BattleRootBase*>(root)); },
                    {arg("battle_root")})
      .staticMethod("GetAnimationRoot", &U::GetAnimationRoot)
      .staticMethod("setAnimationRoot", &U::setAnimationRoot, {arg("ani_root")})
      .staticMethod("GetScreenMask", &U::GetScreenMask)
      .staticMethod("setScreenMask", &U::setScreenMask, {arg("screen_mask")})
      .staticMethod("addSceneFollowCamera", &U::addSceneFollowCamera, {arg("cam")})
      .staticMethod("removeSceneFollowCamera", &U::removeSceneFollowCamera, {arg("cam")})
      .staticMethod("getListSceneFollowCamera", &U::getListSceneFollowCamera)
      .staticMethod("addCutScenePlay", &U::addCutScenePlay, {arg("player")})
      .staticMethod("removeCutScenePlay", &U::removeCutScenePlay, {arg("player")})
      .staticMethod("getCutScenePlayTmp",
                    []() {
                      // Scripts get a copy; the shared list is cleared as the callers of C++ do.
                      std::vector<CutScenePlay*> out;
                      for (const auto& p : U::getCutScenePlayTmp()) {
                        if (p) out.push_back(p.get());
                      }
                      U::getCutScenePlayTmp().clear();
                      return out;
                    })
      .staticMethod("GetCutSceneData", &U::GetCutSceneData, {arg("isRunTime")})
      .staticMethod("getPlayerRootNode", &U::getPlayerRootNode, {arg("stageRoot"), arg("camp"), arg("pos")})
      .staticMethod("getPlayerRotationNode", &U::getPlayerRotationNode, {arg("stageRoot"), arg("camp"), arg("pos")})
      .staticMethod("getPlayer", [](Transform* root, const Camp& camp) { return U::getPlayer(root, camp); },
                    {arg("rootNode"), arg("camp")})
      .staticMethod("getPlayerCenter", [](Transform* root, const Camp& camp) { return U::getPlayerCenter(root, camp); },
                    {arg("rootNode"), arg("camp")})
      .staticMethod("getStartCamera", &U::getStartCamera, {arg("rootNode")})
      .staticMethod("getStartCameraCenter", &U::getStartCameraCenter, {arg("rootNode")})
      .staticMethod("getAttackNode", [](Transform* root) { return U::getAttackNode(root); }, {arg("rootNode")})
      .staticMethod("getAttackNode", [](Transform* root, int pos) { return U::getAttackNode(root, pos); },
                    {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackedNode", [](Transform* root) { return U::getAttackedNode(root); }, {arg("rootNode")})
      .staticMethod("getAttackedNode", [](Transform* root, int pos) { return U::getAttackedNode(root, pos); },
                    {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackRootNode", &U::getAttackRootNode, {arg("rootNode")})
      .staticMethod("getAttackedRootNode", &U::getAttackedRootNode, {arg("rootNode")})
      .staticMethod("getAttackPlayerNode", &U::getAttackPlayerNode, {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackedPlayerNode", &U::getAttackedPlayerNode, {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackPlayerCenter", &U::getAttackPlayerCenter, {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackedPlayerCenter", &U::getAttackedPlayerCenter, {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackPlayerRootNode", &U::getAttackPlayerRootNode, {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackedPlayerRootNode", &U::getAttackedPlayerRootNode, {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackEffectNode", &U::getAttackEffectNode, {arg("rootNode"), arg("pos")})
      .staticMethod("getAttackedEffectNode", &U::getAttackedEffectNode, {arg("rootNode"), arg("pos")})
      .staticMethod("getAnimationCharacterNode", &U::getAnimationCharacterNode, {arg("root")})
      .staticMethod("GetCameraFixedNode", &U::GetCameraFixedNode)
      .staticMethod("isEditorNode", [](BaseEditorNode* n) { return U::isEditorNode(n); }, {arg("node")})
      .staticMethod("isEffectNode", [](engine::SceneObject* n) { return U::isEffectNode(n); }, {arg("node")})
      .staticMethod("isEditorEffectNode", [](BaseEditorNode* n) { return U::isEditorEffectNode(n); }, {arg("node")})
      .staticMethod("getNodeName", [](BaseEditorNode* n) { return U::getNodeName(n); }, {arg("node")})
      .staticMethod("getEditorNodeName", [](engine::SceneObject* n) { return U::getEditorNodeName(n); },
                    {arg("node")})
      .staticMethod("getTopEditorNode", &U::getTopEditorNode, {arg("node")})
      .staticMethod("getBottomEditorNode", &U::getBottomEditorNode, {arg("node")})
      .staticMethod("loadCutScene_RunTime", &U::loadCutScene_RunTime, {arg("cutscene")})
      .staticMethod("loadCutScene", &U::loadCutScene, {arg("cutscene"), arg("isRunTime")})
      .staticMethod("loadCutScene_Editor", &U::loadCutScene_Editor, {arg("cutscene")})
      .staticMethod("excutePre", &U::excutePre, {arg("cutscene"), arg("data")})
      .staticMethod("MoveEditorNode", &U::MoveEditorNode, {arg("stageRoot"), arg("cutscene")})
      .staticMethod("changeToAnimationRoot", &U::changeToAnimationRoot, {arg("runTime")})
      .staticMethod("changeToBattleRoot", &U::changeToBattleRoot)
      .staticMethod("excuteAfter", &U::excuteAfter, {arg("player")})
      .staticMethod("CutSceneFinished", [](CutScenePlay* p) { U::CutSceneFinished(p); }, {arg("player")})
      .staticMethod("clearPreCutScenePropty", &U::clearPreCutScenePropty, {arg("root")})
      .staticMethod("SetCameraNode", &U::SetCameraNode, {arg("position"), arg("rotation")})
      .staticMethod("setSceneFollowCamera", &U::setSceneFollowCamera, {arg("enable")})
      .staticMethod("setLookAtTarget", &U::setLookAtTarget, {arg("enable")});
}

}  // namespace

void registerCutsceneStageTypes(engine::meta::Registry& r) {
  registerData(r);
  registerPlayers(r);
  registerNodes(r);
  registerUtility(r);
}

}  // namespace orvel
