#pragma once
// The engine's random generator: one process-wide stream, reproducible for a given seed.
//
// Setting the seed restarts the stream; reading it gives the seed last set (the default one
// until then), so `setSeed(seed() + k)` moves to a stream of its own that is the same on every
// run. Main thread only, like the rest of the scene.
#include <cstdint>

namespace engine::Random {

// The seed every run starts with.
inline constexpr int32_t kDefaultSeed = 0;

int32_t seed();
void setSeed(int32_t seed);
void InitState(int32_t seed);  // the same as setSeed

// Uniform in [0, 1], both ends included.
float value();
// Uniform in [min, max], both ends included; min and max may come in either order.
float Range(float min, float max);
// Uniform in [min, max), max excluded; min when the range is empty.
int32_t Range(int32_t min, int32_t max);

// The raw 32-bit output of the stream.
uint32_t nextUInt();

}  // namespace engine::Random

namespace engine {
namespace meta {
class Registry;
}
// engine.Random for the scripts.
void registerRandomTypes(meta::Registry& registry);
}  // namespace engine
