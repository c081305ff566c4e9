// Effects and render ordering: depth levels, the ordering pass with its fixed modes and
// "_Zwrite", equipment offsets, effect queues relative to a character, travel offsets; MyEffect
// on real particle systems (collection, play, pause, speed, delay, sample, stop, mirror once per
// frame); pause-proof particles, mirrored rotation, canvas layering and the hit flash.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "battle/effects.h"
#include "battle/register_effects.h"
#include "battle/render_queue.h"
#include "engine/meta/script_api.h"
#include "engine/core/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/mesh.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas.h"

namespace {

using engine::Vector3;
using engine::Vector4;
constexpr float kDt = 1.0f / 60;

std::shared_ptr<engine::Shader> effectShader() {
  static auto shader = engine::Shader::Register(
      "Test/BattleEffect",
      {engine::ShaderProperty::color("_Color", engine::Color::white()),
       engine::ShaderProperty::floating("_Zwrite", 0.5f), engine::ShaderProperty::vector("_Scale", Vector4(1, 1, 1, 1)),
       engine::ShaderProperty::vector("_Position", Vector4(0, 0, 0, 0)),
       engine::ShaderProperty::floating("_FillPhase", 0), engine::ShaderProperty::color("_FillColor", engine::Color::black())},
      engine::RenderQueue::Transparent);
  return shader;
}

std::shared_ptr<engine::Material> material(int queue) {
  auto m = std::make_shared<engine::Material>(effectShader());
  m->setRenderQueue(queue);
  return m;
}

class EffectsTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::Time::setTimeScale(1); }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world_.step(kDt);
  }
  engine::SceneObject* child(const char* name, engine::SceneObject* parent) {
    return world_.createObject(name, parent->transform());
  }
  engine::MeshRenderer* meshRenderer(engine::SceneObject* o, int queue) {
    auto* r = o->addComponent<engine::MeshRenderer>();
    r->setSharedMaterial(material(queue));
    return r;
  }
  int queueOf(engine::Renderer* r) { return r->material()->renderQueue(); }
  engine::World world_;
};

TEST(DepthLevel, GetPosLvAtDepths) {
  const struct {
    float z;
    int level;
  } cases[] = {{-14, 3200}, {-16, 3350}, {-18, 3500}, {-22, 3800}, {-30, 3800},
               {-10, 2900}, {-6, 2600},  {-2, 2600},  {-13, 3125}};
  for (const auto& c : cases) EXPECT_EQ(EffectRenderQueue::GetPosLv(c.z), c.level) << "z = " << c.z;
  EXPECT_EQ(EffectRenderQueue::Rate(-5, -5, 3), 0.0f);
  // Travel offsets mirror about their own start, not about the depth levels' start.
  EXPECT_EQ(EffectRenderQueue::Level(100, 200, -0.5f), 50);
  EXPECT_EQ(EffectRenderQueue::Level(100, 200, 2.0f), 200);
  // Script-given extremes saturate instead of overflowing.
  const int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  EXPECT_EQ(EffectRenderQueue::Level(3200, lo, -1.0f), hi);
  EXPECT_EQ(EffectRenderQueue::Level(lo, hi, std::numeric_limits<float>::quiet_NaN()), lo);
  EXPECT_EQ(EffectRenderQueue::GetPosLv(std::numeric_limits<float>::infinity()), 2600);
  EXPECT_EQ(EffectRenderQueue::GetPosLv(-std::numeric_limits<float>::infinity()), 3800);
  EXPECT_EQ(EffectRenderQueue::Add(hi, 5), hi);
}

