// The audio classes as scripts and content files reach them: by reflected name and member.
#include <sndfile.h>

#include "engine/content/resources.h"
#include "engine/content/scene_file.h"
#include "engine/meta/access.h"
#include "tests/engine/audio/audio_fixture.h"

namespace engine::audio_test {
namespace {

using TypesTest = AudioFixture;

// The value carries an owning pointer beside the Ref. Clips made inside a call's argument list
// have no other owner in the test.
meta::Value shared(const std::shared_ptr<AudioClip>& clip) {
  return meta::Value(meta::ObjectValue{Ref<Object>(clip.get()), clip});
}

// The source is driven by name alone, while the typed pointer and the rendered mix confirm that
// the calls reached the real object.
TEST_F(TypesTest, ScriptsDriveASourceThroughReflection) {
  const meta::Registry& r = meta::Registry::get();
  const meta::Class* cls = r.find("engine.AudioSource");
  ASSERT_NE(cls, nullptr);
  ASSERT_TRUE(cls->isComponent());
  SceneObject* o = SceneObject::Create("speaker");
  // The registry builds the component without knowing its C++ type here; the cast below proves
  // which type it made.
  Component* made = o->addComponent(cls->createComponent());
  auto* source = dynamic_cast<AudioSource*>(made);
  ASSERT_NE(source, nullptr);

  auto clip = constantClip(kRate, 0.5f);
  meta::Value self(made);
  std::string error;
  ASSERT_TRUE(meta::setMember(self, "clip", shared(clip), &error)) << error;
  // Script numbers need not match the member's type: a double goes into the volume and an int32
  // into the enum, where 1 is Linear.
  ASSERT_TRUE(meta::setMember(self, "volume", meta::Value(0.5), &error)) << error;
  ASSERT_TRUE(meta::setMember(self, "rolloffMode", meta::Value(int32_t{1}), &error)) << error;
  EXPECT_EQ(source->rolloffMode(), AudioRolloffMode::Linear);
  meta::Value result;
  ASSERT_TRUE(meta::callMethod(self, "Play", {}, result, nullptr, &error)) << error;
  // Clip level 0.5 times volume 0.5, so both members took effect before Play.
  EXPECT_FLOAT_EQ(left(run(1), 0), 0.25f);

  meta::Value playing;
  ASSERT_TRUE(meta::getMember(self, "isPlaying", playing, &error)) << error;
  EXPECT_EQ(playing, meta::Value(true));
  meta::Value clipValue;
  ASSERT_TRUE(meta::getMember(self, "clip", clipValue, &error)) << error;
  meta::Value length;
  ASSERT_TRUE(meta::getMember(clipValue, "length", length, &error)) << error;
  EXPECT_EQ(length, meta::Value(1.0f));

  // One-shots take their volume scale by default.
  ASSERT_TRUE(meta::callMethod(self, "PlayOneShot", {{shared(constantClip(kBlock, 0.25f))}}, result, nullptr, &error))
      << error;
  // The shot adds 0.25 * volume 0.5 = 0.125 to the clip's 0.25, so the omitted scale counts as 1.
  EXPECT_FLOAT_EQ(left(run(1), 0), 0.25f + 0.125f);
}

// The enum's numbers matter as much as its names, since a script may set a member by number.
TEST_F(TypesTest, StaticsEnumsAndLoadersAreRegistered) {
  const meta::Registry& r = meta::Registry::get();
  const meta::Enum* rolloff = r.findEnum("engine.AudioRolloffMode");
  ASSERT_NE(rolloff, nullptr);
  EXPECT_EQ(rolloff->valueOf("Logarithmic"), 0);
  EXPECT_EQ(rolloff->valueOf("Linear"), 1);
  EXPECT_EQ(rolloff->valueOf("Custom"), 2);

  const meta::Class* listener = r.find("engine.AudioListener");
  ASSERT_NE(listener, nullptr);
  std::string error;
  // Statics are set on the class, with no instance; the C++ getter then shows that the same state
  // was changed.
  ASSERT_TRUE(meta::setStatic(*listener, "volume", meta::Value(0.25), &error)) << error;
  EXPECT_EQ(AudioListener::volume(), 0.25f);
  ASSERT_TRUE(meta::setStatic(*listener, "pause", meta::Value(true), &error)) << error;
  EXPECT_TRUE(AudioListener::pause());

  const meta::Class* source = r.find("engine.AudioSource");
  ASSERT_NE(source, nullptr);
  meta::Value result;
  ASSERT_TRUE(meta::callStatic(*source, "PlayClipAtPoint", {{shared(constantClip(kBlock, 0.5f)), Vector3(0, 0, 1)}},
                               result, nullptr, &error))
      << error;
  EXPECT_NE(SceneObject::Find("One shot audio"), nullptr);

  const meta::Class* clip = r.find("engine.AudioClip");
  ASSERT_NE(clip, nullptr);
  ASSERT_TRUE(meta::callStatic(*clip, "Create", {{"made", 4800, 2, 48000}}, result, nullptr, &error)) << error;
  auto* made = dynamic_cast<AudioClip*>(result.object());
  ASSERT_NE(made, nullptr);
  // Samples are counted per channel: 4800 for this stereo clip, not 9600, which gives 4800 / 48000
  // = 0.1 seconds.
  EXPECT_EQ(made->samples(), 4800);
  EXPECT_FLOAT_EQ(made->length(), 0.1f);

  // The last entry shows that neither the leading dot nor the letter case matters.
  for (const char* extension : {".wav", ".ogg", ".flac", "WAV"}) EXPECT_TRUE(content::Resources::hasLoader(extension));
}

// Goes the whole way from a file on disk to sound: the scene names an asset, the asset is loaded
// from the content root, and the source starts without a call to Play.
TEST_F(TypesTest, ASceneFilePlacesASourceWithAClipAssetThatPlaysOnAwake) {
  // The scene's asset path is looked up under this root, so it must be set before the scene is
  // loaded.
  content::Resources::setRoot(tempDir());
  fs::create_directories(tempDir() / "sounds");
  SF_INFO info{};
  info.samplerate = kRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open((tempDir() / "sounds" / "hum.wav").c_str(), SFM_WRITE, &info);
  ASSERT_NE(file, nullptr);
  // Interleaved stereo: 96000 floats make 48000 frames, one second. sf_writef_float counts frames,
  // not floats.
  std::vector<float> samples(2 * kRate, 0.5f);
  sf_writef_float(file, samples.data(), kRate);
  // Closing completes the WAV header, so it has to come before the clip is loaded.
  sf_close(file);

  // The asset is named without its extension, and play-on-awake is left at its default.
  auto loaded = content::loadObjectsFromString(world, R"({"objects": [
    {"name": "Ears", "components": [{"type": "engine.AudioListener"}]},
    {"name": "Speaker", "components": [{"type": "engine.AudioSource",
      "fields": {"clip": {"asset": "sounds/hum"}, "volume": 0.5, "loop": true}}]}
  ]})", "scene.json");
  ASSERT_TRUE(loaded) << loaded.error;
  auto* source = SceneObject::Find("Speaker")->getComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  ASSERT_TRUE(source->clip());
  EXPECT_EQ(source->clip()->name(), "hum");
  EXPECT_TRUE(source->loop());
  EXPECT_TRUE(source->isPlaying());
  auto mix = run(70);  // past the clip's second: it loops
  EXPECT_FLOAT_EQ(left(mix, 0), 0.25f);
  // 70 steps make 56000 frames. Frame 55200 lies beyond the clip's 48000, so sound there comes
  // from the second round: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(right(mix, 69 * kBlock), 0.25f);
}

}  // namespace
}  // namespace engine::audio_test
