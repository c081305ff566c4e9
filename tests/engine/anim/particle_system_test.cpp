#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/content/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "tests/engine/anim/anim_fixture.h"

namespace engine::anim_test {
namespace {

class ParticleSystemTest : public AnimFixture {
 protected:
  // A system that emits 10 a second for one second (not looping), particles living 5 s.
  ParticleSystem* make(const char* name, Transform* parent = nullptr) {
    SceneObject* o = world.createObject(name, parent);
    auto* ps = o->addComponent<ParticleSystem>();
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->main().loop = false;
    ps->main().duration = 1.0f;
    ps->main().startLifetime = 5.0f;
    ps->main().startSpeed = 2.0f;
    ps->emission().rateOverTime = 10.0f;
    return ps;
  }
};

void expectSameParticles(const ParticleSystem* pa, const ParticleSystem* pb) {
  const ParticleSystem& a = *pa;
  const ParticleSystem& b = *pb;
  ASSERT_EQ(a.particleCount(), b.particleCount());
  for (int i = 0; i < a.particleCount(); ++i) {
    const Particle& p = a.particles()[static_cast<size_t>(i)];
    const Particle& q = b.particles()[static_cast<size_t>(i)];
    EXPECT_NEAR(p.position.x, q.position.x, 1e-4f) << i;
    EXPECT_NEAR(p.position.y, q.position.y, 1e-4f) << i;
    EXPECT_NEAR(p.position.z, q.position.z, 1e-4f) << i;
    EXPECT_NEAR(p.remainingLifetime, q.remainingLifetime, 1e-4f) << i;
  }
}

TEST_F(ParticleSystemTest, RunsDependOnlyOnTheTimeSimulatedNotOnTheSteps) {
  ParticleSystem* one = make("one");
  ParticleSystem* many = make("many");
  ParticleSystem* simulated = make("simulated");
  for (ParticleSystem* ps : {one, many, simulated}) {
    ps->main().loop = true;
    ps->main().gravityModifier = 0.5f;
    ps->shape().shapeType = ParticleSystemShapeType::Sphere;
    ps->emission().bursts = {{0.25f, 4}};
  }
  one->Play();
  one->advance(1.5);
  many->Play();
  for (int i = 0; i < 90; ++i) many->advance(1.0 / 60);
  simulated->Simulate(1.5f);
  // 15 from the rate (0, 0.1, ..., 1.4) and two bursts of 4 (0.25, 1.25).
  EXPECT_EQ(one->particleCount(), 23);
  expectSameParticles(one, many);
  expectSameParticles(one, simulated);
  // A restart draws the same particles again.
  simulated->Simulate(1.5f, true, true);
  expectSameParticles(one, simulated);
  // Another seed gives other positions.
  ParticleSystem* other = make("other");
  other->main() = one->main();
  other->shape() = one->shape();
  other->emission() = one->emission();
  other->setRandomSeed(99);
  other->Simulate(1.5f);
  ASSERT_EQ(other->particleCount(), 23);
  EXPECT_NE(other->particles()[3].position.x, one->particles()[3].position.x);
}

TEST_F(ParticleSystemTest, EmissionFollowsRateDelayAndDurationAndAOneShotStopsByItself) {
  ParticleSystem* ps = make("ps");
  ps->main().startDelay = 0.5f;
  ps->main().startLifetime = 1.0f;
  ps->Play();
  run(0.45f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isEmitting());
  world.step(0.1f);  // emission time 0.05: the birth at 0
  EXPECT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->time(), 0.05f, 1e-4f);
  run(1.0f);  // emission time 1.05: all ten born; the first one died at 1.0
  EXPECT_EQ(ps->particleCount(), 9);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());
  run(1.0f);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, StopWithAndWithoutChildrenAndEmission) {
  struct Case {
    bool withChildren;
    ParticleSystemStopBehavior behavior;
    int parentLeft;
    bool childPlaying;
  };
  const Case cases[] = {
      {true, ParticleSystemStopBehavior::StopEmitting, 5, false},
      {false, ParticleSystemStopBehavior::StopEmitting, 5, true},
      {true, ParticleSystemStopBehavior::StopEmittingAndClear, 0, false},
      {false, ParticleSystemStopBehavior::StopEmittingAndClear, 0, true},
  };
  for (const Case& c : cases) {
    ParticleSystem* parent = make("parent");
    ParticleSystem* child = make("child", parent->transform());
    parent->Play(true);
    EXPECT_TRUE(child->isPlaying());
    run(0.45f);
    parent->Stop(c.withChildren, c.behavior);
    EXPECT_FALSE(parent->isPlaying());
    EXPECT_FALSE(parent->isEmitting());
    EXPECT_EQ(parent->particleCount(), c.parentLeft);
    EXPECT_EQ(parent->isStopped(), c.parentLeft == 0);
    EXPECT_EQ(child->isPlaying(), c.childPlaying);
    run(0.5f);
    EXPECT_EQ(parent->particleCount(), c.parentLeft);  // no new births; live ones go on
    EXPECT_EQ(child->particleCount(), c.childPlaying ? 10 : c.parentLeft);  // stopped as the parent was
    Object::DestroyImmediate(parent->sceneObject());
  }
}

