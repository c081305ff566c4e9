#include "render/register_types.h"

#include "engine/meta/builder.h"
#include "host/register_types.h"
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

}  // namespace

void registerRenderServiceTypes(engine::meta::Registry& r) {
  registerRenderShaders();
  registerPostProcess(r);
}

}  // namespace orvel
