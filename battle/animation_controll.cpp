#include "battle/animation_controll.h"

#include <algorithm>
#include <cstdint>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "battle/battle_root.h"
#include "common/my_extensions.h"
#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace {

CharacterAtlas* gAtlas = nullptr;

// The render atlas service as the characters' atlas.
class MergeRenderAtlas : public CharacterAtlas {
 public:
  int Add(AnimationControll* c, float size, bool high, float pivotX, float pivotY, float offsetX) override {
    return orvel::CameraMergeRender::Instance()->Add(c, size, high, pivotX, pivotY, offsetX);
  }
  void Remove(int id) override {
    if (orvel::CameraMergeRender::HasInstance()) orvel::CameraMergeRender::Instance()->Remove(id);
  }
  bool GetRender(int id, Render& out) override {
    if (!orvel::CameraMergeRender::HasInstance()) return false;
    const auto* r = orvel::CameraMergeRender::Instance()->GetRender(id);
    if (!r) return false;
    out.rt = r->rt;
    out.offsetX = r->offsetX;
    out.offsetY = r->offsetY;
    out.tilingX = r->tilingX;
    out.tilingY = r->tilingY;
    return true;
  }
  engine::Camera* camera() override {
    return orvel::CameraMergeRender::HasInstance() ? orvel::CameraMergeRender::Instance()->camera.get() : nullptr;
  }
};

constexpr const char* kAttackEvents[] = {"Damage_Point", "attack_point", "Damage2_Point", "attack2_point"};

bool contains(const std::string& s, std::string_view part) { return s.find(part) != std::string::npos; }

}  // namespace

CharacterAtlas* CharacterAtlas::current() {
  static MergeRenderAtlas mergeRender;
  return gAtlas ? gAtlas : &mergeRender;
}
void CharacterAtlas::setCurrent(CharacterAtlas* atlas) { gAtlas = atlas; }

// The mapping of the action table's JSON onto its records.
void from_json(const nlohmann::json& j, AnimationControll::ActionData& d) {
  d.condition = j.value("condition", std::string());
  d.clipName = j.value("clipName", std::string());
}
void from_json(const nlohmann::json& j, AnimationControll::ActionInfo& info) {
  info.data = j.value("data", std::vector<AnimationControll::ActionData>());
}

engine::Animator* AnimationControll::Animator() {
  if (!animator_) animator_ = sceneObject()->getComponent<engine::Animator>();
  return animator_.get();
}

void AnimationControll::awake() {
  // A character configured in its template is ready from the start; one put together by the
  // scripts gets ready in Init or before its first frame.
  if (SpineObj || actionInfo) InitData();
}

void AnimationControll::start() { InitData(); }

void AnimationControll::Init(std::map<std::string, std::function<void(std::string)>> dFunc) {
  InitData();
  eventList = std::move(dFunc);
}

void AnimationControll::noteCurrentClip() {
  engine::Animator* a = Animator();
  if (!a) return;
  currAnimation = a->currentClip();
}

void AnimationControll::readActionTable() {
  engine::Animator* a = Animator();
  if (!actionInfo) return;
  ActionInfo info;
  try {
    info = nlohmann::json::parse(actionInfo->text()).get<ActionInfo>();
  } catch (const std::exception& e) {
    engine::Log::error("AnimationControll " + sceneObject()->name() + ": the action table '" + actionInfo->name() +
                       "' does not read: " + e.what());
    return;
  }
  std::map<std::string, std::shared_ptr<engine::AnimationClip>> clips;
  if (a && a->runtimeAnimatorController()) {
    for (const auto& c : a->runtimeAnimatorController()->animationClips()) clips.emplace(c->name(), c);
  }
  for (const ActionData& d : info.data) {
    auto it = clips.find(d.clipName);
    if (it == clips.end()) continue;
    const auto& clip = it->second;
    actionsTime[d.condition] = ActionClip{clip->name(), clip->length()};
    if (contains(clip->name(), "blink")) {
      blinkTime = clip->length();
    } else if (contains(clip->name(), "resume")) {
      resumeTime = clip->length();
    }
    if (!contains(d.condition, "attack")) continue;
    AttackActionData attack;
    for (const engine::AnimationEvent& e : clip->events()) {
      if (std::find(std::begin(kAttackEvents), std::end(kAttackEvents), e.functionName) == std::end(kAttackEvents)) {
        continue;
      }
      ++attack.nAttackPoints;
      attack.fFirstAttackTime = std::min(attack.fFirstAttackTime, e.time);
      attack.fLastAttackTime = std::max(attack.fLastAttackTime, e.time);
    }
    // attack@3 is stored under 3; a condition without a number there is stored under 0.
    int number = 0;
    if (d.condition.size() > 7) {
      const char* first = d.condition.data() + 7;
      std::from_chars(first, d.condition.data() + d.condition.size(), number);
    }
    attackData[number] = attack;
  }
}