TEST_F(ParticleSystemTest, PauseFreezesAndPlayResumes) {
  ParticleSystem* ps = make("ps");
  ps->shape().enabled = false;
  ps->Play();
  world.step(0.25f);
  ps->Pause();
  EXPECT_TRUE(ps->isPaused());
  EXPECT_FALSE(ps->isPlaying());
  const std::vector<Particle> before = ps->GetParticles();
  run(0.5f);
  ASSERT_EQ(ps->particleCount(), static_cast<int>(before.size()));
  EXPECT_EQ(ps->particles()[0].position.z, before[0].position.z);
  ps->Play();
  world.step(0.25f);
  EXPECT_EQ(ps->particleCount(), 5);  // 0 .. 0.4
  EXPECT_NEAR(ps->particles()[0].position.z, 1.0f, 1e-4f);  // 0.5 s at speed 2
}

TEST_F(ParticleSystemTest, SimulationSpeedAndUnscaledTime) {
  ParticleSystem* fast = make("fast");
  fast->main().simulationSpeed = 2.0f;
  ParticleSystem* unscaled = make("unscaled");
  unscaled->main().useUnscaledTime = true;
  ParticleSystem* scaled = make("scaled");
  for (ParticleSystem* ps : {fast, unscaled, scaled}) ps->Play();
  world.step(0.25f);
  EXPECT_EQ(fast->particleCount(), 5);
  EXPECT_EQ(scaled->particleCount(), 3);
  Time::setTimeScale(0.0f);
  world.step(0.25f);
  EXPECT_EQ(scaled->particleCount(), 3);
  EXPECT_EQ(unscaled->particleCount(), 5);
  Time::setTimeScale(1.0f);
}

TEST_F(ParticleSystemTest, SimulateLeavesThePausedStateOfThatTimeAndCanAddToIt) {
  ParticleSystem* ps = make("ps");
  ps->Simulate(0.35f);
  EXPECT_TRUE(ps->isPaused());
  EXPECT_EQ(ps->particleCount(), 4);
  run(1.0f);
  EXPECT_EQ(ps->particleCount(), 4);
  ps->Simulate(0.2f, true, false);  // on from 0.35
  EXPECT_EQ(ps->particleCount(), 6);
  ps->Simulate(0.0f, true, true);  // back to the start, nothing yet
  EXPECT_EQ(ps->particleCount(), 0);
  ps->Play();
  world.step(0.05f);
  EXPECT_EQ(ps->particleCount(), 1);
  EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, ParticlesMoveByTheirAgeAndDrawAsBillboards) {
  SceneObject* root = world.createObject("root");
  root->transform()->setPosition(Vector3(10, 0, 0));
  ParticleSystem* ps = make("ps", root->transform());
  ps->shape().enabled = false;
  ps->main().gravityModifier = 1.0f;
  ps->main().startSize = 2.0f;
  ps->main().startRotation = 90.0f;
  ps->emission().rateOverTime = 1.0f;
  ps->Simulate(0.5f);
  ASSERT_EQ(ps->particleCount(), 1);
  const Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.z, 1.0f, 1e-5f);
  EXPECT_NEAR(p.position.y, -0.5f * 9.81f * 0.25f, 1e-4f);
  EXPECT_NEAR(p.remainingLifetime, 4.5f, 1e-5f);
  const Vector3 world = ps->worldPosition(p);
  EXPECT_NEAR(world.x, 10.0f, 1e-5f);

  std::vector<Vector3> v;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> tris;
  ps->BuildBillboards(Vector3(1, 0, 0), Vector3(0, 1, 0), v, uv, colors, tris);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(tris, (std::vector<int>{0, 1, 2, 0, 2, 3}));
  // Turned by 90 degrees: the quad's "right" is the camera's up.
  const Vector3 expected[] = {world + Vector3(1, -1, 0), world + Vector3(1, 1, 0), world + Vector3(-1, 1, 0),
                              world + Vector3(-1, -1, 0)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(v[static_cast<size_t>(i)].x, expected[i].x, 1e-4f) << i;
    EXPECT_NEAR(v[static_cast<size_t>(i)].y, expected[i].y, 1e-4f) << i;
    EXPECT_NEAR(v[static_cast<size_t>(i)].z, expected[i].z, 1e-4f) << i;
  }
  EXPECT_EQ(uv[2], Vector2(1, 1));
  EXPECT_EQ(colors[0], Color::white());
}