TEST_F(EffectsTest, OrderingFollowsDepthAndTheFixedModes) {
  auto* hero = world_.createObject("hero");
  auto* body = meshRenderer(child("body", hero), 3000);
  auto* q = hero->addComponent<EffectRenderQueue>();
  hero->transform()->setPosition(Vector3(0, 0, -18));
  step();
  EXPECT_EQ(queueOf(body), 3500);
  EXPECT_EQ(q->SetExtraLevel(5), 5);
  hero->transform()->setPosition(Vector3(0, 0, -22));
  step();
  EXPECT_EQ(queueOf(body), 3805);
  EXPECT_EQ(q->GetLevel(), 3805);

  q->StartSkill();
  step();
  EXPECT_EQ(queueOf(body), 3005);
  EXPECT_EQ(body->material()->GetFloat("_Zwrite"), 1.0f) << "entering the fixed mode";
  hero->transform()->setPosition(Vector3(0, 0, -14));
  step();
  EXPECT_EQ(queueOf(body), 3005) << "a skill holds the level whatever the depth";
  q->StopSkill();
  step();
  EXPECT_EQ(queueOf(body), 3205);
  EXPECT_EQ(body->material()->GetFloat("_Zwrite"), 0.0f) << "leaving it";

  q->setDead(true);
  step();
  EXPECT_EQ(queueOf(body), 3004);
  q->ReSet();
  step();
  EXPECT_EQ(queueOf(body), 3200);
  q->SetLevel(3333);
  step();
  EXPECT_EQ(queueOf(body), 3333);

  // Materials are rewritten only when the level changes or on Dirty.
  body->material()->setRenderQueue(1234);
  step();
  EXPECT_EQ(queueOf(body), 1234);
  q->Dirty();
  step();
  EXPECT_EQ(queueOf(body), 3333);
}

// Through the real driver: the queues, not the distances, decide which flat character is on top.
TEST_F(EffectsTest, RenderedOrderFollowsTheLevels) {
  ASSERT_TRUE(engine::GlContext::available()) << engine::GlContext::error();
  engine::Application::setScreenSize(64, 48);
  auto* camObject = world_.createObject("Main Camera");
  camObject->setTag("MainCamera");
  camObject->transform()->setPosition(Vector3(0, 0, -30));
  auto* cam = camObject->addComponent<engine::Camera>();
  cam->setClearFlags(engine::CameraClearFlags::SolidColor);
  cam->setBackgroundColor(engine::Color::black());
  cam->setOrthographic(true);
  cam->setOrthographicSize(2.4f);
  auto quad = [&](const char* name, const engine::Color& color, float z) {
    auto* o = world_.createObject(name);
    o->transform()->setPosition(Vector3(0, 0, z));
    o->transform()->setLocalScale(Vector3(2, 2, 2));
    o->addComponent<engine::MeshFilter>()->setSharedMesh(engine::Mesh::quad());
    auto* r = o->addComponent<engine::MeshRenderer>();
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Sprites/Default"));
    m->SetColor("_Color", color);
    r->setSharedMaterial(m);
    return o->addComponent<EffectRenderQueue>();
  };
  auto* hero = quad("hero", engine::Color(1, 0, 0, 1), -22);   // nearer the camera
  auto* enemy = quad("enemy", engine::Color(0, 0, 1, 1), -14);
  (void)enemy;
  auto centre = [] {
    auto t = engine::Graphics::readPixels(nullptr);
    return t ? engine::Color32(t->GetPixel(32, 24)) : engine::Color32(0, 0, 0, 0);
  };
  step(2);
  EXPECT_EQ(centre().r, 255) << "the nearer character on top";
  hero->StartSkill();
  step();
  EXPECT_EQ(centre().b, 255) << "the acting character drops below the others";
  EXPECT_EQ(centre().r, 0);
  hero->StopSkill();
  step();
  EXPECT_EQ(centre().r, 255);
}

TEST_F(EffectsTest, CharacterQueueOrdersItsRenderRootsOnly) {
  auto* hero = world_.createObject("hero");
  auto* own = meshRenderer(hero, 3000);
  auto* skin = world_.createObject("skin");
  auto* a = meshRenderer(skin, 3000);
  auto* b = meshRenderer(child("hidden", skin), 3000);
  b->sceneObject()->SetActive(false);
  auto* q = hero->addComponent<CharacterRenderQueue>();
  q->AddRender(skin->transform());
  hero->transform()->setPosition(Vector3(0, 0, -18));
  step();
  EXPECT_EQ(queueOf(a), 3500);
  EXPECT_EQ(queueOf(b), 3500) << "inactive renderers too";
  EXPECT_EQ(queueOf(own), 3000);
  q->ClearRender();
  hero->transform()->setPosition(Vector3(0, 0, -22));
  step();
  EXPECT_EQ(queueOf(a), 3500);
}

