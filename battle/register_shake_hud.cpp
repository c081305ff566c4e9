#include "battle/register_shake_hud.h"

#include "battle/head_ui.h"
#include "battle/hud_text_entry.h"
#include "battle/shake_manager.h"
#include "battle/ui_follow_target.h"
#include "battle/unit_tap.h"
#include "engine/core/log.h"
#include "engine/meta/convert.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "host/register_types.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;

void registerShakeHudTypes(engine::meta::Registry& r) {
  engine::meta::enumeration<ShakeType>(r, "ShakeType",
                                       {{"none", 0}, {"timeSlow", 1}, {"fix", 2}, {"amplitudeSlow", 3}});
  registerMonoSingleton<ShakeManager>(r, "ShakeManager");
  ClassBuilder<ShakeManager, MonoSingleton<ShakeManager>>(r, "ShakeManager")
      .staticProperty("Instance", singletonInstance<ShakeManager>())
      .method("SetShake", &ShakeManager::SetShake,
              {arg("ts"), arg("angle"), arg("amplitude"), arg("shakeCount"), arg("shakeTime"), arg("dir"), arg("type"),
               arg("isRandom")})
      .method("Shake", &ShakeManager::Shake, {arg("time")})
      .property("isShaking", &ShakeManager::isShaking)
      .property("CanShake", &ShakeManager::CanShake, &ShakeManager::setCanShake)
      .method("clear", &ShakeManager::clear)
      .component();

  ClassBuilder<UUIFollowTarget, engine::Behaviour>(r, "UUIFollowTarget")
      .field("target", &UUIFollowTarget::target)
      .field("targetCamera", &UUIFollowTarget::targetCamera)
      .field("uiCamera", &UUIFollowTarget::uiCamera)
      .field("ui", &UUIFollowTarget::ui)
      .field("canvas", &UUIFollowTarget::canvas)
      .field("destroyUIWhenTargetDestroy", &UUIFollowTarget::destroyUIWhenTargetDestroy)
      .field("changeScaleForDistance", &UUIFollowTarget::changeScaleForDistance)
      .field("justCreateFollow", &UUIFollowTarget::justCreateFollow)
      .field("isShakingStop", &UUIFollowTarget::isShakingStop)
      .method("Init", &UUIFollowTarget::Init)
      .component();

  // The bar template's own component: content files set it, the scripts go through UHeadUI.
  ClassBuilder<UHeadUIEntry, engine::Behaviour>(r, "UHeadUIEntry")
      .field("hp", &UHeadUIEntry::hp)
      .field("mp", &UHeadUIEntry::mp)
      .method("HpChange", &UHeadUIEntry::HpChange, {arg("percent")})
      .method("MpChange", &UHeadUIEntry::MpChange, {arg("percent")})
      .component();
  ClassBuilder<UHeadUI, engine::Behaviour>(r, "UHeadUI")
      .field("headUIPrefab", &UHeadUI::headUIPrefab)
      .field("uiRootName", &UHeadUI::uiRootName)
      .field("target", &UHeadUI::target)
      .field("sceneCamera", &UHeadUI::sceneCamera)
      .field("hudCamera", &UHeadUI::hudCamera)
      .field("sceneCanvas", &UHeadUI::sceneCanvas)
      .field("sceneRoot", &UHeadUI::sceneRoot)
      .field("headParent", &UHeadUI::headParent)
      .field("head", &UHeadUI::head)
      .method("Init", &UHeadUI::Init)
      .method("HpChange", &UHeadUI::HpChange, {arg("percent")})
      .method("MpChange", &UHeadUI::MpChange, {arg("percent")})
      .method("DestroyHeadUI", &UHeadUI::DestroyHeadUI)
      .component();

  using H = UHudTextEntryCurves;
  ClassBuilder<H, engine::Behaviour>(r, "UHudTextEntryCurves")
      .field("imageTop", &H::imageTop)
      .field("imageFront", &H::imageFront)
      .field("LayoutRoot", &H::LayoutRoot)
      .field("obj", &H::obj)
      .field("textParent", &H::textParent)
      .field("HudTextPath", &H::HudTextPath)
      .field("offsetCurveX", &H::offsetCurveX)
      .field("offsetCurveY", &H::offsetCurveY)
      .field("alphaCurve", &H::alphaCurve)
      .field("scaleCurve", &H::scaleCurve)
      .field("curvesCrite", &H::curvesCrite)
      .field("onDelete", &H::onDelete)
      .field("hudCamera", &H::hudCamera)
      .field("starttime", &H::starttime)
      .field("speed", &H::speed)
      .field("scaleRatio", &H::scaleRatio)
      .field("xRatio", &H::xRatio)
      .field("yRatio", &H::yRatio)
      .field("alphaRatio", &H::alphaRatio)
      .field("canDestroy", &H::canDestroy)
      .field("isEntryDelete", &H::isEntryDelete)
      .field("hudNodeDeltaX", &H::hudNodeDeltaX)
      .field("hudNodeDeltaY", &H::hudNodeDeltaY)
      .field("hudImageDeltaY", &H::hudImageDeltaY)
      .field("timeScale", &H::timeScale)
      .field("scaleCounter", &H::scaleCounter)
      .field("clearScaleDeltaTime", &H::clearScaleDeltaTime)
      .field("TextHeight", &H::TextHeight)
      .field("imageYOffset", &H::imageYOffset)
      .field("imageHeight", &H::imageHeight)
      .field("imageWidth", &H::imageWidth)
      .method("SetType", &H::SetType, {arg("value")})
      .method("SetCustomText", &H::SetCustomText,
              {arg("txt"), arg("font"), arg("size"), arg("numIndex"), arg("basePosX"), arg("basePosY"), arg("sprite"),
               arg("spriteFront"), arg("obj")})
      .method("SetCustomStrText", &H::SetCustomStrText,
              {arg("str"), arg("color"), arg("size"), arg("basePosX"), arg("basePosY"), arg("numIndex"), arg("obj")})
      .method("SetCustomImage", &H::SetCustomImage,
              {arg("sprite"), arg("size"), arg("basePosX"), arg("basePosY"), arg("numIndex")})
      .method("setObjActive", &H::setObjActive, {arg("active")})
      .method("setObjSiblingIndex", &H::setObjSiblingIndex, {arg("index")})
      .method("GetEndTime", &H::GetEndTime, {arg("curveIndex")})
      .method("SetCurveKayframe", &H::SetCurveKayframe, {arg("curveIndex"), arg("time"), arg("value")})
      .component();

  ClassBuilder<UnitTapEvent>(r, "UnitTapEvent")
      .constructor<>()
      .method("AddListener",
              [](UnitTapEvent& e, const Value& fn) {
                UnitTapEvent::Fn f;
                std::string error;
                const auto* h = fn.as<std::shared_ptr<engine::meta::HandlerAccess>>();
                if (!h || !*h || !engine::meta::Convert<UnitTapEvent::Fn>::from(fn, f, &error)) {
                  engine::Log::error("UnitTapEvent.AddListener: a function is needed");
                  return;
                }
                e.AddListener(std::move(f), *h);
              },
              {arg("call")})
      .method("RemoveListener",
              [](UnitTapEvent& e, const Value& fn) {
                if (const auto* h = fn.as<std::shared_ptr<engine::meta::HandlerAccess>>()) e.RemoveListener(*h);
              },
              {arg("call")})
      .method("RemoveAllListeners", &UnitTapEvent::RemoveAllListeners)
      .method("Invoke", [](UnitTapEvent& e, float a, float b) { e.Invoke(a, b); }, {arg("arg0"), arg("arg1")})
      .property("listenerCount", &UnitTapEvent::listenerCount);
  ClassBuilder<UnitTapSender, engine::Behaviour>(r, "UnitTapSender")
      .property("tapClickEvent", [](const UnitTapSender& s) { return s.tapClickEvent; })
      .property("tapDownEvent", [](const UnitTapSender& s) { return s.tapDownEvent; })
      .property("tapBeginEvent", [](const UnitTapSender& s) { return s.tapBeginEvent; })
      .property("tapUpdateEvent", [](const UnitTapSender& s) { return s.tapUpdateEvent; })
      .property("tapFinishedEvent", [](const UnitTapSender& s) { return s.tapFinishedEvent; })
      .method("GetEventState", &UnitTapSender::GetEventState)
      .component();
}

}  // namespace orvel
