#include "battle/battle_root.h"

#include "common/my_extensions.h"
#include "cutscene/runtime/director_class.h"
#include "cutscene/stage/cutscene_utility.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"

using engine::Ref;
using engine::SceneObject;
using engine::Transform;

void BattleRoot::awake() {
  isPlaySkill = false;
  CutSceneUtility::setBattleRoot(this);
  mMainCamera = SceneObject::Find(CutSceneUtility::CameraName);
}

void BattleRoot::start() {
  // A stage loaded from a file wakes its root before the camera below it exists.
  if (!mMainCamera) mMainCamera = SceneObject::Find(CutSceneUtility::CameraName);
  VOvuvevuz::DirectorRuntimeHelper::DirectorClass = VOvuvevuz::VOvuvevuzClass::Instance();
}

void BattleRoot::onDestroy() { OnDestroy(); }

void BattleRoot::OnDestroy() {
  mMainCamera.reset();
  CutSceneUtility::setBattleRoot(nullptr);
  clear();
}

void BattleRoot::clear() {
  eventFunc.reset();
  DeadStart = nullptr;
  AnimationStart = nullptr;
  AnimationFinish = nullptr;
  PlayStart = nullptr;
  DamageStart = nullptr;
}

void BattleRoot::StartCutScene(CutSceneData* d, const engine::Vector3& offset) {
  if (!d || cutScenePlay) return;
  data = d;
  index = 0;
  cameraOffset = offset;
  PreStart();
  StartPlay();
}

void BattleRoot::PreStart() {
  CutSceneUtility::setSceneFollowCamera(false);
  if (SceneObject* camObject = mMainCamera.get()) {
    Transform* cam = camObject->transform();
    SceneObject* center = SceneObject::Create(CutSceneUtility::StartCameraCenterTransform);
    center->transform()->setRotation(cam->rotation());
    center->transform()->setLocalScale(cam->localScale());
    center->transform()->setPosition(cam->position() + cam->forward() * 100.0f);
    center->SetActive(false);
    center->transform()->SetParent(transform(), true);

    SceneObject* snapshot = SceneObject::Create(CutSceneUtility::StartCameraTransformName);
    snapshot->transform()->SetParent(transform(), false);
    snapshot->SetActive(false);
    snapshot->transform()->setPosition(cam->position());
    snapshot->transform()->setLocalScale(cam->localScale());
    snapshot->transform()->setRotation(cam->rotation());
  }
  if (auto fn = AnimationStart) fn();
}

void BattleRoot::StartPlay() {
  while (data && !data->Cutscenes.empty()) {
    if (index >= static_cast<int>(data->Cutscenes.size())) {
      FinishEnd();
      return;
    }
    SceneObject* prefab = index < static_cast<int>(CutscenePrefabs.size()) ? CutscenePrefabs[index].get() : nullptr;
    if (!prefab) {
      ++index;
      continue;
    }
    isPlaySkill = true;
    const int started = index;
    Ref<BattleRoot> self(this);
    if (SceneObject* object = CutSceneUtility::loadCutScene_RunTime(prefab)) {
      object->SetActive(true);
      Ref<CutScenePlay> player(object->getComponentInChildren<CutScenePlay>(false));
      cutScenePlay = player;
      if (player) {
        player->playEnd = [self](engine::Object* sender, VOvuvevuz::CutsceneEventArgs e, CutScenePlay* p) {
          if (self) self->CutsceneQueue_CutsceneFinished(sender, e, p);
        };
        player->Play(data.get(), sceneObject(), object, AniSpeed);
        // A cutscene without a timeline ends inside Play and the sequence has moved on.
        if (self && bPause && player && cutScenePlay == player) player->Pause();
      }
    }
    if (self && PlayStart) {
      auto fn = PlayStart;
      fn(started);
    }
    return;
  }
}

void BattleRoot::CutsceneQueue_CutsceneFinished(engine::Object*, VOvuvevuz::CutsceneEventArgs, CutScenePlay* player) {
  if (player) player->playEnd = nullptr;
  CutSceneUtility::CutSceneFinished(player);
  if (!data) return;
  if (index + 1 < static_cast<int>(data->Cutscenes.size())) {
    ++index;
    StartPlay();
  } else {
    FinishEnd();
  }
}

