#include "engine/anim/particle_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/shader.h"

namespace engine {

namespace {

constexpr double kGravity = 9.81;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// One shared material per shader: the service layer registers the particle shader with its
// program when it starts, possibly after the first renderer was made.
std::shared_ptr<Material> particleMaterial() {
  static auto* cache = new std::vector<std::pair<std::weak_ptr<Shader>, std::shared_ptr<Material>>>();
  std::shared_ptr<Shader> shader = Shader::tryFind("Particles/Alpha Blended");
  if (!shader) shader = Shader::Find("Sprites/Default");
  for (auto& [s, m] : *cache) {
    if (s.lock() == shader) return m;
  }
  auto material = std::make_shared<Material>(shader);
  material->setName("Default-Particle");
  cache->emplace_back(shader, material);
  return material;
}

}  // namespace

ParticleSystemRenderer::ParticleSystemRenderer() { setSharedMaterial(particleMaterial()); }

const Mesh* ParticleSystemRenderer::renderMesh() {
  auto* system = sceneObject() ? sceneObject()->getComponent<ParticleSystem>() : nullptr;
  if (!system || system->particleCount() == 0) return nullptr;
  Vector3 right(1, 0, 0), up(0, 1, 0);
  if (Camera* camera = Camera::main()) {
    right = camera->transform()->right();
    up = camera->transform()->up();
  }
  std::vector<Vector3> vertices;
  std::vector<Vector2> uv;
  std::vector<Color> colors;
  std::vector<int> triangles;
  system->BuildBillboards(right, up, vertices, uv, colors, triangles);
  // Cameras draw a renderer's mesh in its object's space.
  const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
  for (Vector3& v : vertices) v = toLocal.MultiplyPoint3x4(v);
  mesh_.Clear();
  mesh_.setVertices(std::move(vertices));
  mesh_.setUv(std::move(uv));
  mesh_.setColors(std::move(colors));
  mesh_.setTriangles(std::move(triangles));
  return &mesh_;
}

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

std::vector<ParticleSystem*> ParticleSystem::family(bool withChildren) {
  if (!withChildren || !sceneObject()) return {this};
  return sceneObject()->getComponentsInChildren<ParticleSystem>(true);
}

uint32_t ParticleSystem::nextRandom() {
  // splitmix64: any seed, 0 included, gives a good sequence.
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float ParticleSystem::random01() { return static_cast<float>(nextRandom() >> 8) / static_cast<float>(1u << 24); }

void ParticleSystem::restart() {
  elapsed_ = 0.0;
  nextRateBirth_ = 0;
  rng_ = seed_;
  emitting_ = true;
  started_ = true;
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* s : family(withChildren)) {
    if (s->paused_) {
      s->paused_ = false;
      if (!s->started_) s->restart();
      s->playing_ = true;
    } else if (!s->playing_) {
      s->restart();
      s->playing_ = true;
    }
  }
}

void ParticleSystem::Pause(bool withChildren) {
  for (ParticleSystem* s : family(withChildren)) {
    s->paused_ = true;
    s->playing_ = false;
  }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  for (ParticleSystem* s : family(withChildren)) {
    s->playing_ = false;
    s->paused_ = false;
    s->emitting_ = false;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
      s->particles_.clear();
      s->births_.clear();
    }
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* s : family(withChildren)) {
    s->particles_.clear();
    s->births_.clear();
  }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool fixedTimeStep) {
  for (ParticleSystem* s : family(withChildren)) {
    if (restart) {
      s->particles_.clear();
      s->births_.clear();
    }
    if (restart || !s->started_) s->restart();
    s->playing_ = true;
    s->paused_ = false;
    if (std::isfinite(t) && t > 0) s->advance(t);
    s->playing_ = false;
    s->paused_ = true;
  }
}

void ParticleSystem::Emit(int count) {
  // More births than the system can hold at once would be dropped anyway.
  count = std::min(count, maxParticles() - particleCount());
  for (int i = 0; i < count; ++i) spawn(0.0);
}

