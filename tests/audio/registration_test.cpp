// What scripts get: the classes by their names, and the operations with the defaults their
// callers leave out. A default whose type does not fit would be dropped with an error.
#include <gtest/gtest.h>

#include "audio/register_types.h"
#include "engine/audio/audio_types.h"
#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "engine/tween/tween_types.h"
#include "host/register_types.h"

namespace orvel::audio_test {
namespace {

TEST(AudioManagerRegistration, ScriptsSeeTheClassesAndTheOperationsWithTheirDefaults) {
  engine::LogCapture log;
  auto& r = engine::meta::Registry::get();
  r.addModule("engine.audio", &engine::registerAudioTypes);
  r.addModule("engine.tween", &engine::registerTweenTypes);
  r.addModule("host", &orvel::registerHostTypes);
  r.addModule("audio", &orvel::registerAudioManagerTypes);
  for (const auto& line : log.lines()) {
    EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;
  }
  for (const char* name : {"AudioManager", "AudioManager.AudioInfo", "AudioManager.AudioFadeInfo",
                           "MonoSingleton_AudioManager"}) {
    EXPECT_NE(r.find(name), nullptr) << name;
  }
  const engine::meta::Class* cls = r.find("AudioManager");
  ASSERT_NE(cls, nullptr);
  struct Case {
    const char* method;
    size_t params, required;
  };
  for (const Case& c : {Case{"PlayBgm", 9, 5}, Case{"PlaySe", 10, 4}, Case{"PlayVoice", 10, 4},
                        Case{"StopBgm", 4, 1}, Case{"StopBgmWithTrack", 3, 1}}) {
    const auto* methods = cls->findMethods(c.method);
    ASSERT_TRUE(methods && !methods->empty()) << c.method;
    EXPECT_EQ(methods->front().params.size(), c.params) << c.method;
    EXPECT_EQ(methods->front().requiredCount(), c.required) << c.method;
  }
  EXPECT_NE(cls->findProperty("Instance"), nullptr);
  EXPECT_NE(cls->findProperty("SeVolume"), nullptr);
}

}  // namespace
}  // namespace orvel::audio_test
