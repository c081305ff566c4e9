// The manager's frame with sounds gliding and fading touches no heap. Counted through the global
// allocator, which this file replaces for the whole test program (counting only; allocation goes
// to malloc as before).
#include "tests/support/counting_allocator.h"
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/audio/audio_manager_fixture.h"


namespace orvel::audio_test {
namespace {

using Frame = AudioManagerTest;

TEST_F(Frame, AnUpdateWith64GlidingAndFadingEntriesDoesNotAllocate) {
  auto clip = constantClip(kRate, 0);
  manager->weightChangeTime = 1000;  // the glides outlast the test
  // Music and effects under effects' lead, then a voice: all 64 glide to the voice's ratios.
  for (int i = 0; i < 32; ++i) manager->PlayBgm(false, "BGM_" + std::to_string(i), clip, 0.5f, -1, nullptr, true, 100);
  for (int i = 0; i < 32; ++i) manager->PlaySe("se" + std::to_string(i), clip, 0.5f, -1, nullptr, nullptr, true, 100);
  manager->PlayVoice("line", clip, 0.5f, -1);
  frames(2);
  ASSERT_EQ(manager->fadeAudios.size(), 64u);

  const float music = manager->audioBgm.at("BGM_0")->weight;
  const float effect = manager->audioSe.at("se0")->weight;
  const long before = orvel::testing::allocationCount();
  for (int i = 0; i < 120; ++i) manager->update();
  EXPECT_EQ(orvel::testing::allocationCount() - before, 0);
  EXPECT_LT(manager->audioBgm.at("BGM_0")->weight, music) << "the updates did glide";
  EXPECT_LT(manager->audioSe.at("se0")->weight, effect);
}

}  // namespace
}  // namespace orvel::audio_test