TEST_F(ParticleSystemTest, RotationOverLifetimeTurnsParticles) {
  ParticleSystem* ps = make("ps");
  ps->rotationOverLifetime().enabled = true;
  ps->rotationOverLifetime().zMultiplier = 90.0f;
  ps->main().startRotation = 10.0f;
  ps->main().startRotationMultiplier = -1.0f;
  ps->Simulate(1.0f);
  EXPECT_NEAR(ps->particles()[0].rotation, -10.0f + 90.0f, 1e-3f);
}

TEST_F(ParticleSystemTest, ContentFilesSetModulesAndPlayOnAwake) {
  const char* text = R"({"objects": [{"name": "fx", "components": [
      {"type": "engine.ParticleSystem", "fields": {
          "main": {"duration": 2, "loop": false, "startLifetime": 3, "playOnAwake": true, "simulationSpeed": 0.5},
          "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 7}]},
          "randomSeed": 5}}]}]})";
  content::LoadResult result = content::loadObjectsFromString(world, text, "fx.json");
  ASSERT_TRUE(result.ok()) << result.error;
  auto* ps = result.objects.at(0)->getComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_FLOAT_EQ(ps->main().duration, 2.0f);
  EXPECT_FLOAT_EQ(ps->main().simulationSpeed, 0.5f);
  world.step(0.1f);
  EXPECT_EQ(ps->particleCount(), 7);
  auto* renderer = result.objects.at(0)->getComponent<ParticleSystemRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->sharedMaterial(), nullptr);
  EXPECT_TRUE(renderer->sharedMaterial()->HasProperty("_MainTex"));
}

}  // namespace
}  // namespace engine::anim_test

namespace engine::anim_test {
namespace {

TEST_F(ParticleSystemTest, ExtremeValuesAreBoundedAndTheSystemGoesOn) {
  ParticleSystem* ps = make("ps");
  ps->Emit(2147483647);  // no more than the system can hold
  EXPECT_EQ(ps->particleCount(), 1000);
  ps->Clear();
  ps->main().maxParticles = 2147483647;
  ps->main().loop = true;
  ps->emission().rateOverTime = 1e9f;
  ps->emission().bursts = {{0.5f, 3}};
  ps->Simulate(2.0f);  // two billion births: the latest ones up to the limit live
  EXPECT_EQ(ps->particleCount(), ParticleSystem::kParticleLimit);
  ps->emission().rateOverTime = 1e30f;
  ps->Simulate(1e30f);  // ends; what was born that long ago is dead
  EXPECT_LE(ps->particleCount(), ParticleSystem::kParticleLimit);
  ps->Simulate(std::numeric_limits<float>::infinity(), true, false);
  EXPECT_LE(ps->particleCount(), ParticleSystem::kParticleLimit);
  ps->main().maxParticles = 10;
  ps->emission().rateOverTime = 10;
  ps->Simulate(0.5f);
  EXPECT_EQ(ps->particleCount(), 5);
}

}  // namespace
}  // namespace engine::anim_test
