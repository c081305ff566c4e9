/*
 * Describes the clip's member data to the reflection registry, with its fields and two of its
 * methods.
 */
#include "cutscene/runtime/curve_types.h"

#include "cutscene/runtime/curve_clip_data.h"
#include "engine/meta/builder.h"

namespace orvel {

void registerCurveClipTypes(engine::meta::Registry& r) {
  using VOvuvevuz::MemberClipCurveData;
  namespace meta = engine::meta;
  // Lambdas wrap the methods. GetCurve has a const and a non-const overload, so its bare address
  // would be ambiguous; the lambda's deduced return type also drops the reference, so the caller
  // gets a curve by value.
  meta::ClassBuilder<MemberClipCurveData>(r, "VOvuvevuz.MemberClipCurveData")
      .constructor<>()
      .field("Type", &MemberClipCurveData::Type)
      .field("PropertyName", &MemberClipCurveData::PropertyName)
      .field("IsProperty", &MemberClipCurveData::IsProperty)
      .field("PropertyType", &MemberClipCurveData::PropertyType)
      .field("Curve1", &MemberClipCurveData::Curve1)
      .field("Curve2", &MemberClipCurveData::Curve2)
      .field("Curve3", &MemberClipCurveData::Curve3)
      .field("Curve4", &MemberClipCurveData::Curve4)
      .method("GetCurve", [](MemberClipCurveData& m, int index) { return m.GetCurve(index); }, {meta::arg("index")})
      .method("getCurrentValue", [](MemberClipCurveData& m, engine::Component* component) {
        return m.getCurrentValue(component);
      }, {meta::arg("component")});
}

}  // namespace orvel