void BattleRoot::FinishEnd() {
  CutscenePrefabs.clear();
  CutSceneUtility::setSceneFollowCamera(false);

  auto& players = CutSceneUtility::getCutScenePlayTmp();
  for (const auto& p : players) {
    if (p) engine::Object::DestroyImmediate(p->sceneObject());
  }
  players.clear();

  // The snapshot nodes go at once, so a sequence started from AnimationFinish in this frame
  // snapshots afresh instead of finding the old nodes first.
  Transform* snapshot = orvel::MyExtensions::FindInChild(sceneObject(), CutSceneUtility::StartCameraTransformName);
  SceneObject* camera = mMainCamera.get();
  if (snapshot && camera) {
    camera->transform()->setPosition(snapshot->position());
    camera->transform()->setLocalScale(snapshot->localScale());
    camera->transform()->setRotation(snapshot->rotation());
  }
  if (camera) camera->transform()->setLocalPosition(engine::Vector3::zero());
  if (snapshot) engine::Object::DestroyImmediate(snapshot->sceneObject());
  if (Transform* center =
          orvel::MyExtensions::FindInChild(sceneObject(), CutSceneUtility::StartCameraCenterTransform)) {
    engine::Object::DestroyImmediate(center->sceneObject());
  }

  std::vector<Ref<SceneObject>> effects;
  for (auto* e : sceneObject()->getComponentsInChildren<EditorEffectNode>(true)) effects.emplace_back(e->sceneObject());
  for (const auto& e : effects) {
    if (e) engine::Object::DestroyImmediate(e.get());
  }

  std::vector<Ref<BaseEditorNode>> nodes;
  for (auto* n : sceneObject()->getComponentsInChildren<BaseEditorNode>(true)) nodes.emplace_back(n);
  for (const auto& n : nodes) {
    if (!n) continue;
    Transform* node = n->transform();
    std::vector<Transform*> children(node->children().rbegin(), node->children().rend());
    for (Transform* child : children) {
      child->SetParent(node->parent(), false);
      child->setLocalScale(engine::Vector3::one());
    }
  }
  for (const auto& n : nodes) {
    if (n) engine::Object::DestroyImmediate(n->sceneObject());
  }

  // At once as well: the slot must be free for the next sequence's animation stage.
  if (AnimationRoot* animation = CutSceneUtility::GetAnimationRoot()) {
    engine::Object::DestroyImmediate(animation->sceneObject());
  }

  cutScenePlay.reset();
  isPlaySkill = false;
  data.reset();
  if (auto fn = AnimationFinish) fn();
}

void BattleRoot::Pause() {
  if (bPause) return;
  bPause = true;
  if (cutScenePlay) cutScenePlay->Pause();
}

void BattleRoot::Resume() {
  if (!bPause) return;
  bPause = false;
  if (cutScenePlay) cutScenePlay->Resume();
}

void BattleRoot::Next() {
  if (cutScenePlay) cutScenePlay->Next();
}

void BattleRoot::ReSetDuration(float duration) {
  if (cutScenePlay) cutScenePlay->ReSetDuration(duration);
}

void BattleRoot::StartEvent(const std::string& eventName, const std::vector<engine::meta::Value>& args) {
  if (!eventFunc) return;
  std::vector<engine::meta::Value> values;
  values.reserve(args.size() + 1);
  values.emplace_back(eventName);
  values.insert(values.end(), args.begin(), args.end());
  std::string error;
  // The script's error stays with the script: it is logged and the cutscene goes on.
  auto fn = eventFunc;
  if (!fn->call(values, nullptr, &error)) engine::Log::error("BattleRoot.StartEvent " + eventName + ": " + error);
}

void BattleRoot::DamageStartEvent(float, float percent) {
  if (auto fn = DamageStart) fn(percent);
}

void BattleRoot::DeadStartEvent(float) {
  if (auto fn = DeadStart) fn();
}

void BattleRoot::MaskFadeInEvent(const engine::Color& maskColor, float duration, bool needInAlpha,
                                 bool needOutAlpha) {
  ScreenMask* mask = CutSceneUtility::GetScreenMask();
  if (!mask) {
    engine::Log::error("需要先在Canvas下手动创建UI/Image，并挂ScreenMask脚本");
    return;
  }
  maskImage = mask->sceneObject()->getComponent<engine::Image>();
  if (!maskImage) {
    engine::Log::error("ScreenMask需要是UI/Image");
    return;
  }
  mask->transform()->SetAsLastSibling();
  maskImage->setColor(engine::Color(maskColor.r, maskColor.g, maskColor.b, 0));
  maskFadeTargetColor = engine::Color(maskColor.r, maskColor.g, maskColor.b, 1);
  if (needInAlpha) {
    maskFadeStart = true;
  } else {
    maskImage->setColor(maskFadeTargetColor);
  }
  StartRoutine(MaskFadeOut(duration, needOutAlpha), "MaskFadeOut");
}

engine::Routine BattleRoot::MaskFadeOut(float duration, bool needOutAlpha) {
  co_await engine::WaitForSeconds{duration};
  if (!maskImage) co_return;
  const engine::Color c = maskImage->color();
  maskFadeTargetColor = engine::Color(c.r, c.g, c.b, 0);
  if (needOutAlpha) {
    maskFadeStart = true;
  } else {
    maskImage->setColor(maskFadeTargetColor);
  }
}

void BattleRoot::update() {
  if (!maskFadeStart || !maskImage) return;
  engine::Color c = engine::Color::Lerp(maskImage->color(), maskFadeTargetColor, maskFadeLerpFactor);
  if (engine::Mathf::Approximately(c.a, maskFadeTargetColor.a)) {
    c = maskFadeTargetColor;
    maskFadeStart = false;
  }
  maskImage->setColor(c);
}

std::vector<BattleRoot::NodeData> BattleRoot::getNodeData() const {
  std::vector<NodeData> list;
  if (!data) return list;
  if (AnimationRoot* animation = CutSceneUtility::GetAnimationRoot()) {
    for (int pos = 0; pos < 5; ++pos) {
      Transform* node = CutSceneUtility::getAttackedPlayerNode(animation->transform(), pos);
      if (node && pos < static_cast<int>(data->Attacked.size())) list.push_back({data->Attacked[pos], node->sceneObject()});
    }
    return list;
  }
  if (BattleRootBase* root = CutSceneUtility::GetBattleRoot()) {
    for (const auto& camp : data->Attacked) {
      if (Transform* player = CutSceneUtility::getPlayer(root->transform(), camp)) {
        list.push_back({camp, player->sceneObject()});
      }
    }
  }
  return list;
}
