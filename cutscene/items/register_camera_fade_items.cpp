#include "cutscene/items/register_camera_fade_items.h"

#include "cutscene/items/camera_items.h"
#include "cutscene/items/fade_items.h"
#include "cutscene/runtime/item_registration.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using VOvuvevuz::RevertMode;

namespace {

template <class T, class B>
void deferred(ClassBuilder<T, B>& b) {
  VOvuvevuz::registerRevertable(b);
  b.field("time", &T::time)
      .field("deltaTime", &T::deltaTime)
      .field("lateTime", &T::lateTime)
      .field("lateDeltaTime", &T::lateDeltaTime)
      .method("Trigger", [](T& t) { t.Trigger(); })
      .method("UpdateTime", [](T& t, float time, float dt) { t.UpdateTime(time, dt); },
              {arg("time"), arg("deltaTime")})
      .method("SetTime", [](T& t, float time, float dt) { t.SetTime(time, dt); }, {arg("time"), arg("deltaTime")})
      .method("End", [](T& t) { t.End(); });
}

const std::vector<std::pair<std::string, int64_t>> kModes = {
    {"changeToAttack", 0},    {"changeToAttacked", 1},  {"changeToStart", 2},      {"changeToAttack2", 3},
    {"changeToAttack3", 4},   {"changeToAttack4", 5},   {"changeToAttack5", 6},    {"changeToAttacked2", 7},
    {"changeToAttacked3", 8}, {"changeToAttacked4", 9}, {"changeToAttacked5", 10},
};

void registerCameraItems(engine::meta::Registry& r) {
  {
    ClassBuilder<CameraMoveEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "CameraMoveEvent");
    deferred(b);
    b.field("Curver", &CameraMoveEvent::Curver)
        .field("cameraTo", &CameraMoveEvent::cameraTo)
        .field("CameraX", &CameraMoveEvent::CameraX)
        .field("CameraY", &CameraMoveEvent::CameraY)
        .field("CameraZ", &CameraMoveEvent::CameraZ)
        .field("camera", &CameraMoveEvent::camera)
        .field("lookAtTarget", &CameraMoveEvent::lookAtTarget)
        .field("MoveToPostion", &CameraMoveEvent::MoveToPostion)
        .field("MoveToRotation", &CameraMoveEvent::MoveToRotation)
        .field("startDistance", &CameraMoveEvent::startDistance)
        .field("endDistance", &CameraMoveEvent::endDistance)
        .field("startRotate", &CameraMoveEvent::startRotate)
        .field("endRotate", &CameraMoveEvent::endRotate)
        .field("startTargetPos", &CameraMoveEvent::startTargetPos)
        .field("endTargetPos", &CameraMoveEvent::endTargetPos)
        .field("isTrigger", &CameraMoveEvent::isTrigger)
        .component();
  }
  {
    ClassBuilder<CameraPullEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "CameraPullEvent");
    deferred(b);
    b.field("Curver", &CameraPullEvent::Curver)
        .field("distance", &CameraPullEvent::distance)
        .field("camera", &CameraPullEvent::camera)
        .field("revrtPos", &CameraPullEvent::revrtPos)
        .field("targetPos", &CameraPullEvent::targetPos)
        .component();
  }
  {
    ClassBuilder<CameraChangeEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "CameraChangeEvent");
    VOvuvevuz::registerRevertable(b);
    b.enumeration<CameraChangeEvent::CameraChangeMode>("CameraChangeMode", kModes);
    b.field("CameraX", &CameraChangeEvent::CameraX)
        .field("CameraY", &CameraChangeEvent::CameraY)
        .field("CameraZ", &CameraChangeEvent::CameraZ)
        .field("mode", &CameraChangeEvent::mode)
        .field("isTriggered", &CameraChangeEvent::isTriggered)
        .method("Trigger", [](CameraChangeEvent& e) { e.Trigger(); })
        .component();
  }
  {
    ClassBuilder<CameraChangeTimeEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "CameraChangeTimeEvent");
    deferred(b);
    b.enumeration<CameraChangeTimeEvent::CameraChangeMode>("CameraChangeMode", kModes);
    b.field("CameraX", &CameraChangeTimeEvent::CameraX)
        .field("CameraY", &CameraChangeTimeEvent::CameraY)
        .field("CameraZ", &CameraChangeTimeEvent::CameraZ)
        .field("mode", &CameraChangeTimeEvent::mode)
        .field("isTriggered", &CameraChangeTimeEvent::isTriggered)
        .field("startRotate", &CameraChangeTimeEvent::startRotate)
        .field("endRotate", &CameraChangeTimeEvent::endRotate)
        .field("startTargetPos", &CameraChangeTimeEvent::startTargetPos)
        .field("endTargetPos", &CameraChangeTimeEvent::endTargetPos)
        .component();
  }
  ClassBuilder<CameraCoverNode, EditorEffectNode>(r, "CameraCoverNode")
      .field("color", &CameraCoverNode::color)
      .method("setCoverMaterial", &CameraCoverNode::setCoverMaterial)
      .component();
}

template <class T, class B>
void fade(ClassBuilder<T, B>& b) {
  VOvuvevuz::registerRevertable(b);
  b.field("Curver", &T::Curver).field("isTriggered", &T::isTriggered);
}

void registerFadeItems(engine::meta::Registry& r) {
  {
    ClassBuilder<FadeInEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "FadeInEvent");
    fade(b);
    b.field("AttackFadeIn", &FadeInEvent::AttackFadeIn)
        .field("AttackOtherFadeIn", &FadeInEvent::AttackOtherFadeIn)
        .field("AttackedFadeIn", &FadeInEvent::AttackedFadeIn)
        .field("AttackedOtherFadeIn", &FadeInEvent::AttackedOtherFadeIn)
        .component();
  }
  {
    ClassBuilder<FadeOutEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "FadeOutEvent");
    fade(b);
    b.field("AttackFadeOut", &FadeOutEvent::AttackFadeOut)
        .field("AttackOtherFadeOut", &FadeOutEvent::AttackOtherFadeOut)
        .field("AttackedFadeOut", &FadeOutEvent::AttackedFadeOut)
        .field("AttackedOtherFadeOut", &FadeOutEvent::AttackedOtherFadeOut)
        .component();
  }
  {
    ClassBuilder<FadeInCustomEvent, VOvuvevuz::VOvuvevuzActorAction> b(r, "FadeInCustomEvent");
    fade(b);
    b.component();
  }
  {
    ClassBuilder<FadeOutCustomEvent, VOvuvevuz::VOvuvevuzActorAction> b(r, "FadeOutCustomEvent");
    fade(b);
    b.component();
  }
  ClassBuilder<MaskInEvent, VOvuvevuz::VOvuvevuzGlobalEvent>(r, "MaskInEvent")
      .field("duration", &MaskInEvent::duration)
      .field("needInAlpha", &MaskInEvent::needInAlpha)
      .field("needOutAlpha", &MaskInEvent::needOutAlpha)
      .method("Trigger", [](MaskInEvent& e) { e.Trigger(); })
      .component();
}

}  // namespace

void registerCameraFadeItemTypes(engine::meta::Registry& r) {
  registerCameraItems(r);
  registerFadeItems(r);
}

}  // namespace orvel
