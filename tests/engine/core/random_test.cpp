// The engine's random generator: one stream per seed, ranges inclusive for floats and
// max-exclusive for integers.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using namespace engine;

std::vector<float> draw(int32_t seed, int n) {
  Random::setSeed(seed);
  std::vector<float> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::value());
  return out;
}

TEST(RandomTest, ASeedGivesTheSameStreamAndAnotherSeedAnother) {
  EXPECT_EQ(draw(42, 50), draw(42, 50));
  EXPECT_NE(draw(42, 50), draw(43, 50));
  Random::InitState(-5);
  EXPECT_EQ(Random::seed(), -5);
  Random::value();
  EXPECT_EQ(Random::seed(), -5) << "drawing does not change the seed read back";
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndCoverThem) {
  Random::setSeed(1);
  float lo = 1e9f, hi = -1e9f;
  std::set<int32_t> ints;
  for (int i = 0; i < 20000; ++i) {
    const float f = Random::Range(-20.0f, 20.0f);
    ASSERT_GE(f, -20.0f);
    ASSERT_LE(f, 20.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const int32_t k = Random::Range(3, 7);
    ASSERT_GE(k, 3);
    ASSERT_LT(k, 7);
    ints.insert(k);
  }
  EXPECT_LT(lo, -19.9f);
  EXPECT_GT(hi, 19.9f);
  EXPECT_EQ(ints, (std::set<int32_t>{3, 4, 5, 6}));
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(0.0f, 0.0f), 0.0f);
  const float swapped = Random::Range(2.0f, -2.0f);
  EXPECT_GE(swapped, -2.0f);
  EXPECT_LE(swapped, 2.0f);
}

}  // namespace
