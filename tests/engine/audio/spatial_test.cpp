// 3D sources heard from the listener's pose: roll-off curves, spatial blend, panning, and the
// temporary sources of PlayClipAtPoint.
#include "tests/engine/audio/audio_fixture.h"

#include "engine/core/transform.h"
#include "engine/math/quaternion.h"

namespace engine::audio_test {
namespace {

using SpatialTest = AudioFixture;

struct RolloffCase {
  AudioRolloffMode mode;
  float blend;
  float distance;
  float gain;
};

std::string describe(const RolloffCase& c) {
  return "mode " + std::to_string(static_cast<int>(c.mode)) + " blend " + std::to_string(c.blend) + " at " +
         std::to_string(c.distance);
}

// A mono source straight ahead of the listener pans like a 2D one, so the ratio of their
// levels is the distance gain alone. The listener stands off the origin and faces +x, so a
// mixer that ignored its pose would hear the source elsewhere, or not at all.
TEST_F(SpatialTest, RolloffGainAgainstTheListener) {
  auto clip = sineClip(kRate, 1);
  SceneObject* ears = SceneObject::Create("ears");
  ears->addComponent<AudioListener>();
  ears->transform()->setPosition(Vector3(100, 2, -3));
  ears->transform()->setRotation(Quaternion::Euler(0, 90, 0));
  const Vector3 ahead = ears->transform()->forward();
  ASSERT_NEAR(ahead.x, 1.0f, 1e-6f);

  AudioSource* flat = addSource(clip, "2D");
  flat->Play();
  const double reference = rms(run(10), -1, kBlock);
  Object::DestroyImmediate(flat->sceneObject());

  using M = AudioRolloffMode;
  const RolloffCase cases[] = {
      // Linear from 1 at minDistance 1 to 0 at maxDistance 11.
      {M::Linear, 1, 0.5f, 1.0f},   {M::Linear, 1, 1, 1.0f},   {M::Linear, 1, 6, 0.5f},
      {M::Linear, 1, 8.5f, 0.25f},  {M::Linear, 1, 11, 0.0f},  {M::Linear, 1, 40, 0.0f},
      // minDistance / distance, held at maxDistance.
      {M::Logarithmic, 1, 2, 0.5f}, {M::Logarithmic, 1, 4, 0.25f}, {M::Logarithmic, 1, 22, 1.0f / 11},
      // Points over distance / maxDistance: (0, 1), (0.5, 0.2), (1, 0).
      {M::Custom, 1, 2.75f, 0.6f},  {M::Custom, 1, 8.25f, 0.1f},
      // Half 2D: half the distance gain, half full level; 2D ignores distance.
      {M::Linear, 0.5f, 6, 0.75f},  {M::Linear, 0, 1000, 1.0f},
  };
  for (const RolloffCase& c : cases) {
    SCOPED_TRACE(describe(c));
    AudioSource* s = addSource(clip, "3D");
    s->setSpatialBlend(c.blend);
    s->setRolloffMode(c.mode);
    s->setMinDistance(1);
    s->setMaxDistance(11);
    s->setCustomRolloffCurve({{0, 1}, {0.5f, 0.2f}, {1, 0}});
    s->transform()->setPosition(ears->transform()->position() + ahead * c.distance);
    s->Play();
    EXPECT_NEAR(rms(run(10), -1, kBlock) / reference, c.gain, 1e-3);
    Object::DestroyImmediate(s->sceneObject());
  }
}

TEST_F(SpatialTest, PanningFollowsTheListenersFacing) {
  auto clip = sineClip(kRate, 1);
  AudioSource* s = addSource(clip);
  s->setSpatialBlend(1);
  // +x is to the right of a listener facing +z; at minDistance, so at full gain.
  s->transform()->setPosition(Vector3(1, 0, 0));
  s->Play();
  // No listener: the ears sit at the origin facing +z.
  auto mix = run(4);
  EXPECT_GT(rms(mix, 1, kBlock), 0.5);
  EXPECT_LT(rms(mix, 0, kBlock), 0.01);

  SceneObject* ears = SceneObject::Create("ears");
  ears->addComponent<AudioListener>();
  ears->transform()->setRotation(Quaternion::Euler(0, 180, 0));
  run(1);  // the pan glides over one block
  mix = run(4);
  EXPECT_GT(rms(mix, 0), 0.5);
  EXPECT_LT(rms(mix, 1), 0.01);
}

// A fully 3D stereo clip is one point in space: its left channel is heard from wherever the
// source is, not from the left. Only the left channel sounds here; the point carries the mean
// of the two channels, so half of it.
TEST_F(SpatialTest, StereoClipInFull3DIsPannedAsOnePoint) {
  std::vector<float> samples = sineSamples(kRate, 2);
  for (size_t i = 1; i < samples.size(); i += 2) samples[i] = 0;
  auto clip = AudioClip::Create("left only", kRate, 2, kRate, samples);
  std::vector<float> leftOnly(samples.size() / 2);
  for (size_t k = 0; k < leftOnly.size(); ++k) leftOnly[k] = samples[2 * k];
  const double leftRms = rms(leftOnly);
  struct Case {
    float x;       // the source's side of a listener at the origin facing +z
    int loud;      // output channel that carries it
  };
  for (const Case& c : {Case{1, 1}, Case{-1, 0}}) {
    SCOPED_TRACE("source at x = " + std::to_string(c.x));
    AudioSource* s = addSource(clip);
    s->setSpatialBlend(1);
    s->transform()->setPosition(Vector3(c.x, 0, 0));
    s->Play();
    auto mix = run(4);
    EXPECT_NEAR(rms(mix, c.loud, kBlock) / leftRms, 0.5, 1e-3);
    EXPECT_LT(rms(mix, 1 - c.loud, kBlock), 0.01);
    Object::DestroyImmediate(s->sceneObject());
  }
}

// Voices are pooled: the 2D source that takes over a voice panned hard right is heard centred.
TEST_F(SpatialTest, AVoiceFromThePoolForgetsWhereItsLastSourceWas) {
  auto clip = sineClip(kRate, 1);
  AudioSource* side = addSource(clip, "side");
  side->setSpatialBlend(1);
  side->transform()->setPosition(Vector3(1, 0, 0));
  side->Play();
  auto mix = run(3);
  ASSERT_LT(rms(mix, 0, kBlock), 0.01);
  Object::DestroyImmediate(side->sceneObject());
  AudioSource* flat = addSource(clip, "2D");
  flat->Play();
  mix = run(3);
  EXPECT_NEAR(rms(mix, 0), rms(mix, 1), 1e-6);
  EXPECT_NEAR(rms(mix, 0) / rms(clip->data()), 0.5957, 1e-3);
}

TEST_F(SpatialTest, PlayClipAtPointLeavesATemporaryObjectThatGoesWithTheClip) {
  auto clip = sineClip(2000, 1);  // ends in the third frame
  AudioSource::PlayClipAtPoint(clip, Vector3(0, 0, 2), 0.8f);
  Ref<SceneObject> temp = SceneObject::Find("One shot audio");
  ASSERT_TRUE(temp);
  auto* s = temp->getComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip(), clip);
  EXPECT_EQ(s->spatialBlend(), 1.0f);
  EXPECT_TRUE(s->isPlaying());

  auto mix = run(2);
  EXPECT_TRUE(temp);
  // Straight ahead at twice minDistance: logarithmic roll-off gives half, times volume 0.8,
  // times the centre pan gain of a mono source.
  EXPECT_NEAR(rms(mix, 0) / rms(clip->data().subspan(0, 1600)), 0.8 * 0.5 * 0.5957, 1e-3);
  run(1);
  EXPECT_FALSE(temp);
  EXPECT_EQ(SceneObject::Find("One shot audio"), nullptr);
  EXPECT_EQ(peak(run(1)), 0.0);
}

}  // namespace
}  // namespace engine::audio_test
