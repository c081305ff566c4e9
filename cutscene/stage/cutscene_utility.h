#pragma once
// The staging service: the registered battle and animation stages, the names of their nodes and
// the lookups that find them, the loading of a cutscene onto the current stage, the switches
// between the two stages, and the placement of the camera's mount.
#include <string>
#include <vector>

#include "cutscene/stage/battle_stage.h"
#include "cutscene/stage/cutscene_data.h"
#include "cutscene/stage/cutscene_play.h"
#include "cutscene/stage/stage_nodes.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

class CutSceneUtility {
 public:
  using Camp = CutSceneData::Camp;
  using CutSceneCamp = CutSceneData::CutSceneCamp;
  using CampPosition = CutSceneData::CampPosition;

  // ---- stage node names ----
  static inline const std::string CameraParentName = "CameraNode";
  static inline const std::string CameraName = "Main Camera";
  static inline const std::string BuildName = "Build";
  static inline const std::string GlobalEffectName = "GlobalEffect";
  static inline const std::string Animation_CameraRotation = "CameraRotation";
  static inline const std::string Animation_CameraRoot = "CameraRoot";
  static inline const std::string animationRoot = "AnimationRoot";
  static inline const std::string rotationNode = "Rotation";
  static inline const std::string PlayerSpineObjName = "Player";
  static inline const std::string PlayerSpineObjModelName = "Model";
  static inline const std::string StartCameraTransformName = "Start_Camera";
  static inline const std::string StartCameraCenterTransform = "Start_Center";
  static inline const std::string battleRoot = "BattleRoot";
  static inline const std::string EditorEffectNodeName = "EffectNode";
  static inline const std::string PlayerSpineCenterName = "center";
  static inline const std::string EditorNodeName = "___";
  static inline const std::string AttackNodeName = "Attack";
  static inline const std::string AttackedNodeName = "Attacked";
  static inline const std::string AttackedRootNodeName = "AttackedRoot";
  static inline const std::string AttackRootNodeName = "AttackRoot";
  static inline const std::string PlayerNodeName = "PlayerNode";
  static inline const std::string CharacterNode = "Character";
  static inline const std::string AnimationCharacterNode = "CharacterNode";
  static inline const std::string PlayerRootNodeName = "PlayerRoot";

  // ---- registration ----
  static BattleRootBase* GetBattleRoot();
  static void setBattleRoot(BattleRootBase* battle_root);
  static AnimationRoot* GetAnimationRoot();
  static void setAnimationRoot(AnimationRoot* ani_root);
  static ScreenMask* GetScreenMask();
  static void setScreenMask(ScreenMask* screen_mask);
  static void addSceneFollowCamera(SceneFollowCamera* cam);
  static void removeSceneFollowCamera(SceneFollowCamera* cam);
  static std::vector<SceneFollowCamera*> getListSceneFollowCamera();
  static void addCutScenePlay(CutScenePlay* player);
  static void removeCutScenePlay(CutScenePlay* player);
  // Appends every live player to the shared snapshot list and returns it; the caller clears it.
  static std::vector<engine::Ref<CutScenePlay>>& getCutScenePlayTmp();
  static CutSceneData* GetCutSceneData(bool isRunTime);

  // ---- node lookups (depth-first below the root, the root itself excluded) ----
  static std::string battleSlotName(CutSceneCamp camp, CampPosition pos);
  static engine::Transform* getPlayerRootNode(engine::Transform* stageRoot, CutSceneCamp camp, CampPosition pos);
  static engine::Transform* getPlayerRotationNode(engine::Transform* stageRoot, CutSceneCamp camp, CampPosition pos);
  static engine::Transform* getPlayer(engine::Transform* rootNode, const Camp& camp);
  static engine::Transform* getPlayerCenter(engine::Transform* rootNode, const Camp& camp);
  static engine::Transform* getStartCamera(engine::Transform* rootNode);
  static engine::Transform* getStartCameraCenter(engine::Transform* rootNode);
  static engine::Transform* getAttackNode(engine::Transform* rootNode);
  static engine::Transform* getAttackedNode(engine::Transform* rootNode);
  static engine::Transform* getAttackRootNode(engine::Transform* rootNode);
  static engine::Transform* getAttackedRootNode(engine::Transform* rootNode);
  static engine::Transform* getAttackNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackedNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackPlayerNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackedPlayerNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackPlayerCenter(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackedPlayerCenter(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackPlayerRootNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackedPlayerRootNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackEffectNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAttackedEffectNode(engine::Transform* rootNode, int pos);
  static engine::Transform* getAnimationCharacterNode(engine::Transform* root);
  static engine::Transform* GetCameraFixedNode();

  // ---- editor node tests ----
  static bool isEditorNode(const BaseEditorNode* node);
  static bool isEffectNode(const engine::SceneObject* node);
  static bool isEditorEffectNode(const BaseEditorNode* node);
  static std::string getNodeName(const BaseEditorNode* node);
  static std::string getEditorNodeName(const engine::SceneObject* node);
  static EditorNode* getTopEditorNode(engine::Transform* node);
  static engine::Transform* getBottomEditorNode(engine::Transform* node);

  // ---- staging ----
  static engine::SceneObject* loadCutScene_RunTime(engine::SceneObject* cutscene);
  static engine::SceneObject* loadCutScene(engine::SceneObject* cutscene, bool isRunTime);
  static engine::SceneObject* loadCutScene_Editor(engine::SceneObject* cutscene);
  static void excutePre(engine::SceneObject* cutscene, CutSceneData* data);
  static void MoveEditorNode(engine::Transform* stageRoot, engine::SceneObject* cutscene);
  static void changeToAnimationRoot(bool runTime);
  static void changeToBattleRoot();
  static void excuteAfter(CutScenePlay* player);
  static void CutSceneFinished(CutScenePlay* player) { excuteAfter(player); }
  static void clearPreCutScenePropty(engine::Transform* root);
  static void SetCameraNode(const engine::Vector3& position, const engine::Quaternion& rotation);
  static void setSceneFollowCamera(bool enable);
  static void setLookAtTarget(bool enable);

  // Puts `child` under `newParent` inside a new editor node named after it, which the next
  // cutscene's editor nodes can grip.
  static void wrapAndMove(engine::Transform* child, engine::Transform* newParent, bool reset);
};