TEST_F(EffectsTest, EquipmentOffsetsByRendererName) {
  auto* hero = world_.createObject("hero");
  auto* weapon = meshRenderer(child("weapon", hero), 3000);
  auto* body = meshRenderer(child("body", hero), 3000);
  auto* q = hero->addComponent<EffectRenderQueue>();
  q->SetEquipmentLevel({"a/b/weapon|5", "x|0", "y", "z|abc"});
  ASSERT_EQ(q->equipmentLevel.size(), 1u);
  EXPECT_EQ(q->equipmentLevel.at("weapon"), 5);
  q->SetEquipmentLevel({});
  EXPECT_EQ(q->equipmentLevel.size(), 1u) << "an empty list is ignored";
  hero->transform()->setPosition(Vector3(0, 0, -18));
  step();
  EXPECT_EQ(queueOf(weapon), 3505);
  EXPECT_EQ(queueOf(body), 3500);
  q->SetLevel(3100);  // fixed mode: no equipment offsets
  step();
  EXPECT_EQ(queueOf(weapon), 3100);
}

TEST_F(EffectsTest, EffectQueuesFollowTheirCharacter) {
  auto* fx = world_.createObject("fx");
  auto* a = meshRenderer(child("a", fx), 3000);
  auto* b = meshRenderer(child("b", fx), 3005);
  auto* c = meshRenderer(child("c", fx), 2999);
  auto* q = fx->addComponent<EffectRenderQueue>();
  q->SetEffectRenderQueue(3500);
  EXPECT_EQ(queueOf(a), 3501);
  EXPECT_EQ(queueOf(b), 3506);
  EXPECT_EQ(queueOf(c), 3499);
  a->material()->setRenderQueue(7);
  q->SetEffectRenderQueue(3500);
  EXPECT_EQ(queueOf(a), 7) << "the same character level changes nothing";
  q->SetEffectRenderQueue(3600);
  EXPECT_EQ(queueOf(a), 3601);
  EXPECT_EQ(queueOf(b), 3606);
  EXPECT_EQ(queueOf(c), 3599);
  fx->transform()->setPosition(Vector3(0, 0, -18));
  step();
  EXPECT_EQ(queueOf(a), 3601) << "the depth ordering leaves effect queues alone";
}

TEST_F(EffectsTest, TravelOffsetsBetweenTwoCharacters) {
  auto* fx = world_.createObject("fx");
  auto* r = meshRenderer(fx, 3000);
  auto* q = fx->addComponent<EffectRenderQueue>();
  q->SetAddLevel(10, 4000, 3000, -14, -22, false, false);
  const struct {
    float z;
    int queue;
  } path[] = {{-14, 4010}, {-18, 3510}, {-22, 3010}};
  for (const auto& p : path) {
    fx->transform()->setPosition(Vector3(0, 0, p.z));
    step();
    EXPECT_EQ(queueOf(r), p.queue) << "z = " << p.z;
  }
  EXPECT_EQ(q->GetAddLevel(), 10 - 800);
  // A true flag keeps that end's offset from the previous travel.
  q->SetAddLevel(0, 0, 0, -14, -22, true, false);
  EXPECT_EQ(q->originLevel, 800);
  EXPECT_EQ(q->finalLevel, -3800);
}

class MyEffectTest : public EffectsTest {
 protected:
  void SetUp() override {
    root_ = world_.createObject("effect");
    a_ = makeSystem("a", 0.5f, 1.0f);
    b_ = makeSystem("b", 0.0f, 2.0f);
  }
  engine::ParticleSystem* makeSystem(const char* name, float delay, float duration) {
    auto* o = child(name, root_);
    auto* ps = o->addComponent<engine::ParticleSystem>();
    auto m = ps->main();
    m.loop = false;
    m.startDelay = delay;
    m.duration = duration;
    m.startLifetime = 10;
    ps->setMain(m);
    o->getComponent<engine::Renderer>()->setSharedMaterial(material(3000));
    return ps;
  }
  engine::SceneObject* root_ = nullptr;
  engine::ParticleSystem* a_ = nullptr;
  engine::ParticleSystem* b_ = nullptr;
};