void AnimationControll::InitData() {
  if (initFinish) return;
  initFinish = true;
  isUseConstFloor = true;

  engine::Transform* self = transform();
  if (engine::Transform* body = self->Find("Planebody")) {
    engine::Renderer* r = body->sceneObject()->getComponent<engine::SkinnedMeshRenderer>();
    if (auto* skinned = static_cast<engine::SkinnedMeshRenderer*>(r)) {
      planeBodyBone = skinned->rootBone() ? skinned->rootBone() : body;
    } else {
      // A plain mesh plane stands in for the skinned one; it is its own bone.
      r = body->sceneObject()->getComponent<engine::Renderer>();
      if (r) planeBodyBone = body;
    }
    if (r) cMaterial = r->material();
  }
  allMaterials.clear();
  if (cMaterial) allMaterials.push_back(cMaterial);
  for (const std::string& entry : otherPartPath) {
    const std::string path = entry.substr(0, entry.find('|'));
    engine::Transform* part = self->Find(path);
    if (!part) continue;
    engine::Renderer* r = part->sceneObject()->getComponent<engine::SkinnedMeshRenderer>();
    if (!r) r = part->sceneObject()->getComponent<engine::Renderer>();
    if (!r) continue;
    if (auto m = r->material()) allMaterials.push_back(m);
  }
  if (engine::Animator* a = Animator()) {
    a->setCullingMode(engine::AnimatorCullingMode::AlwaysAnimate);
    noteCurrentClip();
  }
  readActionTable();
  damagedInfo.clear();
  for (const auto& clip : damagedAnima) {
    if (clip) damagedInfo.push_back(DamageAnimationInfo{clip->name(), clip->length()});
  }

  if (SpineObj) {
    engine::SceneObject* made = engine::Instantiate(SpineObj.get(), self, false);
    if (made) {
      // First among the children, so that lookups below the character find the copy before a
      // template kept inactive beside it.
      made->transform()->SetSiblingIndex(0);
      made->SetActive(true);
      spine = made->getComponent<engine::SkeletonAnimation>();
      if (!spine) spine = made->getComponentInChildren<engine::SkeletonAnimation>(true);
    }
  }
  if (engine::SkeletonAnimation* s = spine.get()) {
    s->Initialize(false);
    if (s->state()) s->state()->defaultMix = 0;
    if (CharacterAtlas* atlas = CharacterAtlas::current()) {
      renderId = atlas->Add(this, size, high, pivotX, pivotY, offsetX);
    }
    s->setPause(true);
  }
  if (engine::Animator* a = Animator()) a->setEnabled(false);
  time = engine::Time::time();
}

void AnimationControll::update() {
  if (!BattleRoot::isPlaySkill) pause_ = needFroze;
  if (!animationCache.empty()) {
    AnimationData entry = std::move(animationCache.front());
    animationCache.pop_front();
    DoAnimation(entry);
    if (!alive()) return;
  }
  const float now = engine::Time::time();
  const float dt = now - time;
  time = now;
  if (initFinish) UpdateAnim(pause_ ? 0 : dt, true);
}

void AnimationControll::AnimationUpdate(float deltaTime, bool speed) {
  if (initFinish) UpdateAnim(deltaTime, speed);
}

void AnimationControll::UpdateAnim(float t, bool speed) {
  engine::Animator* a = Animator();
  if (a) {
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    // A finished one-shot action holds its last pose.
    if (!info.name.empty() && info.normalizedTime >= 1 && !info.loop) return;
  }
  if (speed) t *= speed_;
  updateTime += t;
  engine::Ref<AnimationControll> self(this);
  if (a) {
    a->Update(updateTime);
    if (!self) return;
    noteCurrentClip();
  }
  leftTime = 0;
  bool completed = false;
  std::string completedName;
  if (a) {
    const engine::AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    if (!info.name.empty() && info.normalizedTime >= 1 && !info.loop) {
      completed = true;
      if (auto it = actionsTime.find(currTriggerName); it != actionsTime.end()) {
        // Just short of the end: the overshoot is replayed into the next action.
        leftTime = (info.normalizedTime - 1) * it->second.length + 0.01f;
        completedName = currTriggerName;
      }
    }
  }
  if (engine::SkeletonAnimation* s = spine.get()) {
    s->Update(updateTime - leftTime);
    if (!self) return;
    if (spine) spine->LateUpdate();
  }
  updateTime = 0;
  if (!completed) return;
  if (animationCallBack) {
    auto notify = animationCallBack;
    notify(callBackName);
    if (!self) return;
  }
  if (callBack) {
    Callback done = std::move(callBack);
    callBack = nullptr;
    done(curAnimationCount, completedName);
  }
}

