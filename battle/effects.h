#pragma once
// Battle effects: MyEffect drives an effect's particle systems, animations and renderers as
// one unit (on/off, pause, speed, delay, sampling, mirroring); EffectLayerSet fits an effect
// into a UI canvas's sorting order; IgnorePauseParticleSystem keeps a system running in real
// time while the game is paused; ParticleRotationOverLifeTime turns a system's rotation with its
// mirrored scale; HurtFlashEffect flashes a character's mesh when it is hit.
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/curve.h"
#include "engine/anim/legacy_animation.h"
#include "engine/anim/particle_system.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/material_property_block.h"
#include "engine/render/renderer.h"

namespace engine {
class Canvas;
}

class MyEffect : public engine::Behaviour {
 public:
  static constexpr const char* kColorProperties[2] = {"_Color", "_TintColor"};

  float fDuration = 0;
  bool bSmoothDestroy = false;
  float fStartTime = 0;
  float dur = 0;
  int nPoolId = 0;
  std::vector<engine::Ref<engine::ParticleSystem>> childParticleList;
  std::vector<engine::Ref<engine::Animation>> childAnimationList;
  std::vector<engine::Ref<engine::Animator>> childAnimatorList;
  std::vector<engine::Ref<engine::Renderer>> childRendererList;
  bool inited = false;
  bool needUpdateSetPos = false;
  engine::Vector3 updateSetPos;
  engine::Ref<engine::Transform> followTargetTransform;
  float mirrorTimer = -1;
  bool isMirror = false;
  float sampleTime = 0;
  float startDelay = -1;
  std::vector<float> delayOffset;

  bool TurnOn() const { return turnOn_; }
  void setTurnOn(bool on);
  bool IsLoop() const { return fDuration == std::numeric_limits<float>::infinity(); }
  void Sample(float t);
  void SetDelay(float delay);
  void SetPlaySpeed(float val);
  void Pause();
  void Resume();
  void SetMirror(bool mirror);

  // Colour of a particle renderer's material at collection, if recorded.
  const engine::Color* initParticleColor(const engine::Renderer* r) const;
  void recordParticleColor(const engine::Renderer* r, const engine::Color& c);
  // Collects the effect's parts, once.
  void Init();

  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onDestroy() override;

 private:
  void play();
  void stop();
  void teardown();
  void applyMirror();

  bool turnOn_ = true;
  bool played_ = false;  // switched on at least once since collection
  std::map<const engine::Renderer*, engine::Color> initParticleColor_;
};

class EffectLayerSet : public engine::Behaviour {
 public:
  engine::Ref<engine::SceneObject> parentObject;
  engine::Ref<engine::ParticleSystem> particleObject;
  engine::Ref<engine::Canvas> canvasObject;
  int addOrder = 0;

  void SetParticle();
  // The first transform from frontObject up whose object has a canvas with a positive sorting
  // order; null when there is none.
  engine::Transform* GetParent(engine::Transform* frontObject) const;

  void start() override { SetParticle(); }
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Ref<engine::Canvas> parentCanvas_;
};

class IgnorePauseParticleSystem : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> system;
  float _preTime = 0;
  bool isSimulate = false;

  void start() override;
  void update() override;
};

class ParticleRotationOverLifeTime : public engine::Behaviour {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  int ratio = 0;
  float lifeX = 0, lifeY = 0, lifeZ = 0;
  float start_ = 0;  // "start" for scripts and content

  void start() override;
  void update() override;

 private:
  bool recorded_ = false;
};

class HurtFlashEffect : public engine::Behaviour {
 public:
  static inline int DefaultFlashCount = 3;

  int flashCount = 3;
  engine::Color flashColor = engine::Color::white();
  float interval = 1.0f / 60;
  std::string fillPhaseProperty = "_FillPhase";
  std::string fillColorProperty = "_FillColor";
  engine::MaterialPropertyBlock mpb;
  engine::Ref<engine::Renderer> meshRenderer;  // the renderer on the same object, found on first use

  void Flash();

 private:
  engine::Routine flashRoutine();
  void apply(float phase);
};

// Curves authored for the scripts' battle motion; data only.
class MotionCurve : public engine::Object {
 public:
  engine::AnimationCurve stayCurve;
  engine::AnimationCurve staySpeedCurve;
  engine::AnimationCurve yScaleCurve;
};

class DOTweenAnimCurve : public engine::Object {
 public:
  engine::AnimationCurve parabolaCurve;
};