TEST_F(MyEffectTest, CollectsAndPlaysItsSystems) {
  child("c", root_)->SetActive(false);
  auto* fx = root_->addComponent<MyEffect>();
  EXPECT_TRUE(fx->inited);
  EXPECT_EQ(fx->childParticleList.size(), 2u);
  EXPECT_EQ(fx->childRendererList.size(), 2u);
  EXPECT_FLOAT_EQ(fx->dur, 2.0f);
  EXPECT_FLOAT_EQ(fx->fDuration, 2.0f);
  EXPECT_FALSE(fx->IsLoop());
  EXPECT_FALSE(a_->main().playOnAwake);
  EXPECT_TRUE(a_->isPlaying());
  step(60);
  EXPECT_GT(b_->particleCount(), 0);

  auto* looping = world_.createObject("loop");
  auto* ps = child("p", looping)->addComponent<engine::ParticleSystem>();
  (void)ps;
  auto* fx2 = looping->addComponent<MyEffect>();
  EXPECT_TRUE(fx2->IsLoop());
}

TEST_F(MyEffectTest, PauseResumeAndSpeed) {
  auto* fx = root_->addComponent<MyEffect>();
  step(30);
  const float t = b_->time();
  EXPECT_NEAR(t, 30 * kDt, 1e-3);
  const int count = b_->particleCount();
  fx->Pause();
  step(30);
  EXPECT_FLOAT_EQ(b_->time(), t);
  EXPECT_EQ(b_->particleCount(), count);
  fx->Resume();
  step(6);
  EXPECT_NEAR(b_->time(), t + 6 * kDt, 1e-3);
  fx->SetPlaySpeed(2);
  const float before = b_->time();
  step(6);
  EXPECT_NEAR(b_->time(), before + 12 * kDt, 1e-3);
  fx->Pause();
  fx->Resume();
  EXPECT_FLOAT_EQ(b_->main().simulationSpeed, 2.0f) << "Resume does not touch the particle speed";

  // Deactivating pauses, activating resumes.
  root_->SetActive(false);
  EXPECT_TRUE(b_->isPaused());
  root_->SetActive(true);
  EXPECT_TRUE(b_->isPlaying());
}

TEST_F(MyEffectTest, DelayKeepsTheSpacingAndSampleSeeks) {
  auto* fx = root_->addComponent<MyEffect>();
  fx->SetDelay(1.0f);
  EXPECT_FLOAT_EQ(fx->startDelay, 1.0f);
  ASSERT_EQ(fx->delayOffset.size(), 2u);
  EXPECT_FLOAT_EQ(fx->delayOffset[0], 0.5f);
  EXPECT_FLOAT_EQ(fx->delayOffset[1], 0.0f);
  EXPECT_FLOAT_EQ(a_->main().startDelay, 1.5f);
  EXPECT_FLOAT_EQ(b_->main().startDelay, 1.0f);
  fx->setTurnOn(true);
  step(54);  // 0.9 s: nothing yet
  EXPECT_EQ(b_->particleCount(), 0);
  step(12);
  EXPECT_GT(b_->particleCount(), 0);
  EXPECT_EQ(a_->particleCount(), 0);

  fx->Sample(1.75f);
  EXPECT_FLOAT_EQ(fx->sampleTime, 1.75f);
  EXPECT_NEAR(b_->time(), 0.75f, 1e-4);
  EXPECT_NEAR(a_->time(), 0.25f, 1e-4);
  EXPECT_TRUE(b_->isPaused());
}

TEST_F(MyEffectTest, StopTearsDownOrLetsParticlesFinish) {
  auto* fx = root_->addComponent<MyEffect>();
  step(60);
  const int live = b_->particleCount();
  ASSERT_GT(live, 0);
  fx->bSmoothDestroy = true;
  fx->setTurnOn(false);
  EXPECT_FALSE(b_->isEmitting());
  EXPECT_EQ(b_->particleCount(), live);
  EXPECT_TRUE(b_->sceneObject()->getComponent<engine::Renderer>()->enabled());

  fx->bSmoothDestroy = false;
  fx->setTurnOn(true);
  EXPECT_GT(fx->fStartTime, 0.0f);
  step(60);
  fx->setTurnOn(false);
  EXPECT_FALSE(fx->TurnOn());
  EXPECT_EQ(b_->particleCount(), 0);
  EXPECT_FALSE(b_->sceneObject()->getComponent<engine::Renderer>()->enabled());
  // A switched-off effect stays off when its object comes back.
  root_->SetActive(false);
  root_->SetActive(true);
  EXPECT_FALSE(b_->isPlaying());
  fx->setTurnOn(true);
  EXPECT_TRUE(b_->sceneObject()->getComponent<engine::Renderer>()->enabled());
  EXPECT_TRUE(b_->isPlaying());

  // Destroying the effect tears it down; its systems may already be gone.
  engine::Object::DestroyImmediate(a_->sceneObject());
  step();
  engine::Object::DestroyImmediate(root_);
  step();
}