void AnimationControll::SetAnimation(const std::string& animaName, bool repeat, Callback cb, int animationCount,
                                     Callback onStart) {
  if (animaName.empty()) return;
  if (currAnimation && currTriggerName == animaName && !repeat) return;
  std::string name = animaName;
  if (contains(name, "damaged")) name = damageUsedTriggerName;
  animationCache.push_back(AnimationData{std::move(name), repeat, std::move(cb), animationCount, std::move(onStart)});
}

void AnimationControll::DoAnimation(const AnimationData& entry) {
  currTriggerName = entry._animaName;
  callBackName.clear();
  callBack = entry._callBack;
  curAnimationCount = entry._animationCount;
  ChangeAnim();
  engine::Ref<AnimationControll> self(this);
  if (entry._onStart) {
    engine::Animator* a = Animator();
    if (a && a->currentClip()) {
      entry._onStart(entry._animationCount, currTriggerName);
      if (!self) return;
    }
  }
  if (leftTime > 0) UpdateAnim(leftTime, false);
}

void AnimationControll::SetAnimationImm(const std::string& animaName, bool, Callback cb) {
  if (animaName.empty()) return;
  currTriggerName = animaName;
  curAnimationCount = 0;
  callBack = std::move(cb);
  callBackName.clear();
  ChangeAnim();
  if (leftTime > 0) UpdateAnim(leftTime, false);
}

void AnimationControll::ChangeAnim() {
  updateTime = 0;
  engine::Ref<AnimationControll> self(this);
  if (engine::Animator* a = Animator()) {
    a->SetTrigger(currTriggerName);
    a->Update(0);
    if (!self) return;
    noteCurrentClip();
  }
  if (engine::SkeletonAnimation* s = spine.get()) {
    // Every damage variant shares the skeleton's "damaged"; they differ in the plane's motion.
    const std::string name = contains(currTriggerName, "damaged") ? std::string("damaged") : currTriggerName;
    if (s->state() && s->skeletonDataAsset() && s->skeletonDataAsset()->FindAnimation(name)) {
      s->state()->SetAnimation(0, name, true);
    } else if (s->state()) {
      engine::Log::warning("AnimationControll " + sceneObject()->name() + ": the skeleton has no animation '" +
                           name + "'");
    }
    s->Update(0);
  }
}

void AnimationControll::AnimationEvent(const std::string& eventName, const std::string& argument) {
  auto it = eventList.find(eventName);
  if (it == eventList.end() || !it->second) return;
  auto handler = it->second;
  handler(argument);
}

void AnimationControll::Update_Spine() {
  CharacterAtlas* atlas = CharacterAtlas::current();
  if (!atlas) return;
  CharacterAtlas::Render render;
  if (!atlas->GetRender(renderId, render) || !render.rt) return;
  if (!cMaterial) return;
  cMaterial->SetTexture("_MainTex", render.rt);
  if (!cMaterial->HasProperty("_MainTex")) {
    engine::Log::error("材质球的shader没有_MainTex属性 " + cMaterial->name());
    return;
  }
  cMaterial->SetTextureOffset("_MainTex", engine::Vector2(render.offsetX, render.offsetY));
  cMaterial->SetTextureScale("_MainTex", engine::Vector2(render.tilingX, render.tilingY));
}

void AnimationControll::SetOffsetFloor() {
  if (!planeBodyBone || !isUseConstFloor) return;
  const float degrees = planeBodyBone->eulerAngles().x;
  const float a = std::cos(degrees * 3.14159265358979f / 180.0f);
  engine::Transform* self = transform();
  engine::Vector3 p = self->localPosition();
  p.y = -(a * (offsetFloor + offsetFloorEx) * self->localScale().y);
  self->setLocalPosition(p);
}