int ParticleSystem::maxParticles() const { return std::clamp(main_.maxParticles, 0, kParticleLimit); }

float ParticleSystem::time() const {
  const double e = elapsed_ - main_.startDelay;
  if (e <= 0 || main_.duration <= 0) return 0.0f;
  if (main_.loop) return static_cast<float>(std::fmod(e, static_cast<double>(main_.duration)));
  return static_cast<float>(std::min(e, static_cast<double>(main_.duration)));
}

void ParticleSystem::pose(size_t i) {
  const Birth& b = births_[i];
  Particle& p = particles_[i];
  const double a = b.age;
  const double g = -kGravity * main_.gravityModifier;
  p.position = b.position + b.velocity * static_cast<float>(a);
  p.position.y += static_cast<float>(0.5 * g * a * a);
  p.velocity = b.velocity;
  p.velocity.y += static_cast<float>(g * a);
  p.rotation = b.rotation + (rotation_.enabled ? rotation_.zMultiplier * static_cast<float>(a) : 0.0f);
  p.remainingLifetime = static_cast<float>(p.startLifetime - a);
}

void ParticleSystem::spawn(double age) {
  // Every birth draws the same numbers in the same order, kept or not, so that runs repeat.
  const float r1 = random01(), r2 = random01(), r3 = random01();
  const uint32_t particleSeed = nextRandom();
  Vector3 position;
  Vector3 direction(0, 0, 1);
  if (shape_.enabled) {
    switch (shape_.shapeType) {
      case ParticleSystemShapeType::Cone:
      case ParticleSystemShapeType::Circle: {
        const float angle = r1 * 2.0f * 3.14159265358979f;
        const float dist = std::sqrt(r2) * shape_.radius;
        position = Vector3(std::cos(angle) * dist, std::sin(angle) * dist, 0);
        if (shape_.shapeType == ParticleSystemShapeType::Circle) {
          direction = Vector3(std::cos(angle), std::sin(angle), 0);
        } else {
          const float spread = std::tan(std::clamp(shape_.angle, 0.0f, 89.0f) * kDegToRad) * std::sqrt(r2);
          direction = Vector3(std::cos(angle) * spread, std::sin(angle) * spread, 1).normalized();
        }
        break;
      }
      case ParticleSystemShapeType::Sphere: {
        const float z = 2.0f * r1 - 1.0f;
        const float phi = r2 * 2.0f * 3.14159265358979f;
        const float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = Vector3(ring * std::cos(phi), ring * std::sin(phi), z);
        position = direction * (shape_.radius * std::cbrt(r3));
        break;
      }
      case ParticleSystemShapeType::Box:
        position = Vector3((r1 - 0.5f) * shape_.scale.x, (r2 - 0.5f) * shape_.scale.y, (r3 - 0.5f) * shape_.scale.z);
        break;
    }
  }
  if (!(age < main_.startLifetime) || particleCount() >= maxParticles()) return;
  Birth b;
  b.position = position;
  b.velocity = direction * main_.startSpeed;
  if (main_.simulationSpace == ParticleSystemSimulationSpace::World && transform()) {
    b.position = transform()->TransformPoint(position);
    b.velocity = transform()->TransformDirection(b.velocity);
  }
  b.rotation = main_.startRotation * main_.startRotationMultiplier;
  b.age = age;
  Particle p;
  p.startLifetime = main_.startLifetime;
  p.startSize = main_.startSize;
  p.startColor = main_.startColor;
  p.randomSeed = particleSeed;
  particles_.push_back(p);
  births_.push_back(b);
  pose(particles_.size() - 1);
}

