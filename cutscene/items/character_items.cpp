#include "cutscene/items/character_items.h"

#include <algorithm>

#include "common/my_extensions.h"
#include "cutscene/runtime/cutscene.h"
#include "cutscene/stage/cutscene_utility.h"
#include "cutscene/stage/stage_nodes.h"

using VOvuvevuz::CutsceneState;
using VOvuvevuz::Helpers::RevertInfo;
using U = CutSceneUtility;

AnimationControll* characterController(engine::SceneObject* actor) {
  if (!actor || !actor->getComponent<BaseEditorNode>()) return nullptr;
  engine::Transform* player = orvel::MyExtensions::FindInChild(actor, U::PlayerSpineObjName);
  if (!player) return nullptr;
  engine::Transform* model = player->Find(U::PlayerSpineObjModelName);
  if (!model || model->parent() != player) return nullptr;
  return model->sceneObject()->getComponent<AnimationControll>();
}

// ---- shared ----

bool CharacterAnimationItem::playing() const {
  VOvuvevuz::Cutscene* c = GetCutscene();
  return !c || c->State() != CutsceneState::PreviewPlaying;
}

bool CharacterAnimationItem::inPreview() const { return !playing(); }

engine::SceneObject* CharacterAnimationItem::firstActor() const {
  auto* actors = GetActors();
  if (!actors || actors->empty()) return nullptr;
  engine::Transform* t = actors->front().get();
  return t ? t->sceneObject() : nullptr;
}

void CharacterAnimationItem::EditorPreUpdate() {
  if (!bLoop && duration > getRealDuration()) duration = getRealDuration();
}

// ---- CharacterAnimationChangeEvent ----

void CharacterAnimationChangeEvent::setAnimator() {
  if (animator) return;
  AnimationControll* c = characterController(firstActor());
  if (!c) return;
  animator = c;
  // Only the item's explicit updates advance the character.
  if (engine::Animator* a = c->Animator()) a->setEnabled(false);
  if (inPreview()) c->InitData();
}

void CharacterAnimationChangeEvent::Initialize() {
  preTime = 0;
  animator = nullptr;
  setAnimator();
}

void CharacterAnimationChangeEvent::play(const std::string& name) {
  AnimationControll* c = animator.get();
  if (!c || c->IsDead()) return;
  c->setPause(true);
  engine::Ref<CharacterAnimationChangeEvent> self(this);
  // A one-shot clip shorter than the item starts again each time it completes.
  c->SetAnimationImm(name, true, [self, name](int, std::string) {
    if (self) self->play(name);
  });
}

void CharacterAnimationChangeEvent::SetAnimation(const std::string& name, float time) {
  if (!animator || name.empty()) return;
  play(name);
  preTime = time;
}

void CharacterAnimationChangeEvent::Trigger(engine::SceneObject*) {
  if (animator) SetAnimation(animationName, 0);
}

void CharacterAnimationChangeEvent::UpdateTime(engine::SceneObject* actor, float time, float) {
  AnimationControll* c = animator.get();
  if (!c) return;
  if (playing()) {
    VOvuvevuz::Cutscene* cutscene = GetCutscene();
    const float speed = cutscene ? cutscene->playbackSpeed : 1.0f;
    if (c->Speed() != speed) c->SetSpeed(speed);
  }
  if (c->GetCurrentTriggerName() != animationName) {
    Trigger(actor);
    if (!animator) return;
  }
  if (time < 0) time = 0;
  if (time > duration) time = duration - 0.01f;
  c->AnimationUpdate(time - preTime, false);
  if (inPreview() && animator) animator->Update_Spine();
  preTime = time;
}

void CharacterAnimationChangeEvent::setStop() {
  AnimationControll* c = animator.get();
  if (c && !animationName.empty() && !c->IsDead()) c->setPause(true);
}

void CharacterAnimationChangeEvent::End(engine::SceneObject* actor) {
  UpdateTime(actor, duration, 0);
  if (playing()) setStop();
}

void CharacterAnimationChangeEvent::Stop(engine::SceneObject*) {
  AnimationControll* c = animator.get();
  if (!c) return;
  c->SetSpeed(1);
  if (inPreview()) c->clear();
}

