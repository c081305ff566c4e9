#include "render/register_camera_merge.h"

#include "engine/meta/builder.h"
#include "engine/meta/convert.h"
#include "host/register_types.h"
#include "render/camera_merge_render.h"
#include "render/stage_camera.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

void registerCameraMergeTypes(engine::meta::Registry& r) {
  using M = CameraMergeRender;
  ClassBuilder<M::renderData>(r, "CameraMergeRender.renderData")
      .constructor()
      .field("rt", &M::renderData::rt)
      .field("id", &M::renderData::id)
      .field("offsetX", &M::renderData::offsetX)
      .field("offsetY", &M::renderData::offsetY)
      .field("tilingX", &M::renderData::tilingX)
      .field("tilingY", &M::renderData::tilingY)
      .field("scale", &M::renderData::scale);
  registerMonoSingleton<M>(r, "CameraMergeRender");
  ClassBuilder<M, MonoSingleton<M>>(r, "CameraMergeRender")
      .staticProperty("Instance", singletonInstance<M>())
      .field("inited", &M::inited)
      .field("parent", &M::parent)
      .field("camera", &M::camera)
      .field("idIndex", &M::idIndex)
      .field("renderIndex", &M::renderIndex)
      .method("Init", &M::Init)
      .method("Add", &M::Add,
              {arg("controller"), arg("size"), arg("high"), arg("pivotX"), arg("pivotY"), arg("offsetX")})
      .method("Remove", &M::Remove, {arg("id")})
      .method("GetRender",
              [](M& m, int32_t id) {
                M::renderData* d = m.GetRender(id);
                return d ? engine::meta::Convert<M::renderData>::to(*d) : engine::meta::Value();
              },
              {arg("id")})
      .method("clear", &M::clear)
      .method("AnimationUpdate", &M::AnimationUpdate, {arg("id"), arg("time")})
      .component();

  ClassBuilder<AdjustCamera, engine::Behaviour> adjust(r, "AdjustCamera");
  adjust.enumeration<AdjustCamera::AdjustMode>("AdjustMode", {{"Expand", 0}, {"Crop", 1}});
  adjust.field("type", &AdjustCamera::type).field("_camera", &AdjustCamera::_camera).component();
  ClassBuilder<SetStageShadowTexture, engine::Behaviour>(r, "SetStageShadowTexture")
      .field("diffusetex", &SetStageShadowTexture::diffusetex)
      .component();
  ClassBuilder<AddSortingLayers, engine::Behaviour>(r, "AddSortingLayers").component();
}

}  // namespace orvel
