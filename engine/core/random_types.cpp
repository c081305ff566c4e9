#include "engine/core/random.h"
#include "engine/meta/builder.h"

namespace engine {

namespace {
struct RandomApi {};
}  // namespace

void registerRandomTypes(meta::Registry& r) {
  using meta::arg;
  meta::ClassBuilder<RandomApi>(r, "engine.Random")
      .staticProperty("seed", &Random::seed, &Random::setSeed)
      .staticProperty("value", &Random::value)
      .staticMethod("InitState", &Random::InitState, {arg("seed")})
      // Whole numbers pick the integer range (max excluded), others the float range.
      .staticMethod("Range", static_cast<int32_t (*)(int32_t, int32_t)>(&Random::Range), {arg("min"), arg("max")})
      .staticMethod("Range", static_cast<float (*)(float, float)>(&Random::Range), {arg("min"), arg("max")});
}

}  // namespace engine
