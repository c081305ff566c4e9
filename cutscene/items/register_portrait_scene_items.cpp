#include "cutscene/items/register_portrait_scene_items.h"

#include "cutscene/items/portrait_items.h"
#include "cutscene/items/scene_time_items.h"
#include "cutscene/runtime/item_registration.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;
using VOvuvevuz::RevertMode;

namespace {

template <class T, class B>
void globalAction(ClassBuilder<T, B>& b) {
  b.method("Trigger", [](T& t) { t.Trigger(); })
      .method("UpdateTime", [](T& t, float time, float dt) { t.UpdateTime(time, dt); },
              {arg("time"), arg("deltaTime")})
      .method("SetTime", [](T& t, float time, float dt) { t.SetTime(time, dt); }, {arg("time"), arg("deltaTime")})
      .method("End", [](T& t) { t.End(); })
      .method("Stop", [](T& t) { t.Stop(); })
      .method("ReverseTrigger", [](T& t) { t.ReverseTrigger(); })
      .method("ReverseEnd", [](T& t) { t.ReverseEnd(); });
}

template <class T, class B>
void globalEvent(ClassBuilder<T, B>& b) {
  b.method("Trigger", [](T& t) { t.Trigger(); })
      .method("Reverse", [](T& t) { t.Reverse(); })
      .method("Stop", [](T& t) { t.Stop(); });
}

}  // namespace

void registerPortraitSceneItemTypes(engine::meta::Registry& r) {
  {
    ClassBuilder<LiHuiNode, engine::Behaviour> b(r, "LiHuiNode");
    b.enumeration<LiHuiNode::TargetType>("TargetType",
                                         {{"Image", 0}, {"Spine", 1}, {"MaterialImage", 2}, {"Replace", 3}});
    b.field("types", &LiHuiNode::types)
        .field("objs", &LiHuiNode::objs)
        .field("imgs", &LiHuiNode::imgs)
        .field("spines", &LiHuiNode::spines)
        .field("propertys", &LiHuiNode::propertys)
        .field("textures", &LiHuiNode::textures)
        .field("animators", &LiHuiNode::animators)
        .component();
  }
  {
    ClassBuilder<LiHuiEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "LiHuiEvent");
    globalAction(b);
    b.field("imgPaths", &LiHuiEvent::imgPaths)
        .field("animationNames", &LiHuiEvent::animationNames)
        .field("animationNames_pos", &LiHuiEvent::animationNames_pos)
        .field("tags", &LiHuiEvent::tags)
        .field("Ress", &LiHuiEvent::Ress)
        .field("Anchor", &LiHuiEvent::Anchor)
        .field("Pivot", &LiHuiEvent::Pivot)
        .field("topColor", &LiHuiEvent::topColor)
        .field("bottomColor", &LiHuiEvent::bottomColor)
        .component();
  }
  {
    ClassBuilder<LiHui2Event, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "LiHui2Event");
    globalAction(b);
    b.field("lihui", &LiHui2Event::lihui)
        .field("instantiate", &LiHui2Event::instantiate)
        .field("updateTime", &LiHui2Event::updateTime)
        .component();
  }
  {
    ClassBuilder<PlayVideoEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "PlayVideoEvent");
    globalEvent(b);
    b.component();
  }
  {
    ClassBuilder<SceneVisibleEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "SceneVisibleEvent");
    globalEvent(b);
    VOvuvevuz::registerRevertable(b);
    b.field("visible", &SceneVisibleEvent::visible).component();
  }
  {
    ClassBuilder<TimeScaleEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "TimeScaleEvent");
    globalAction(b);
    VOvuvevuz::registerRevertable(b);
    b.field("scale", &TimeScaleEvent::scale).field("revertScale", &TimeScaleEvent::revertScale).component();
  }
  {
    ClassBuilder<SkipTimeEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "SkipTimeEvent");
    globalEvent(b);
    b.field("toTime", &SkipTimeEvent::toTime).component();
  }
  {
    ClassBuilder<PostProcessEvent, VOvuvevuz::VOvuvevuzGlobalAction> b(r, "PostProcessEvent");
    globalAction(b);
    VOvuvevuz::registerRevertable(b);
    b.field("type", &PostProcessEvent::type).component();
  }
  {
    ClassBuilder<ShaderZWriteOnEvent, VOvuvevuz::VOvuvevuzGlobalEvent> b(r, "ShaderZWriteOnEvent");
    globalEvent(b);
    b.field("On", &ShaderZWriteOnEvent::On).component();
  }
  {
    using E = Trigger2DEvent::TriggerEvent;
    ClassBuilder<E>(r, "Trigger2DEvent.TriggerEvent")
        .method("AddListener", [](E& e, Value fn) { e.Add(fn); }, {arg("handler")})
        .method("RemoveListener", [](E& e, Value fn) { e.Remove(fn); }, {arg("handler")})
        .method("Add", [](E& e, Value fn) { e.Add(fn); }, {arg("handler")})
        .method("Remove", [](E& e, Value fn) { e.Remove(fn); }, {arg("handler")})
        .property("Count", [](E& e) { return static_cast<int32_t>(e.Count()); });
    ClassBuilder<Trigger2DEvent, engine::Behaviour>(r, "Trigger2DEvent")
        .field("colliderName", &Trigger2DEvent::colliderName)
        .field("index", &Trigger2DEvent::index)
        .field("m_onTriggerEnter2D", &Trigger2DEvent::m_onTriggerEnter2D)
        .field("m_onTriggerStay2D", &Trigger2DEvent::m_onTriggerStay2D)
        .field("m_onTriggerExit2D", &Trigger2DEvent::m_onTriggerExit2D)
        .property("onTriggerEnter2D", [](Trigger2DEvent& t) { return t.m_onTriggerEnter2D; })
        .property("onTriggerStay2D", [](Trigger2DEvent& t) { return t.m_onTriggerStay2D; })
        .property("onTriggerExit2D", [](Trigger2DEvent& t) { return t.m_onTriggerExit2D; })
        .component();
  }
}

}  // namespace orvel