void CharacterAnimationChangeEvent::SetTime(engine::SceneObject* actor, float time, float deltaTime) {
  if (time < 0 || time > duration) return;
  Trigger(actor);
  UpdateTime(actor, time, deltaTime);
  preTime = time;
}

void CharacterAnimationChangeEvent::ReverseEnd(engine::SceneObject*) { SetAnimation(animationName, duration); }

std::vector<RevertInfo> CharacterAnimationChangeEvent::CacheState() {
  std::vector<RevertInfo> out;
  if (AnimationControll* c = characterController(firstActor())) {
    // The controller has no member of that name: the record keeps the name and restores nothing.
    out.emplace_back(this, c, "SetAnimationEditor", engine::meta::Value(c->GetCurrentName()));
  }
  return out;
}

// ---- skeleton items ----

void SpineAnimationItem::setAnimationName(const std::string& name) {
  animationName = name;
  setSpineDuration();
}

void SpineAnimationItem::setSpineDuration() {
  engine::SkeletonAnimation* s = animator ? animator.get() : findSkeleton();
  if (!s) return;
  if (!s->valid()) s->Initialize(false);
  if (!s->skeletonDataAsset()) return;
  if (const engine::SkeletonClip* clip = s->skeletonDataAsset()->FindAnimation(animationName)) {
    spineDurantion = clip->duration();
  }
}

void SpineAnimationItem::setAnimator() {
  if (animator) return;
  animator = findSkeleton();
  if (animator) setSpineDuration();
}

void SpineAnimationItem::Initialize() {
  preTime = -1;
  animator = nullptr;
  setAnimator();
}

void SpineAnimationItem::SetAnimation(const std::string& name, float time) {
  engine::SkeletonAnimation* s = animator.get();
  if (!s) return;
  if (!name.empty() && !refuses()) {
    if (!s->valid()) s->Initialize(false);
    if (s->state() && s->skeletonDataAsset() && s->skeletonDataAsset()->FindAnimation(name)) {
      s->state()->SetAnimation(0, name, bLoop);
    }
  }
  preTime = time;
}

void SpineAnimationItem::Trigger(engine::SceneObject*) { SetAnimation(animationName, 0); }

void SpineAnimationItem::UpdateTime(engine::SceneObject* actor, float time, float) {
  // In the game the skeleton runs on its own clock.
  if (playing() || !animator) return;
  if (animator->AnimationName() != animationName) Trigger(actor);
  time = std::clamp(time, 0.0f, duration);
  if (animator) animator->LateUpdate();
  preTime = time;
}

void SpineAnimationItem::End(engine::SceneObject* actor) {
  UpdateTime(actor, duration, 0);
  if (!playing() || !animator) return;
  if (!animationName.empty() && animator->AnimationName() != "dead") animator->setPause(true);
}

void SpineAnimationItem::Stop(engine::SceneObject* actor) {
  if (playing()) return;
  SetAnimation(animationName, 0);
  UpdateTime(actor, 0, 0);
}

void SpineAnimationItem::SetTime(engine::SceneObject* actor, float time, float deltaTime) {
  if (time >= 0 && time <= duration) UpdateTime(actor, time, deltaTime);
}

void SpineAnimationItem::ReverseEnd(engine::SceneObject*) { SetAnimation(animationName, duration); }

std::vector<RevertInfo> SpineAnimationItem::CacheState() {
  std::vector<RevertInfo> out;
  if (engine::SkeletonAnimation* s = findSkeleton()) {
    out.emplace_back(this, s, "AnimationName", engine::meta::Value(s->AnimationName()));
  }
  return out;
}

engine::SkeletonAnimation* SpineAnimationChangeEvent::findSkeleton() const {
  engine::SceneObject* actor = firstActor();
  if (!actor || !actor->getComponent<BaseEditorNode>()) return nullptr;
  engine::Transform* player = orvel::MyExtensions::FindInChild(actor, U::PlayerSpineObjName);
  if (!player) return nullptr;
  engine::Transform* model = player->Find(U::PlayerSpineObjModelName);
  if (!model || model->parent() != player) return nullptr;
  return model->sceneObject()->getComponent<engine::SkeletonAnimation>();
}

