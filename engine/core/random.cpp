#include "engine/core/random.h"

namespace engine::Random {

namespace {

// xorshift128, its four words filled from the seed by splitmix so that nearby seeds give
// unrelated streams.
struct State {
  int32_t seed = kDefaultSeed;
  uint32_t x = 0, y = 0, z = 0, w = 0;
};

uint32_t splitmix(uint64_t& v) {
  v += 0x9E3779B97F4A7C15ull;
  uint64_t z = v;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}

State make(int32_t s) {
  State st;
  st.seed = s;
  uint64_t v = static_cast<uint64_t>(static_cast<uint32_t>(s));
  st.x = splitmix(v);
  st.y = splitmix(v);
  st.z = splitmix(v);
  st.w = splitmix(v);
  if ((st.x | st.y | st.z | st.w) == 0) st.w = 1;  // xorshift never leaves the all-zero state
  return st;
}

State& state() {
  static State s = make(kDefaultSeed);
  return s;
}

}  // namespace

int32_t seed() { return state().seed; }

void setSeed(int32_t s) { InitState(s); }

void InitState(int32_t s) { state() = make(s); }

uint32_t nextUInt() {
  State& st = state();
  uint32_t t = st.x ^ (st.x << 11);
  st.x = st.y;
  st.y = st.z;
  st.z = st.w;
  st.w = st.w ^ (st.w >> 19) ^ t ^ (t >> 8);
  return st.w;
}

float value() {
  // 24 bits spread over [0, 1] so that both ends can come out.
  return static_cast<float>(nextUInt() >> 8) / static_cast<float>(0xFFFFFF);
}

float Range(float min, float max) {
  float t = value();
  return min + (max - min) * t;
}

int32_t Range(int32_t min, int32_t max) {
  if (max <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int32_t>(min + static_cast<int64_t>(nextUInt() % span));
}

}  // namespace engine::Random
