#pragma once
// Particle systems (engine.ParticleSystem) and their renderer (engine.ParticleSystemRenderer).
//
// A system emits from its shape: `emission.rateOverTime` particles per second at emission
// times 0, 1/rate, 2/rate, ... and each burst's count at its time in every cycle of
// `main.duration` (the first cycle only unless `main.loop`), after `main.startDelay`. Each
// particle lives `main.startLifetime` seconds, starts at `main.startSpeed` along its shape
// direction, falls with `main.gravityModifier` × 9.81, turns by `rotationOverLifetime`
// (degrees per second) and keeps its start size and colour. Its state is a function of its
// age, and the random draws (shape position and direction) happen in birth order from
// `randomSeed` after every restart, so a run depends only on the total time simulated, never
// on how it was split into steps.
//
// Each frame an active system advances by the game time (the unscaled time with
// `main.useUnscaledTime`) × `main.simulationSpeed`. Play starts (or resumes after Pause);
// Stop(StopEmitting) ends emission and lets live particles finish; StopEmittingAndClear also
// removes them. Simulate(t, withChildren, restart) advances by t seconds of simulation time
// (from a fresh start when `restart`) and leaves the system paused. `withChildren` covers the
// systems on the descendants, inactive ones included. A non-looping system stops by itself
// when its last cycle has emitted and its particles are gone. Its ParticleSystemRenderer (added
// when missing) draws the particles.
//
// Modules are records: content files set them as objects ({"main": {"duration": 2}}); scripts
// read a copy and write the whole module back (local m = ps.main; m.loop = false; ps.main = m).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear = 0, StopEmitting = 1 };
enum class ParticleSystemScalingMode { Hierarchy = 0, Local = 1, Shape = 2 };
enum class ParticleSystemSimulationSpace { Local = 0, World = 1 };
enum class ParticleSystemShapeType { Sphere = 0, Cone = 4, Box = 5, Circle = 10 };

struct ParticleSystemMainModule {
  float duration = 5.0f;
  bool loop = true;
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  float startRotation = 0.0f;  // degrees
  float startRotationMultiplier = 1.0f;
  Color startColor = Color::white();
  float gravityModifier = 0.0f;
  float simulationSpeed = 1.0f;
  bool useUnscaledTime = false;
  bool playOnAwake = true;
  int maxParticles = 1000;  // at most ParticleSystem::kParticleLimit
  ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Local;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
};

struct ParticleSystemBurst {
  float time = 0.0f;
  int count = 30;
};

struct ParticleSystemEmissionModule {
  bool enabled = true;
  float rateOverTime = 10.0f;
  std::vector<ParticleSystemBurst> bursts;
};

struct ParticleSystemShapeModule {
  bool enabled = true;  // off: every particle starts at the centre going up the local z axis
  ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
  float radius = 1.0f;
  float angle = 25.0f;  // cone half-angle, degrees
  Vector3 scale = Vector3::one();  // box size
};

struct ParticleSystemRotationOverLifetimeModule {
  bool enabled = false;
  float xMultiplier = 0.0f;  // degrees per second about each axis; the billboard turns by z
  float yMultiplier = 0.0f;
  float zMultiplier = 0.0f;
};

struct Particle {
  Vector3 position;  // in the simulation space
  Vector3 velocity;
  float startLifetime = 0.0f;
  float remainingLifetime = 0.0f;
  float startSize = 1.0f;
  float rotation = 0.0f;  // degrees
  Color startColor = Color::white();
  uint32_t randomSeed = 0;
};

// Draws its system's particles as billboards facing the main camera (world x and y without
// one), rebuilt for every draw.
class ParticleSystemRenderer : public Renderer {
 public:
  // Starts with a shared "Particles/Alpha Blended" material ("Sprites/Default" when no shader
  // of that name is registered).
  ParticleSystemRenderer();
  const Mesh* renderMesh() override;

 private:
  Mesh mesh_;
};

class ParticleSystem : public Component {
 public:
  // No system holds more live particles than this, whatever `main.maxParticles` says.
  static constexpr int kParticleLimit = 100000;

  ParticleSystem();
  ~ParticleSystem() override;

  ParticleSystemMainModule& main() { return main_; }
  const ParticleSystemMainModule& main() const { return main_; }
  void setMain(const ParticleSystemMainModule& m) { main_ = m; }
  ParticleSystemEmissionModule& emission() { return emission_; }
  const ParticleSystemEmissionModule& emission() const { return emission_; }
  void setEmission(const ParticleSystemEmissionModule& m) { emission_ = m; }
  ParticleSystemShapeModule& shape() { return shape_; }
  const ParticleSystemShapeModule& shape() const { return shape_; }
  void setShape(const ParticleSystemShapeModule& m) { shape_ = m; }
  ParticleSystemRotationOverLifetimeModule& rotationOverLifetime() { return rotation_; }
  const ParticleSystemRotationOverLifetimeModule& rotationOverLifetime() const { return rotation_; }
  void setRotationOverLifetime(const ParticleSystemRotationOverLifetimeModule& m) { rotation_ = m; }
  uint32_t randomSeed() const { return seed_; }
  void setRandomSeed(uint32_t seed) { seed_ = seed; }

  void Play(bool withChildren = true);
  void Pause(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Clear(bool withChildren = true);
  void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);
  // Emits `count` particles at once, now.
  void Emit(int count);

  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  // Not playing, not paused and without live particles.
  bool isStopped() const { return !playing_ && !paused_ && particles_.empty(); }
  // Playback time within the current cycle, after the start delay.
  float time() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  std::vector<Particle> GetParticles() const { return particles_; }

  // A particle's position in world space.
  Vector3 worldPosition(const Particle& p) const;
  // Billboards: four corners per particle (size × size, turned by its rotation) in the plane of
  // the camera axes `right` and `up`, in world space, UVs 0..1, the particle's colour, and two
  // triangles per quad. Appends to the vectors.
  void BuildBillboards(const Vector3& right, const Vector3& up, std::vector<Vector3>& vertices,
                       std::vector<Vector2>& uv, std::vector<Color>& colors, std::vector<int>& triangles) const;

  // One step of this system alone by `dt` seconds of simulation time.
  void advance(double dt);

  void awake() override;
  void onEnable() override;
  void update() override;

 private:
  std::vector<ParticleSystem*> family(bool withChildren);
  void restart();
  int maxParticles() const;
  void spawn(double age);
  bool simulating() const { return playing_ || !particles_.empty(); }
  uint32_t nextRandom();
  float random01();

  ParticleSystemMainModule main_;
  ParticleSystemEmissionModule emission_;
  ParticleSystemShapeModule shape_;
  ParticleSystemRotationOverLifetimeModule rotation_;
  uint32_t seed_ = 12345;

  struct Birth {
    Vector3 position;
    Vector3 velocity;
    float rotation = 0.0f;
    double age = 0.0;  // seconds since birth
  };
  void pose(size_t index);

  std::vector<Particle> particles_;
  std::vector<Birth> births_;  // parallel to particles_
  double elapsed_ = 0.0;      // since the last restart, start delay included
  int64_t nextRateBirth_ = 0;
  uint64_t rng_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = false;
  bool started_ = false;  // emission has begun at least once since the component was made
};

}  // namespace engine
