#include "render/register_types.h"

#include "engine/meta/builder.h"
#include "host/register_types.h"
#include "render/change_spine_slot.h"
#include "render/color_contrast.h"
#include "render/material_helpers.h"
#include "render/post_process.h"
#include "render/shaders.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

namespace {

void registerPostProcess(engine::meta::Registry& r) {
  ClassBuilder<PostProcessBase, engine::Behaviour>(r, "PostProcessBase")
      .method("Close", &PostProcessBase::Close)
      .method("Free", &PostProcessBase::Free);
  ClassBuilder<OutlinePostProcess, PostProcessBase>(r, "OutlinePostProcess")
      .field("drawOccupied", &OutlinePostProcess::drawOccupied)
      .field("targetShader", &OutlinePostProcess::targetShader)
      .field("outlineColor", &OutlinePostProcess::outlineColor)
      .field("maskColor", &OutlinePostProcess::maskColor)
      .field("outlineWidth", &OutlinePostProcess::outlineWidth)
      .field("iterations", &OutlinePostProcess::iterations)
      .field("gradient", &OutlinePostProcess::gradient)
      .component();
  ClassBuilder<OutLinePP, PostProcessBase>(r, "OutLinePP")
      .field("outlineCamera", &OutLinePP::outlineCamera)
      .field("iterations", &OutLinePP::iterations)
      .field("isRun", &OutLinePP::isRun)
      .field("Spread", &OutLinePP::Spread)
      .component();
  ClassBuilder<InversePP, PostProcessBase>(r, "InversePP")
      .field("shader", &InversePP::shader)
      .field("mat", &InversePP::mat)
      .field("isRun", &InversePP::isRun)
      .component();
  ClassBuilder<PostProcess, engine::Behaviour>(r, "PostProcess")
      .field("shader", &PostProcess::shader)
      .field("mat", &PostProcess::mat)
      .field("isRun", &PostProcess::isRun)
      .method("Open", &PostProcess::Open)
      .method("Close", &PostProcess::Close)
      .method("Free", &PostProcess::Free)
      .component();
  ClassBuilder<LutImageEffect, engine::Behaviour>(r, "LutImageEffect")
      .field("blenderFactor", &LutImageEffect::blenderFactor)
      .field("lerpFactor", &LutImageEffect::lerpFactor)
      .field("colorMaterial", &LutImageEffect::colorMaterial)
      .field("shader", &LutImageEffect::shader)
      .field("lutTexture", &LutImageEffect::lutTexture)
      .field("lutTextureNext", &LutImageEffect::lutTextureNext)
      .component();

  using M = PostProcessMgr;
  registerMonoSingleton<M>(r, "PostProcessMgr");
  ClassBuilder<M, MonoSingleton<M>> b(r, "PostProcessMgr");
  b.enumeration<M::TimePoint>("TimePoint", {{"onBattle", 0}})
      .enumeration<M::resultType>("resultType", {{"inverse", 0}, {"outline", 1}})
      .staticProperty("Instance", singletonInstance<M>())
      .field("supports", &M::supports)
      .field("tp", &M::tp)
      .property("pp", &M::pp)
      .method("Open", &M::Open, {arg("rt")})
      .method("OpenForLua", &M::OpenForLua, {arg("type")})
      .method("Close", &M::Close, {arg("rt", M::resultType::inverse)})
      .method("Free", &M::Free)
      .method("SetTimePoint", &M::SetTimePoint, {arg("timePoint")})
      .component();
}


void registerHelpers(engine::meta::Registry& r) {
  {
    using H = MaterialHelp;
    ClassBuilder<H, engine::Behaviour> b(r, "MaterialHelp");
    b.field("propertyNames", &H::propertyNames)
        .field("types", &H::types)
        .field("image", &H::image)
        .field("shader", &H::shader)
        .field("MaxProperty", &H::MaxProperty)
        .field("MaxControlType", &H::MaxControlType);
#define ORVEL_SLOT(n) b.field("float" #n, &H::float##n).field("color" #n, &H::color##n).field("Vector4" #n, &H::Vector4##n);
    ORVEL_SLOT(1) ORVEL_SLOT(2) ORVEL_SLOT(3) ORVEL_SLOT(4) ORVEL_SLOT(5) ORVEL_SLOT(6) ORVEL_SLOT(7) ORVEL_SLOT(8)
    ORVEL_SLOT(9)
#undef ORVEL_SLOT
    b.method("GetColor", &H::GetColor, {arg("index")})
        .method("SetColor", &H::SetColor, {arg("index"), arg("color")})
        .method("GetFloat", &H::GetFloat, {arg("index")})
        .method("SetFloat", &H::SetFloat, {arg("index"), arg("value")})
        .method("GetVector4", &H::GetVector4, {arg("index")})
        .method("SetVector4", &H::SetVector4, {arg("index"), arg("value")})
        .component();
  }
  ClassBuilder<MaterialColor, engine::Behaviour>(r, "MaterialColor")
      .field("shaderColorName", &MaterialColor::shaderColorName)
      .field("inited", &MaterialColor::inited)
      .field("material", &MaterialColor::material)
      .field("color", &MaterialColor::color)
      .property("Color", &MaterialColor::Color, &MaterialColor::setColor)
      .component();

  using W = MapWorldChange;
  ClassBuilder<W::MapWorldData>(r, "MapWorldChange.MapWorldData")
      .constructor<>()
      .field("skyTexture", &W::MapWorldData::skyTexture)
      .field("earthTexture", &W::MapWorldData::earthTexture)
      .field("curve", &W::MapWorldData::curve)
      .field("speed", &W::MapWorldData::speed)
      .field("isNight", &W::MapWorldData::isNight);
  ClassBuilder<MapMatChange, engine::Behaviour>(r, "MapMatChange")
      .field("mapClickRoot", &MapMatChange::mapClickRoot)
      .field("Map_world", &MapMatChange::Map_world)
      .field("Sun", &MapMatChange::Sun)
      .field("vectorValue", &MapMatChange::vectorValue)
      .field("vector3", &MapMatChange::vector3)
      .field("mats", &MapMatChange::mats)
      .property("curves",
                [](const MapMatChange& m) {
                  std::vector<engine::Component*> out;
                  for (const auto& c : m.curves) {
                    if (c) out.push_back(c.get());
                  }
                  return out;
                })
      .field("value", &MapMatChange::value)
      .field("isInit", &MapMatChange::isInit)
      .field("mapWorldChange", &MapMatChange::mapWorldChange)
      .method("Init", &MapMatChange::Init)
      .method("ChangeMats", &MapMatChange::ChangeMats, {arg("value")})
      .method("SetSun", &MapMatChange::SetSun, {arg("active")})
      .method("SetSunEffect", &MapMatChange::SetSunEffect, {arg("value")})
      .method("SetNowTime", &MapMatChange::SetNowTime, {arg("id"), arg("time")})
      .method("ChangeMapWorldValue", &MapMatChange::ChangeMapWorldValue, {arg("index"), arg("speed")})
      .component();
  ClassBuilder<W, engine::Behaviour>(r, "MapWorldChange")
      .field("skyBoxRender", &W::skyBoxRender)
      .field("effect", &W::effect)
      .field("CurSpeed", &W::CurSpeed)
      .field("curves_Speed", &W::curves_Speed)
      .field("remainTime", &W::remainTime)
      .field("index", &W::index)
      .field("mapMatChange", &W::mapMatChange)
      .method("CleanCurves", &W::CleanCurves)
      .method("AddMapWorldValue", &W::AddMapWorldValue,
              {arg("skyTexture"), arg("earthTexture"), arg("curve"), arg("speed")})
      .method("SetNowTime", &W::SetNowTime, {arg("id"), arg("time")})
      .method("ChangeMapWorldValue", &W::ChangeMapWorldValue, {arg("index"), arg("speed")})
      .component();

  ClassBuilder<SkinSwitchControl, engine::Behaviour>(r, "SkinSwitchControl")
      .method("ChangeSkin",
              [](SkinSwitchControl& s, const std::string& name) -> engine::meta::Value {
                std::string skin = s.ChangeSkin(name);
                return skin.empty() ? engine::meta::Value() : engine::meta::Value(skin);
              },
              {arg("skinName")})
      .method("ChangePart", &SkinSwitchControl::ChangePart, {arg("slotName"), arg("slotPart")})
      .component();

  ClassBuilder<ChangeSpineSlot, engine::Behaviour>(r, "ChangeSpineSlot")
      .method("ChangeSlotWithSpriteName", &ChangeSpineSlot::ChangeSlotWithSpriteName,
              {arg("skin"), arg("slotname"), arg("texture"), arg("needMirror")})
      .component();
}

}  // namespace

void registerRenderServiceTypes(engine::meta::Registry& r) {
  registerRenderShaders();
  registerPostProcess(r);
  registerHelpers(r);
}

void registerColorContrastTypes(engine::meta::Registry& r) {
  ClassBuilder<ColorContrast, UIEffectShow>(r, "ColorContrast")
      .field("time", &ColorContrast::time)
      .field("ease", &ColorContrast::ease)
      .field("downValue", &ColorContrast::downValue)
      .method("OnDown", &ColorContrast::OnDown)
      .method("OnUp", &ColorContrast::OnUp)
      .method("SetShowState", &ColorContrast::SetShowState, {arg("isShow")})
      .component();
}

}  // namespace orvel