float AnimationControll::GetClipDuration(const std::string& triggerName) const {
  auto it = actionsTime.find(triggerName);
  return it == actionsTime.end() ? 0.0f : it->second.length;
}

int AnimationControll::GetAllAttackPoints(int n) const {
  auto it = attackData.find(n);
  return it == attackData.end() ? 0 : it->second.nAttackPoints;
}

float AnimationControll::GetFirstAttackShakeTime(int n) const {
  auto it = attackData.find(n);
  return it == attackData.end() ? 100.0f : it->second.fFirstAttackTime;
}

float AnimationControll::GetLastAttackShakeTime(int n) const {
  auto it = attackData.find(n);
  return it == attackData.end() ? 0.0f : it->second.fLastAttackTime;
}

std::string AnimationControll::GetDamageTriggerName(int index) const {
  if (index >= 0 && index < static_cast<int>(damagedInfo.size())) return damagedInfo[static_cast<size_t>(index)]._name;
  const std::string spineName = SpineObj ? SpineObj->name() : std::string();
  engine::Log::error("这不是系统报错!!!! " + spineName + " 第" + std::to_string(static_cast<int64_t>(index) + 1) + "个 DamageTrigger Not Exist ");
  return "damaged@1";
}

float AnimationControll::GetDamageLength(int used) const {
  if (used < 0 || used >= static_cast<int>(damagedInfo.size())) return 0;
  return damagedInfo[static_cast<size_t>(used)]._length;
}

float AnimationControll::GetDamagedActionLength() {
  engine::Animator* a = Animator();
  if (!a || !a->runtimeAnimatorController()) return -1;
  for (const auto& c : a->runtimeAnimatorController()->animationClips()) {
    if (contains(c->name(), damageUsedTriggerName)) return c->length();
  }
  return -1;
}

void AnimationControll::SetColor(const engine::Color& color, float speed) {
  const float f = std::fabs(static_cast<float>(std::sin(engine::Time::realtimeSinceStartup() * speed)));
  const engine::Color w = engine::Color::white();
  const engine::Color c(w.r + (color.r - w.r) * f, w.g + (color.g - w.g) * f, w.b + (color.b - w.b) * f,
                        w.a + (color.a - w.a) * f);
  orvel::MyExtensions::SetChildColor(sceneObject(), c, "_Color");
}

void AnimationControll::SetAddColor(const engine::Color& color) {
  orvel::MyExtensions::SetChildColor(sceneObject(), color, "_AddColor");
}

engine::Vector3 AnimationControll::GetSpineAttack(const std::string& boneName) {
  const engine::Vector3 none(999, 0, 0);
  engine::SkeletonAnimation* s = spine.get();
  CharacterAtlas* atlas = CharacterAtlas::current();
  if (!s || !s->skeleton() || !atlas) return none;
  engine::Bone* bone = s->skeleton()->FindBone(boneName);
  engine::Camera* cam = atlas->camera();
  CharacterAtlas::Render render;
  if (!bone || !cam || !atlas->GetRender(renderId, render)) return none;
  engine::Transform* st = s->transform();
  const engine::Vector3 p =
      engine::Vector3(bone->worldX * st->localScale().x, bone->worldY * st->localScale().y, 0) + st->position();
  const engine::Vector3 q = cam->transform()->InverseTransformPoint(p);
  const float o = cam->orthographicSize();
  const engine::Vector3 v(-q.x / o * 0.5f + render.offsetX, q.y / o * 0.5f - render.offsetY, 0);
  return engine::Vector3(0.5f, -0.5f, 0) + engine::Vector3((v.x - 0.5f) / render.tilingX, (v.y + 0.5f) / render.tilingY, 0);
}

void AnimationControll::clear() {
  initFinish = false;
  leftTime = 0;
  allMaterials.clear();
  eventList.clear();
  cMaterial.reset();
  animationCallBack = nullptr;
  callBack = nullptr;
  if (engine::SkeletonAnimation* s = spine.get()) {
    if (CharacterAtlas* atlas = CharacterAtlas::current()) atlas->Remove(renderId);
    renderId = -1;
    engine::Object::DestroyImmediate(s->sceneObject());
  }
  spine = nullptr;
}

void AnimationControll::OnClear(engine::SceneObject*) { clear(); }

void AnimationControll::onDestroy() {
  if (spine) {
    if (CharacterAtlas* atlas = CharacterAtlas::current()) atlas->Remove(renderId);
    renderId = -1;
  }
}
