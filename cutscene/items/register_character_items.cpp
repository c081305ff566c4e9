#include "cutscene/items/register_character_items.h"

#include "cutscene/items/character_items.h"
#include "cutscene/items/character_revert.h"
#include "cutscene/runtime/item_registration.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using VOvuvevuz::RevertMode;

namespace {

template <class T>
void animationItem(engine::meta::Registry& r, const char* name) {
  ClassBuilder<T, VOvuvevuz::VOvuvevuzActorAction> b(r, name);
  VOvuvevuz::registerRevertable(b);
  b.field("animationName", &T::animationName)
      .field("bLoop", &T::bLoop)
      .field("spineDurantion", &T::spineDurantion)
      .field("animator", &T::animator)
      .field("preTime", &T::preTime)
      .method("getRealDuration", &T::getRealDuration)
      .method("Trigger", [](T& t, engine::SceneObject* actor) { t.Trigger(actor); }, {arg("actor")})
      .method("UpdateTime", [](T& t, engine::SceneObject* actor, float time, float dt) { t.UpdateTime(actor, time, dt); },
              {arg("actor"), arg("time"), arg("deltaTime")})
      .method("End", [](T& t, engine::SceneObject* actor) { t.End(actor); }, {arg("actor")})
      .method("SetTime", [](T& t, engine::SceneObject* actor, float time, float dt) { t.SetTime(actor, time, dt); },
              {arg("actor"), arg("time"), arg("deltaTime")})
      .method("ReverseEnd", [](T& t, engine::SceneObject* actor) { t.ReverseEnd(actor); }, {arg("actor")});
  if constexpr (std::is_same_v<T, CharacterAnimationChangeEvent>) {
    b.method("setAnimationName", [](T& t, std::string n) { t.setAnimationName(n); }, {arg("name")})
        .method("setSpineDuration", [](T& t, float s) { t.setSpineDuration(s); }, {arg("seconds")});
  } else {
    b.method("setAnimationName", [](T& t, std::string n) { t.setAnimationName(n); }, {arg("name")})
        .method("setSpineDuration", [](T& t) { t.setSpineDuration(); });
  }
  b.component();
}

}  // namespace

void registerCharacterItemTypes(engine::meta::Registry& r) {
  animationItem<CharacterAnimationChangeEvent>(r, "CharacterAnimationChangeEvent");
  animationItem<SpineAnimationChangeEvent>(r, "SpineAnimationChangeEvent");
  animationItem<SpineAnimationChangeFixEvent>(r, "SpineAnimationChangeFixEvent");
  {
    ClassBuilder<SetAttackIdleEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "SetAttackIdleEvent");
    VOvuvevuz::registerRevertable(b);
    b.method("Trigger", [](SetAttackIdleEvent& e) { e.Trigger(); }).component();
  }
  {
    ClassBuilder<CharacterMoveEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "CharacterMoveEvent");
    VOvuvevuz::registerRevertable(b);
    b.field("moveAttack", &CharacterMoveEvent::moveAttack)
        .field("moveTo", &CharacterMoveEvent::moveTo)
        .field("node", &CharacterMoveEvent::node)
        .field("isTriggered", &CharacterMoveEvent::isTriggered)
        .method("Trigger", [](CharacterMoveEvent& e) { e.Trigger(); })
        .component();
  }
  {
    ClassBuilder<CovertEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "CovertEvent");
    VOvuvevuz::registerRevertable(b);
    b.method("Trigger", [](CovertEvent& e) { e.Trigger(); }).component();
  }
  ClassBuilder<DamageStartEvent, VOvuvevuz::VOvuvevuzGlobalEvent>(r, "DamageStartEvent")
      .field("percent", &DamageStartEvent::percent)
      .method("Trigger", [](DamageStartEvent& e) { e.Trigger(); })
      .component();
  ClassBuilder<DeadStartEvent, VOvuvevuz::VOvuvevuzGlobalEvent>(r, "DeadStartEvent")
      .method("Trigger", [](DeadStartEvent& e) { e.Trigger(); })
      .component();

  using CR = CharactorRevertEvent;
  engine::meta::enumeration<CR::RevertType>(
      r, "CharactorRevertEvent.RevertType",
      {{"Attack", 0}, {"AttackOther", 1}, {"Attacked1", 2}, {"Attacked2", 3}, {"Attacked3", 4}, {"Attacked4", 5},
       {"Attacked5", 6}, {"AttackedOther", 7}, {"Attacked", 8}, {"AttackAndAttacked", 9}, {"ALL", 10}});
  engine::meta::enumeration<CR::EffectRevertType>(
      r, "CharactorRevertEvent.EffectRevertType",
      {{"Attack", 0}, {"AttackOther", 1}, {"Attacked1", 2}, {"Attacked2", 3}, {"Attacked3", 4}, {"Attacked4", 5},
       {"Attacked5", 6}, {"AttackedOther", 7}, {"Attacked", 8}, {"AttackAndAttacked", 9}, {"Global", 10},
       {"ALL", 11}});
  engine::meta::enumeration<CR::RevertEditorType>(r, "CharactorRevertEvent.RevertEditorType",
                                                  {{"ALL", 0}, {"Player", 1}, {"Effect", 2}});
  ClassBuilder<CR, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "CharactorRevertEvent");
  VOvuvevuz::registerRevertable(b);
  b.field("revertNodeActive", &CR::revertNodeActive)
      .field("revertNodeVisible", &CR::revertNodeVisible)
      .field("revertEffectNode", &CR::revertEffectNode)
      .field("revertAttackNode", &CR::revertAttackNode)
      .field("revertEditorNode", &CR::revertEditorNode)
      .field("revertAction", &CR::revertAction)
      .field("revertBuild", &CR::revertBuild)
      .field("deleteAnimation", &CR::deleteAnimation)
      .field("revertNodeActiveType", &CR::revertNodeActiveType)
      .field("revertNodeVisibleType", &CR::revertNodeVisibleType)
      .field("revertEffectNodeType", &CR::revertEffectNodeType)
      .field("revertEditorNodeType", &CR::revertEditorNodeType)
      .field("revertEditorType", &CR::revertEditorType)
      .field("revertActionType", &CR::revertActionType)
      .field("isTriggered", &CR::isTriggered)
      .method("Trigger", [](CR& e) { e.Trigger(); })
      .component();
}

}  // namespace orvel
