#include "battle/register_animation_controll.h"

#include <fstream>
#include <sstream>

#include "battle/animation_controll.h"
#include "battle/skeleton_skins.h"
#include "engine/content/resources.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;
using AC = AnimationControll;

namespace {

std::shared_ptr<engine::Object> loadText(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto asset = std::make_shared<TextAsset>(text.str());
  asset->setName(file.stem().string());
  return asset;
}

}  // namespace

void registerAnimationControllTypes(engine::meta::Registry& r) {
  ClassBuilder<TextAsset, engine::Object>(r, "TextAsset")
      .constructor<>()
      .constructor<std::string>({arg("text")})
      .property("text", &TextAsset::text, &TextAsset::setText);
  engine::content::Resources::registerLoader(".txt", loadText);
  engine::content::Resources::registerLoader(".bytes", loadText);

  ClassBuilder<AC::AnimationData>(r, "AnimationControll.AnimationData")
      .constructor()
      .field("_animaName", &AC::AnimationData::_animaName)
      .field("_repeat", &AC::AnimationData::_repeat)
      .field("_callBack", &AC::AnimationData::_callBack)
      .field("_animationCount", &AC::AnimationData::_animationCount)
      .field("_onStart", &AC::AnimationData::_onStart);
  ClassBuilder<AC::DamageAnimationInfo>(r, "AnimationControll.DamageAnimationInfo")
      .constructor()
      .field("_name", &AC::DamageAnimationInfo::_name)
      .field("_length", &AC::DamageAnimationInfo::_length);
  ClassBuilder<AC::ActionData>(r, "AnimationControll.ActionData")
      .constructor()
      .field("condition", &AC::ActionData::condition)
      .field("clipName", &AC::ActionData::clipName);
  ClassBuilder<AC::ActionInfo>(r, "AnimationControll.ActionInfo").constructor().field("data", &AC::ActionInfo::data);
  ClassBuilder<AC::ActionClip>(r, "AnimationControll.ActionClip")
      .constructor()
      .field("clipName", &AC::ActionClip::clipName)
      .field("length", &AC::ActionClip::length);
  ClassBuilder<AC::AttackActionData>(r, "AnimationControll.AttackActionData")
      .constructor()
      .field("nAttackPoints", &AC::AttackActionData::nAttackPoints)
      .field("fFirstAttackTime", &AC::AttackActionData::fFirstAttackTime)
      .field("fLastAttackTime", &AC::AttackActionData::fLastAttackTime);

  ClassBuilder<AC, engine::Behaviour> b(r, "AnimationControll");
  b.field("SpineObj", &AC::SpineObj)
      .field("spine", &AC::spine)
      .field("size", &AC::size)
      .field("pivotX", &AC::pivotX)
      .field("pivotY", &AC::pivotY)
      .field("offsetX", &AC::offsetX)
      .field("high", &AC::high)
      .field("offsetFloor", &AC::offsetFloor)
      .field("offsetFloorEx", &AC::offsetFloorEx)
      .field("isUseConstFloor", &AC::isUseConstFloor)
      .field("otherPartPath", &AC::otherPartPath)
      .field("actionInfo", &AC::actionInfo)
      .field("damagedAnima", &AC::damagedAnima)
      .field("damagedAnima_", &AC::damagedAnima_)
      .field("animationCallBack", &AC::animationCallBack)
      .field("initFinish", &AC::initFinish)
      .field("currTriggerName", &AC::currTriggerName)
      .field("needFroze", &AC::needFroze)
      .field("leftTime", &AC::leftTime)
      .field("updateTime", &AC::updateTime)
      .field("damageUsedTriggerName", &AC::damageUsedTriggerName)
      .field("blinkTime", &AC::blinkTime)
      .field("resumeTime", &AC::resumeTime)
      .field("renderId", &AC::renderId)
      .property("Pause", &AC::Pause, &AC::setPause)
      .property("Speed", &AC::Speed, &AC::setSpeed)
      .property("Animator", [](AC& c) { return c.Animator(); })
      .method("InitData", &AC::InitData)
      .method("Init", &AC::Init, {arg("dFunc")})
      .method("SetAnimation", &AC::SetAnimation,
              {arg("animaName"), arg("repeat", false), arg("callBack", Value()), arg("animationCount", 0),
               arg("onStart", Value())})
      .method("SetAnimationImm", &AC::SetAnimationImm, {arg("animaName"), arg("repeat", false), arg("callBack", Value())})
      .method("AnimationUpdate", &AC::AnimationUpdate, {arg("deltaTime"), arg("speed", true)})
      .method("UpdateAnim", &AC::UpdateAnim, {arg("time"), arg("speed", true)})
      .method("Update_Spine", &AC::Update_Spine)
      .method("SetSpeed", &AC::SetSpeed, {arg("speed")})
      .method("FrozeAnima", &AC::FrozeAnima, {arg("b")})
      .method("SetOffsetFloor", &AC::SetOffsetFloor)
      .method("GetCurrAnima", &AC::GetCurrAnima)
      .method("GetCurrentName", &AC::GetCurrentName)
      .method("GetCurrentTriggerName", [](AC& c) { return c.GetCurrentTriggerName(); })
      .method("IsIdle", &AC::IsIdle)
      .method("GetIdleName", [](AC&) { return AC::GetIdleName(); })
      .method("IsDead", &AC::IsDead)
      .method("GetDeadName", [](AC&) { return AC::GetDeadName(); })
      .method("GetClipDuration", &AC::GetClipDuration, {arg("triggerName")})
      .method("GetState", &AC::GetState, {arg("name")})
      .method("GetAllMaterails", [](AC& c) { return c.GetAllMaterails(); })
      .method("GetBlinkTime", &AC::GetBlinkTime)
      .method("GetResumeTime", &AC::GetResumeTime)
      .method("GetAllAttackPoints", &AC::GetAllAttackPoints, {arg("nAttackIndex")})
      .method("GetFirstAttackShakeTime", &AC::GetFirstAttackShakeTime, {arg("nAttackIndex")})
      .method("GetLastAttackShakeTime", &AC::GetLastAttackShakeTime, {arg("nAttackIndex")})
      .method("GetDamageTriggerName", &AC::GetDamageTriggerName, {arg("index")})
      .method("SetDamageUsedTriggerName", &AC::SetDamageUsedTriggerName, {arg("usedTriggerName")})
      .method("GetDamageLength", &AC::GetDamageLength, {arg("used")})
      .method("GetDamagedActionLength", &AC::GetDamagedActionLength)
      .method("SetColor", &AC::SetColor, {arg("color"), arg("speed")})
      .method("SetAddColor", &AC::SetAddColor, {arg("color")})
      .method("GetSpineAttack", &AC::GetSpineAttack, {arg("boneName")})
      .method("RegisterFinishAct", &AC::RegisterFinishAct, {arg("registerAct")})
      .method("clear", &AC::clear)
      .method("OnClear", &AC::OnClear, {arg("obj")});
  // The animator clips' events arrive by name.
  for (const char* name : {"Damage_Point", "attack_point", "Damage2_Point", "attack2_point", "buff_Point"}) {
    const std::string eventName = name;
    b.method(eventName, [eventName](AC& c, std::string argument) { c.AnimationEvent(eventName, argument); },
             {arg("param")});
  }
  b.component();

  ClassBuilder<SkeletonAnimationSkins, engine::Behaviour>(r, "SkeletonAnimationSkins")
      .method("hasSkin", &SkeletonAnimationSkins::hasSkin, {arg("skin")})
      .method("setSkin", &SkeletonAnimationSkins::setSkin, {arg("skin")})
      .method("hasAttachment", &SkeletonAnimationSkins::hasAttachment, {arg("skin"), arg("slot"), arg("name")})
      .method("setAttachment", &SkeletonAnimationSkins::setAttachment, {arg("slot"), arg("name")})
      .component();
}

}  // namespace orvel
