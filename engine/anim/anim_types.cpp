/*
 * Describes Keyframe and AnimationCurve to the meta registry, so that scripts and content files
 * can build them and reach their members by name. The quoted names are the contract with that
 * content: a C++ member can be renamed freely, but changing a string breaks whatever uses it.
 */
#include "engine/anim/anim_types.h"

#include "engine/anim/curve.h"
#include "engine/meta/builder.h"

namespace engine {

// Writing "keys" goes through setKeys, which sorts, so keys given in any order still suit
// Evaluate's binary search. AddKey is overloaded, so a static_cast selects the signature for each
// binding; the bare member name would be ambiguous.
void registerAnimTypes(meta::Registry& r) {
  using meta::arg;

  // No constructor takes tangentMode; it starts at 0 and is set through its field.
  meta::ClassBuilder<Keyframe>(r, "engine.Keyframe")
      .constructor<>()
      .constructor<float, float>({arg("time"), arg("value")})
      .constructor<float, float, float, float>({arg("time"), arg("value"), arg("inTangent"), arg("outTangent")})
      .field("time", &Keyframe::time)
      .field("value", &Keyframe::value)
      .field("inTangent", &Keyframe::inTangent)
      .field("outTangent", &Keyframe::outTangent)
      .field("tangentMode", &Keyframe::tangentMode);

  // Records travel by value: a script or content file reads a copy and writes a whole curve.
  meta::ClassBuilder<AnimationCurve>(r, "engine.AnimationCurve")
      .constructor<>()
      .constructor<std::vector<Keyframe>>({arg("keys")})
      .property("keys", &AnimationCurve::keys, &AnimationCurve::setKeys)
      .property("length", &AnimationCurve::length)
      .method("Evaluate", &AnimationCurve::Evaluate, {arg("time")})
      .method("AddKey", static_cast<int (AnimationCurve::*)(float, float)>(&AnimationCurve::AddKey),
              {arg("time"), arg("value")})
      .method("AddKey", static_cast<int (AnimationCurve::*)(const Keyframe&)>(&AnimationCurve::AddKey), {arg("key")})
      .method("MoveKey", &AnimationCurve::MoveKey, {arg("index"), arg("key")})
      .method("RemoveKey", &AnimationCurve::RemoveKey, {arg("index")})
      .method("SmoothTangents", &AnimationCurve::SmoothTangents, {arg("index"), arg("weight")})
      .staticMethod("Linear", &AnimationCurve::Linear,
                    {arg("timeStart"), arg("valueStart"), arg("timeEnd"), arg("valueEnd")})
      .staticMethod("Constant", &AnimationCurve::Constant, {arg("timeStart"), arg("timeEnd"), arg("value")});
}

}  // namespace engine