void ParticleSystem::advance(double dt) {
  if (paused_ || !std::isfinite(dt) || dt <= 0 || !std::isfinite(elapsed_ + dt)) return;
  // Age and retire the live particles.
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    births_[i].age += dt;
    if (births_[i].age >= particles_[i].startLifetime) continue;
    if (kept != i) {
      particles_[kept] = particles_[i];
      births_[kept] = births_[i];
    }
    pose(kept);
    ++kept;
  }
  particles_.resize(kept);
  births_.resize(kept);

  if (playing_ && emitting_) {
    const double delay = std::max(0.0f, main_.startDelay);
    const double to = elapsed_ + dt - delay;
    const double lo = std::max(0.0, elapsed_ - delay);
    const double duration = std::max(0.0f, main_.duration);
    if (to > 0) {
      std::vector<std::pair<double, int>> due;  // emission time, count
      const double rate = emission_.rateOverTime;
      if (rate > 0 && std::isfinite(rate)) {
        const double end = main_.loop ? to : std::min(to, duration);
        // Births k / rate < end; the index stays in range however long the run.
        const auto last = static_cast<int64_t>(std::min(std::ceil(end * rate), 9.0e18));
        // More births than the system can hold in one step would be dropped anyway.
        const int64_t first = std::max(nextRateBirth_, last - static_cast<int64_t>(maxParticles()));
        if (emission_.enabled) {
          for (int64_t k = first; k < last; ++k) {
            const double tb = static_cast<double>(k) / rate;
            if (tb >= lo && tb < end) due.emplace_back(tb, 1);
          }
        }
        nextRateBirth_ = std::max(nextRateBirth_, last);
      }
      if (emission_.enabled && duration > 0 && !emission_.bursts.empty()) {
        double c0 = std::floor(lo / duration);
        double c1 = std::floor(to / duration);
        if (!main_.loop) c1 = std::min(c1, 0.0);
        c0 = std::max(c0, c1 - 1000);
        const int cycles = static_cast<int>(std::max(-1.0, c1 - c0));
        for (int n = 0; n <= cycles; ++n) {
          const double c = c0 + n;
          for (const ParticleSystemBurst& burst : emission_.bursts) {
            if (burst.time < 0 || burst.time >= duration) continue;
            const double tb = c * duration + burst.time;
            if (tb >= lo && tb < to) due.emplace_back(tb, burst.count);
          }
        }
      }
      std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (const auto& [tb, count] : due) {
        for (int i = 0; i < count; ++i) spawn(to - tb);
      }
      if (!main_.loop && to >= duration) emitting_ = false;
    }
  }
  elapsed_ += dt;
  if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Vector3 ParticleSystem::worldPosition(const Particle& p) const {
  if (main_.simulationSpace == ParticleSystemSimulationSpace::World || !transform()) return p.position;
  return transform()->TransformPoint(p.position);
}

void ParticleSystem::BuildBillboards(const Vector3& right, const Vector3& up, std::vector<Vector3>& vertices,
                                     std::vector<Vector2>& uv, std::vector<Color>& colors,
                                     std::vector<int>& triangles) const {
  for (const Particle& p : particles_) {
    const Vector3 c = worldPosition(p);
    const float h = p.startSize * 0.5f;
    const float a = p.rotation * kDegToRad;
    const Vector3 r = (right * std::cos(a) + up * std::sin(a)) * h;
    const Vector3 u = (up * std::cos(a) - right * std::sin(a)) * h;
    const int base = static_cast<int>(vertices.size());
    vertices.push_back(c - r - u);
    vertices.push_back(c + r - u);
    vertices.push_back(c + r + u);
    vertices.push_back(c - r + u);
    uv.insert(uv.end(), {Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1)});
    colors.insert(colors.end(), 4, p.startColor);
    triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

void ParticleSystem::awake() {
  if (sceneObject() && !sceneObject()->getComponent<ParticleSystemRenderer>()) {
    sceneObject()->addComponent<ParticleSystemRenderer>();
  }
}

void ParticleSystem::onEnable() {
  if (main_.playOnAwake && !playing_ && !paused_) Play(false);
}

void ParticleSystem::update() {
  if (!simulating()) return;
  const float dt = main_.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  advance(static_cast<double>(dt) * main_.simulationSpeed);
}

}  // namespace engine