TEST_F(MyEffectTest, MirrorAppliesOnceAtTheNextFrame) {
  auto* camObject = world_.createObject("Main Camera");
  camObject->setTag("MainCamera");
  auto* cam = camObject->addComponent<engine::Camera>();
  camObject->transform()->setPosition(Vector3(1, 2, -10));
  camObject->transform()->setEulerAngles(Vector3(0, 30, 0));
  root_->transform()->setPosition(Vector3(3, 1, 5));
  auto* fx = root_->addComponent<MyEffect>();
  auto mat = [](engine::ParticleSystem* ps) { return ps->sceneObject()->getComponent<engine::Renderer>()->material(); };
  fx->SetMirror(true);
  fx->SetMirror(true);
  EXPECT_EQ(mat(a_)->GetVector("_Scale").x, 1.0f) << "not before the next frame";
  step();
  EXPECT_EQ(mat(a_)->GetVector("_Scale").x, -1.0f);
  EXPECT_EQ(mat(b_)->GetVector("_Scale").x, -1.0f);
  const Vector4 expected = cam->worldToCameraMatrix() * Vector4(3, 1, 5, 0);
  const Vector4 got = mat(a_)->GetVector("_Position");
  EXPECT_NEAR(got.x, expected.x, 1e-4);
  EXPECT_NEAR(got.z, expected.z, 1e-4);
  EXPECT_NEAR(got.w, 0, 1e-6);
  mat(a_)->SetVector("_Scale", Vector4(5, 1, 1, 1));
  step(3);
  EXPECT_EQ(mat(a_)->GetVector("_Scale").x, 5.0f) << "applied once";
  fx->SetMirror(false);
  step();
  EXPECT_EQ(mat(a_)->GetVector("_Scale").x, 1.0f);
  EXPECT_EQ(mat(a_)->GetVector("_Position").x, 0.0f);
}

TEST_F(EffectsTest, PauseProofParticlesRunInRealTime) {
  auto make = [&](const char* name) {
    auto* ps = world_.createObject(name)->addComponent<engine::ParticleSystem>();
    ps->setMain([] {
      engine::ParticleSystemMainModule m;
      m.duration = 100;
      return m;
    }());
    return ps;
  };
  auto* proof = make("proof");
  auto* plain = make("plain");
  auto* ip = proof->sceneObject()->addComponent<IgnorePauseParticleSystem>();
  step(10);
  const float tProof = proof->time(), tPlain = plain->time();
  engine::Time::setTimeScale(0);
  step(30);
  EXPECT_TRUE(ip->isSimulate);
  EXPECT_NEAR(proof->time(), tProof + 30 * kDt, 1e-3);
  EXPECT_FLOAT_EQ(plain->time(), tPlain);
  engine::Time::setTimeScale(1);
  step();
  EXPECT_FALSE(ip->isSimulate);
  EXPECT_TRUE(proof->isPlaying());
  const float resumed = proof->time();
  step(6);
  EXPECT_NEAR(proof->time(), resumed + 6 * kDt, 1e-3);
}

TEST_F(EffectsTest, RotationFollowsTheMirroredScale) {
  auto* ps = world_.createObject("ps")->addComponent<engine::ParticleSystem>();
  ps->rotationOverLifetime().enabled = true;
  ps->rotationOverLifetime().zMultiplier = 90;
  ps->main().startRotationMultiplier = 2;
  auto* r = ps->sceneObject()->addComponent<ParticleRotationOverLifeTime>();
  step();
  EXPECT_EQ(r->ratio, 1);
  EXPECT_FLOAT_EQ(ps->rotationOverLifetime().zMultiplier, 90);
  ps->transform()->setLocalScale(Vector3(-1, 1, 1));
  step();
  EXPECT_EQ(r->ratio, -1);
  EXPECT_FLOAT_EQ(ps->rotationOverLifetime().zMultiplier, -90);
  EXPECT_FLOAT_EQ(ps->main().startRotationMultiplier, -2);
  ps->main().scalingMode = engine::ParticleSystemScalingMode::Shape;
  step();
  EXPECT_EQ(r->ratio, 0);
  EXPECT_FLOAT_EQ(ps->main().startRotationMultiplier, 0) << "shape mode after a sign gives 0";
}

