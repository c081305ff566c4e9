#include "battle/register_battle_root.h"

#include <stdexcept>

#include "battle/battle_root.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;

void registerBattleRootTypes(engine::meta::Registry& r) {
  ClassBuilder<BattleRoot::NodeData>(r, "BattleRoot.NodeData")
      .constructor()
      .field("camp", &BattleRoot::NodeData::camp)
      .field("player", &BattleRoot::NodeData::player);

  ClassBuilder<BattleRoot, engine::Behaviour>(r, "BattleRoot")
      .field("CameraX", &BattleRoot::CameraX)
      .field("CameraY", &BattleRoot::CameraY)
      .field("CameraZ", &BattleRoot::CameraZ)
      .field("AniSpeed", &BattleRoot::AniSpeed)
      .field("AnimationStart", &BattleRoot::AnimationStart)
      .field("AnimationFinish", &BattleRoot::AnimationFinish)
      .field("PlayStart", &BattleRoot::PlayStart)
      .field("DamageStart", &BattleRoot::DamageStart)
      .field("DeadStart", &BattleRoot::DeadStart)
      .field("BackToBattleRoot", &BattleRoot::BackToBattleRoot)
      .field("FriendTeamCenter", &BattleRoot::FriendTeamCenter)
      .field("EnemyTeamCenter", &BattleRoot::EnemyTeamCenter)
      .field("mMainCamera", &BattleRoot::mMainCamera)
      .field("CutscenePrefabs", &BattleRoot::CutscenePrefabs)
      .field("cameraOffset", &BattleRoot::cameraOffset)
      .field("maskFadeLerpFactor", &BattleRoot::maskFadeLerpFactor)
      .property(
          "eventFunc", [](BattleRoot& b) { return b.eventFunc ? Value(b.eventFunc) : Value(); },
          [](BattleRoot& b, Value v) {
            if (v.kind() == engine::meta::Kind::Null) {
              b.eventFunc.reset();
            } else if (const auto* h = v.as<std::shared_ptr<engine::meta::HandlerAccess>>()) {
              b.eventFunc = *h;
            } else {
              throw std::invalid_argument("expected a function, got " + engine::meta::describeType(v));
            }
          })
      .property("DATA", &BattleRoot::DATA, &BattleRoot::setDATA)
      .staticProperty("isPlaySkill", &BattleRoot::isPlaySkill)
      .method("StartCutScene", &BattleRoot::StartCutScene, {arg("data"), arg("offset")})
      .method("Pause", &BattleRoot::Pause)
      .method("Resume", &BattleRoot::Resume)
      .method("Next", &BattleRoot::Next)
      .method("StartEvent", &BattleRoot::StartEvent, {arg("eventName"), arg("args")})
      .method("DamageStartEvent", &BattleRoot::DamageStartEvent, {arg("currTime"), arg("percent")})
      .method("DeadStartEvent", &BattleRoot::DeadStartEvent, {arg("currTime")})
      .method("MaskFadeInEvent", &BattleRoot::MaskFadeInEvent,
              {arg("maskColor"), arg("duration"), arg("needInAlpha"), arg("needOutAlpha")})
      .method("PreloadBattleEffect", &BattleRoot::PreloadBattleEffect, {arg("effectPathList"), arg("loaded_cb")})
      .method("clear", &BattleRoot::clear)
      .method("OnDestroy", &BattleRoot::OnDestroy)
      .method("ReSetDuration", &BattleRoot::ReSetDuration, {arg("duration")})
      .component();
}

}  // namespace orvel
