#include "ui/register_layout.h"

#include "engine/ui/selectable.h"
#include "ui/multi_object_toggle.h"

#include "engine/anim/animator.h"
#include "engine/meta/builder.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/scene_anima_ctrl.h"
#include "ui/ui_adaption.h"
#include "ui/scaling.h"
#include "ui/ui_motion.h"
#include "ui/ui_zorder.h"
#include "ui/world_ui_helpers.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

void registerLayoutTypes(engine::meta::Registry& r) {
  engine::meta::enumeration<UIAdaption::AdapteType>(
      r, "UIAdaption.AdapteType", {{"Width", 0}, {"LoginScale", 1}, {"WidthOrHeight", 2}, {"role_bg", 3}});
  ClassBuilder<UIAdaption, engine::Behaviour>(r, "UIAdaption")
      .field("type", &UIAdaption::type)
      .field("scaleWeight", &UIAdaption::scaleWeight)
      .field("autoStretch", &UIAdaption::autoStretch)
      .staticField("defaultScreenSize", &UIAdaption::defaultScreenSize)
      .staticField("iosExScreenSize", &UIAdaption::iosExScreenSize)
      .method("Adapte", &UIAdaption::Adapte)
      .component();

  ClassBuilder<PopVerticalAdaptive, engine::Behaviour>(r, "PopVerticalAdaptive")
      .field("text1", &PopVerticalAdaptive::text1)
      .field("bg", &PopVerticalAdaptive::bg)
      .field("textMaxWidth", &PopVerticalAdaptive::textMaxWidth)
      .field("textMinWidth", &PopVerticalAdaptive::textMinWidth)
      .field("offset", &PopVerticalAdaptive::offset)
      .field("bgOffset", &PopVerticalAdaptive::bgOffset)
      .method("SetText", &PopVerticalAdaptive::SetText, {arg("text")})
      .component();

  using ZNode = UIZOrderForSiblingIndex::ZOrderTargetNode;
  ClassBuilder<ZNode>(r, "UIZOrderForSiblingIndex.ZOrderTargetNode")
      .constructor()
      .field("siblingNode", &ZNode::siblingNode)
      .field("targetNode", &ZNode::targetNode)
      .field("siblingIndex", &ZNode::siblingIndex);
  ClassBuilder<UIZOrderForSiblingIndex, engine::Behaviour>(r, "UIZOrderForSiblingIndex")
      .field("childList", &UIZOrderForSiblingIndex::childList)
      .method("AddFollowTarget", &UIZOrderForSiblingIndex::AddFollowTarget, {arg("child")})
      .method("RemoveFollowTarget", &UIZOrderForSiblingIndex::RemoveFollowTarget, {arg("child")})
      .component();

  ClassBuilder<PosConvertHelper, engine::Behaviour>(r, "PosConvertHelper")
      .field("rect", &PosConvertHelper::rect)
      .field("target", &PosConvertHelper::target)
      .field("targetCamera", &PosConvertHelper::targetCamera)
      .field("canvas", &PosConvertHelper::canvas)
      .field("offset", &PosConvertHelper::offset)
      .method("StartTrace", &PosConvertHelper::StartTrace)
      .component();
  ClassBuilder<CurvePosUpdate, engine::Behaviour>(r, "CurvePosUpdate")
      .field("QOffset", &CurvePosUpdate::QOffset)
      .field("Dist", &CurvePosUpdate::Dist)
      .field("vPos", &CurvePosUpdate::vPos)
      .field("olpPos", &CurvePosUpdate::olpPos)
      .field("offsetValue", &CurvePosUpdate::offsetValue)
      .field("mt", &CurvePosUpdate::mt)
      .method("SetPosition", &CurvePosUpdate::SetPosition, {arg("x"), arg("y"), arg("z")})
      .method("DoUpdate", &CurvePosUpdate::DoUpdate)
      .component();

  ClassBuilder<UIFarNearOffset, engine::Behaviour>(r, "UIFarNearOffset")
      .field("targetCamera", &UIFarNearOffset::targetCamera)
      .field("cameraFix", &UIFarNearOffset::cameraFix)
      .field("oldCameraPosition", &UIFarNearOffset::oldCameraPosition)
      .component();

  engine::meta::enumeration<UIImageMove2::MoveDirection>(r, "UIImageMove2.MoveDirection",
                                                          {{"Left", 0}, {"Right", 1}, {"Up", 2}, {"Down", 3}});
  ClassBuilder<UIImageMove2, engine::Behaviour>(r, "UIImageMove2")
      .field("moveDir", &UIImageMove2::moveDir)
      .field("left", &UIImageMove2::left)
      .field("right", &UIImageMove2::right)
      .field("up", &UIImageMove2::up)
      .field("down", &UIImageMove2::down)
      .field("speed", &UIImageMove2::speed)
      .component();

  ClassBuilder<UIFillAmountChangeEffect, engine::Behaviour>(r, "UIFillAmountChangeEffect")
      .field("img", &UIFillAmountChangeEffect::img)
      .field("startNum", &UIFillAmountChangeEffect::startNum)
      .field("endNum", &UIFillAmountChangeEffect::endNum)
      .field("length", &UIFillAmountChangeEffect::length)
      .field("isStart", &UIFillAmountChangeEffect::isStart)
      .field("timer", &UIFillAmountChangeEffect::timer)
      .field("aniTotalTime", &UIFillAmountChangeEffect::aniTotalTime)
      .method("SetNum", &UIFillAmountChangeEffect::SetNum, {arg("startNum"), arg("endNum"), arg("length")})
      .component();

  ClassBuilder<orvel::UIEffectShow, engine::Behaviour>(r, "UIEffectShow")
      .method("OnDown", [](orvel::UIEffectShow& e) { e.OnDown(); })
      .method("OnPress", [](orvel::UIEffectShow& e) { e.OnPress(); })
      .method("OnUp", [](orvel::UIEffectShow& e) { e.OnUp(); })
      .method("SetShowState", [](orvel::UIEffectShow& e, bool show) { e.SetShowState(show); }, {arg("show")})
      .component();
  ClassBuilder<Scaling, orvel::UIEffectShow>(r, "Scaling")
      .field("srcScale", &Scaling::srcScale)
      .field("time", &Scaling::time)
      .field("ease", &Scaling::ease)
      .field("downValue", &Scaling::downValue)
      .component();

  ClassBuilder<FullRotation, engine::Behaviour>(r, "FullRotation")
      .field("inited", &FullRotation::inited)
      .field("rotation", &FullRotation::rotation)
      .property("Rotation", &FullRotation::Rotation, &FullRotation::setRotation)
      .component();
  ClassBuilder<OrientToPath, engine::Behaviour>(r, "OrientToPath").field("lastPos", &OrientToPath::lastPos).component();
  ClassBuilder<TweenRotation, engine::Behaviour>(r, "TweenRotation")
      .field("rotateZ", &TweenRotation::rotateZ)
      .field("_vec", &TweenRotation::_vec)
      .component();
  ClassBuilder<HideNodes, engine::Behaviour>(r, "HideNodes").field("nodes", &HideNodes::nodes).component();

  ClassBuilder<MultiObjectToggle, engine::Behaviour>(r, "MultiObjectToggle")
      .field("SelectedIndex", &MultiObjectToggle::SelectedIndex)
      .field("Selectables", &MultiObjectToggle::Selectables)
      .field("OnSelected", &MultiObjectToggle::OnSelected)
      .field("OnCheckSelect", &MultiObjectToggle::OnCheckSelect)
      .field("curState", &MultiObjectToggle::curState)
      .method("SetListener", &MultiObjectToggle::SetListener)
      .method("Select", &MultiObjectToggle::Select, {arg("index")})
      .method("clear", &MultiObjectToggle::clear)
      .component();

  ClassBuilder<SceneAnimaCtrl, engine::Behaviour>(r, "SceneAnimaCtrl")
      .field("curtainAnimator", &SceneAnimaCtrl::curtainAnimator)
      .field("sceneObjAnimator", &SceneAnimaCtrl::sceneObjAnimator)
      .field("cameraAnimator", &SceneAnimaCtrl::cameraAnimator)
      .field("gameLogicRun", &SceneAnimaCtrl::gameLogicRun)
      .method("BeginAnimation", &SceneAnimaCtrl::BeginAnimation)
      .method("SceneBegine", &SceneAnimaCtrl::SceneBegine)
      .method("CurtainBegine", &SceneAnimaCtrl::CurtainBegine)
      .method("GameBegine", &SceneAnimaCtrl::GameBegine)
      .method("clear", &SceneAnimaCtrl::clear)
      .component();
}

}  // namespace orvel