TEST_F(EffectsTest, LayerSetStacksOverTheParentCanvas) {
  auto* ui = world_.createObject("ui");
  auto* canvas = ui->addComponent<engine::Canvas>();
  canvas->setSortingOrder(5);
  auto* mid = child("mid", ui);
  auto* fxObject = child("fx", mid);
  auto* ps = fxObject->addComponent<engine::ParticleSystem>();
  auto* layer = fxObject->addComponent<EffectLayerSet>();
  layer->addOrder = 2;
  EXPECT_EQ(layer->GetParent(fxObject->transform()), ui->transform());
  EXPECT_EQ(layer->GetParent(world_.createObject("alone")->transform()), nullptr);
  step();
  EXPECT_EQ(layer->parentObject.get(), ui);
  EXPECT_EQ(ps->sceneObject()->getComponent<engine::Renderer>()->sortingOrder(), 8);
  canvas->setSortingOrder(10);
  layer->SetParticle();
  EXPECT_EQ(ps->sceneObject()->getComponent<engine::Renderer>()->sortingOrder(), 13);
}

TEST_F(EffectsTest, HurtFlashBlinksThreeTimes) {
  auto* skeleton = world_.createObject("skeleton");
  auto* r = meshRenderer(skeleton, 3000);
  engine::MaterialPropertyBlock own;
  own.SetFloat("_Other", 7);
  r->SetPropertyBlock(own);
  auto* flash = skeleton->addComponent<HurtFlashEffect>();
  step();
  auto block = [&] {
    engine::MaterialPropertyBlock b;
    r->GetPropertyBlock(b);
    return b;
  };
  flash->Flash();
  std::vector<float> phases{block().GetFloat("_FillPhase")};
  for (int i = 0; i < 12; ++i) {
    step();
    phases.push_back(block().GetFloat("_FillPhase"));
  }
  int rises = 0, on = 0;
  for (size_t i = 1; i < phases.size(); ++i) rises += phases[i - 1] == 0 && phases[i] == 1;
  for (float p : phases) on += p == 1;
  EXPECT_EQ(phases.front(), 1.0f);
  EXPECT_EQ(rises + 1, 3) << "three flashes";
  // Each wait is one frame of game time, give or take the rounding of the clock.
  EXPECT_GE(on, 3);
  EXPECT_LE(on, 6);
  size_t last = 0;
  for (size_t i = 0; i < phases.size(); ++i) if (phases[i] == 1) last = i;
  EXPECT_LE(last, 8u) << "about 0.1 s in all";
  EXPECT_EQ(phases.back(), 0.0f);
  EXPECT_EQ(block().GetColor("_FillColor"), engine::Color::white());
  EXPECT_EQ(block().GetFloat("_Other"), 7.0f) << "the renderer's own block values stay";
  EXPECT_EQ(r->sharedMaterial()->GetFloat("_FillPhase"), 0.0f) << "the material is not touched";

  // Templates and animation events call it by name.
  auto& registry = engine::meta::Registry::get();
  registry.addModule("engine.api", &engine::meta::registerScriptApiTypes);
  registry.addModule("battle.effects", &orvel::registerEffectTypes);
  r->SetPropertyBlock({});
  EXPECT_TRUE(skeleton->SendMessage("Flash"));
  EXPECT_EQ(block().GetFloat("_FillPhase"), 1.0f);
  step(12);
  EXPECT_EQ(block().GetFloat("_FillPhase"), 0.0f);

  r->SetPropertyBlock({});
  flash->flashCount = 0;
  flash->Flash();
  step(3);
  EXPECT_FALSE(r->HasPropertyBlock()) << "nothing flashes";
}

}  // namespace