engine::SkeletonAnimation* SpineAnimationChangeFixEvent::findSkeleton() const {
  engine::SceneObject* actor = firstActor();
  return actor ? actor->getComponentInChildren<engine::SkeletonAnimation>(false) : nullptr;
}

bool SpineAnimationChangeFixEvent::refuses() const { return animator && animator->AnimationName() == "dead"; }

// ---- global events ----

std::vector<AnimationControll*> SetAttackIdleEvent::attackers() const {
  std::vector<AnimationControll*> out;
  CutSceneData* data = U::GetCutSceneData(true);
  BattleRootBase* battle = U::GetBattleRoot();
  AnimationRoot* animation = U::GetAnimationRoot();
  std::vector<engine::Transform*> nodes;
  if (animation) {
    if (!data) return out;
    for (size_t i = 0; i < data->Attack.size(); ++i) {
      nodes.push_back(U::getAttackPlayerNode(animation->transform(), static_cast<int>(i)));
    }
  } else if (battle && data) {
    for (const auto& camp : data->Attack) nodes.push_back(U::getPlayer(battle->transform(), camp));
  }
  for (engine::Transform* n : nodes) {
    if (!n) continue;
    engine::Transform* model = n->Find(U::PlayerSpineObjModelName);
    // The staging moves a battle character's "Player" under the slot's PlayerNode as it stands.
    if (!model || model->parent() != n) {
      engine::Transform* player = n->Find(U::PlayerSpineObjName);
      model = player ? player->Find(U::PlayerSpineObjModelName) : nullptr;
      if (!model || model->parent() != player) continue;
    }
    if (auto* c = model->sceneObject()->getComponent<AnimationControll>()) out.push_back(c);
  }
  return out;
}

void SetAttackIdleEvent::Trigger() {
  std::vector<engine::Ref<AnimationControll>> list;
  for (AnimationControll* c : attackers()) list.emplace_back(c);
  for (const auto& ref : list) {
    AnimationControll* c = ref.get();
    if (!c) continue;
    c->setPause(false);
    if (!c->IsDead()) c->SetAnimationImm(AnimationControll::GetIdleName(), false, nullptr);
  }
}

std::vector<RevertInfo> SetAttackIdleEvent::CacheState() {
  std::vector<RevertInfo> out;
  for (AnimationControll* c : attackers()) {
    out.emplace_back(this, c, "SetAnimationEditor", engine::meta::Value(c->GetCurrentName()));
  }
  return out;
}

void CharacterMoveEvent::Trigger() {
  AnimationRoot* animation = U::GetAnimationRoot();
  if (!animation) return;
  engine::Transform* attack = U::getAttackRootNode(animation->transform());
  engine::Transform* attacked = U::getAttackedRootNode(animation->transform());
  engine::Transform* moved = moveAttack ? attack : attacked;
  engine::Transform* target = moveAttack ? attacked : attack;
  node = moved;
  if (moved) {
    if (!moveTo) {
      moved->setLocalPosition(engine::Vector3(0, 0, 0));
    } else if (target) {
      moved->setPosition(target->position());
    }
  }
  isTriggered = true;
}

std::vector<RevertInfo> CharacterMoveEvent::CacheState() {
  std::vector<RevertInfo> out;
  AnimationRoot* animation = U::GetAnimationRoot();
  if (!animation) return out;
  engine::Transform* group = moveAttack ? U::getAttackRootNode(animation->transform())
                                        : U::getAttackedRootNode(animation->transform());
  if (!group) return out;
  out.emplace_back(this, group, "position", engine::meta::Value(group->position()));
  out.emplace_back(this, group, "localPosition", engine::meta::Value(group->localPosition()));
  return out;
}

void CovertEvent::Trigger() {
  if (BattleRootBase* battle = U::GetBattleRoot()) battle->StartEvent("CovertEvent", {});
}

void DamageStartEvent::Trigger() {
  if (BattleRootBase* battle = U::GetBattleRoot()) battle->DamageStartEvent(firetime, static_cast<float>(percent) / 100.0f);
}

void DeadStartEvent::Trigger() {
  if (BattleRootBase* battle = U::GetBattleRoot()) battle->DeadStartEvent(firetime);
}
